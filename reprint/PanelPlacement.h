#pragma once
// Where the main panel opens: a stored position stays as long as the panel's caption strip can
// still be reached on some work area; otherwise the panel is shifted into the nearest one.

#include "platform/base/Types.h"
#include "platform/ui/gdi/Gdi.h"

class COsVersion;

namespace quillon::reprint {

// The upper left corner for a window of that size asked to stand at position.
POINT PlacePanel(POINT position, SIZE size, const COsVersion& version);

} // namespace quillon::reprint
