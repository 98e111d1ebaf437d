// HtmlEscape, bounded and in place, over any bytes: the first byte picks the bound.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "webext/common/HtmlEscape.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Nothing that could open a tag or end an attribute, and every '&' starts one of the entities.
void CheckEscaped(const std::string& html) {
    static const char* const kEntities[] = {"&lt;", "&gt;", "&amp;", "&quot;"};
    for (std::size_t i = 0; i < html.size(); ++i) {
        Check(html[i] != '<' && html[i] != '>' && html[i] != '"');
        if (html[i] == '&') {
            bool known = false;
            for (const char* entity : kEntities)
                known = known || html.compare(i, std::strlen(entity), entity) == 0;
            Check(known);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::size_t bound = data[0];
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string whole = quillon::webext::HtmlEscape(text);
    CheckEscaped(whole);
    std::string cut = quillon::webext::HtmlEscapeBounded(text, bound);
    CheckEscaped(cut);
    Check(cut.size() <= bound && whole.compare(0, cut.size(), cut) == 0);

    // In place in a buffer of exactly bound bytes, holding the text as far as it fits.
    if (bound > 0) {
        std::string terminated(text);
        terminated.resize(std::strlen(terminated.c_str()));
        std::vector<char> buffer(bound);
        std::size_t kept = std::min(terminated.size(), bound - 1);
        std::memcpy(buffer.data(), terminated.data(), kept);
        buffer[kept] = '\0';
        std::string before(buffer.data());
        quillon::webext::HtmlEscape(buffer.data(), bound);
        Check(std::memchr(buffer.data(), '\0', bound) != nullptr);
        std::string after(buffer.data());
        CheckEscaped(after);
        Check(after == quillon::webext::HtmlEscapeBounded(before, bound - 1));
    }
    return 0;
}
