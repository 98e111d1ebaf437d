/*
 * Carries one web request from the host's control block to a command handler and sends back what
 * the handler wrote. HttpExtensionProc copies the query string or reads the posted body,
 * DispatchCommand picks a row from the chained command tables, and CallCommand turns the parameter
 * text into arguments before the handler runs. A refusal comes back as a DispatchCode, which
 * becomes an HTTP status and, through OnDispatchError, an error page in the same response buffer.
 * The context holds the header mark: text before it goes out as headers, the rest as body. Parsed
 * name lists are cached in the command rows under m_lock until the server is destroyed.
 */
#include "webext/common/ExtensionServer.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/text/Text.h"
#include "webext/common/ArgumentConversion.h"
#include "webext/common/FrameworkStrings.h"
#include "webext/common/HtmlEscape.h"
#include "webext/common/ParameterNameList.h"

namespace quillon::webext {

namespace {

// Set by the constructor and read through Current(); a server made later takes the place of an
// earlier one.
ExtensionServer* g_server = nullptr;

// C++ has no array of length zero, so one blank row stands here and the count of 0 keeps lookups
// away from it.
CommandRow g_noRows[1] = {{nullptr, nullptr, nullptr, nullptr}};
const CommandTable g_emptyTable = {g_noRows, 0, nullptr};

// The one lock of the server, released on every path out.
class LockHolder {
public:
    explicit LockHolder(CRITICAL_SECTION* lock) : m_lock(lock) { EnterCriticalSection(m_lock); }
    ~LockHolder() { LeaveCriticalSection(m_lock); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    CRITICAL_SECTION* m_lock;
};

// The type string must be kArgNone and nothing else; its length of one must not be counted as one
// argument.
bool IsNoArguments(LPCSTR types) {
    return types && types[0] == kArgNone && types[1] == '\0';
}

bool IsAbsent(LPCSTR text) {
    return !text || !*text;
}

// Splits text at the delimiter in place; empty items (leading or repeated delimiters) vanish.
std::vector<LPSTR> SplitItems(LPSTR text, char delimiter) {
    // The items point into text itself, so the buffer must outlive them. With '&' as delimiter,
    // "a&&b&" gives "a" and "b".
    std::vector<LPSTR> items;
    if (!text)
        return items;
    char* p = text;
    while (*p) {
        while (*p == delimiter)
            ++p;
        if (!*p)
            break;
        items.push_back(p);
        while (*p && *p != delimiter)
            ++p;
        if (*p)
            *p++ = '\0';
    }
    return items;
}

// Joins the part of the body the host already holds with the rest, fetched through ReadClient.
// With 1000 bytes in total and 300 at hand, it asks for 700; if 400 come, it asks for the last
// 300. The extra byte ends the body as a C string.
bool ReadRequestBody(EXTENSION_CONTROL_BLOCK* ecb, std::vector<char>& body) {
    DWORD total = ecb->cbTotalBytes;
    body.assign(static_cast<std::size_t>(total) + 1, '\0');
    DWORD have = ecb->cbAvailable < total ? ecb->cbAvailable : total;
    if (have > 0) {
        if (!ecb->lpbData)
            return false;
        std::memcpy(body.data(), ecb->lpbData, have);
    }
    while (have < total) {
        if (!ecb->ReadClient)
            return false;
        DWORD length = total - have;
        // A read of zero bytes counts as a failure, since the loop would otherwise never end.
        if (!ecb->ReadClient(ecb->ConnID, body.data() + have, &length) || length == 0)
            return false;
        // A host that reports more than it was asked for still cannot move the end.
        have += length < total - have ? length : total - have;
    }
    body[total] = '\0';
    return true;
}

// Cuts spaces and line ends after the query, so "a=1\r\n" becomes "a=1". The first character stays
// even when it is a blank itself.
void TrimTrailingBlanks(LPSTR text) {
    if (!text || !*text)
        return;
    std::size_t length = std::strlen(text);
    while (length > 1 &&
           (text[length - 1] == ' ' || text[length - 1] == '\r' || text[length - 1] == '\n'))
        text[--length] = '\0';
}

// Faults in the parameters give 400 and an unknown command 501; codes without a case here,
// HandlerFailure among them, give 500.
DWORD StatusForCode(DispatchCode code) {
    switch (code) {
    case DispatchCode::ParameterRequired:
    case DispatchCode::WrongParameterCount:
    case DispatchCode::BadParameter:
        return 400;
    case DispatchCode::UnknownCommand:
        return 501;
    case DispatchCode::NoResponseBuffer:
        return 204;
    default:
        return 500;
    }
}

} // namespace

const CommandTable* EmptyCommandTable() {
    return &g_emptyTable;
}

LPCSTR StatusReason(DWORD status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 302:
        return "Moved Temporarily";
    case 301:
        return "Moved Permanently";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return nullptr;
    }
}

ExtensionServer::ExtensionServer(char delimiter) : m_delimiter(delimiter) {
    InitializeCriticalSection(&m_lock);
    g_server = this;
}

// The name lists are freed without taking m_lock, so no request may still be running. g_server is
// cleared only if no later server has replaced this one.
ExtensionServer::~ExtensionServer() {
    FreeNameLists();
    DeleteCriticalSection(&m_lock);
    if (g_server == this)
        g_server = nullptr;
}

ExtensionServer* ExtensionServer::Current() {
    return g_server;
}

// Moves the header mark to the end of the whole response, so headers must be written before any
// body text; text already there would be sent as a header too.
void ExtensionServer::AppendHeader(RequestContext* context, LPCSTR text) {
    context->Write(text);
    context->m_dwEndOfHeaders =
        context->m_pResponse ? static_cast<DWORD>(context->m_pResponse->Size()) : 0;
}

void ExtensionServer::EndHtml(RequestContext* context) {
    context->Write("</body></html>");
}

void ExtensionServer::BeginHtml(RequestContext* context) {
    AppendHeader(context, "Content-Type: text/html\r\n");
}

// Leaves the body element open; EndHtml closes it, and the page text belongs between the two
// calls.
void ExtensionServer::WriteDefaultTitle(RequestContext* context) {
    context->Write("<html><head><title>");
    context->Write(GetDefaultTitle());
    context->Write("</title></head><body>");
}

LPCSTR ExtensionServer::GetDefaultTitle() const {
    return "Default MFC Web Server Extension";
}

BOOL ExtensionServer::GetExtensionVersion(HSE_VERSION_INFO* version) {
    version->dwExtensionVersion = MAKELONG(HSE_VERSION_MINOR, HSE_VERSION_MAJOR);
    version->lpszExtensionDesc[0] = '\0';
    return TRUE;
}

BOOL ExtensionServer::GetVersionWithDescription(HSE_VERSION_INFO* version, UINT descriptionId) {
    // The qualified name skips virtual dispatch: an override of GetExtensionVersion that calls
    // this helper would otherwise call itself without end.
    ExtensionServer::GetExtensionVersion(version);
    LoadStringA(quillon::ThisModule(), descriptionId, version->lpszExtensionDesc,
                HSE_MAX_EXT_DLL_NAME_LEN);
    return TRUE;
}

ResponseBuffer* ExtensionServer::CreateResponseBuffer() {
    // A lack of memory gives NULL here instead of an exception, and DispatchCommand answers it
    // with NoResponseBuffer.
    return new (std::nothrow) ResponseBuffer;
}

BOOL ExtensionServer::BeginRequest(RequestContext*) {
    return TRUE;
}

const CommandTable* ExtensionServer::GetCommandTable() const {
    return &g_emptyTable;
}

// Runs one request from start to end and lets no exception out to the host. The local flag failed
// decides the value returned; dwHttpStatusCode carries the HTTP status from the dispatch to the
// status line.
DWORD ExtensionServer::HttpExtensionProc(EXTENSION_CONTROL_BLOCK* ecb) {
    if (!ecb)
        return HSE_STATUS_ERROR;
    try {
        RequestContext context(ecb);
        ecb->dwHttpStatusCode = 0;
        bool failed = false;
        std::vector<char> queryBuffer;
        std::vector<char> commandBuffer;
        LPSTR query = nullptr;
        LPSTR command = nullptr;
        LPCSTR method = ecb->lpszMethod ? ecb->lpszMethod : "";
        // Dispatching cuts the text in place, so it works on copies and the host's strings stay as
        // they were.
        auto copyOf = [](LPCSTR text, std::vector<char>& buffer) -> LPSTR {
            if (!text)
                return nullptr;
            buffer.assign(text, text + std::strlen(text) + 1);
            return buffer.data();
        };
        if (lstrcmpiA(method, "GET") == 0) {
            query = copyOf(ecb->lpszQueryString, queryBuffer);
        } else if (lstrcmpiA(method, "POST") == 0) {
            // For a POST the query string names the command and the body holds the parameters. A
            // missing query string becomes "", because a NULL command tells DispatchCommand that
            // the request is a GET.
            command = copyOf(ecb->lpszQueryString ? ecb->lpszQueryString : "", commandBuffer);
            if (ReadRequestBody(ecb, queryBuffer))
                query = queryBuffer.data();
            else
                failed = true;
        } else {
            failed = true;
        }

        bool haveBytes = false;
        if (!failed) {
            TrimTrailingBlanks(query);
            BeginRequest(&context);
            ecb->dwHttpStatusCode = 200;
            DispatchCode code;
            try {
                code = DispatchCommand(&context, query, command);
            } catch (...) {
                // An exception from a handler becomes an ordinary dispatch code, so the client
                // still gets an error page.
                code = DispatchCode::HandlerFailure;
            }
            // Only an untouched 200 is replaced by the code's own status; a handler that set 404
            // and then threw keeps its 404.
            if (code != DispatchCode::Ok && ecb->dwHttpStatusCode == 200) {
                failed = true;
                ecb->dwHttpStatusCode = StatusForCode(code);
            }
            if (code == DispatchCode::Ok) {
                haveBytes = true;
            } else {
                try {
                    // If the error page cannot be made, the response goes out with the status line
                    // alone.
                    haveBytes = OnDispatchError(&context, code) != FALSE;
                } catch (...) {
                    haveBytes = false;
                }
            }
        }

        std::vector<char> bytes;
        if (haveBytes && context.m_pResponse)
            bytes = context.m_pResponse->Detach();
        // The last byte of the detached buffer is not sent, so 501 bytes make a response of 500.
        std::size_t size = bytes.empty() ? 0 : bytes.size() - 1;
        // The mark may be set while no bytes were taken over; the cut keeps both parts within the
        // data.
        std::size_t headerEnd = context.m_dwEndOfHeaders < size ? context.m_dwEndOfHeaders : size;

        DWORD status = ecb->dwHttpStatusCode;
        LPCSTR reason = StatusReason(status);
        // A status without a reason phrase goes out as "200 OK". This changes the local copy, not
        // the control block.
        if (!reason) {
            status = 200;
            reason = "OK";
        }
        char statusLine[64];
        wsprintfA(statusLine, "%d %s", static_cast<int>(status), reason);
        // data() of an empty vector may be NULL, which must not reach the std::string constructor.
        std::string headers(bytes.data() ? bytes.data() : "", headerEnd);

        BOOL sent = ecb->ServerSupportFunction
                        ? ecb->ServerSupportFunction(
                              ecb->ConnID, HSE_REQ_SEND_RESPONSE_HEADER, statusLine, nullptr,
                              reinterpret_cast<LPDWORD>(const_cast<char*>(headers.c_str())))
                        : FALSE;
        // A connection reset by the client is not turned into a 500 here; other send errors are.
        if (!sent && GetLastError() != WSAECONNRESET) {
            ecb->dwHttpStatusCode = 500;
            failed = true;
        } else if (size > 0) {
            // The blank line that parts headers from body is written here, so handlers must not
            // add one. With 500 bytes and a header mark of 25, the second write sends 475.
            char blankLine[] = "\r\n";
            DWORD length = 2;
            bool written =
                ecb->WriteClient && ecb->WriteClient(ecb->ConnID, blankLine, &length, 0) != FALSE;
            if (written) {
                length = static_cast<DWORD>(size - headerEnd);
                written =
                    ecb->WriteClient(ecb->ConnID, bytes.data() + headerEnd, &length, 0) != FALSE;
            }
            if (!written) {
                ecb->dwHttpStatusCode = 500;
                failed = true;
            }
        }
        if (!failed) {
            // The status line has already gone out with the handler's own status, such as 302; the
            // control block is set to 200 for a request that succeeded.
            ecb->dwHttpStatusCode = 200;
            return HSE_STATUS_SUCCESS;
        }
        return HSE_STATUS_ERROR;
    } catch (...) {
        // Memory ran out outside any handler; nothing more can be said to the host.
        ecb->dwHttpStatusCode = 500;
        return HSE_STATUS_ERROR;
    }
}

// Searches the server's own table first and then its bases, ignoring case, so a row there hides a
// base row of the same name.
ExtensionServer::Lookup ExtensionServer::FindCommand(LPCSTR name) const {
    for (const CommandTable* table = GetCommandTable(); table; table = table->base) {
        for (std::size_t i = 0; i < table->count; ++i) {
            const CommandRow& row = table->rows[i];
            if (!row.name || !row.argTypes || lstrcmpiA(row.name, name) != 0)
                continue;
            Lookup found;
            found.row = &row;
            // A parameter-name row has no name and no handler, only a text in argTypes, and must
            // directly follow its command in the same table.
            if (i + 1 < table->count) {
                CommandRow& next = table->rows[i + 1];
                if (!next.name && !next.handler && next.argTypes)
                    found.nameRow = &next;
            }
            return found;
        }
    }
    return {};
}

// The default is marked by a row with a handler but no argument types. The first such mark on the
// way to the base tables wins.
ExtensionServer::Lookup ExtensionServer::FindDefaultCommand() const {
    CommandHandler handler = nullptr;
    for (const CommandTable* table = GetCommandTable(); table && !handler; table = table->base)
        for (std::size_t i = 0; i < table->count && !handler; ++i)
            if (table->rows[i].handler && !table->rows[i].argTypes)
                handler = table->rows[i].handler;
    if (!handler)
        return {};
    // The mark does not say which arguments the handler takes, so the command row with the same
    // handler is looked up for its types and names.
    for (const CommandTable* table = GetCommandTable(); table; table = table->base) {
        for (std::size_t i = 0; i < table->count; ++i) {
            const CommandRow& row = table->rows[i];
            if (row.handler != handler || !row.argTypes)
                continue;
            Lookup found;
            found.row = &row;
            if (i + 1 < table->count) {
                CommandRow& next = table->rows[i + 1];
                if (!next.name && !next.handler && next.argTypes)
                    found.nameRow = &next;
            }
            return found;
        }
    }
    return {};
}

DispatchCode ExtensionServer::DispatchCommand(RequestContext* context, LPSTR query, LPSTR command) {
    try {
        // An override of CreateResponseBuffer may throw instead of returning NULL; both end as
        // NoResponseBuffer.
        context->m_pResponse.reset(CreateResponseBuffer());
    } catch (const std::bad_alloc&) {
        context->m_pResponse.reset();
    }
    if (!context->m_pResponse)
        return DispatchCode::NoResponseBuffer;
    if (!query)
        return DispatchCode::UnknownCommand;
    // The echo is the text an error page shows; it is narrowed to the command name once a command
    // is found.
    context->m_echo = query;

    // An explicit command names itself, whatever the method.
    if (char* equals = std::strchr(query, '=')) {
        // With '&' as delimiter, "MfcISAPICommand=Show&a=1" calls Show with "a=1". A name that no
        // table has falls through to the ways below.
        std::string key(query, static_cast<std::size_t>(equals - query));
        if (lstrcmpiA(key.c_str(), "MfcISAPICommand") == 0) {
            char* name = equals + 1;
            char* delimiter = std::strchr(name, m_delimiter);
            std::string commandName =
                delimiter ? std::string(name, static_cast<std::size_t>(delimiter - name)) : name;
            Lookup found = FindCommand(commandName.c_str());
            if (found.row) {
                context->m_echo = commandName;
                return CallCommand(context, found, delimiter ? delimiter + 1 : nullptr);
            }
        }
    }

    // A GET has command and parameters in one text: "Show?a=1" and "Show&a=1" both call Show with
    // "a=1".
    if (!command) {
        char* separator = query;
        while (*separator && *separator != m_delimiter && *separator != '?')
            ++separator;
        if (!*separator) {
            separator = nullptr;
        } else if (*separator == '?' && separator[1] == '\0') {
            *separator = '\0';
            // A '?' with nothing after it is dropped, so "Show?" is the same as "Show".
            separator = nullptr;
        }
        if (*query) {
            std::string word = separator
                                   ? std::string(query, static_cast<std::size_t>(separator - query))
                                   : std::string(query);
            // A first word with '=' in it is a parameter, not a command: "a=1&b=2" goes to the
            // default command as a whole.
            if (word.find('=') == std::string::npos) {
                Lookup found = FindCommand(word.c_str());
                if (found.row) {
                    context->m_echo = word;
                    return CallCommand(context, found, separator ? separator + 1 : nullptr);
                }
            }
        }
        context->m_echo = query;
        Lookup found = FindDefaultCommand();
        if (!found.row)
            return DispatchCode::UnknownCommand;
        return CallCommand(context, found, IsAbsent(query) ? nullptr : query);
    }

    // An empty command in a POST means the default command; an unknown one is refused and does not
    // fall back to it.
    Lookup found = *command ? FindCommand(command) : FindDefaultCommand();
    if (!found.row)
        return DispatchCode::UnknownCommand;
    if (*command)
        context->m_echo = command;
    return CallCommand(context, found, IsAbsent(query) ? nullptr : query);
}

// Binds the parameters and runs the handler only when all of them fit. An empty parameter text
// counts as none.
DispatchCode ExtensionServer::CallCommand(RequestContext* context, const Lookup& found,
                                          LPSTR parameters) {
    const CommandRow& row = *found.row;
    if (IsAbsent(parameters))
        parameters = nullptr;
    std::size_t count = IsNoArguments(row.argTypes) ? 0 : std::strlen(row.argTypes);
    // One element more than needed keeps data() a real address for a command without arguments.
    std::vector<Argument> args(count + 1);
    // Holds the copies of default texts that args points to, so it must live until the handler
    // returns.
    std::vector<std::string> strings(count + 1);
    DispatchCode code =
        found.nameRow ? BindNamed(row, *found.nameRow, parameters, args.data(), strings.data())
                      : BindPlain(row, parameters, args.data());
    if (code != DispatchCode::Ok)
        return code;
    row.handler(this, context, args.data());
    return DispatchCode::Ok;
}

// Binds by position alone, and the number of items must match the type string exactly. For two
// types, "1&2" fits, while "1" and "1&&" are refused, because empty items do not count.
DispatchCode ExtensionServer::BindPlain(const CommandRow& row, LPSTR parameters, Argument* args) {
    if (IsNoArguments(row.argTypes))
        return parameters ? DispatchCode::WrongParameterCount : DispatchCode::Ok;
    if (!parameters)
        return DispatchCode::WrongParameterCount;
    std::vector<LPSTR> items = SplitItems(parameters, m_delimiter);
    std::size_t count = std::strlen(row.argTypes);
    if (items.size() != count)
        return DispatchCode::WrongParameterCount;
    for (std::size_t i = 0; i < count; ++i)
        if (!ConvertArgument(row.argTypes[i], items[i], args[i]))
            return DispatchCode::BadParameter;
    return DispatchCode::Ok;
}

// Parses the name row on first use and keeps the result in the row. The lock stops two requests
// from building the same list at once; after that the list is only read, so the pointer may be
// used without the lock.
const ParameterNameList* ExtensionServer::NameList(const CommandRow& row, CommandRow& nameRow,
                                                   DispatchCode& code) {
    LockHolder hold(&m_lock);
    if (nameRow.cache) {
        code = DispatchCode::Ok;
        return static_cast<const ParameterNameList*>(nameRow.cache);
    }
    auto list = std::make_unique<ParameterNameList>();
    code = list->Parse(nameRow.argTypes, row.argTypes);
    // A failed parse is not cached, so the next request tries again and gets its code anew.
    if (code != DispatchCode::Ok)
        return nullptr;
    nameRow.cache = list.release();
    m_cachedRows.push_back(&nameRow);
    return static_cast<const ParameterNameList*>(nameRow.cache);
}

void ExtensionServer::FreeNameLists() {
    for (CommandRow* row : m_cachedRows) {
        delete static_cast<ParameterNameList*>(row->cache);
        // The rows can outlive the server; a cleared pointer makes a later server parse again
        // instead of using a deleted list.
        row->cache = nullptr;
    }
    m_cachedRows.clear();
}

// Binds items given by name or by position. Defaults are filled in first, the items then overwrite
// them, and the last loop finds what is still missing. Index k means the same parameter in names,
// argTypes, args, strings and set.
DispatchCode ExtensionServer::BindNamed(const CommandRow& row, CommandRow& nameRow,
                                        LPSTR parameters, Argument* args, std::string* strings) {
    DispatchCode code;
    const ParameterNameList* list = NameList(row, nameRow, code);
    if (!list)
        return code;
    const auto& names = list->Names();
    // Marks what the request itself gave, not what a default filled, so a parameter given twice is
    // refused.
    std::vector<bool> set(names.size(), false);
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (!names[k].hasDefault)
            continue;
        if (row.argTypes[k] == kArgString) {
            // A copy per request: handlers may rewrite their string arguments in place.
            strings[k] = names[k].defaultText;
            args[k].stringValue = strings[k].data();
        } else {
            args[k] = names[k].defaultValue;
        }
    }
    std::size_t nextPositional = 0;
    // Once a parameter without default is given by name, no positional item may follow. For a, b
    // and c, "1&c=3&2" is refused if c has no default; if it has one, 2 goes to b.
    bool positionalClosed = false;
    for (LPSTR item : SplitItems(parameters, m_delimiter)) {
        std::size_t k;
        LPSTR value;
        if (char* equals = std::strchr(item, '=')) {
            *equals = '\0';
            value = equals + 1;
            for (k = 0; k < names.size(); ++k)
                if (lstrcmpiA(names[k].name.c_str(), item) == 0)
                    break;
            if (k == names.size() || set[k])
                return DispatchCode::BadParameter;
            if (!names[k].hasDefault)
                positionalClosed = true;
            set[k] = true;
            // "c=" keeps the default of c. Without a default, the empty text goes on to
            // ConvertArgument.
            if (!*value && names[k].hasDefault)
                continue;
        } else {
            if (positionalClosed)
                return DispatchCode::BadParameter;
            if (nextPositional >= names.size())
                return DispatchCode::WrongParameterCount;
            k = nextPositional++;
            if (set[k])
                return DispatchCode::BadParameter;
            set[k] = true;
            value = item;
        }
        if (!ConvertArgument(row.argTypes[k], value, args[k]))
            return DispatchCode::BadParameter;
    }
    // Every parameter without a default must have been given.
    for (std::size_t k = 0; k < names.size(); ++k)
        if (!names[k].hasDefault && !set[k])
            return DispatchCode::WrongParameterCount;
    return DispatchCode::Ok;
}

