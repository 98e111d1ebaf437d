#pragma once
// quillon-web started as a child process on a free port of its own, and an HTTP client for it.

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace quillon::web::testing {

class HostProcess {
public:
    // Starts quillon-web over the machine root and waits for the URL it prints.
    explicit HostProcess(const std::string& root, const std::vector<std::string>& extraArgs = {});
    ~HostProcess();

    bool Started() const { return m_port != 0; }
    pid_t Pid() const { return m_pid; }
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    // Sends SIGTERM and waits; the exit status (-1 when it did not end by itself in time).
    int Stop();
    // What it wrote to standard error so far (after Stop: all of it).
    std::string Errors() const;

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_errPath;
    int m_exit = -2;
};

struct HttpAnswer {
    long status = 0;
    std::string statusLine;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    double seconds = 0;
};

// One request with its own connection. extraHeaders as "Name: value".
HttpAnswer Fetch(const std::string& url, const std::string& method = "GET",
                 const std::string& body = "", const std::vector<std::string>& extraHeaders = {});

// Many GETs at once, each on a connection of its own; answers in the order of the urls.
std::vector<HttpAnswer> FetchAll(const std::vector<std::string>& urls);

// Sends the bytes on one new connection and collects what comes back until the host closes it
// or the time is up.
std::string Exchange(int port, const std::string& bytes, double seconds = 10);

// A connection opened and left idle; -1 when it could not be made.
int OpenIdleConnection(int port);

// CPU seconds the process has used so far (user and system).
double CpuSeconds(pid_t pid);

// A query argument as a browser sends it.
std::string QueryEncode(const std::string& text);

} // namespace quillon::web::testing
