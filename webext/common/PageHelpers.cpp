/*
 * Writes parts that pages share: the title line, a complete error page and the text between
 * template markers. SpliceAtMarker can be called in a chain, each call taking the rest that the
 * previous one returned.
 */
#include "webext/common/PageHelpers.h"

#include <cstring>

#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

void WriteHtmlTitle(RequestContext* context, LPCSTR text) {
    context->Write(TitleLineOpening());
    context->Write(text);
    context->Write("</title></head><body>");
}

void WriteErrorPage(RequestContext* context, LPCSTR message) {
    ExtensionServer* server = ExtensionServer::Current();
    server->AppendHeader(context, kExpiresHeader);
    server->AppendHeader(context, kPragmaHeader);
    server->BeginHtml(context);
    WriteHtmlTitle(context, "Error");
    context->Write("<h1>");
    // Written as it stands, so the message must already be valid HTML text.
    context->Write(message);
    context->Write("</h1>");
    server->EndHtml(context);
}

LPCSTR SpliceAtMarker(RequestContext* context, LPCSTR htmlTemplate, LPCSTR marker) {
    if (!htmlTemplate || !marker)
        return htmlTemplate;
    LPCSTR found = std::strstr(htmlTemplate, marker);
    if (!found) {
        context->Write(htmlTemplate);
        // Points at the template's terminator, so a following splice writes nothing.
        return htmlTemplate + std::strlen(htmlTemplate);
    }
    context->WriteBytes(htmlTemplate, static_cast<std::size_t>(found - htmlTemplate));
    // For "AB#CD" and the marker "#", "AB" has been written and "CD" is returned.
    return found + std::strlen(marker);
}

} // namespace quillon::webext
