#pragma once
// The command line of quillon-web.

#include <optional>
#include <string>
#include <vector>

#include "tools/quillon-web/HttpServer.h"

namespace quillon::web {

struct Options {
    std::string root; // empty: the machine root of the environment
    ServerOptions server;
    bool help = false;
};

// The options, or nothing with one line in error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

const char* UsageText();

} // namespace quillon::web
