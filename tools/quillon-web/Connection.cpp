#include "tools/quillon-web/Connection.h"

#include <array>
#include <chrono>
#include <mutex>
#include <sstream>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "tools/quillon-web/ExtensionCall.h"
#include "tools/quillon-web/Router.h"

namespace quillon::web {

namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

// An idle keep-alive connection, or a client that stops sending mid-request, is dropped.
constexpr std::chrono::seconds kIdleTimeout(30);

std::mutex g_logLock;

// A request HTTP/1.1 cannot answer: no Host, or more than one (RFC 9112, section 3.2).
bool HostFieldIsWrong(const http::request<http::string_body>& request) {
    std::size_t hosts = request.count(http::field::host);
    return hosts > 1 || (hosts == 0 && request.version() >= 11);
}

Reply Call(const Extension& extension, const ExtensionRequest& request, std::ostream& out) {
    thread_local std::ostringstream log;
    log.str(std::string());
    Reply reply = CallExtension(extension, request, log);
    if (log.tellp() > 0) {
        std::lock_guard<std::mutex> hold(g_logLock);
        out << log.str() << std::flush;
    }
    return reply;
}

} // namespace

Connection::Connection(boost::asio::ip::tcp::socket socket, const ExtensionSet& extensions,
                       BlockingPool& workers, std::ostream& log)
    : m_stream(std::move(socket)), m_extensions(extensions), m_workers(workers), m_log(log) {}

void Connection::Start() {
    Read();
}

void Connection::Read() {
    m_parser.emplace();
    m_parser->body_limit(kMaxRequestBody);
    m_deadline = std::chrono::steady_clock::now() + kIdleTimeout;
    http::async_read(m_stream, m_buffer, *m_parser,
                     beast::bind_front_handler(&Connection::OnRead, shared_from_this()));
}

void Connection::CloseIfIdleTooLong(std::chrono::steady_clock::time_point now) {
    if (now >= m_deadline && m_stream.is_open()) {
        m_deadline = std::chrono::steady_clock::time_point::max();
        // The pending read or write ends with operation_aborted, which closes the rest.
        beast::error_code ignored;
        m_stream.cancel(ignored);
    }
}

void Connection::OnRead(beast::error_code error, std::size_t) {
    m_deadline = std::chrono::steady_clock::time_point::max();
    if (error == http::error::end_of_stream || error == boost::asio::error::operation_aborted ||
        error == boost::asio::error::connection_reset || error == boost::asio::error::eof) {
        Close();
        return;
    }
    if (error == http::error::body_limit) {
        Write(HostErrorReply(413, "Payload Too Large", true), false, 11, false);
        return;
    }
    if (error) {
        // Anything else the parser refused: a request we cannot read, so nothing to keep.
        Write(HostErrorReply(400, "Bad Request", true), false, 11, false);
        return;
    }
    http::request<http::string_body> request = m_parser->release();
    if (HostFieldIsWrong(request)) {
        Write(HostErrorReply(400, "Bad Request", true), false, request.version(), false);
        return;
    }
    unsigned version = request.version();
    bool keepAlive = request.keep_alive();
    std::string contentType(request[http::field::content_type]);
    auto method = request.method_string();
    auto target = request.target();
    Route route = RouteRequest(m_extensions, std::string_view(method.data(), method.size()),
                               std::string_view(target.data(), target.size()), contentType,
                               std::move(request.body()));
    if (route.reply) {
        Write(std::move(*route.reply), route.head, version, keepAlive);
        return;
    }
    if (!MayBlock(*route.extension, route.request.method, route.request.query)) {
        Write(Call(*route.extension, route.request, m_log), route.head, version, keepAlive);
        return;
    }
    // A call that may wait for a printer runs on a thread of its own, never on this one, which
    // serves every other connection it holds.
    auto self = shared_from_this();
    m_workers.Post([self, route = std::move(route), version, keepAlive]() mutable {
        Reply reply = Call(*route.extension, route.request, self->m_log);
        boost::asio::post(
            self->m_stream.get_executor(),
            [self, reply = std::move(reply), head = route.head, version, keepAlive]() mutable {
                self->Write(std::move(reply), head, version, keepAlive);
            });
    });
}

void Connection::Write(Reply reply, bool head, unsigned version, bool keepAlive) {
    // The head is written here rather than by a serializer: it is a few lines, and every one
    // of its values has been checked for stray CR and LF where it was made.
    bool close = reply.close || !keepAlive;
    std::string_view reason = reply.reason;
    if (reason.empty()) {
        auto standard = http::obsolete_reason(http::int_to_status(reply.status));
        reason = std::string_view(standard.data(), standard.size());
    }
    m_head.clear();
    m_head.append(version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ");
    m_head.append(std::to_string(reply.status)).append(" ").append(reason).append("\r\n");
    for (const auto& [name, value] : reply.headers)
        m_head.append(name).append(": ").append(value).append("\r\n");
    if (version >= 11 && close)
        m_head.append("Connection: close\r\n");
    else if (version < 11 && !close)
        m_head.append("Connection: keep-alive\r\n");
    // A HEAD answer has the length of the body a GET would have had, and no body.
    m_head.append("Content-Length: ").append(std::to_string(reply.body.size())).append("\r\n\r\n");
    m_body = head ? std::string() : std::move(reply.body);
    m_deadline = std::chrono::steady_clock::now() + kIdleTimeout;
    std::array<boost::asio::const_buffer, 2> buffers = {boost::asio::buffer(m_head),
                                                        boost::asio::buffer(m_body)};
    boost::asio::async_write(
        m_stream, buffers,
        beast::bind_front_handler(&Connection::OnWrite, shared_from_this(), close));
}

void Connection::OnWrite(bool close, beast::error_code error, std::size_t) {
    m_deadline = std::chrono::steady_clock::time_point::max();
    m_body.clear();
    if (error || close) {
        Close();
        return;
    }
    Read();
}

void Connection::Close() {
    beast::error_code ignored;
    m_stream.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    m_stream.close(ignored);
}

} // namespace quillon::web
