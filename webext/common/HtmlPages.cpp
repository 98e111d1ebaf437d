/*
 * Serves pages and strings held as resources of this library. WriteFixedPage turns a name into a
 * page number through FindHtmlPage, loads that page as text with LoadHtmlTemplate, and only then
 * lets BeginPage start the answer. The other functions prepare pieces for pages built in code: a
 * string resource, the no-cache headers and a URL-encoded text.
 */
#include "webext/common/HtmlPages.h"

#include <cstring>
#include <vector>

#include "platform/resources/Resources.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/UrlCoding.h"

namespace quillon::webext {

namespace {

constexpr int kStringMax = 2048;

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SamePageName(LPCSTR a, LPCSTR b) {
    for (; *a && *b; ++a, ++b) {
        if (AsciiUpper(*a) != AsciiUpper(*b))
            return false;
    }
    // Both names must end together: "job" against "jobs" leaves the terminator facing 's' and
    // fails.
    return *a == *b;
}

} // namespace

DWORD FindHtmlPage(const HtmlPageEntry* table, LPCSTR pageName) {
    const HtmlPageEntry* row = table;
    // The scan stops only at the end row, so a table must have one. A NULL pageName matches no row
    // and gets the end row's number.
    for (; std::strcmp(row->name, kPageTableEnd) != 0; ++row) {
        if (pageName && SamePageName(row->name, pageName))
            return row->id;
    }
    return row->id;
}

BOOL LoadHtmlTemplate(DWORD id, std::string& text) {
    text.clear();
    HMODULE module = quillon::ThisModule();
    if (!module)
        return FALSE;
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), RT_HTML);
    if (!resource)
        return FALSE;
    HGLOBAL data = LoadResource(module, resource);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        return FALSE;
    // The page is used as one NUL-terminated text, as the splicing expects.
    text.assign(static_cast<const char*>(bytes), SizeofResource(module, resource));
    // Cuts at the first zero byte; c_str() supplies one past the end, so a resource without any
    // keeps its full length.
    text.resize(std::strlen(text.c_str()));
    return TRUE;
}

void WriteFixedPage(ExtensionServer* server, RequestContext* context, const HtmlPageEntry* table,
                    LPCSTR pageName) {
    std::string page;
    if (!LoadHtmlTemplate(FindHtmlPage(table, pageName), page)) {
        WriteErrorPage(context, "ページの読み込みに失敗しました");
        return;
    }
    BeginPage(server, context);
    context->Write(page.c_str());
}

std::string LoadPageString(UINT id) {
    // Zero-filled, so a LoadStringA that copies nothing yields an empty string.
    std::vector<char> text(kStringMax, '\0');
    LoadStringA(quillon::ThisModule(), id, text.data(), kStringMax);
    return text.data();
}

void BeginPage(ExtensionServer* server, RequestContext* context) {
    server->AppendHeader(context, kExpiresHeader);
    server->AppendHeader(context, kPragmaHeader);
    server->BeginHtml(context);
}

std::string UrlEncoded(LPCSTR text) {
    // The first call, without a buffer, only measures; the extra byte holds the terminator.
    std::vector<char> encoded(static_cast<std::size_t>(UrlEncode(text, nullptr)) + 1, '\0');
    UrlEncode(text, encoded.data());
    return encoded.data();
}

} // namespace quillon::webext
