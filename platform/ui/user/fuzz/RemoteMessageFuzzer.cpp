// Requests from another process on this process's window socket, any bytes after a header that
// names a window of ours: decoded, handed to the window (DefWindowProcA, as most windows end in)
// and answered. The fuzzer's thread owns the window, so it pumps messages while it waits.
//
// Input: a wire::Request (its magic and window set to ours), then the data; dataSize is kept
// from the input when the data holds that much, else cut to what there is.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/MachineRoot.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/RemoteWire.h"
#include "platform/ui/user/User.h"

namespace wire = quillon::ui::detail::wire;

namespace {

// Both live as long as the process.
quillon::testing::TempRoot* g_root;
HWND g_window;
std::string g_socket;

// Says which check failed: several stand for different faults (no answer, no connection).
void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "RemoteMessageFuzzer.cpp:%d: check failed\n", line);
        std::abort();
    }
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int Connect() {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    Check(g_socket.size() < sizeof address.sun_path);
    std::memcpy(address.sun_path, g_socket.c_str(), g_socket.size() + 1);
    Check(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    return fd;
}

void CreateTarget() {
    g_window = CreateWindowExA(0, "RemoteFuzzTarget", "Fuzz target", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                               100, nullptr, nullptr, nullptr, nullptr);
    Check(g_window != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_root = new quillon::testing::TempRoot;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "RemoteFuzzTarget";
    Check(RegisterClassA(&windowClass) != 0);
    CreateTarget();
    g_socket = quillon::RuntimeDir() + "/windows/" + std::to_string(getpid()) + ".sock";
    Check(access(g_socket.c_str(), F_OK) == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wire::Request request;
    std::memcpy(&request, data, std::min(size, sizeof request));
    std::string payload;
    if (size > sizeof request)
        payload.assign(reinterpret_cast<const char*>(data) + sizeof request, size - sizeof request);
    request.magic = wire::kMagic;
    request.window = reinterpret_cast<std::uint64_t>(g_window);
    if (request.dataSize > payload.size())
        request.dataSize = static_cast<std::uint32_t>(payload.size());
    // A send waits for the window, which is this thread's: a short timeout keeps a run short.
    request.timeout = std::min<std::uint32_t>(request.timeout, 100);

    int fd = Connect();
    Check(send(fd, &request, sizeof request, MSG_NOSIGNAL) == sizeof request);
    if (request.dataSize > 0)
        send(fd, payload.data(), request.dataSize, MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);

    // Pump until the other end has answered and closed, as the window's thread would.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char buffer[4096];
    for (;;) {
        Pump();
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 1) > 0) {
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
        }
        Check(std::chrono::steady_clock::now() < deadline);
    }
    close(fd);
    Pump();
    // A peer may close the window (WM_CLOSE is as good a message as any): the next run gets a
    // new one.
    if (!IsWindow(g_window))
        CreateTarget();
    return 0;
}
