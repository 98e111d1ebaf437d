#pragma once
// The data-sheet page of a printer: its model picture, port and location.

#include <cstddef>

#include "platform/base/Types.h"
#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

// One row of a model picture table; the table ends with the row "NULL".
struct ModelPictureEntry {
    char driverName[32];
    char pictureNumber[32];
};

inline constexpr char kPictureTableEnd[] = "NULL";
// The picture number of a driver no row names: an image no library holds, so the page's
// picture stays empty rather than showing another model.
inline constexpr char kNoModelPicture[] = "999";

// The picture number of the first row whose driver name equals the given one, letters A to Z
// matched without case; kNoModelPicture when none does.
LPCSTR FindModelPicture(const ModelPictureEntry* table, LPCSTR driverName);

inline constexpr std::size_t kSpecTextSize = 1300;
inline constexpr std::size_t kSpecDriverSize = 128;

// How the port's backslashes are doubled for the page's script string.
enum class BackslashRule {
    // lantern: a backslash not followed by another one is doubled; a pair is kept as it is.
    LoneDoubled,
    // lanternx: every backslash is doubled; a double-byte character is kept whole.
    AllDoubled,
};

// Fills port and location (HTML-escaped, kSpecTextSize bytes each) and driver (kSpecDriverSize)
// from the local printer named exactly so. Without such a printer, or when the spooler cannot
// list them, all three are empty and the answer is FALSE.
BOOL ReadPrinterSpec(LPCSTR printerName, LPSTR port, LPSTR location, LPSTR driver,
                     BackslashRule rule);

// The page from the library's template, with the three texts at its markers.
void WriteSpecPage(ExtensionServer* server, RequestContext* context, DWORD templateId,
                   LPCSTR pictureNumber, LPCSTR port, LPCSTR location);

} // namespace quillon::webext
