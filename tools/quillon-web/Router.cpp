/*
 * Decides from the method and target alone whether the host answers or an extension is called.
 * RouteRequest checks the method first, then the site path itself, then the library name after it,
 * and returns at the first match or refusal. A returned Route has either reply or extension set,
 * and request is filled only for an extension.
 */
#include "tools/quillon-web/Router.h"

#include <strings.h>

namespace quillon::web {

namespace {

bool EndsWithDll(std::string_view name) {
    // The size test comes first to keep the pointer inside the name; a bare ".dll" is refused.
    return name.size() > 4 && strncasecmp(name.data() + name.size() - 4, ".dll", 4) == 0;
}

} // namespace

Reply FramesetReply() {
    Reply reply;
    reply.headers.emplace_back("Content-Type", "text/html; charset=Shift_JIS");
    reply.body = "<html>\n"
                 "<head><title>Quillon</title></head>\n"
                 "<frameset rows=\"72,*\">\n"
                 "<frame src=\"lantern.dll?PrinterList?noselect!!\" name=\"list\" "
                 "scrolling=\"no\">\n"
                 "<frame src=\"lantern.dll?CallHTML?wvtop\" name=\"main\">\n"
                 "</frameset>\n"
                 "</html>\n";
    return reply;
}

Route RouteRequest(const ExtensionSet& extensions, std::string_view method, std::string_view target,
                   std::string_view contentType, std::string body) {
    Route route;
    bool get = method == "GET";
    route.head = method == "HEAD";
    bool post = method == "POST";
    if (!get && !route.head && !post) {
        Reply reply = HostErrorReply(405, "Method Not Allowed", false);
        reply.headers.emplace_back("Allow", "GET, HEAD, POST");
        route.reply = std::move(reply);
        return route;
    }
    std::size_t question = target.find('?');
    // Without a "?" question is npos, and substr then takes the whole target.
    std::string_view path = target.substr(0, question);
    std::string_view query =
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    if (path == kSitePath) {
        if (post) {
            Reply reply = HostErrorReply(405, "Method Not Allowed", false);
            reply.headers.emplace_back("Allow", "GET, HEAD");
            route.reply = std::move(reply);
        } else {
            route.reply = FramesetReply();
        }
        return route;
    }
    std::string_view site = kSitePath;
    if (path.substr(0, site.size()) != site) {
        route.reply = HostErrorReply(404, "Not Found", false);
        return route;
    }
    std::string_view rest = path.substr(site.size());
    std::size_t slash = rest.find('/');
    // For "/quillon/lantern.dll/a/b?X" file is "lantern.dll", pathInfo "/a/b" and query "X". The
    // views point into target, so the parts are copied into the request.
    std::string_view file = rest.substr(0, slash);
    const Extension* extension = EndsWithDll(file) ? extensions.Find(file) : nullptr;
    if (!extension) {
        route.reply = HostErrorReply(404, "Not Found", false);
        return route;
    }
    route.extension = extension;
    // HEAD is passed on as GET, so the extension makes the full answer; route.head tells the
    // sender to leave the body out.
    route.request.method = post ? "POST" : "GET";
    route.request.query = std::string(query);
    route.request.pathInfo =
        slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
    route.request.contentType = std::string(contentType);
    route.request.body = post ? std::move(body) : std::string();
    return route;
}

} // namespace quillon::web
