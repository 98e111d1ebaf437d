// Windows of other processes: each process that owns top-level windows lists them in a file of
// the runtime folder and answers messages for them on a Unix socket beside it. Both are private
// to the user, and a peer of another user is turned away before anything it sends is delivered.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/base/LastError.h"
#include "platform/base/MachineRoot.h"
#include "platform/ui/user/Internals.h"
#include "platform/ui/user/RemoteWire.h"

using namespace quillon::ui::detail;
using namespace quillon::ui::detail::wire;

namespace {

constexpr UINT kInfinite = 0xFFFFFFFF;

std::string Folder() {
    std::string folder = quillon::RuntimeDir() + "/windows";
    quillon::MakeDirectories(folder);
    chmod(folder.c_str(), 0700);
    return folder;
}

std::string RegistryPath(DWORD pid) {
    return Folder() + "/" + std::to_string(pid) + ".win";
}

std::string SocketPath(DWORD pid) {
    return Folder() + "/" + std::to_string(pid) + ".sock";
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::recv(fd, p, size, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Like ReadAll, but what has not come by the deadline fails the read.
bool ReadAllBy(int fd, void* data, size_t size, std::chrono::steady_clock::time_point deadline) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            return false;
        }
        pollfd wait{fd, POLLIN, 0};
        int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        ssize_t n = ::recv(fd, p, size, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ProcessAlive(DWORD pid) {
    return pid != 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

void ForgetProcess(DWORD pid) {
    unlink(RegistryPath(pid).c_str());
    unlink(SocketPath(pid).c_str());
}

int Connect(DWORD pid) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = SocketPath(pid);
    if (path.size() >= sizeof(address.sun_path)) {
        close(fd);
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        if (!ProcessAlive(pid)) {
            ForgetProcess(pid);
        }
        return -1;
    }
    return fd;
}

// One request and its reply over a fresh connection.
bool Exchange(DWORD pid, const Request& request, const std::string& data, Reply& reply,
              std::string& replyData) {
    int fd = Connect(pid);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, &request, sizeof(request)) &&
              (data.empty() || WriteAll(fd, data.data(), data.size())) &&
              ReadAll(fd, &reply, sizeof(reply)) && reply.magic == kMagic &&
              reply.dataSize <= kMaxData;
    if (ok && reply.dataSize > 0) {
        replyData.resize(reply.dataSize);
        ok = ReadAll(fd, replyData.data(), replyData.size());
    }
    close(fd);
    return ok;
}

// Runs an exchange on a helper thread while the calling thread keeps handling what is sent to
// it, so that a peer that sends back before it answers finds this thread listening.
bool ExchangeWhileListening(DWORD pid, const Request& request, std::string data, UINT timeoutMs,
                            Reply& reply, std::string& replyData) {
    struct Call {
        Reply reply;
        std::string replyData;
        bool ok = false;
        bool done = false;
    };
    auto call = std::make_shared<Call>();
    auto queue = MyQueue();
    std::thread([call, queue, pid, request, data = std::move(data)] {
        Reply r;
        std::string rd;
        bool ok = Exchange(pid, request, data, r, rd);
        std::lock_guard lock(S().mutex);
        call->reply = r;
        call->replyData = std::move(rd);
        call->ok = ok;
        call->done = true;
        queue->wake.notify_all();
    }).detach();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(S().mutex);
    while (!call->done) {
        if (!queue->sent.empty()) {
            lock.unlock();
            HandlePendingSent();
            lock.lock();
            continue;
        }
        MessageWait waiting(*queue);
        if (timeoutMs == kInfinite) {
            queue->wake.wait(lock);
        } else if (queue->wake.wait_until(lock, deadline) == std::cv_status::timeout &&
                   !call->done) {
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
    }
    reply = call->reply;
    replyData = call->replyData;
    return call->ok;
}

// ---------------------------------------------------------------------------------------------
// The registry file of this process.

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Unhex(const std::string& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return out;
}

struct Entry {
    HWND window;
    std::string className;
    std::string title;
    HWND owner;
};

std::vector<Entry> ReadRegistry(DWORD pid) {
    std::vector<Entry> entries;
    std::ifstream in(RegistryPath(pid));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string handle, cls, title, owner;
        if (!(fields >> handle >> cls >> title >> owner)) {
            continue;
        }
        try {
            Entry e{MakeHandle(std::stoull(handle, nullptr, 16)), Unhex(cls == "-" ? "" : cls),
                    Unhex(title == "-" ? "" : title), MakeHandle(std::stoull(owner, nullptr, 16))};
            if (HandleProcess(e.window) == pid) {
                entries.push_back(std::move(e));
            }
        } catch (...) {
            // A malformed line is skipped; the rest of the file still counts.
        }
    }
    return entries;
}

std::vector<DWORD> KnownProcesses() {
    std::vector<DWORD> pids;
    DIR* dir = opendir(Folder().c_str());
    if (dir == nullptr) {
        return pids;
    }
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".win") == 0) {
            char* end = nullptr;
            unsigned long pid = std::strtoul(name.c_str(), &end, 10);
            if (end != nullptr && std::string(end) == ".win") {
                pids.push_back(static_cast<DWORD>(pid));
            }
        }
    }
    closedir(dir);
    std::sort(pids.begin(), pids.end());
    return pids;
}

