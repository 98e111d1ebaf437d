/*
 * Runs an extension's entry point for one request and gathers what it sends into a Reply.
 * CallExtension keeps a CallState on its stack and passes its address as ConnID; the callbacks
 * cast that handle back, so status, headers and body collect there while the extension runs. After
 * proc returns, that state becomes the reply, or a 500 when no header was accepted.
 */
#include "tools/quillon-web/ExtensionCall.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/base/LastError.h"
#include "tools/quillon-web/HeaderBlock.h"

namespace quillon::web {

namespace {

// What one call has sent so far; the connection handle the extension passes back points here.
struct CallState {
    const ExtensionRequest* request = nullptr;
    std::size_t readOffset = 0;
    bool headerSent = false;
    bool headerRefused = false;
    // Once set, written bytes go into the body untouched, even if they begin with CR LF.
    bool headersEnded = false;
    std::string statusText;
    HeaderBlock headers;
    std::string body;
};

CallState* StateOf(HCONN connection) {
    return static_cast<CallState*>(connection);
}

BOOL WriteClient(HCONN connection, LPVOID buffer, LPDWORD length, DWORD) {
    CallState* state = StateOf(connection);
    if (!length || (*length > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The length is explicit, so the body may hold NUL bytes; a zero length is accepted even with
    // a null buffer.
    std::string_view bytes(static_cast<const char*>(buffer), *length);
    // The first write after the header block opens with the blank line that ends the headers.
    if (state->headerSent && !state->headersEnded) {
        state->headersEnded = true;
        if (bytes.substr(0, 2) == "\r\n")
            bytes.remove_prefix(2);
    }
    state->body.append(bytes);
    return TRUE;
}

BOOL ReadClient(HCONN connection, LPVOID buffer, LPDWORD length) {
    CallState* state = StateOf(connection);
    if (!length || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string& body = state->request->body;
    // The offset never passes the body's size, so the subtraction cannot wrap; at the end n is 0
    // and the call still returns TRUE.
    std::size_t n = std::min<std::size_t>(*length, body.size() - state->readOffset);
    std::memcpy(buffer, body.data() + state->readOffset, n);
    state->readOffset += n;
    *length = static_cast<DWORD>(n);
    return TRUE;
}

BOOL ServerSupportFunction(HCONN connection, DWORD request, LPVOID buffer, LPDWORD,
                           LPDWORD dataType) {
    CallState* state = StateOf(connection);
    // A second header is turned down without setting headerRefused, so the first one stands and
    // the reply is still built from it.
    if (request != HSE_REQ_SEND_RESPONSE_HEADER || state->headerSent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string statusText = buffer ? static_cast<const char*>(buffer) : "200 OK";
    // For this request the last argument carries the header text, not a number, hence the cast;
    // null means no header lines.
    const char* block = dataType ? reinterpret_cast<const char*>(dataType) : "";
    std::optional<HeaderBlock> headers = ParseHeaderBlock(block);
    // Both parts are checked before anything is stored, so a refused call leaves headerSent false
    // and a later valid one can still succeed.
    if (!headers || !ParseStatusText(statusText)) {
        state->headerRefused = true;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    state->headerSent = true;
    state->statusText = std::move(statusText);
    state->headers = std::move(*headers);
    state->headersEnded = state->headers.endsHeaders;
    return TRUE;
}

// The host frames every answer itself.
bool IsFramingField(const std::string& name) {
    // Connection::Write adds its own Content-Length and, where needed, Connection line; passing
    // these on could give the client two that disagree.
    return strcasecmp(name.c_str(), "Content-Length") == 0 ||
           strcasecmp(name.c_str(), "Transfer-Encoding") == 0 ||
           strcasecmp(name.c_str(), "Connection") == 0;
}

} // namespace

Reply CallExtension(const Extension& extension, const ExtensionRequest& request,
                    std::ostream& log) {
    CallState state;
    state.request = &request;
    // The control block takes non-const pointers, so it gets copies, which must outlive the proc
    // call; the request itself stays const.
    std::string method = request.method;
    std::string query = request.query;
    std::string pathInfo = request.pathInfo;
    std::string contentType = request.contentType;
    std::string body = request.body;

    EXTENSION_CONTROL_BLOCK ecb{};
    ecb.cbSize = sizeof ecb;
    ecb.dwVersion = MAKELONG(HSE_VERSION_MINOR, HSE_VERSION_MAJOR);
    ecb.ConnID = &state;
    ecb.lpszMethod = method.data();
    ecb.lpszQueryString = query.data();
    ecb.lpszPathInfo = pathInfo.data();
    ecb.lpszContentType = contentType.data();
    ecb.cbTotalBytes = static_cast<DWORD>(body.size());
    ecb.cbAvailable = static_cast<DWORD>(body.size());
    ecb.lpbData = reinterpret_cast<LPBYTE>(body.data());
    ecb.WriteClient = &WriteClient;
    ecb.ReadClient = &ReadClient;
    ecb.ServerSupportFunction = &ServerSupportFunction;
    // The whole body is already offered through lpbData, so ReadClient starts at its end and
    // reports 0 bytes instead of delivering it twice.
    state.readOffset = body.size();

    extension.proc(&ecb);

    if (state.headerRefused)
        log << "quillon-web: " << extension.fileName << " sent a header block that was refused\n";
    if (!state.headerSent) {
        if (!state.headerRefused)
            log << "quillon-web: " << extension.fileName << " sent no status line\n";
        return HostErrorReply(500, "Internal Server Error", true);
    }
    Reply reply;
    // Safe to dereference: headerSent is set only after this same text has parsed.
    auto status = ParseStatusText(state.statusText);
    reply.status = status->first;
    reply.reason = status->second;
    for (auto& [name, value] : state.headers.fields) {
        if (IsFramingField(name))
            continue;
        if (strcasecmp(name.c_str(), "Content-Type") == 0)
            value = WithDefaultCharset(value);
        reply.headers.emplace_back(name, value);
    }
    reply.body = std::move(state.body);
    // The result is not looked at: HSE_STATUS_ERROR comes with the framework's own 400, 501 or
    // 500 page, a whole answer that the host frames itself, so the connection and the requests
    // pipelined behind it stay.
    return reply;
}

} // namespace quillon::web
