/*
 * Turns the four characters with a meaning in HTML into entities, with an optional limit on the
 * escaped length.
 */
#include "webext/common/HtmlEscape.h"

#include <cstring>

#include "platform/text/Cp932.h"

namespace quillon::webext {

std::string HtmlEscape(std::string_view text) {
    return HtmlEscapeBounded(text, std::string::npos);
}

// Stops before the first unit that does not fit: "a<b" with a limit of 5 gives "a&lt;".
std::string HtmlEscapeBounded(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<BYTE>(text[i]);
        std::string_view unit;
        std::size_t consumed = 1;
        switch (b) {
        case '<':
            unit = "&lt;";
            break;
        case '>':
            unit = "&gt;";
            break;
        case '&':
            unit = "&amp;";
            break;
        case '"':
            unit = "&quot;";
            break;
        default:
            // A two-byte character is taken as one unit, so the limit cannot split it.
            if (IsCp932LeadByte(b) && i + 1 < text.size() &&
                IsCp932TrailByte(static_cast<BYTE>(text[i + 1])))
                consumed = 2;
            unit = text.substr(i, consumed);
            break;
        }
        if (maxBytes != std::string::npos && out.size() + unit.size() > maxBytes)
            break;
        out += unit;
        i += consumed;
    }
    return out;
}

// Rewrites the text in place; one byte of bufferSize is kept for the ending zero, and what does
// not fit is dropped.
void HtmlEscape(LPSTR text, std::size_t bufferSize) {
    if (!text || bufferSize == 0)
        return;
    std::string escaped = HtmlEscapeBounded(text, bufferSize - 1);
    std::memcpy(text, escaped.c_str(), escaped.size() + 1);
}

} // namespace quillon::webext
