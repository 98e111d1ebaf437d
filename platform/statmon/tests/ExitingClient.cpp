// Test helper: a client that leaves a session, a registration and a pending refresh behind
// and ends without closing anything.

#include "platform/ui/user/User.h"
#include "shared/StatusItems.h"
#include "shared/StatusManager.h"

namespace {
LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

// The exit code tells the parent how far it got: 2 for wrong arguments, 3 for the open, 4 for the
// registration, 5 for the refresh request, 0 when all were made.
int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "ExitingClient";
    RegisterClassA(&windowClass);
    // Both message calls below need a window as their target. Style 0 leaves it invisible, and no
    // message loop runs, so messages posted to it stay unhandled.
    HWND window =
        CreateWindowExA(0, "ExitingClient", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DWORD session = 0, notification = 0, request = 0;
    if (OpenManagerExA(argv[1], nullptr, 11, &session) != 0)
        return 3;
    if (SetNotificationMsgA(session, quillon::status::kPrinterStatus, window, 0x413,
                            &notification) != 0)
        return 4;
    if (SetReqPrinterStatusMsgA(session, quillon::status::kRefreshStatus, "PrinterStatus", 1,
                                window, 0x403, &request) != 0)
        return 5;
    return 0;
}
