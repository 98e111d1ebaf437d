#pragma once
// One printer opened in the spooler for the time of a check.

#include "classlib/Object.h"
#include "classlib/String.h"
#include "reprint/OsVersion.h"

class CPrinterHandle : public CObject {
public:
    CPrinterHandle() = default;
    ~CPrinterHandle() override;
    CPrinterHandle(const CPrinterHandle&) = delete;
    CPrinterHandle& operator=(const CPrinterHandle&) = delete;

    BOOL Open(LPCSTR printerName);
    BOOL Close();
    BOOL IsOpen() const { return m_handle != nullptr; }
    BOOL ReadDriverName();
    // TRUE when the open printer's print processor is "QORDRV" in any case.
    BOOL HasExcludedPrintProcessor();
    BOOL FindDefaultPrinter(const COsVersion& version);

    const CString& GetPrinterName() const { return m_printerName; }
    const CString& GetDriverName() const { return m_driverName; }
    const CString& GetDefaultPrinterName() const { return m_defaultPrinterName; }

private:
    void FreeDriverData();

    CString m_printerName;
    CString m_driverName;
    CString m_defaultPrinterName;
    HANDLE m_handle = nullptr;
    BYTE* m_driverData = nullptr;
};

inline constexpr char kExcludedPrintProcessor[] = "QORDRV";
