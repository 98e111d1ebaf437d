/*
 * Checks and splits the header text and status text an extension supplies, and completes the
 * content type of HTML pages. The two parsers return nothing on the first violation rather than a
 * partial result, so callers either use all of the input or refuse it.
 */
#include "tools/quillon-web/HeaderBlock.h"

#include <algorithm>
#include <cctype>

namespace quillon::web {

namespace {

bool IsTokenChar(char c) {
    static const std::string_view kSpecials = "!#$%&'*+-.^_`|~";
    return std::isalnum(static_cast<unsigned char>(c)) ||
           kSpecials.find(c) != std::string_view::npos;
}

std::string Trim(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return std::string(text.substr(start, end - start));
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

// An empty block is valid and yields no fields, with endsHeaders false. "A: b\r\n\r\n" yields one
// field; the second pass finds an empty line with pos at 8, the block's size, and sets
// endsHeaders.
std::optional<HeaderBlock> ParseHeaderBlock(std::string_view block) {
    HeaderBlock parsed;
    std::size_t pos = 0;
    while (pos < block.size()) {
        std::size_t end = block.find("\r\n", pos);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string_view line = block.substr(pos, end - pos);
        pos = end + 2;
        // The search stops only at a CR LF pair, so a lone CR or LF can still sit inside the line.
        if (line.find_first_of("\r\n") != std::string_view::npos)
            return std::nullopt;
        if (line.empty()) {
            if (pos != block.size())
                return std::nullopt;
            parsed.endsHeaders = true;
            break;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return std::nullopt;
        std::string_view name = line.substr(0, colon);
        // A space is no token character, so "Name : value" is refused.
        if (!std::all_of(name.begin(), name.end(), IsTokenChar))
            return std::nullopt;
        std::string value = Trim(line.substr(colon + 1));
        // Tabs inside the value pass, and so do bytes from 0x80 up, which the unsigned type keeps
        // from looking negative.
        if (std::any_of(value.begin(), value.end(),
                        [](unsigned char c) { return c == 0 || (c < 0x20 && c != '\t'); }))
            return std::nullopt;
        parsed.fields.emplace_back(std::string(name), std::move(value));
    }
    return parsed;
}

std::optional<std::pair<unsigned, std::string>> ParseStatusText(std::string_view text) {
    if (text.size() < 3 || text.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    unsigned status = 0;
    std::size_t i = 0;
    while (i < text.size() && i < 3 && std::isdigit(static_cast<unsigned char>(text[i])))
        status = status * 10 + static_cast<unsigned>(text[i++] - '0');
    // Exactly three digits must be followed by a space or the end: "404 Not Found" gives 404 and
    // "Not Found", "2000 OK" fails at its fourth digit. A bare "200" gives an empty reason, which
    // Connection::Write replaces with the standard one.
    if (i != 3 || status < 100 || (i < text.size() && text[i] != ' '))
        return std::nullopt;
    return std::make_pair(status, Trim(text.substr(i)));
}

std::string WithDefaultCharset(const std::string& contentType) {
    std::string lower = Lower(contentType);
    // Only the part before ';' is compared, in lower case, so "Text/HTML; level=1" also gets the
    // charset; the returned text keeps its original case.
    std::string media = Trim(lower.substr(0, lower.find(';')));
    if (media != "text/html" || lower.find("charset=") != std::string::npos)
        return contentType;
    return contentType + "; charset=Shift_JIS";
}

} // namespace quillon::web
