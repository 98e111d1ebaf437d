#pragma once
// lanternx's code tables of the configuration page, in row order.

#include "webext/common/ConfigurationPage.h"

namespace quillon::webext {

extern const CodeTable kLanternxSlotNames;
extern const CodeTable kLanternxSlotKinds;
extern const CodeTable kLanternxPaperSizes;
extern const CodeTable kLanternxPaperLevels;
extern const CodeTable kLanternxOptions;

} // namespace quillon::webext
