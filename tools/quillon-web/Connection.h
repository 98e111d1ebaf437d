#pragma once
// One client connection: read a request, hand it to the router and maybe a worker, write the
// answer, and again while the connection is kept alive.

#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <memory>
#include <optional>
#include <ostream>

#include "tools/quillon-web/ExtensionSet.h"
#include "tools/quillon-web/Reply.h"

namespace quillon::web {

// Bodies past this are answered 413.
inline constexpr std::size_t kMaxRequestBody = 64 * 1024;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(boost::asio::ip::tcp::socket socket, const ExtensionSet& extensions,
               boost::asio::thread_pool& workers, std::ostream& log);
    void Start();

private:
    void Read();
    void OnRead(boost::beast::error_code error, std::size_t bytes);
    void Write(Reply reply, bool head, unsigned version, bool keepAlive);
    void OnWrite(bool close, boost::beast::error_code error, std::size_t bytes);
    void Close();

    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> m_response;
    const ExtensionSet& m_extensions;
    boost::asio::thread_pool& m_workers;
    std::ostream& m_log;
};

} // namespace quillon::web
