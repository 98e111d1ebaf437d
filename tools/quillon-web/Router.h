#pragma once
// Which answer a request gets: one of the host's own, or a call of an extension.

#include <optional>
#include <string>
#include <string_view>

#include "tools/quillon-web/ExtensionCall.h"
#include "tools/quillon-web/ExtensionSet.h"
#include "tools/quillon-web/Reply.h"

namespace quillon::web {

inline constexpr char kSitePath[] = "/quillon/";

struct Route {
    std::optional<Reply> reply;           // answered by the host
    const Extension* extension = nullptr; // else the extension to call with this request
    ExtensionRequest request;
    bool head = false; // send the headers of the answer only
};

// method and target as they came; body the request's whole body.
Route RouteRequest(const ExtensionSet& extensions, std::string_view method, std::string_view target,
                   std::string_view contentType, std::string body);

// The outer frameset: the printer list on the left, the frame "main" beside it.
Reply FramesetReply();

} // namespace quillon::web
