#pragma once
// lantern's code tables of the configuration page, in row order.

#include "webext/common/ConfigurationPage.h"

namespace quillon::webext {

extern const CodeTable kLanternSlotNames;
extern const CodeTable kLanternSlotKinds;
extern const CodeTable kLanternPaperSizes;
extern const CodeTable kLanternPaperLevels;
extern const CodeTable kLanternOptions;
extern const CodeTable kLanternFontCards;

} // namespace quillon::webext
