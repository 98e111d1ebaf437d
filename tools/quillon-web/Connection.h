#pragma once
// One client connection: read a request, hand it to the router, call the extension (on this
// thread, or on the blocking pool for a call that may wait), write the answer, and again while
// the connection is kept alive.

#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

#include "tools/quillon-web/BlockingPool.h"
#include "tools/quillon-web/ExtensionSet.h"
#include "tools/quillon-web/Reply.h"

namespace quillon::web {

// Bodies past this are answered 413.
inline constexpr std::size_t kMaxRequestBody = 64 * 1024;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(boost::asio::ip::tcp::socket socket, const ExtensionSet& extensions,
               BlockingPool& workers, std::ostream& log);
    void Start();
    // Closes the connection when it has waited for its client longer than it may: idle
    // between requests, or stalled mid-request or mid-answer. Called on its network thread.
    void CloseIfIdleTooLong(std::chrono::steady_clock::time_point now);

private:
    void Read();
    void OnRead(boost::beast::error_code error, std::size_t bytes);
    void Write(Reply reply, bool head, unsigned version, bool keepAlive);
    void OnWrite(bool close, boost::beast::error_code error, std::size_t bytes);
    void Close();

    boost::asio::ip::tcp::socket m_stream;
    // When the client has waited too long for; none while an extension call runs. One sweep a
    // second looks at it, rather than a timer per read and write.
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    std::string m_head; // the status line and header lines of the answer being written
    std::string m_body;
    const ExtensionSet& m_extensions;
    BlockingPool& m_workers;
    std::ostream& m_log;
};

} // namespace quillon::web
