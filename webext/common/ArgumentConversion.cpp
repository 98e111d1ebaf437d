#include "webext/common/ArgumentConversion.h"

#include <cstdlib>

#include "webext/common/UrlCoding.h"

namespace quillon::webext {

namespace {

// A decimal value as the platform's atol reads one: leading blanks, a sign, digits; garbage
// afterwards ignored; out-of-range values wrap to 32 bits instead of being undefined.
LONG DecimalValue(LPCSTR text) {
    long long value = std::strtoll(text, nullptr, 10);
    return static_cast<LONG>(static_cast<DWORD>(static_cast<unsigned long long>(value)));
}

} // namespace

bool ConvertArgument(char type, LPSTR item, Argument& out) {
    switch (type) {
    case kArgShort:
        out.shortValue = static_cast<SHORT>(static_cast<WORD>(DecimalValue(item)));
        return true;
    case kArgLong:
        out.longValue = DecimalValue(item);
        return true;
    case kArgFloat:
        out.floatValue = std::strtof(item, nullptr);
        return true;
    case kArgDouble:
        out.doubleValue = std::strtod(item, nullptr);
        return true;
    case kArgString:
        UrlDecodeInPlace(item);
        out.stringValue = item;
        return true;
    default:
        return false;
    }
}

} // namespace quillon::webext
