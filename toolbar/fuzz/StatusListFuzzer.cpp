// The StatusListBlock a Pulse hands gantry in WM_COPYDATA, any bytes at all, then the pop-up
// item texts made from its entries.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/text/Text.h"
#include "toolbar/Gantry.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> block(data, data + size); // exactly the block's bytes
    StatusEntries entries;
    entries.entries = {"kept when the block is refused"};
    if (!ParseStatusListBlock(block.data(), static_cast<DWORD>(size), entries)) {
        Check(entries.entries.size() == 1 &&
              entries.entries[0] == "kept when the block is refused");
        return 0;
    }
    for (std::size_t i = 0; i < entries.entries.size(); ++i) {
        const std::string& entry = entries.entries[i];
        Check(entry.size() < size && entry.find('\0') == std::string::npos);
        std::string text = StatusItemText(static_cast<int>(i), entry);
        Check(text.size() < static_cast<std::size_t>(kStatusItemBuffer));
        // After the "&N " prefix, every '&' is doubled and no double-byte character is cut.
        std::size_t at = text.find(' ') + 1;
        Check(at >= 3);
        while (at < text.size()) {
            if (text[at] == '&') {
                Check(at + 1 < text.size() && text[at + 1] == '&');
                at += 2;
            } else if (IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size()) {
                at += 2;
            } else {
                at += 1;
            }
        }
        Check(at == text.size());
    }
    return 0;
}
