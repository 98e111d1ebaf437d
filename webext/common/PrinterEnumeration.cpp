/*
 * Lists the local printers into one byte buffer and finds a record in it by name. The strings a
 * record points to lie in the same buffer, so a result of FindLocalPrinter is valid only while
 * that buffer is kept unchanged.
 */
#include "webext/common/PrinterEnumeration.h"

#include <cstring>

#include "platform/base/LastError.h"

namespace quillon::webext {

namespace {

// A few attempts are enough for any real rate of printers being installed.
constexpr int kEnumerationAttempts = 8;

} // namespace

BOOL EnumerateLocalPrinters(std::vector<BYTE>& buffer, DWORD& returned) {
    buffer.clear();
    returned = 0;
    DWORD needed = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    returned = 0;
    if (needed == 0)
        return TRUE;
    for (int attempt = 0; attempt < kEnumerationAttempts; ++attempt) {
        buffer.assign(needed, 0);
        // EnumPrintersA overwrites needed, so the size offered is kept for comparison. If 600
        // bytes were offered and 900 are now needed, the loop goes round with 900; another kind of
        // failure, or a need that has not grown, ends it.
        DWORD size = needed;
        returned = 0;
        if (EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), size, &needed, &returned))
            return TRUE;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= size)
            break;
    }
    buffer.clear();
    returned = 0;
    return FALSE;
}

const PRINTER_INFO_2A* FindLocalPrinter(const std::vector<BYTE>& buffer, DWORD returned,
                                        LPCSTR printerName) {
    // Refuses a buffer too small for the number of records claimed.
    if (!printerName || buffer.size() < sizeof(PRINTER_INFO_2A) * returned)
        return nullptr;
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        if (printers[i].pPrinterName && std::strcmp(printers[i].pPrinterName, printerName) == 0)
            return &printers[i];
    }
    return nullptr;
}

} // namespace quillon::webext
