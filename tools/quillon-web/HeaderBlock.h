#pragma once
// The header block an extension hands over with its status line, checked before it goes out.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon::web {

struct HeaderBlock {
    std::vector<std::pair<std::string, std::string>> fields;
    bool endsHeaders = false; // the block itself closed the header section with a blank line
};

// Lines "Name: value\r\n". Nothing when a line holds a stray CR or LF, the block does not end
// in "\r\n", a line is no "Name: value", or a blank line stands before the end: such a block
// could smuggle headers or a body of its own onto the wire.
std::optional<HeaderBlock> ParseHeaderBlock(std::string_view block);

// A status text "200 OK": the number and the reason; nothing when it is not one.
std::optional<std::pair<unsigned, std::string>> ParseStatusText(std::string_view text);

// "text/html" without a charset gets "; charset=Shift_JIS", as the pages are Shift-JIS.
std::string WithDefaultCharset(const std::string& contentType);

} // namespace quillon::web
