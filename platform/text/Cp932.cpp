/*
 * Converts between CP932 and UTF-8 through iconv, and cuts CP932 text at character boundaries.
 * Both conversions share Convert, while truncation and bounded copying both rest on
 * Cp932PrefixLength.
 */
#include "platform/text/Cp932.h"

#include <cerrno>
#include <iconv.h>

namespace quillon {
namespace {

// Empty input skips the loop and succeeds with empty text. If no converter can be opened, the
// result is not ok with offset 0, the same as for a bad first byte.
ConversionResult Convert(const char* to, const char* from, std::string_view input) {
    ConversionResult result;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return result;
    }
    // iconv's input pointer is not const; it only reads through it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char chunk[1024];
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        result.text.append(chunk, sizeof chunk - outLeft);
        // E2BIG just means the chunk is full, so the loop goes on with an emptied one. For "ab"
        // and a lone 0x83, one byte is left and the offset is 3 - 1 = 2.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ (not a character) and EINVAL (cut short at the end) both stop here.
            result.errorOffset = input.size() - inLeft;
            result.text.clear();
            iconv_close(cd);
            return result;
        }
    }
    char* out = chunk;
    std::size_t outLeft = sizeof chunk;
    // A null input makes iconv write out whatever it still holds for the end of the text.
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    result.text.append(chunk, sizeof chunk - outLeft);
    iconv_close(cd);
    result.ok = true;
    return result;
}

} // namespace

ConversionResult Cp932ToUtf8(std::string_view cp932) {
    return Convert("UTF-8", "CP932", cp932);
}

ConversionResult Utf8ToCp932(std::string_view utf8) {
    return Convert("CP932", "UTF-8", utf8);
}

bool IsCp932LeadByte(BYTE b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsCp932TrailByte(BYTE b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Walks from the start, because a second byte can look like a lead byte or ASCII when seen alone.
// For 83 5C 41, a limit of 1 gives 0, and 2 gives 2. A lead byte at the very end of the text
// counts as one byte.
std::size_t Cp932PrefixLength(std::string_view text, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t width = 1;
        if (IsCp932LeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size()) {
            width = 2;
        }
        if (i + width > maxBytes) {
            break;
        }
        i += width;
    }
    return i;
}

std::string Cp932Truncate(std::string_view text, std::size_t maxBytes) {
    return std::string(text.substr(0, Cp932PrefixLength(text, maxBytes)));
}

std::size_t Cp932CopyBounded(char* buffer, std::size_t bufferSize, std::string_view text) {
    if (buffer == nullptr || bufferSize == 0) {
        return 0;
    }
    // One byte is kept for the terminator. The zero size was turned away above, so the subtraction
    // cannot wrap.
    std::size_t n = Cp932PrefixLength(text, bufferSize - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
    return n;
}

} // namespace quillon
