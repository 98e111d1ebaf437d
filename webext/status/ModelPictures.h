#pragma once

#include "webext/common/SpecPage.h"

namespace quillon::webext {

// lantern's model pictures by full driver name, in table order, ending with the row "NULL".
extern const ModelPictureEntry kLanternModelPictures[];

} // namespace quillon::webext
