/*
 * Converts URL text in both directions, byte by byte and without regard to character sets;
 * decoding overwrites its input, while encoding can be run once to measure and again to write.
 */
#include "webext/common/UrlCoding.h"

namespace quillon::webext {

namespace {

// Returns -1 for a non-digit, since 0 is a valid digit value.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void UrlDecodeInPlace(LPSTR text) {
    if (!text)
        return;
    // out never overtakes in, because each step writes one byte and consumes one to three.
    char* in = text;
    char* out = text;
    while (*in) {
        if (*in == '+') {
            *out++ = ' ';
            ++in;
        } else if (*in == '%') {
            // in[1] is at worst the terminator; in[2] is looked at only once in[1] is known to be
            // a digit.
            int high = HexValue(in[1]);
            if (in[1] == '\0') {
                // A '%' that ends the text stands for nothing we can read.
                *out++ = '?';
                in += 1;
            } else if (high < 0) {
                *out++ = '?';
                in += 2;
            } else if (in[2] == '\0') {
                *out++ = '?';
                in += 2;
            } else {
                // "%4g" gives one '?' for all three characters, whereas "%zz" gives '?' and keeps
                // the second 'z'.
                int low = HexValue(in[2]);
                *out++ = low < 0 ? '?' : static_cast<char>(high * 16 + low);
                in += 3;
            }
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
}

namespace {

bool KeptInUrl(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

} // namespace

int UrlEncode(LPCSTR text, LPSTR output) {
    if (!text)
        return 0;
    static const char kHex[] = "0123456789abcdef";
    int length = 0;
    // Unsigned bytes keep the table index within 0 to 15: 0x8c gives "%8c", where a negative char
    // would index before the table.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (KeptInUrl(*p)) {
            if (output)
                output[length] = static_cast<char>(*p);
            length += 1;
        } else {
            if (output) {
                output[length] = '%';
                output[length + 1] = kHex[*p >> 4];
                output[length + 2] = kHex[*p & 0xF];
            }
            length += 3;
        }
    }
    if (output)
        output[length] = '\0';
    return length;
}

} // namespace quillon::webext
