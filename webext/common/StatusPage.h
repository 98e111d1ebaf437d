#pragma once
// The status page of a printer's status window, as lantern and lanternx write it.

#include "webext/common/ExtensionServer.h"
#include "webext/common/StatusRule.h"

namespace quillon::webext {

// The pieces in which the two libraries' pages differ.
struct StatusPageVariant {
    LPCSTR head; // from "<HTML>" to the title line's end
    LPCSTR statusImageAlt;
    LPCSTR pictureAlt;
};

// Writes the page for the chosen rule, loading its texts from the library's strings.
void WriteStatusPage(ExtensionServer* server, RequestContext* context, LPCSTR printerName,
                     const StatusRule& rule, const StatusPageVariant& variant);

} // namespace quillon::webext
