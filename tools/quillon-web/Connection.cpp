#include "tools/quillon-web/Connection.h"

#include <chrono>
#include <mutex>
#include <sstream>

#include <boost/asio/post.hpp>

#include "tools/quillon-web/ExtensionCall.h"
#include "tools/quillon-web/Router.h"

namespace quillon::web {

namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

// An idle keep-alive connection, or a client that stops sending mid-request, is dropped.
constexpr std::chrono::seconds kIdleTimeout(30);

std::mutex g_logLock;

} // namespace

Connection::Connection(boost::asio::ip::tcp::socket socket, const ExtensionSet& extensions,
                       boost::asio::thread_pool& workers, std::ostream& log)
    : m_stream(std::move(socket)), m_extensions(extensions), m_workers(workers), m_log(log) {}

void Connection::Start() {
    Read();
}

void Connection::Read() {
    m_parser.emplace();
    m_parser->body_limit(kMaxRequestBody);
    m_stream.expires_after(kIdleTimeout);
    http::async_read(m_stream, m_buffer, *m_parser,
                     beast::bind_front_handler(&Connection::OnRead, shared_from_this()));
}

void Connection::OnRead(beast::error_code error, std::size_t) {
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == boost::asio::error::operation_aborted ||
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
    // Extension calls may block for a while; they run on the workers, never on an io thread.
    auto self = shared_from_this();
    boost::asio::post(m_workers, [self, route = std::move(route), version, keepAlive]() mutable {
        Reply reply;
        {
            std::ostringstream log;
            reply = CallExtension(*route.extension, route.request, log);
            if (!log.str().empty()) {
                std::lock_guard<std::mutex> hold(g_logLock);
                self->m_log << log.str() << std::flush;
            }
        }
        boost::asio::post(
            self->m_stream.get_executor(),
            [self, reply = std::move(reply), head = route.head, version, keepAlive]() mutable {
                self->Write(std::move(reply), head, version, keepAlive);
            });
    });
}

void Connection::Write(Reply reply, bool head, unsigned version, bool keepAlive) {
    m_response = std::make_shared<http::response<http::string_body>>();
    auto& response = *m_response;
    response.version(version);
    response.result(reply.status);
    response.reason(reply.reason);
    for (const auto& [name, value] : reply.headers)
        response.insert(name, value);
    std::size_t length = reply.body.size();
    if (!head)
        response.body() = std::move(reply.body);
    bool close = reply.close || !keepAlive;
    response.keep_alive(!close);
    response.content_length(length);
    m_stream.expires_after(kIdleTimeout);
    if (head) {
        // The length of the body a GET would have had, and no body.
        auto serializer = std::make_shared<http::response_serializer<http::string_body>>(response);
        http::async_write_header(m_stream, *serializer,
                                 [self = shared_from_this(), serializer,
                                  close](beast::error_code error, std::size_t bytes) {
                                     self->OnWrite(close, error, bytes);
                                 });
        return;
    }
    http::async_write(m_stream, response,
                      beast::bind_front_handler(&Connection::OnWrite, shared_from_this(), close));
}

void Connection::OnWrite(bool close, beast::error_code error, std::size_t) {
    m_response.reset();
    if (error || close) {
        Close();
        return;
    }
    Read();
}

void Connection::Close() {
    beast::error_code ignored;
    m_stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    m_stream.close();
}

} // namespace quillon::web
