#pragma once
// Pieces every page of lantern and lanternx writes.

#include "platform/base/Types.h"
#include "webext/common/RequestContext.h"

namespace quillon::webext {

inline constexpr char kExpiresHeader[] = "Expires: Thu, 01 Dec 1994 16:00:00 GMT\r\n";
inline constexpr char kPragmaHeader[] = "Pragma: no-cache\r\n";

// "<html><head><title>", the text (nothing when absent), "</title></head><body>".
void WriteHtmlTitle(RequestContext* context, LPCSTR text);
// The first piece of that title line; each library gives its own.
LPCSTR TitleLineOpening();

// A handler's failure page: no-cache headers, an "Error" title and the message as heading.
void WriteErrorPage(RequestContext* context, LPCSTR message);

// Writes the template up to the first occurrence of the marker (not the marker itself) and
// returns the text after the marker. Without template or marker nothing is written and the
// template is returned; a template without the marker is written whole and the empty rest
// returned, so that nothing is written twice.
LPCSTR SpliceAtMarker(RequestContext* context, LPCSTR htmlTemplate, LPCSTR marker);

// TRUE when the local printer of exactly this name has a port beginning with two backslashes.
BOOL IsNetworkPort(LPCSTR printerName);

} // namespace quillon::webext