std::mutex g_publishMutex;
std::atomic<bool> g_serving{false};
std::string g_servedPath;
int g_listener = -1;

void WriteRegistry() {
    std::ostringstream out;
    {
        std::lock_guard lock(S().mutex);
        for (HWND h : S().topLevel) {
            Window* w = FindLocked(h);
            if (w == nullptr || w->destroying) {
                continue;
            }
            std::string cls = Hex(w->cls->name), title = Hex(w->text);
            out << std::hex << HandleValue(h) << ' ' << (cls.empty() ? "-" : cls) << ' '
                << (title.empty() ? "-" : title) << ' ' << HandleValue(w->owner) << '\n';
        }
    }
    std::string path = RegistryPath(CurrentProcessId());
    std::string temporary = path + ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    std::string text = out.str();
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (ok) {
        rename(temporary.c_str(), path.c_str());
    } else {
        unlink(temporary.c_str());
    }
}

// ---------------------------------------------------------------------------------------------
// Serving requests of other processes.

bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

void Answer(int fd, Reply reply, const std::string& data) {
    reply.dataSize = static_cast<std::uint32_t>(data.size());
    WriteAll(fd, &reply, sizeof(reply));
    if (!data.empty()) {
        WriteAll(fd, data.data(), data.size());
    }
}

// The way a message's lParam must travel: a pointer the receiver reads is carried as data.
Payload PayloadOf(UINT message, LPARAM lParam) {
    if (message == WM_COPYDATA && lParam != 0) {
        return kCopyData;
    }
    if ((message == WM_SETTEXT || message == WM_SETTINGCHANGE) && lParam != 0) {
        return kString;
    }
    if (message == WM_GETTEXT && lParam != 0) {
        return kTextBuffer;
    }
    return kPlain;
}

// System messages whose lParam points at a structure the wire has no way to carry: from another
// process it is an address of the sender's, which the window procedure here would read.
bool PointsAtAStructure(UINT message) {
    switch (message) {
    case WM_CREATE:
    case WM_NCCREATE:
    case WM_NCCALCSIZE:
    case WM_GETMINMAXINFO:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_NOTIFY:
    case WM_HELP:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_GETDLGCODE:
        return true;
    default:
        return false;
    }
}

// A message whose lParam points at something must bring it as data, as the sender's address
// means nothing here; and such data lives only as long as a send, so it is never posted.
bool CarriesWhatItPointsAt(const Request& request) {
    if (request.lParam != 0 && PointsAtAStructure(request.message)) {
        return false;
    }
    const Payload expected = PayloadOf(request.message, static_cast<LPARAM>(request.lParam));
    switch (request.kind) {
    case kSend:
        return request.payload == expected;
    case kPost:
        return request.payload == kPlain && expected == kPlain;
    default:
        return true;
    }
}

// A sender writes a request in one go; one that stops halfway (hung, stopped, or hostile) is
// cut off after this long rather than holding its serving thread and connection for good.
constexpr auto kRestOfRequest = std::chrono::seconds(3);

