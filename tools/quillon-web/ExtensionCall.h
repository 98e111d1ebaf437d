#pragma once
// One synchronous call of an extension for one request, with the answer collected in memory.

#include <ostream>
#include <string>

#include "tools/quillon-web/ExtensionSet.h"
#include "tools/quillon-web/Reply.h"

namespace quillon::web {

struct ExtensionRequest {
    std::string method; // "GET" or "POST"; HEAD arrives here as GET
    std::string query;  // after the '?', still URL-encoded
    std::string pathInfo;
    std::string contentType;
    std::string body;
};

// Runs the extension on the calling thread and turns what it sent into a reply. An answer that
// ended in HSE_STATUS_ERROR keeps the connection like any other; one whose header block was
// refused, or that sent no status line at all, becomes a 500 of the host's own that closes it.
Reply CallExtension(const Extension& extension, const ExtensionRequest& request, std::ostream& log);

} // namespace quillon::web
