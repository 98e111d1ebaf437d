#pragma once

#include "webext/common/HtmlPages.h"

namespace quillon::webext {

// lanternx's fixed pages by name, in table order, ending with the default page. No top page, no
// answer pages: lanternx serves only the frames of its model's status window.
extern const HtmlPageEntry kLanternxPages[];

} // namespace quillon::webext
