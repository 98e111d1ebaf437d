#include "tools/quillon-web/HttpServer.h"

#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/socket.h>

#include "tools/quillon-web/Connection.h"

namespace quillon::web {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Out of descriptors, a listener waits this long before it accepts again, and says so at most
// once a period: accepting at once would fail at once, over and over.
constexpr std::chrono::milliseconds kAcceptPause(100);
constexpr std::chrono::seconds kExhaustionReportPeriod(10);
constexpr std::chrono::seconds kSweepPeriod(1);
// Threads kept ready for calls that may block, as many as the host once had in all.
constexpr unsigned kReadyWorkers = 128;

// Failures that end when connections close: the pending connection stays queued meanwhile.
bool IsExhaustion(const boost::system::error_code& error) {
    int code = error.value();
    return error.category() == boost::system::system_category() &&
           (code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM);
}

} // namespace

// One io_context per io thread, each with an acceptor of its own on the same port, so the
// kernel spreads new connections over the threads and a connection stays on one thread.
struct HttpServer::Impl {
    struct Loop {
        asio::io_context context{1};
        std::unique_ptr<tcp::acceptor> acceptor;
        asio::steady_timer pause{context};
        asio::steady_timer sweep{context};
        std::vector<std::weak_ptr<Connection>> connections;
        std::thread thread;
    };

    Impl(const ExtensionSet& extensions, const ServerOptions& options, std::ostream& log)
        : extensions(extensions), options(options), log(log),
          workers(options.workerThreads, kReadyWorkers) {}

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
        loop.acceptor->async_accept(
            [this, &loop](boost::system::error_code error, tcp::socket socket) {
                if (error == asio::error::operation_aborted || !loop.acceptor->is_open())
                    return;
                if (IsExhaustion(error)) {
                    ReportExhaustion(error);
                    loop.pause.expires_after(kAcceptPause);
                    loop.pause.async_wait([this, &loop](boost::system::error_code waited) {
                        if (!waited && loop.acceptor->is_open())
                            Accept(loop);
                    });
                    return;
                }
                if (error) {
                    // A client gone before its connection was taken, and the like.
                    Log("quillon-web: accept failed: " + error.message() + "\n");
                } else {
                    boost::system::error_code ignored;
                    socket.set_option(tcp::no_delay(true), ignored);
                    auto connection =
                        std::make_shared<Connection>(std::move(socket), extensions, workers, log);
                    loop.connections.push_back(connection);
                    connection->Start();
                }
                Accept(loop);
            });
    }

    // Once a second each loop closes its connections whose clients kept them waiting too long
    // and forgets the ended ones.
    void Sweep(Loop& loop) {
        loop.sweep.expires_after(kSweepPeriod);
        loop.sweep.async_wait([this, &loop](boost::system::error_code error) {
            if (error)
                return;
            auto now = std::chrono::steady_clock::now();
            std::erase_if(loop.connections, [now](const std::weak_ptr<Connection>& weak) {
                std::shared_ptr<Connection> connection = weak.lock();
                if (connection)
                    connection->CloseIfIdleTooLong(now);
                return !connection;
            });
            Sweep(loop);
        });
    }

    void Log(const std::string& line) {
        std::lock_guard hold(logLock);
        log << line << std::flush;
    }

    void ReportExhaustion(const boost::system::error_code& error) {
        auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        auto last = lastExhaustionReport.load();
        auto period =
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(kExhaustionReportPeriod)
                .count();
        if (last != 0 && now - last < period)
            return;
        if (!lastExhaustionReport.compare_exchange_strong(last, now))
            return;
        Log("quillon-web: cannot accept connections: " + error.message() +
            "; serving the open ones and trying again every " +
            std::to_string(kAcceptPause.count()) + " ms\n");
    }

    const ExtensionSet& extensions;
    ServerOptions options;
    std::ostream& log;
    std::mutex logLock;
    std::atomic<std::chrono::steady_clock::rep> lastExhaustionReport{0};
    BlockingPool workers;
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
    // A burst of calls right after the start finds the ready threads waiting rather than each
    // waiting for one to be made, which on a loaded machine takes a while.
    m_impl->workers.WaitReady();
    for (auto& loop : m_impl->loops) {
        m_impl->Accept(*loop);
        m_impl->Sweep(*loop);
        Impl::Loop* raw = loop.get();
        loop->thread = std::thread([raw] { raw->context.run(); });
    }
    m_impl->running = true;
    return true;
}

std::uint16_t HttpServer::Port() const {
    return m_impl->port;
}

void HttpServer::RunUntilSignalled(const std::function<void()>& ready) {
    asio::io_context signals;
    asio::signal_set set(signals, SIGINT, SIGTERM);
    set.async_wait([](const boost::system::error_code&, int) {});
    if (ready)
        ready();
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
            raw->pause.cancel();
            raw->sweep.cancel();
        });
    }
    // Calls already running end first; the answers they post to the stopped loops are dropped.
    m_impl->workers.Join();
    for (auto& loop : m_impl->loops) {
        loop->context.stop();
        if (loop->thread.joinable())
            loop->thread.join();
    }
    m_impl->loops.clear();
}

} // namespace quillon::web
