// The module "HHCTRL.OCX": its one entry point, loaded by name and called through a pointer.

#include "platform/ui/user/Help.h"

extern "C" [[gnu::visibility("default")]] HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command,
                                                         DWORD_PTR data) {
    // There is no help window of our own to hand back; the caller's window stands for success.
    if (!quillon::ui::OpenHelp(true, caller, file, command, data)) {
        return nullptr;
    }
    return caller != nullptr ? caller : reinterpret_cast<HWND>(static_cast<ULONG_PTR>(1));
}