void Serve(int fd) {
    Request request;
    // What the message's lParam points at. The window's thread may still be handling the message
    // after the send has given up on it, so the message owns this too.
    struct Marshalled {
        std::string data;
        std::string text;
        COPYDATASTRUCT copy{};
        std::unique_ptr<char, decltype(&std::free)> textBuffer{nullptr, &std::free};
    };
    auto marshalled = std::make_shared<Marshalled>();
    std::string& data = marshalled->data;
    auto* header = reinterpret_cast<char*>(&request);
    if (!PeerIsSameUser(fd) || !ReadAll(fd, header, 1)) {
        close(fd);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kRestOfRequest;
    if (!ReadAllBy(fd, header + 1, sizeof(request) - 1, deadline) || request.magic != kMagic ||
        request.dataSize > kMaxData) {
        close(fd);
        return;
    }
    data.resize(request.dataSize);
    if (!data.empty() && !ReadAllBy(fd, data.data(), data.size(), deadline)) {
        close(fd);
        return;
    }
    HWND window = MakeHandle(request.window);
    Reply reply;
    std::string replyData;
    bool local = false;
    {
        std::lock_guard lock(S().mutex);
        local = HandleProcess(window) == CurrentProcessId() && FindLocked(window) != nullptr;
    }
    if (!local || !CarriesWhatItPointsAt(request)) {
        Answer(fd, reply, replyData);
        close(fd);
        return;
    }
    auto wParam = static_cast<WPARAM>(request.wParam);
    auto lParam = static_cast<LPARAM>(request.lParam);
    COPYDATASTRUCT& copy = marshalled->copy;
    auto& textBuffer = marshalled->textBuffer;
    switch (request.payload) {
    case kCopyData:
        copy.dwData = static_cast<ULONG_PTR>(request.copyDataTag);
        copy.cbData = static_cast<DWORD>(data.size());
        copy.lpData = data.empty() ? nullptr : data.data();
        lParam = reinterpret_cast<LPARAM>(&copy);
        break;
    case kString:
        marshalled->text = data;
        lParam = reinterpret_cast<LPARAM>(marshalled->text.c_str());
        break;
    case kTextBuffer:
        // The window is told the size of the buffer it really gets. Zeroed, so that only what
        // the window writes goes back; calloc's fresh pages cost nothing until written, however
        // large a buffer the sender names.
        wParam = std::min<WPARAM>(wParam, kMaxData);
        textBuffer.reset(static_cast<char*>(std::calloc(wParam + 1, 1)));
        if (textBuffer == nullptr) {
            Answer(fd, reply, replyData);
            close(fd);
            return;
        }
        lParam = reinterpret_cast<LPARAM>(textBuffer.get());
        break;
    default:
        break;
    }
    switch (request.kind) {
    case kSend: {
        LRESULT result = 0;
        SetLastError(0);
        reply.ok = SendLocal(window, request.message, wParam, lParam, &result, request.timeout,
                             request.abortIfHung != 0, marshalled)
                       ? 1
                       : 0;
        reply.result = result;
        reply.error = reply.ok ? 0 : GetLastError();
        if (request.payload == kTextBuffer && reply.ok) {
            replyData.assign(textBuffer.get());
        }
        break;
    }
    case kPost:
        reply.ok = PostLocal(window, request.message, wParam, lParam) ? 1 : 0;
        break;
    case kIsWindow:
        reply.ok = 1;
        break;
    case kCommand: {
        std::vector<std::int64_t> args(data.size() / sizeof(std::int64_t));
        if (!args.empty()) {
            std::memcpy(args.data(), data.data(), args.size() * sizeof(std::int64_t));
        }
        auto arg = [&](size_t i) { return i < args.size() ? args[i] : 0; };
        LRESULT result = 0;
        switch (request.message) {
        case kInternalShow:
            result = ShowWindow(window, static_cast<int>(arg(0)));
            break;
        case kInternalSetPos:
            result = SetWindowPos(window, MakeHandle(static_cast<std::uint64_t>(arg(0))),
                                  static_cast<int>(arg(1)), static_cast<int>(arg(2)),
                                  static_cast<int>(arg(3)), static_cast<int>(arg(4)),
                                  static_cast<UINT>(arg(5)));
            break;
        case kInternalForeground:
            result = SetForegroundWindow(window);
            break;
        case kInternalEnable:
            RunOnWindowThread(window,
                              [&] { result = EnableWindow(window, arg(0) ? TRUE : FALSE); });
            break;
        case kInternalGetParent:
            result = reinterpret_cast<LRESULT>(GetParent(window));
            break;
        case kInternalGetRect: {
            RECT r{};
            GetWindowRect(window, &r);
            auto pack = [](LONG v) { return static_cast<std::uint64_t>(static_cast<WORD>(v)); };
            result = static_cast<LRESULT>(pack(r.left) | (pack(r.top) << 16) |
                                          (pack(r.right) << 32) | (pack(r.bottom) << 48));
            break;
        }
        default:
            break;
        }
        reply.result = result;
        reply.ok = 1;
        break;
    }
    default:
        break;
    }
    Answer(fd, reply, replyData);
    close(fd);
}

// Serves each connection on a thread kept from an earlier one when one is idle, and on a new one
// otherwise: a send to another process then costs no thread start, and connections are still
// served all at once, however many wait on their windows. An idle thread ends after a while.
class ServingThreads {
public:
    void Hand(int fd) {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(fd);
        if (m_waiting.size() > m_idle) {
            std::thread([this] { Work(); }).detach();
        } else {
            m_wake.notify_one();
        }
    }

private:
    void Work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            bool handed = m_wake.wait_for(lock, std::chrono::seconds(10),
                                          [this] { return !m_waiting.empty(); });
            --m_idle;
            if (!handed) {
                return;
            }
            int fd = m_waiting.front();
            m_waiting.pop_front();
            lock.unlock();
            Serve(fd);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<int> m_waiting;
    size_t m_idle = 0;
};

// With the publish lock held. A machine root that changed (tests give each case its own)
// gets a server of its own.
void StartServer() {
    std::string path = SocketPath(CurrentProcessId());
    struct stat info {};
    if (g_serving && g_servedPath == path && stat(path.c_str(), &info) == 0) {
        return;
    }
    if (g_listener >= 0) {
        shutdown(g_listener, SHUT_RDWR);
        g_listener = -1;
    }
    bool first = !g_serving.exchange(true);
    g_servedPath = path;
    unlink(path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof(address.sun_path)) {
        if (fd >= 0) {
            close(fd);
        }
        return;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    mode_t old = umask(0077);
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    umask(old);
    if (bound != 0 || listen(fd, 64) != 0) {
        close(fd);
        return;
    }
    chmod(path.c_str(), 0600);
    g_listener = fd;
    // Lives as long as the process, as its threads may outlive any one listener; a forked child
    // has none of its parent's threads, and gets a set of its own.
    static ServingThreads* serving = nullptr;
    static DWORD servingProcess = 0;
    if (serving == nullptr || servingProcess != CurrentProcessId()) {
        serving = new ServingThreads;
        servingProcess = CurrentProcessId();
    }
    std::thread([fd, threads = serving] {
        for (;;) {
            int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR || errno == ECONNABORTED) {
                    continue;
                }
                close(fd);
                return;
            }
            threads->Hand(client);
        }
    }).detach();
    if (first) {
        // The files go with the process when it ends normally; a crashed one is cleaned by
        // peers.
        std::atexit([] { ForgetProcess(CurrentProcessId()); });
    }
}

