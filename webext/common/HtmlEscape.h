#pragma once
// Text written into HTML: markup characters become entities; Shift-JIS characters stay whole.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/Types.h"

namespace quillon::webext {

// '<', '>', '&' and '"' become "&lt;", "&gt;", "&amp;", "&quot;". A lead byte and its follower
// are copied together only when the follower is a trail byte, so that no lead byte can swallow
// a '<' or '"'; a lead byte without one is copied alone.
std::string HtmlEscape(std::string_view text);

// The same, stopping before the first character or entity that would take the result past
// maxBytes bytes, so that a cut never splits either.
std::string HtmlEscapeBounded(std::string_view text, std::size_t maxBytes);

// In place in a buffer of bufferSize bytes, cut as above to fit with its terminator.
void HtmlEscape(LPSTR text, std::size_t bufferSize);

} // namespace quillon::webext
