/*
 * Holds one spooler printer handle and the names read through it. Open must succeed before the
 * driver name or print processor can be read, while the default printer is found without an open
 * handle. Close leaves the names in place, so a caller can still read them afterwards.
 */
#include "reprint/PrinterHandle.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/spooler/Spooler.h"
#include "platform/text/Text.h"
#include "reprint/PrinterEnumeration.h"

namespace {

constexpr DWORD kProfileBufferSize = 512;

} // namespace

CPrinterHandle::~CPrinterHandle() {
    FreeDriverData();
    Close();
}

void CPrinterHandle::FreeDriverData() {
    delete[] m_driverData;
    m_driverData = nullptr;
}

// The name is recorded before the attempt, so it is the requested printer's even when opening
// fails.
BOOL CPrinterHandle::Open(LPCSTR printerName) {
    m_printerName = printerName;
    Close();
    HANDLE handle = nullptr;
    if (!OpenPrinterA(const_cast<LPSTR>(printerName), &handle, nullptr)) {
        m_handle = nullptr;
        return FALSE;
    }
    m_handle = handle;
    return TRUE;
}

BOOL CPrinterHandle::Close() {
    if (m_handle == nullptr)
        return TRUE;
    BOOL result = ClosePrinter(m_handle);
    m_handle = nullptr;
    return result;
}

BOOL CPrinterHandle::ReadDriverName() {
    FreeDriverData();
    if (m_handle == nullptr)
        return FALSE;
    DWORD needed = 0;
    // Called without a buffer just to learn the size; its failure is expected and the result
    // ignored.
    GetPrinterDriverA(m_handle, nullptr, 1, nullptr, 0, &needed);
    BOOL result = FALSE;
    if (needed >= sizeof(DRIVER_INFO_1A)) {
        m_driverData = new (std::nothrow) BYTE[needed];
        if (m_driverData != nullptr)
            result = GetPrinterDriverA(m_handle, nullptr, 1, m_driverData, needed, &needed);
    }
    if (result == 1) {
        const auto* info = reinterpret_cast<const DRIVER_INFO_1A*>(m_driverData);
        m_driverName = info->pName != nullptr ? info->pName : "";
        return TRUE;
    }
    // Clears the previous printer's driver name, which would otherwise be taken for this one's.
    m_driverName.Empty();
    return FALSE;
}

BOOL CPrinterHandle::HasExcludedPrintProcessor() {
    if (m_handle == nullptr)
        return FALSE;
    DWORD needed = 0;
    GetPrinterA(m_handle, 2, nullptr, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_2A))
        return FALSE;
    std::vector<BYTE> buffer;
    try {
        buffer.resize(needed);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (GetPrinterA(m_handle, 2, buffer.data(), needed, &needed) != 1)
        return FALSE;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    return info->pPrintProcessor != nullptr &&
           lstrcmpiA(info->pPrintProcessor, kExcludedPrintProcessor) == 0;
}

BOOL CPrinterHandle::FindDefaultPrinter(const COsVersion& version) {
    char entry[kProfileBufferSize] = {};
    DWORD length = GetProfileStringA("windows", "device", "", entry, sizeof entry);
    // A full buffer of 511 characters may mean a cut-off entry, so it is dropped and handled as if
    // there were none.
    if (length >= kProfileBufferSize - 1)
        entry[0] = '\0';
    entry[sizeof entry - 1] = '\0';
    if (entry[0] != '\0') {
        // The entry has the form name,driver,port: "Laser,winspool,LPT1:" gives "Laser".
        const char* comma = std::strchr(entry, ',');
        m_defaultPrinterName =
            comma != nullptr ? CString(entry, static_cast<int>(comma - entry)) : CString(entry);
        return TRUE;
    }
    // Without a profile entry, Windows 9x falls back on the first local printer; other systems
    // report failure and keep the stored name.
    if (!version.IsWin9x())
        return FALSE;

    std::vector<BYTE> buffer;
    DWORD returned = 0;
    if (!EnumerateInstalledPrinters(PRINTER_ENUM_LOCAL, 5, buffer, returned) || returned == 0)
        return FALSE;
    const auto* first = reinterpret_cast<const PRINTER_INFO_5A*>(buffer.data());
    m_defaultPrinterName = first->pPrinterName != nullptr ? first->pPrinterName : "";
    return m_defaultPrinterName.IsEmpty() ? FALSE : TRUE;
}
