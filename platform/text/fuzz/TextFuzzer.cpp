// CP932 conversion and the double-byte string functions over any bytes. The first byte picks
// the bound the bounded operations get; the rest is the text.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Cp932.h"
#include "platform/text/Text.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool EndsOnCharacterBoundary(std::string_view text, std::size_t length) {
    std::size_t i = 0;
    while (i < length)
        i += quillon::IsCp932LeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    return i == length;
}

void Conversions(std::string_view bytes) {
    quillon::ConversionResult utf8 = quillon::Cp932ToUtf8(bytes);
    Check(utf8.ok || utf8.errorOffset < bytes.size());
    if (utf8.ok) {
        // What CP932 text decodes to must encode again, and come back as the same characters.
        quillon::ConversionResult again = quillon::Utf8ToCp932(utf8.text);
        Check(again.ok);
        quillon::ConversionResult twice = quillon::Cp932ToUtf8(again.text);
        Check(twice.ok && twice.text == utf8.text);
    }
    quillon::ConversionResult cp932 = quillon::Utf8ToCp932(bytes);
    Check(cp932.ok || cp932.errorOffset < bytes.size());
    if (cp932.ok) {
        // Not always the same text back: the table maps a few characters one way only (U+00A5
        // to 0x5C), but once in CP932 the text stays as it is.
        quillon::ConversionResult back = quillon::Cp932ToUtf8(cp932.text);
        Check(back.ok);
        quillon::ConversionResult again = quillon::Utf8ToCp932(back.text);
        Check(again.ok && again.text == cp932.text);
    }
}

void Bounded(std::string_view bytes, std::size_t bound) {
    std::size_t prefix = quillon::Cp932PrefixLength(bytes, bound);
    Check(prefix <= bound && prefix <= bytes.size());
    Check(EndsOnCharacterBoundary(bytes, prefix));
    Check(quillon::Cp932Truncate(bytes, bound) == bytes.substr(0, prefix));

    // Exactly bound bytes on the heap, so a write past the end is seen.
    std::vector<char> buffer(bound);
    std::size_t copied = quillon::Cp932CopyBounded(buffer.data(), bound, bytes);
    if (bound > 0) {
        Check(copied < bound && buffer[copied] == '\0');
        Check(std::memcmp(buffer.data(), bytes.data(), copied) == 0);
    } else {
        Check(copied == 0);
    }
}

// The byte-string functions take NUL-terminated text, as the callers hand it.
void StringFunctions(const std::string& text, std::size_t bound) {
    LPCSTR s = text.c_str();
    int length = lstrlenA(s);
    Check(length == static_cast<int>(std::strlen(s)));

    std::vector<char> small(bound);
    if (bound > 0) {
        lstrcpynA(small.data(), s, static_cast<int>(bound));
        Check(std::strlen(small.data()) < bound);
    }

    std::string copy(s);
    Check(lstrcmpA(copy.c_str(), s) == 0);
    Check(lstrcmpiA(copy.c_str(), s) == 0);
    CharUpperA(copy.data());
    Check(lstrcmpiA(copy.c_str(), s) == 0);
    CharLowerA(copy.data());
    Check(std::strlen(copy.c_str()) == static_cast<std::size_t>(length));

    // CharNextA steps through the text and stops at its terminator.
    LPCSTR p = s;
    int steps = 0;
    while (*p != '\0') {
        LPCSTR next = CharNextA(p);
        Check(next > p && next <= s + length);
        p = next;
        Check(++steps <= length);
    }
    Check(CharNextA(p) == p);

    char formatted[WSPRINTF_LIMIT + 16];
    int written = wsprintfA(formatted, "[%s]", s);
    Check(written >= 0 && written < WSPRINTF_LIMIT);
    Check(std::strlen(formatted) == static_cast<std::size_t>(written));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::size_t bound = data[0] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    Conversions(bytes);
    Bounded(bytes, bound);
    StringFunctions(std::string(bytes), bound);
    return 0;
}
