#pragma once
// The network side: io threads that accept, read, call the extensions whose calls cannot block,
// and write; and a pool of threads for the calls that may block.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "tools/quillon-web/ExtensionSet.h"

namespace quillon::web {

struct ServerOptions {
    std::string address = "127.0.0.1";
    std::uint16_t port = 8080;
    unsigned ioThreads = 1;
    // The most calls that may block running at once; more wait for a thread.
    unsigned workerThreads = 1024;
};

class HttpServer {
public:
    HttpServer(const ExtensionSet& extensions, const ServerOptions& options, std::ostream& log);
    ~HttpServer();

    // Binds and listens; false (with a line in the log) when the address cannot be had.
    bool Start();
    // The port actually bound (differs from the option when that was 0).
    std::uint16_t Port() const;
    // Serves until SIGINT or SIGTERM, then stops accepting, lets running calls end and returns.
    // ready runs once the signals are caught: a signal sent as soon as it has announced the
    // server stops it cleanly instead of killing it.
    void RunUntilSignalled(const std::function<void()>& ready = {});
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quillon::web
