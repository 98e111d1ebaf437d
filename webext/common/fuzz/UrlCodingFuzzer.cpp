// URL decoding of query arguments as they arrive, and UrlEncode of names written into URLs.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "webext/common/UrlCoding.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool KeptInUrl(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Text as the framework hands it over: NUL-terminated, so it ends at the first NUL.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));

    // Decoding never grows the text, so it fits in place in exactly the bytes it came in.
    std::vector<char> decoded(text.c_str(), text.c_str() + text.size() + 1);
    quillon::webext::UrlDecodeInPlace(decoded.data());
    Check(std::strlen(decoded.data()) <= text.size());

    int length = quillon::webext::UrlEncode(text.c_str(), nullptr);
    Check(length >= static_cast<int>(text.size()) && length <= 3 * static_cast<int>(text.size()));
    std::vector<char> encoded(static_cast<std::size_t>(length) + 1);
    Check(quillon::webext::UrlEncode(text.c_str(), encoded.data()) == length);
    Check(encoded[length] == '\0' &&
          std::strlen(encoded.data()) == static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        Check(KeptInUrl(static_cast<unsigned char>(encoded[i])) || encoded[i] == '%');

    // What is encoded decodes back to itself.
    quillon::webext::UrlDecodeInPlace(encoded.data());
    Check(text == encoded.data());
    return 0;
}
