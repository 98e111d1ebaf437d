#include "tools/quillon-web/HttpServer.h"

#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/thread_pool.hpp>

#include <csignal>
#include <functional>
#include <thread>
#include <vector>

#include <sys/socket.h>

#include "tools/quillon-web/Connection.h"

namespace quillon::web {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// One io_context per io thread, each with an acceptor of its own on the same port, so the
// kernel spreads new connections over the threads and a connection stays on one thread.
struct HttpServer::Impl {
    struct Loop {
        asio::io_context context{1};
        std::unique_ptr<tcp::acceptor> acceptor;
        std::thread thread;
    };

    Impl(const ExtensionSet& extensions, const ServerOptions& options, std::ostream& log)
        : extensions(extensions), options(options), log(log), workers(options.workerThreads) {}

    bool Listen(Loop& loop, const tcp::endpoint& endpoint) {
        boost::system::error_code error;
        loop.acceptor = std::make_unique<tcp::acceptor>(loop.context);
        loop.acceptor->open(endpoint.protocol(), error);
        if (!error)
            loop.acceptor->set_option(asio::socket_base::reuse_address(true), error);
        if (!error) {
            int on = 1;
            if (setsockopt(loop.acceptor->native_handle(), SOL_SOCKET, SO_REUSEPORT, &on,
                           sizeof on) != 0)
                error.assign(errno, boost::system::system_category());
        }
        if (!error)
            loop.acceptor->bind(endpoint, error);
        if (!error)
            loop.acceptor->listen(asio::socket_base::max_listen_connections, error);
        if (error) {
            log << "quillon-web: cannot listen on " << endpoint.address().to_string() << ":"
                << endpoint.port() << ": " << error.message() << "\n";
            return false;
        }
        return true;
    }

    void Accept(Loop& loop) {
        loop.acceptor->async_accept([this, &loop](boost::system::error_code error,
                                                  tcp::socket socket) {
            if (error == asio::error::operation_aborted || !loop.acceptor->is_open())
                return;
            if (error) {
                log << "quillon-web: accept failed: " << error.message() << "\n";
            } else {
                boost::system::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<Connection>(std::move(socket), extensions, workers, log)->Start();
            }
            Accept(loop);
        });
    }

    const ExtensionSet& extensions;
    ServerOptions options;
    std::ostream& log;
    asio::thread_pool workers;
    std::vector<std::unique_ptr<Loop>> loops;
    std::uint16_t port = 0;
    bool running = false;
};

HttpServer::HttpServer(const ExtensionSet& extensions, const ServerOptions& options,
                       std::ostream& log)
    : m_impl(std::make_unique<Impl>(extensions, options, log)) {}

HttpServer::~HttpServer() {
    Stop();
}

bool HttpServer::Start() {
    boost::system::error_code error;
    auto address = asio::ip::make_address(m_impl->options.address, error);
    if (error) {
        m_impl->log << "quillon-web: not an address: " << m_impl->options.address << "\n";
        return false;
    }
    unsigned count = m_impl->options.ioThreads ? m_impl->options.ioThreads : 1;
    std::uint16_t port = m_impl->options.port;
    for (unsigned i = 0; i < count; ++i) {
        auto loop = std::make_unique<Impl::Loop>();
        if (!m_impl->Listen(*loop, tcp::endpoint(address, port)))
            return false;
        // With port 0 the first acceptor picks the port and the others join it.
        port = loop->acceptor->local_endpoint().port();
        m_impl->loops.push_back(std::move(loop));
    }
    m_impl->port = port;
    for (auto& loop : m_impl->loops) {
        m_impl->Accept(*loop);
        Impl::Loop* raw = loop.get();
        loop->thread = std::thread([raw] { raw->context.run(); });
    }
    m_impl->running = true;
    return true;
}

std::uint16_t HttpServer::Port() const {
    return m_impl->port;
}

void HttpServer::RunUntilSignalled() {
    asio::io_context signals;
    asio::signal_set set(signals, SIGINT, SIGTERM);
    set.async_wait([](const boost::system::error_code&, int) {});
    signals.run();
    Stop();
}

void HttpServer::Stop() {
    if (!m_impl->running)
        return;
    m_impl->running = false;
    for (auto& loop : m_impl->loops) {
        Impl::Loop* raw = loop.get();
        asio::post(raw->context, [raw] {
            boost::system::error_code ignored;
            raw->acceptor->close(ignored);
        });
    }
    // Calls already running end first; the answers they post to the stopped loops are dropped.
    m_impl->workers.join();
    for (auto& loop : m_impl->loops) {
        loop->context.stop();
        if (loop->thread.joinable())
            loop->thread.join();
    }
    m_impl->loops.clear();
}

} // namespace quillon::web
