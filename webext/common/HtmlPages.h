#pragma once
// Fixed pages held as RT_HTML resources of the library: the page table that names them, and the
// loading of a page or template.

#include <string>

#include "platform/base/Types.h"
#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

inline constexpr std::size_t kPageNameSize = 128;

// One row of a page table; the table ends with the row "(NULL)", whose page answers every name
// that no other row has.
struct HtmlPageEntry {
    char name[kPageNameSize];
    DWORD id;
};

inline constexpr char kPageTableEnd[] = "(NULL)";

// The page number of the first row named so, letters A to Z matched without case; the end row's
// number when none is.
DWORD FindHtmlPage(const HtmlPageEntry* table, LPCSTR pageName);

// The RT_HTML resource of this library, as text; FALSE when the library or the page is missing.
BOOL LoadHtmlTemplate(DWORD id, std::string& text);

// CallHTML: the named page with the no-cache headers, or the error page when it cannot be
// loaded. The page is a whole document, so nothing is added around it.
void WriteFixedPage(ExtensionServer* server, RequestContext* context, const HtmlPageEntry* table,
                    LPCSTR pageName);

// A string resource of this library; empty when missing.
std::string LoadPageString(UINT id);

// The no-cache headers and the content type that every page of lantern and lanternx begins with.
void BeginPage(ExtensionServer* server, RequestContext* context);

// text through UrlEncode, as a string.
std::string UrlEncoded(LPCSTR text);

} // namespace quillon::webext