Request MakeRequest(Kind kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                    std::string& data) {
    Request request;
    request.kind = kind;
    request.window = HandleValue(window);
    request.message = message;
    request.wParam = static_cast<std::int64_t>(wParam);
    request.lParam = static_cast<std::int64_t>(lParam);
    request.payload = PayloadOf(message, lParam);
    if (request.payload == kCopyData) {
        auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        request.copyDataTag = copy->dwData;
        if (copy->lpData != nullptr && copy->cbData > 0) {
            data.assign(static_cast<const char*>(copy->lpData), copy->cbData);
        }
    } else if (request.payload == kString) {
        data = reinterpret_cast<const char*>(lParam);
    }
    request.dataSize = static_cast<std::uint32_t>(data.size());
    return request;
}

} // namespace

namespace quillon::ui::detail {

bool RemoteSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs,
                LRESULT* result, bool abortIfHung) {
    std::string data;
    Request request = MakeRequest(kSend, window, message, wParam, lParam, data);
    if (data.size() > kMaxData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    request.timeout = timeoutMs;
    request.abortIfHung = abortIfHung ? 1 : 0;
    Reply reply;
    std::string replyData;
    if (!ExchangeWhileListening(HandleProcess(window), request, std::move(data), timeoutMs, reply,
                                replyData)) {
        if (GetLastError() != ERROR_TIMEOUT) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        }
        return false;
    }
    if (!reply.ok) {
        // The peer's own wait may end just before ours: a window that did not answer in time is
        // a timeout either way.
        SetLastError(reply.error == ERROR_TIMEOUT ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (request.payload == kTextBuffer && wParam > 0) {
        CopyTerminated(reinterpret_cast<char*>(lParam), static_cast<size_t>(wParam), replyData);
    }
    *result = static_cast<LRESULT>(reply.result);
    return true;
}

bool RemotePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PayloadOf(message, lParam) != kPlain) {
        // Pointers mean nothing once the sender has moved on; such messages must be sent.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string data;
    Request request = MakeRequest(kPost, window, message, wParam, lParam, data);
    Reply reply;
    std::string replyData;
    return Exchange(HandleProcess(window), request, data, reply, replyData) && reply.ok;
}

bool RemoteCommand(HWND window, UINT command, const std::vector<LONG_PTR>& args, LRESULT* result) {
    std::string data(args.size() * sizeof(std::int64_t), '\0');
    for (size_t i = 0; i < args.size(); ++i) {
        auto value = static_cast<std::int64_t>(args[i]);
        std::memcpy(data.data() + i * sizeof(value), &value, sizeof(value));
    }
    Request request;
    request.kind = kCommand;
    request.window = HandleValue(window);
    request.message = command;
    request.dataSize = static_cast<std::uint32_t>(data.size());
    Reply reply;
    std::string replyData;
    if (!ExchangeWhileListening(HandleProcess(window), request, data, kInfinite, reply,
                                replyData) ||
        !reply.ok) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    *result = static_cast<LRESULT>(reply.result);
    return true;
}

bool RemoteIsWindow(HWND window) {
    DWORD pid = HandleProcess(window);
    if (!ProcessAlive(pid)) {
        ForgetProcess(pid);
        return false;
    }
    Request request;
    request.kind = kIsWindow;
    request.window = HandleValue(window);
    Reply reply;
    std::string replyData;
    return Exchange(pid, request, "", reply, replyData) && reply.ok;
}

HWND RemoteFind(const char* className, const char* title, HWND after) {
    bool passed = after == nullptr;
    std::string wanted = className != nullptr ? FoldName(className) : "";
    for (DWORD pid : KnownProcesses()) {
        if (pid == CurrentProcessId()) {
            continue;
        }
        if (!ProcessAlive(pid)) {
            ForgetProcess(pid);
            continue;
        }
        for (const Entry& e : ReadRegistry(pid)) {
            if (!passed) {
                passed = e.window == after;
                continue;
            }
            if (className != nullptr && FoldName(e.className.c_str()) != wanted) {
                continue;
            }
            if (title != nullptr && e.title != title) {
                continue;
            }
            // A process that ended without unpublishing (killed, or a zombie not yet reaped,
            // which still counts as alive) leaves its entries behind; only a listener that takes
            // the connection owns live windows.
            int fd = Connect(pid);
            if (fd < 0) {
                break;
            }
            close(fd);
            return e.window;
        }
    }
    return nullptr;
}

bool RemoteTitle(HWND window, std::string& title) {
    DWORD pid = HandleProcess(window);
    if (!ProcessAlive(pid)) {
        ForgetProcess(pid);
        return false;
    }
    for (const Entry& e : ReadRegistry(pid)) {
        if (e.window == window) {
            title = e.title;
            return true;
        }
    }
    return false;
}

void PublishTopLevel(HWND) {
    std::lock_guard lock(g_publishMutex);
    StartServer();
    WriteRegistry();
}

void UnpublishTopLevel(HWND window) {
    std::lock_guard lock(g_publishMutex);
    if (!g_serving) {
        return;
    }
    {
        std::lock_guard stateLock(S().mutex);
        if (Window* w = FindLocked(window)) {
            w->destroying = true;
        }
    }
    WriteRegistry();
}

} // namespace quillon::ui::detail

namespace quillon::ui {

void BroadcastSettingChange(const char* section) {
    auto param = reinterpret_cast<LPARAM>(section);
    std::vector<HWND> local;
    {
        std::lock_guard lock(S().mutex);
        local = S().topLevel;
    }
    for (HWND h : local) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(h, WM_SETTINGCHANGE, 0, param, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    for (DWORD pid : KnownProcesses()) {
        if (pid == CurrentProcessId()) {
            continue;
        }
        if (!ProcessAlive(pid)) {
            ForgetProcess(pid);
            continue;
        }
        for (const Entry& e : ReadRegistry(pid)) {
            LRESULT ignored = 0;
            RemoteSend(e.window, WM_SETTINGCHANGE, 0, param, 5000, &ignored);
        }
    }
}

} // namespace quillon::ui
