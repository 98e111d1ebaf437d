/*
 * Runs the web host as a child process and talks to it over loopback, for tests that need the real
 * program. The constructor spawns the host on a port the kernel picks and reads that port from the
 * host's first output line; URLs and raw connections are then built from it. Whole requests go
 * through libcurl, one at a time or many at once, while plain sockets serve for bytes sent exactly
 * as given and for connections left silent. Stopping the host reaps it and keeps its exit code,
 * and its error output stays readable in a file under the root.
 */
#include "tools/quillon-web/tests/HostProcess.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the host
// inherits the test's environment.
extern char** environ;

namespace quillon::web::testing {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};
// A global object, so libcurl is set up once before tests start threads and is released at exit.
CurlGlobal g_curl;

// libcurl aborts the transfer if the callback returns a count other than the one it was given.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<HttpAnswer*>(out)->body.append(data, size * count);
    return size * count;
}

// Called once per header line, line end included. "Content-Type: text/html" is stored under
// "content-type", so lookups need lower-case names; a repeated name keeps its last value.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* out) {
    auto* answer = static_cast<HttpAnswer*>(out);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        answer->statusLine = line;
        // A new status line starts a new response, so after an interim answer such as 100 only the
        // final one's fields remain.
        answer->headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        // For a value that is all blanks the search gives npos, and the erase then empties it.
        value.erase(0, value.find_first_not_of(' '));
        answer->headers[name] = value;
    }
    return size * count;
}

// The handle keeps pointers to the answer, the POST body and the header list, so all three must
// stay in place until the transfer is over. The body may be null for methods other than POST.
CURL* MakeHandle(const std::string& url, HttpAnswer* answer, const std::string& method,
                 const std::string* body, curl_slist* headers) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, answer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Closes the connection after its transfer, so no later request rides on it.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    if (method == "HEAD") {
        // Makes libcurl send HEAD and expect no body; merely renaming the method would leave it
        // waiting for the announced bytes.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        // The explicit size lets the body hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    return curl;
}

// Status and time have to be read before the cleanup, which frees the handle.
void Finish(CURL* curl, HttpAnswer* answer) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer->status);
    curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME, &answer->seconds);
    curl_easy_cleanup(curl);
}

} // namespace

// Returns once the host has printed its first line, closed its output or used up 20 seconds. Port
// 0 in the listen address asks the kernel for a free port, so hosts can run side by side. The
// extra arguments follow the fixed ones.
HostProcess::HostProcess(const std::string& root, const std::vector<std::string>& extraArgs) {
    m_errPath = root + "/quillon-web.err";
    std::vector<std::string> args = {QUILLON_WEB,   "--root",    root, "--listen",
                                     "127.0.0.1:0", "--threads", "2"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not be changed from here until the
    // spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, a host that exits early shows up as end of
    // file in the loop below instead of a wait for the deadline.
    close(out[1]);
    if (m_pid < 0) {
        close(out[0]);
        return;
    }
    // The first line names the URL, and with it the port the host picked.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // Short waits, so the deadline is looked at again about every 100 ms even when the host
        // prints nothing.
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    auto at = line.find("http://127.0.0.1:");
    if (at != std::string::npos)
        m_port = std::atoi(line.c_str() + at + 17);
}

HostProcess::~HostProcess() {
    Stop();
}

std::string HostProcess::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

// Asks the host to end and waits up to 20 seconds for it. Once it is reaped the pid is reset, so a
// further call, such as the destructor's, returns the stored code and signals nothing.
int HostProcess::Stop() {
    if (m_pid <= 0)
        return m_exit;
    kill(m_pid, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // A host that outlasts the deadline is killed and still reaped, and -1 tells this from
            // an exit of its own.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_pid = -1;
            return m_exit = -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
    // Death by a signal is reported the way shells do it: SIGTERM, 15, gives 143.
    m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_exit;
}

std::string HostProcess::Errors() const {
    std::ifstream in(m_errPath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// When the transfer fails, statusLine holds libcurl's error text instead, so a test can print it;
// status is 0 if no response came.
HttpAnswer Fetch(const std::string& url, const std::string& method, const std::string& body,
                 const std::vector<std::string>& extraHeaders) {
    HttpAnswer answer;
    curl_slist* headers = nullptr;
    for (const std::string& h : extraHeaders)
        headers = curl_slist_append(headers, h.c_str());
    CURL* curl = MakeHandle(url, &answer, method, &body, headers);
    CURLcode result = curl_easy_perform(curl);
    Finish(curl, &answer);
    // libcurl does not copy the list, so it can be freed only after the transfer.
    curl_slist_free_all(headers);
    if (result != CURLE_OK)
        answer.statusLine = curl_easy_strerror(result);
    return answer;
}

// Runs all transfers at once on this thread. The answers are sized up front because each handle
// points at its own element, and growing the vector could move them.
std::vector<HttpAnswer> FetchAll(const std::vector<std::string>& urls) {
    std::vector<HttpAnswer> answers(urls.size());
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(urls.size()));
    std::vector<CURL*> handles;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        handles.push_back(MakeHandle(urls[i], &answers[i], "GET", nullptr, nullptr));
        curl_multi_add_handle(multi, handles.back());
    }
    int running = 0;
    do {
        curl_multi_perform(multi, &running);
        if (running)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    } while (running);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // A handle must leave the multi handle before Finish cleans it up.
        curl_multi_remove_handle(multi, handles[i]);
        Finish(handles[i], &answers[i]);
    }
    curl_multi_cleanup(multi);
    return answers;
}

namespace {

int Connect(int port) {
    // Close-on-exec keeps this socket out of a host spawned later, which would otherwise hold the
    // connection open.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Collects what arrives until the host closes or the time is up, so a connection the host keeps
// open costs the full wait.
std::string Exchange(int port, const std::string& bytes, double seconds) {
    int fd = Connect(port);
    if (fd < 0)
        return "(no connection)";
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE, and whatever the host answered before that is still
        // read below.
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

int OpenIdleConnection(int port) {
    return Connect(port);
}

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold blanks, start after its ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // Counting follows the numbering in proc(5), where the state after the name is field 3; 14 and
    // 15 are user and system time in clock ticks. At 100 ticks a second, 250 and 50 make 3.0
    // seconds.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string QueryEncode(const std::string& text) {
    std::string out;
    // Works on bytes, so a two-byte CP932 character is encoded byte by byte and a blank becomes
    // %20. The unsigned type keeps bytes from 0x80 up from turning negative, which isalnum does
    // not allow.
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

} // namespace quillon::web::testing
