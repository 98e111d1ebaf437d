/*
 * Gives each message text its buttons and icon. The rows stand in the order of the numbers beside
 * the texts in the header, 0 to 15.
 */
#include "reprint/MessageTable.h"

#include "platform/ui/user/User.h"

namespace quillon::reprint {

// A missing row would still compile and leave a null text at the end. MB_DEFBUTTON2 makes Cancel
// the default, so Enter alone does not continue after a failed delete.
const MessageRow kMessageTable[kMessageCount] = {
    {kMsgUnsupportedWindows, MB_OK | MB_ICONSTOP},
    {kMsgEarlierToolRunning, MB_OK | MB_ICONINFORMATION},
    {kMsgStatusManagerMissing, MB_OK | MB_ICONSTOP},
    {kMsgCannotReprint, MB_OK | MB_ICONSTOP},
    {kMsgReprintFailed, MB_OK | MB_ICONSTOP},
    {kMsgStatusRefreshFailed, MB_OK | MB_ICONSTOP},
    {kMsgDeleteConfirm, MB_OKCANCEL | MB_ICONEXCLAMATION},
    {kMsgDeleteFailed, MB_OK | MB_ICONSTOP},
    {kMsgDeleteFailedContinue, MB_OKCANCEL | MB_ICONSTOP | MB_DEFBUTTON2},
    {kMsgReleaseConfirm, MB_OKCANCEL | MB_ICONEXCLAMATION},
    {kMsgPageOutOfRange, MB_OK | MB_ICONEXCLAMATION},
    {kMsgFirstAfterLast, MB_OK | MB_ICONEXCLAMATION},
    {kMsgPrintOrderFull, MB_OK | MB_ICONSTOP},
    {kMsgCopiesOutOfRange, MB_OK | MB_ICONEXCLAMATION},
    {kMsgNoDocumentChosen, MB_OK | MB_ICONEXCLAMATION},
    {kMsgNoDocuments, MB_OK | MB_ICONEXCLAMATION},
};

} // namespace quillon::reprint
