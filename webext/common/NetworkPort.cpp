/*
 * Looks a printer up among the local ones and tests its port name for two leading backslashes, as
 * in \\server\queue. A failed listing, an unknown printer and a missing port name all answer
 * FALSE.
 */
#include <vector>

#include "webext/common/PageHelpers.h"
#include "webext/common/PrinterEnumeration.h"

namespace quillon::webext {

BOOL IsNetworkPort(LPCSTR printerName) {
    std::vector<BYTE> buffer;
    DWORD returned = 0;
    if (!EnumerateLocalPrinters(buffer, returned))
        return FALSE;
    const PRINTER_INFO_2A* printer = FindLocalPrinter(buffer, returned, printerName);
    if (!printer)
        return FALSE;
    LPCSTR port = printer->pPortName;
    return port && port[0] == '\\' && port[1] == '\\';
}

} // namespace quillon::webext
