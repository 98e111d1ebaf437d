#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "platform/ui/user/WindowTable.h"

namespace quillon::ui::detail {

namespace {
// Serials start above the small values that stand for HWND_TOP, HWND_BOTTOM and the like.
std::atomic<std::uint32_t> g_nextSerial{0x100};
constexpr std::uint64_t kDesktopValue = 0x10010;
} // namespace

std::uint64_t HandleValue(HWND window) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

HWND MakeHandle(std::uint64_t value) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

DWORD HandleProcess(HWND window) {
    return static_cast<DWORD>(HandleValue(window) >> 32);
}

namespace {
// getpid is a system call every time, and every message asks whose window it is for; so the id
// is kept, and forgotten in a child as it is forked.
std::atomic<DWORD> g_processId{0};

void ForgetProcessId() {
    g_processId.store(0, std::memory_order_relaxed);
}
} // namespace

DWORD CurrentProcessId() {
    DWORD id = g_processId.load(std::memory_order_relaxed);
    if (id == 0) {
        static const int forgetInChild = pthread_atfork(nullptr, nullptr, ForgetProcessId);
        (void)forgetInChild;
        id = static_cast<DWORD>(getpid());
        g_processId.store(id, std::memory_order_relaxed);
    }
    return id;
}

DWORD CurrentThreadId() {
    thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

bool IsRemoteHandle(HWND window) {
    DWORD pid = HandleProcess(window);
    return pid != 0 && pid != CurrentProcessId();
}

HWND NewWindowHandle() {
    std::uint64_t serial = g_nextSerial.fetch_add(1);
    return MakeHandle((static_cast<std::uint64_t>(CurrentProcessId()) << 32) | serial);
}

HWND DesktopHandle() {
    return MakeHandle(kDesktopValue);
}

} // namespace quillon::ui::detail
