/*
 * Wraps the spooler's two-step enumeration; the records it returns hold pointers into the caller's
 * buffer, so the buffer must outlive their use.
 */
#include "reprint/PrinterEnumeration.h"

#include <new>

#include "platform/base/LastError.h"
#include "platform/spooler/Spooler.h"

namespace {
// A few attempts are enough for any real rate of printers being installed.
constexpr int kEnumerationAttempts = 8;
} // namespace

BOOL EnumerateInstalledPrinters(DWORD flags, DWORD level, std::vector<BYTE>& buffer,
                                DWORD& returned) {
    buffer.clear();
    returned = 0;
    DWORD needed = 0;
    EnumPrintersA(flags, nullptr, level, nullptr, 0, &needed, &returned);
    returned = 0;
    if (needed == 0)
        return TRUE;
    for (int attempt = 0; attempt < kEnumerationAttempts; ++attempt) {
        try {
            buffer.assign(needed, 0);
        } catch (const std::bad_alloc&) {
            buffer.clear();
            return FALSE;
        }
        returned = 0;
        // The call overwrites needed, so the size offered is kept for the comparison below.
        DWORD size = needed;
        if (EnumPrintersA(flags, nullptr, level, buffer.data(), size, &needed, &returned))
            return TRUE;
        // Another attempt follows only when the spooler asks for more than it was given; a larger
        // buffer would not cure other failures.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= size)
            break;
    }
    buffer.clear();
    returned = 0;
    return FALSE;
}