// Replaces whatever the handler wrote with an error page for the current status. FALSE means there
// is no page and the caller sends no body.
BOOL ExtensionServer::OnDispatchError(RequestContext* context, DispatchCode) {
    if (!context->m_pResponse)
        return FALSE;
    EXTENSION_CONTROL_BLOCK* ecb = context->m_pECB;
    DWORD status = ecb->dwHttpStatusCode;
    UINT messageId = FrameworkMessageFor(status);

    char format[kFrameworkLineMax + 1];
    if (LoadStringA(quillon::ThisModule(), messageId, format, sizeof format) == 0)
        return FALSE;
    std::string message;
    if (messageId == kStringBadRequest || messageId == kStringNotImplemented) {
        std::string echo = context->m_echo;
        if (echo.empty() && ecb->lpszPathInfo)
            echo = ecb->lpszPathInfo;
        // The echo is cut so the whole line keeps within its limit: "%s" gives back two bytes.
        std::size_t room = kFrameworkLineMax - (std::strlen(format) - 2);
        // A format of 55 bytes leaves room for 202 bytes of echo. The limit counts escaped bytes,
        // so the cut cannot fall inside an entity such as "&lt;".
        message = FormatLine(format, HtmlEscapeBounded(echo, room).c_str());
    } else if (messageId == kStringNoMessage) {
        message = FormatLine(format, static_cast<int>(status));
    } else {
        message = format;
    }

    char titleFormat[kFrameworkLineMax + 1];
    LoadStringA(quillon::ThisModule(), kStringErrorTitle, titleFormat, sizeof titleFormat);
    std::string title = FormatLine(titleFormat, static_cast<int>(status));
    if (title.size() > kFrameworkTitleMax)
        title.resize(kFrameworkTitleMax);

    // A handler may have written half a page and its headers before it failed; both the text and
    // the mark must go before BeginHtml sets a new mark.
    context->m_pResponse->Reset();
    context->m_dwEndOfHeaders = 0;
    BeginHtml(context);
    context->Write(title.c_str());
    context->Write(message.c_str());
    EndHtml(context);
    return TRUE;
}

} // namespace quillon::webext
