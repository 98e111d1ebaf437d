// Request bytes as a client sends them, read as the host's connections read them (Beast's
// parser with the host's body limit), then routed and, for an extension, called: the host's
// whole path from the wire to the answer, without the socket. The four extensions are loaded
// from the build's library folder over an empty machine root.

#include <utility>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "platform/system/System.h"
#include "platform/testing/TempRoot.h"
#include "tools/quillon-web/Connection.h"
#include "tools/quillon-web/ExtensionCall.h"
#include "tools/quillon-web/ExtensionSet.h"
#include "tools/quillon-web/HeaderBlock.h"
#include "tools/quillon-web/Router.h"

// lanternx pauses a second before a refresh; nothing a request reaches depends on the pause.
void Sleep(DWORD) {}

namespace {

namespace http = boost::beast::http;

// Both live as long as the process.
quillon::testing::TempRoot* g_root;
quillon::web::ExtensionSet* g_extensions;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_root = new quillon::testing::TempRoot;
    g_extensions = new quillon::web::ExtensionSet;
    std::ostringstream log;
    g_extensions->LoadAll(log);
    Check(g_extensions->Count() > 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(quillon::web::kMaxRequestBody);
    parser.eager(true);
    boost::beast::error_code error;
    std::size_t used = 0;
    while (used < size && !parser.is_done()) {
        std::size_t n = parser.put(boost::asio::buffer(data + used, size - used), error);
        if (error == http::error::need_more) {
            error = {};
            if (n == 0)
                break;
        } else if (error) {
            return 0;
        }
        used += n;
    }
    if (!parser.is_done()) {
        parser.put_eof(error);
        if (error || !parser.is_done())
            return 0;
    }
    http::request<http::string_body> request = parser.release();
    std::string contentType(request[http::field::content_type]);
    auto method = request.method_string();
    auto target = request.target();
    quillon::web::Route route = quillon::web::RouteRequest(
        *g_extensions, std::string_view(method.data(), method.size()),
        std::string_view(target.data(), target.size()), contentType, std::move(request.body()));
    quillon::web::Reply reply;
    if (route.reply) {
        reply = std::move(*route.reply);
    } else {
        Check(route.extension != nullptr);
        std::ostringstream log;
        reply = quillon::web::CallExtension(*route.extension, route.request, log);
    }
    // Whatever was asked, the answer's head is sound to write.
    Check(reply.status >= 100 && reply.status <= 999);
    Check(!HasLineBreak(reply.reason));
    for (const auto& [name, value] : reply.headers)
        Check(!name.empty() && !HasLineBreak(name) && !HasLineBreak(value));
    return 0;
}
