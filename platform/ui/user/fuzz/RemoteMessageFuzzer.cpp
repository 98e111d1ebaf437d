// Requests from another process on this process's window socket, any bytes after a header that
// names a window of ours: decoded, handed to the window (DefWindowProcA, as most windows end in)
// and answered. The fuzzer's thread owns the window, so it handles messages while it waits.
//
// Input: a wire::Request (its magic and window set to ours), then the data; dataSize is kept
// from the input when the data holds that much, else cut to what there is.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/MachineRoot.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/RemoteWire.h"
#include "platform/ui/user/User.h"

namespace wire = quillon::ui::detail::wire;

namespace {

// Posted to this thread once the exchange is over.
constexpr UINT kExchanged = WM_APP + 1;

// All live as long as the process.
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

// The other end of each run's connection, on a thread of its own for the life of the process.
class Peer {
public:
    explicit Peer(DWORD windowThread) : m_windowThread(windowThread) {
        std::thread([this] { Run(); }).detach();
    }

    // Hands the request over; its end arrives on the window's thread as kExchanged.
    void Exchange(const wire::Request& request, const std::string& payload) {
        std::lock_guard lock(m_mutex);
        m_request = request;
        m_payload = payload;
        m_answered = false;
        m_pending = true;
        m_wake.notify_one();
    }

    // Whether the last exchange was answered and closed in time; read after kExchanged.
    bool Answered() {
        std::lock_guard lock(m_mutex);
        return m_answered;
    }

private:
    void Run() {
        for (;;) {
            wire::Request request;
            std::string payload;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_pending; });
                m_pending = false;
                request = m_request;
                payload = m_payload;
            }
            bool answered = Send(request, payload);
            {
                std::lock_guard lock(m_mutex);
                m_answered = answered;
            }
            Check(PostThreadMessageA(m_windowThread, kExchanged, 0, 0));
        }
    }

    // Sends, then reads until the other end has answered and closed.
    static bool Send(const wire::Request& request, const std::string& payload) {
        int fd = Connect();
        Check(send(fd, &request, sizeof request, MSG_NOSIGNAL) == sizeof request);
        if (request.dataSize > 0)
            send(fd, payload.data(), request.dataSize, MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        char buffer[4096];
        bool answered = false;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            pollfd wait{fd, POLLIN, 0};
            if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0)
                break;
            if (recv(fd, buffer, sizeof buffer, 0) <= 0) {
                answered = true;
                break;
            }
        }
        close(fd);
        return answered;
    }

    const DWORD m_windowThread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    wire::Request m_request;
    std::string m_payload;
    bool m_pending = false;
    bool m_answered = false;
};

Peer* g_peer;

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
    g_peer = new Peer(GetWindowThreadProcessId(g_window, nullptr));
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

    // The other process is a thread here, started once (a thread a run would leave the run
    // waiting to be scheduled): it sends, reads the answer to its end and says so with a thread
    // message, while this thread handles what reaches its window as the window's thread would,
    // waking for each message rather than polling.
    g_peer->Exchange(request, payload);
    MSG msg;
    // WM_QUIT is as good a message for a peer to post as any: it ends nothing here.
    while (GetMessageA(&msg, nullptr, 0, 0) != -1 &&
           !(msg.hwnd == nullptr && msg.message == kExchanged)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Check(g_peer->Answered());
    Pump();
    // Each run gets a window of its own: what a run leaves of it (its size, text, style) would
    // make the next depend on it. A peer may have closed it already (WM_CLOSE is as good a
    // message as any).
    if (IsWindow(g_window))
        Check(DestroyWindow(g_window));
    Pump();
    CreateTarget();
    return 0;
}
