/*
 * Turns the command line into an Options value in one pass over the arguments, or stops at the
 * first bad one with a single line in error. An option's value may be joined by "=" or stand in
 * the next argument, and the take lambda hides the difference from the branches. Numbers and
 * listen addresses go through the two helpers, which report only success or failure; the text of
 * the error is chosen by the caller. A repeated option overwrites the earlier one.
 */
#include "tools/quillon-web/Options.h"

#include <thread>

namespace quillon::web {

namespace {

// Digits only, so signs and spaces fail. The limit of nine digits keeps stoul from throwing on
// overflow. value is also written when it exceeds max: "70000" against 65535 stores 70000 and
// returns false.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoul(text);
    return value <= max;
}

// "host:port", "[v6]:port" or ":port".
bool ParseListen(const std::string& text, ServerOptions& server) {
    // The last colon divides host from port, since an IPv6 host has colons itself: "[::1]:8080"
    // gives "[::1]" and "8080".
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    unsigned long port = 0;
    if (!ParseNumber(text.substr(colon + 1), 65535, port))
        return false;
    // Reached only once the port is valid, so a refused text leaves server unchanged. An empty
    // host means loopback, not every interface.
    server.address = host.empty() ? "127.0.0.1" : host;
    server.port = static_cast<std::uint16_t>(port);
    return true;
}

} // namespace

const char* UsageText() {
    return "usage: quillon-web [--root DIR] [--listen HOST:PORT] [--threads N]\n"
           "\n"
           "Serves the suite's web extensions at http://HOST:PORT/quillon/.\n"
           "\n"
           "  --root DIR          machine root (default: $QUILLON_ROOT)\n"
           "  --listen HOST:PORT  address to listen on (default 127.0.0.1:8080; port 0 picks a\n"
           "                      free one)\n"
           "  --threads N         network threads (default: one per core); they run the\n"
           "                      extension calls that cannot block, and calls that may wait\n"
           "                      for a printer run on threads of their own (up to 1024)\n"
           "  --help              this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    // hardware_concurrency may return 0 when the count is unknown.
    unsigned cores = std::thread::hardware_concurrency();
    options.server.ioThreads = cores ? cores : 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Cut at the first "=", so "--root=/a=b" keeps "/a=b" as its value.
            std::size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
                inlineValue = true;
            }
        }
        auto take = [&](std::string& out) {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            // Advancing i here keeps the loop from reading the value as an option of its own.
            out = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--root") {
            // "--root=" is refused because an empty root already means the one from the
            // environment.
            if (!take(options.root) || options.root.empty()) {
                error = "--root needs a folder";
                return std::nullopt;
            }
        } else if (arg == "--listen") {
            std::string listen;
            if (!take(listen) || !ParseListen(listen, options.server)) {
                error = "--listen needs HOST:PORT, such as 127.0.0.1:8080";
                return std::nullopt;
            }
        } else if (arg == "--threads") {
            std::string text;
            unsigned long n = 0;
            if (!take(text) || !ParseNumber(text, 256, n) || n == 0) {
                error = "--threads needs a number from 1 to 256";
                return std::nullopt;
            }
            options.server.ioThreads = static_cast<unsigned>(n);
        } else {
            error = "unknown argument: " + arg + " (see --help)";
            return std::nullopt;
        }
    }
    return options;
}

} // namespace quillon::web
