// Help: both entries open the file with the viewer program named by QUILLON_HELP_VIEWER, run
// directly (no shell), or are recorded by the test interface.

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/base/LastError.h"
#include "platform/ui/user/Internals.h"

extern char** environ;

namespace quillon::ui {

bool OpenHelp(bool htmlHelp, HWND caller, LPCSTR file, UINT command, ULONG_PTR data) {
    if (detail::RecordHelp(htmlHelp, caller, file, command, data)) {
        return true;
    }
    if (!htmlHelp && command == HELP_QUIT) {
        return true;
    }
    if (htmlHelp && command == HH_CLOSE_ALL) {
        return true;
    }
    const char* viewer = std::getenv("QUILLON_HELP_VIEWER");
    if (viewer == nullptr || *viewer != '/' || file == nullptr || *file == '\0') {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    std::string path = viewer;
    std::string target = file;
    char* argv[] = {path.data(), target.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // The viewer runs on by itself; a finished one is reaped on the next call.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return true;
}

} // namespace quillon::ui

BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data) {
    return quillon::ui::OpenHelp(false, window, helpFile, command, data) ? TRUE : FALSE;
}
