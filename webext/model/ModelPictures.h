#pragma once

#include "webext/common/SpecPage.h"

namespace quillon::webext {

// lanternx's model pictures by full driver name, in table order, ending with the row "NULL".
extern const ModelPictureEntry kLanternxModelPictures[];

} // namespace quillon::webext
