// A peer process that breaks the window wire, for the remote fault tests. It speaks the wire by
// hand with no window layer of its own.
//   quillon_user_faulty_peer answer <how>      registers a window "FaultyPeerClass" / "Faulty"
//       and answers every request to it badly: "garbage" (bytes that are no reply), "half" (dies
//       halfway through the reply header), "short-data" (promises reply data, sends part, dies),
//       "oversized" (a reply header claiming more data than the wire allows)
//   quillon_user_faulty_peer send <how> <pid> <window>   sends to the window of process pid
//       badly and ends: "garbage", "half" (dies halfway through the request header),
//       "short-data" (promises copy-data, sends part, dies), "oversized" (claims more data than
//       the wire allows); or stalls, alive, with the connection open: "stall-header" (half the
//       request header), "stall-data" (the header and part of the data it promises), and ends
//       with 0 once the other side closes the connection, with 3 when it is still open after
//       10 seconds; or "give-up": a well-formed WM_COPYDATA (dwData 9, kGiveUpBlock) with a
//       500 ms timeout, which ends with 0 when the answer says the window did not answer in time
//       and with 4 otherwise

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/base/MachineRoot.h"
#include "platform/ui/user/RemoteWire.h"
#include "platform/ui/user/User.h"

namespace wire = quillon::ui::detail::wire;

namespace {

std::string Folder() {
    return quillon::RuntimeDir() + "/windows";
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

void SendBytes(int fd, const void* data, size_t size) {
    (void)send(fd, data, size, MSG_NOSIGNAL);
}

const char kGiveUpBlock[] = "a block the window reads after its sender gave up";

const char kGarbage[] = "GET / HTTP/1.1\r\n\r\n this is no window request at all, only bytes.";

int Answer(const std::string& how) {
    std::string socketPath = Folder() + "/" + std::to_string(getpid()) + ".sock";
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = Address(socketPath);
    if (listener < 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0)
        return 1;
    // Handles carry their process in the high 32 bits.
    std::uint64_t window = (static_cast<std::uint64_t>(getpid()) << 32) | 0x10;
    std::ofstream(Folder() + "/" + std::to_string(getpid()) + ".win")
        << std::hex << window << ' ' << Hex("FaultyPeerClass") << ' ' << Hex("Faulty") << " 0\n";
    for (;;) {
        int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            return 1;
        wire::Request request;
        if (recv(client, &request, sizeof request, MSG_WAITALL) != sizeof request) {
            close(client);
            continue;
        }
        wire::Reply reply;
        reply.ok = 1;
        reply.result = 7;
        if (how == "garbage") {
            SendBytes(client, kGarbage, sizeof kGarbage);
        } else if (how == "half") {
            SendBytes(client, &reply, sizeof reply / 2);
            _exit(0);
        } else if (how == "short-data") {
            reply.dataSize = 1000;
            SendBytes(client, &reply, sizeof reply);
            SendBytes(client, "partial", 7);
            _exit(0);
        } else if (how == "oversized") {
            reply.dataSize = wire::kMaxData + 1;
            SendBytes(client, &reply, sizeof reply);
            SendBytes(client, kGarbage, sizeof kGarbage);
        }
        close(client);
    }
}

// 0 once the other side has closed the connection, 3 when it still holds it after 10 seconds.
int WaitForClose(int fd) {
    pollfd wait{fd, POLLIN, 0};
    char byte = 0;
    if (poll(&wait, 1, 10000) == 1 && recv(fd, &byte, 1, 0) <= 0)
        return 0;
    return 3;
}

int Send(const std::string& how, const char* pid, const char* window) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = Address(Folder() + "/" + pid + ".sock");
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 1;
    wire::Request request;
    request.kind = wire::kSend;
    request.window = std::strtoull(window, nullptr, 16);
    request.message = WM_COPYDATA;
    request.timeout = 5000;
    request.payload = wire::kCopyData;
    if (how == "garbage") {
        SendBytes(fd, kGarbage, sizeof kGarbage);
    } else if (how == "half") {
        SendBytes(fd, &request, sizeof request / 2);
    } else if (how == "short-data") {
        request.dataSize = 1000;
        SendBytes(fd, &request, sizeof request);
        SendBytes(fd, "partial", 7);
    } else if (how == "oversized") {
        request.dataSize = wire::kMaxData + 1;
        SendBytes(fd, &request, sizeof request);
        SendBytes(fd, kGarbage, sizeof kGarbage);
    } else if (how == "stall-header") {
        SendBytes(fd, &request, sizeof request / 2);
        return WaitForClose(fd);
    } else if (how == "stall-data") {
        request.dataSize = 1000;
        SendBytes(fd, &request, sizeof request);
        SendBytes(fd, "partial", 7);
        return WaitForClose(fd);
    } else if (how == "give-up") {
        request.timeout = 500;
        request.lParam = 1; // the sender's address of its block: only its being there counts
        request.copyDataTag = 9;
        request.dataSize = sizeof kGiveUpBlock - 1;
        SendBytes(fd, &request, sizeof request);
        SendBytes(fd, kGiveUpBlock, request.dataSize);
        wire::Reply reply;
        bool timedOut = recv(fd, &reply, sizeof reply, MSG_WAITALL) == sizeof reply &&
                        reply.ok == 0 && reply.error == ERROR_TIMEOUT;
        return timedOut ? 0 : 4;
    } else {
        return 2;
    }
    // Dies with the connection open, as a crashed peer does.
    _exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "answer") == 0)
        return Answer(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "send") == 0)
        return Send(argv[2], argv[3], argv[4]);
    return 2;
}
