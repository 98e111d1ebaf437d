#pragma once

#include "webext/common/HtmlPages.h"

namespace quillon::webext {

// lantern's fixed pages by name, in table order, ending with the default page.
extern const HtmlPageEntry kLanternPages[];

} // namespace quillon::webext
