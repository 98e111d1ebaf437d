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

DWORD CurrentProcessId() {
    return static_cast<DWORD>(getpid());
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
