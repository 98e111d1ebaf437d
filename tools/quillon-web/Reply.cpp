/*
 * Builds the host's own error pages, with one line such as "404 Not Found" as both title and
 * heading, and leaves it to the caller whether the connection ends.
 */
#include "tools/quillon-web/Reply.h"

namespace quillon::web {

Reply HostErrorReply(unsigned status, const std::string& reason, bool close) {
    Reply reply;
    reply.status = status;
    reply.reason = reason;
    std::string line = std::to_string(status) + " " + reason;
    reply.headers.emplace_back("Content-Type", "text/html; charset=Shift_JIS");
    reply.body =
        "<html><head><title>" + line + "</title></head><body><h1>" + line + "</h1></body></html>\n";
    reply.close = close;
    return reply;
}

} // namespace quillon::web
