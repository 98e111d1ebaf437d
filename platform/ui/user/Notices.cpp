// A termination request to the process (SIGTERM, SIGHUP) becomes the end of the session for the
// UI thread's top-level windows: WM_QUERYENDSESSION, then WM_ENDSESSION with the outcome. The
// process then ends as the program decides.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/ui/user/Internals.h"

using namespace quillon::ui::detail;

namespace {

// OnSignal writes to [1] and the detached thread reads from [0]. Both ends stay open for the life
// of the process.
int g_pipe[2] = {-1, -1};
std::atomic<DWORD> g_uiThread{0};

// Only write is called, because little else is allowed inside a signal handler. errno is put back,
// since the handler can interrupt code about to read it.
void OnSignal(int) {
    int saved = errno;
    char c = 1;
    [[maybe_unused]] ssize_t n = write(g_pipe[1], &c, 1);
    errno = saved;
}

void EndSession() {
    std::vector<HWND> windows;
    {
        // Handles are collected under the lock and messages sent after it is released, so window
        // procedures can use the window state. Hence the IsWindow checks: a handler may destroy a
        // later window.
        std::lock_guard lock(S().mutex);
        for (HWND h : S().topLevel) {
            Window* w = FindLocked(h);
            if (w != nullptr && w->tid == g_uiThread && !w->destroying) {
                windows.push_back(h);
            }
        }
    }
    bool allowed = true;
    for (HWND h : windows) {
        if (IsWindow(h) && !SendMessageA(h, WM_QUERYENDSESSION, 0, 0)) {
            // The first refusal ends the questions, yet every surviving window still gets
            // WM_ENDSESSION, with FALSE.
            allowed = false;
            break;
        }
    }
    for (HWND h : windows) {
        if (IsWindow(h)) {
            SendMessageA(h, WM_ENDSESSION, allowed ? TRUE : FALSE, 0);
        }
    }
}

} // namespace

namespace quillon::ui {

// Each call makes the caller the UI thread; the pipe, handlers and reader thread are set up once.
void HandleTerminationAsEndSession() {
    static std::once_flag once;
    g_uiThread = CurrentThreadId();
    std::call_once(once, [] {
        if (pipe2(g_pipe, O_CLOEXEC) != 0) {
            return;
        }
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
        std::thread([] {
            for (;;) {
                char c = 0;
                ssize_t n = read(g_pipe[0], &c, 1);
                if (n == 1) {
                    EndSession();
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else {
                    return;
                }
            }
        }).detach();
    });
}

} // namespace quillon::ui
