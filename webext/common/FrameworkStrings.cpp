/*
 * Picks the message string for an error status and formats it into a line of bounded length for
 * the framework's error pages.
 */
#include "webext/common/FrameworkStrings.h"

#include <cstdarg>

#include "platform/text/Cp932.h"
#include "platform/text/Text.h"

namespace quillon::webext {

UINT FrameworkMessageFor(DWORD status) {
    switch (status) {
    case 400:
        return kStringBadRequest;
    case 401:
        return kStringAuthRequired;
    case 403:
        return kStringForbidden;
    case 404:
        return kStringNotFound;
    case 500:
        return kStringServerError;
    case 501:
        return kStringNotImplemented;
    default:
        return kStringNoMessage;
    }
}

std::string FormatLine(LPCSTR format, ...) {
    // wvsprintfA stops at its own output limit, which this buffer matches; the shorter limit is
    // applied afterwards.
    char buffer[WSPRINTF_LIMIT];
    va_list arguments;
    va_start(arguments, format);
    wvsprintfA(buffer, format, arguments);
    va_end(arguments);
    return Cp932Truncate(buffer, kFrameworkLineMax);
}

} // namespace quillon::webext
