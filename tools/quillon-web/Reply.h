#pragma once
// One HTTP answer as the host sends it, whoever made it.

#include <string>
#include <utility>
#include <vector>

namespace quillon::web {

struct Reply {
    unsigned status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool close = false; // end the connection after this answer
};

// A small page of the host's own (404, 405, 413, 500...).
Reply HostErrorReply(unsigned status, const std::string& reason, bool close);

} // namespace quillon::web
