#include <cstring>
#include <vector>

#include "platform/spooler/Spooler.h"
#include "webext/common/PageHelpers.h"

namespace quillon::webext {

BOOL IsNetworkPort(LPCSTR printerName) {
    if (!printerName)
        return FALSE;
    DWORD needed = 0;
    DWORD returned = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    if (needed == 0)
        return FALSE;
    std::vector<BYTE> buffer(needed, 0);
    if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned))
        return FALSE;
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        if (!printers[i].pPrinterName || std::strcmp(printers[i].pPrinterName, printerName) != 0)
            continue;
        LPCSTR port = printers[i].pPortName;
        return port && port[0] == '\\' && port[1] == '\\';
    }
    return FALSE;
}

} // namespace quillon::webext
