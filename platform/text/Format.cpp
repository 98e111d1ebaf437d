/*
 * Formats text in the manner of wsprintf into a buffer that must hold WSPRINTF_LIMIT bytes.
 * wvsprintfA reads the format once, collects the flags, width, precision and size of each
 * conversion in a Directive, and hands the value to PutNumber or PutPadded. Those write through
 * Output, which enforces the limit, so the formatting code needs no bounds checks of its own.
 * wsprintfA wraps its arguments in a va_list and calls wvsprintfA.
 */
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "platform/text/Text.h"

namespace {

// Writes into a buffer of WSPRINTF_LIMIT bytes, dropping what does not fit.
class Output {
public:
    explicit Output(char* buffer) : m_buffer(buffer) {}

    void Put(char c) {
        // Stops one short of the limit, so that Finish has room for the terminator. The length it
        // returns counts what was stored, not what was dropped.
        if (m_length < WSPRINTF_LIMIT - 1) {
            m_buffer[m_length++] = c;
        }
    }
    void Repeat(char c, int count) {
        for (int i = 0; i < count; ++i) {
            Put(c);
        }
    }
    int Finish() {
        m_buffer[m_length] = '\0';
        return m_length;
    }

private:
    char* m_buffer;
    int m_length = 0;
};

struct Directive {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    // Negative means no precision was given, which differs from an explicit 0: "%.0s" prints
    // nothing.
    int precision = -1;
    bool wide64 = false;
};

// Takes a length because the text need not be terminated: a single character and a string cut by
// its precision both come through here.
void PutPadded(Output& out, const Directive& directive, const char* text, int length) {
    int pad = directive.width > length ? directive.width - length : 0;
    if (!directive.left) {
        out.Repeat(' ', pad);
    }
    for (int i = 0; i < length; ++i) {
        out.Put(text[i]);
    }
    if (directive.left) {
        out.Repeat(' ', pad);
    }
}

// Order of output: spaces, sign or 0x, padding zeros, precision zeros, digits, trailing spaces.
// Width 6 with '0' and '#' prints 255 in hex as 0x00ff: prefix 2 and digits 2 leave a pad of 2.
void PutNumber(Output& out, const Directive& directive, std::uint64_t magnitude, bool negative,
               int base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char body[32];
    int n = 0;
    // Digits come out lowest first and are printed backwards below. The loop runs at least once,
    // so zero gives "0"; the largest 64-bit value has 20 decimal digits and fits.
    do {
        body[n++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    int precisionZeros = directive.precision > n ? directive.precision - n : 0;
    char prefix[3] = {};
    int prefixLength = 0;
    if (negative) {
        prefix[prefixLength++] = '-';
    } else if (directive.alternate && base == 16) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = upper ? 'X' : 'x';
    }
    int total = prefixLength + precisionZeros + n;
    int pad = directive.width > total ? directive.width - total : 0;
    // Left alignment overrides the zero flag, since zeros after the digits would change the
    // number.
    bool zeroPad = directive.zero && !directive.left;
    if (!directive.left && !zeroPad) {
        out.Repeat(' ', pad);
    }
    for (int i = 0; i < prefixLength; ++i) {
        out.Put(prefix[i]);
    }
    if (zeroPad) {
        out.Repeat('0', pad);
    }
    out.Repeat('0', precisionZeros);
    while (n > 0) {
        out.Put(body[--n]);
    }
    if (directive.left) {
        out.Repeat(' ', pad);
    }
}

} // namespace

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments) {
    if (buffer == nullptr) {
        return 0;
    }
    Output out(buffer);
    if (format == nullptr) {
        return out.Finish();
    }
    va_list args;
    // The copy leaves the caller's list where it was.
    va_copy(args, arguments);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        ++p;
        if (*p == '\0') {
            break;
        }
        if (*p == '%') {
            out.Put('%');
            continue;
        }
        Directive directive;
        // Zeros here are flags, so "%05d" sets the zero flag and then reads a width of 5.
        for (;; ++p) {
            if (*p == '-') {
                directive.left = true;
            } else if (*p == '0') {
                directive.zero = true;
            } else if (*p == '#') {
                directive.alternate = true;
            } else {
                break;
            }
        }
        while (*p >= '0' && *p <= '9') {
            // Widths beyond the output's size change nothing but could overflow the int.
            if (directive.width < WSPRINTF_LIMIT) {
                directive.width = directive.width * 10 + (*p - '0');
            }
            ++p;
        }
        if (*p == '.') {
            ++p;
            // A point without digits means precision 0.
            directive.precision = 0;
            while (*p >= '0' && *p <= '9') {
                if (directive.precision < WSPRINTF_LIMIT) {
                    directive.precision = directive.precision * 10 + (*p - '0');
                }
                ++p;
            }
        }
        // A long is 32 bits on the platform, so 'l' and 'h' read the same int; I64 reads 64 bits.
        if (*p == 'l' || *p == 'h') {
            ++p;
        } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            directive.wide64 = true;
            p += 3;
        }
        switch (*p) {
        case 'd':
        case 'i': {
            std::int64_t v = directive.wide64 ? va_arg(args, long long) : va_arg(args, int);
            // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose
            // positive form does not fit a signed one.
            std::uint64_t magnitude =
                v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v)
                      : static_cast<std::uint64_t>(v);
            PutNumber(out, directive, magnitude, v < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            std::uint64_t v =
                directive.wide64 ? va_arg(args, unsigned long long) : va_arg(args, unsigned int);
            PutNumber(out, directive, v, false, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        case 'c': {
            // A char passed through variable arguments arrives as an int.
            char c = static_cast<char>(va_arg(args, int));
            PutPadded(out, directive, &c, 1);
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            if (s == nullptr) {
                s = "(null)";
            }
            int length = 0;
            // The precision is checked first: it may be all that bounds an unterminated field.
            while ((directive.precision < 0 || length < directive.precision) && s[length] != '\0') {
                ++length;
            }
            PutPadded(out, directive, s, length);
            break;
        }
        case '\0':
            // Steps back so that the loop's own increment lands on the terminator and ends the
            // scan; otherwise it would read past the end of the format.
            --p;
            break;
        default:
            // Not a conversion of ours: the character stands for itself.
            out.Put(*p);
            break;
        }
    }
    va_end(args);
    return out.Finish();
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfA(buffer, format, args);
    va_end(args);
    return n;
}
