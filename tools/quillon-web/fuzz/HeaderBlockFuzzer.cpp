// The status text and header block an extension hands to the host, before they go out.
// Input: the status text, a NUL, the header block.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/quillon-web/HeaderBlock.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t nul = input.find('\0');
    std::string_view status = input.substr(0, nul);
    std::string_view block = nul == std::string_view::npos ? "" : input.substr(nul + 1);

    if (auto parsed = quillon::web::ParseStatusText(status)) {
        Check(parsed->first >= 100 && parsed->first <= 999);
        Check(!HasLineBreak(parsed->second));
    }
    if (auto parsed = quillon::web::ParseHeaderBlock(block)) {
        // Nothing that reaches the wire may start a line of its own.
        for (const auto& [name, value] : parsed->fields) {
            Check(!name.empty() && !HasLineBreak(name) && name.find(':') == std::string::npos);
            Check(!HasLineBreak(value));
            std::string type = quillon::web::WithDefaultCharset(value);
            Check(!HasLineBreak(type));
        }
    }
    return 0;
}
