/*
 * Keeps its own copies of the capability values and both names, set at construction. Only the
 * printer name has a setter, so a rename keeps the object and its capabilities.
 */
#pragma once
// One installed printer that can reprint, with the capability values of its model.

#include "classlib/Object.h"
#include "classlib/String.h"
#include "reprint/AppSettings.h"

class CReprintPrinter : public CObject {
public:
    CReprintPrinter(const PrinterCaps& caps, LPCSTR driverName, LPCSTR printerName)
        : m_caps(caps), m_driverName(driverName), m_printerName(printerName) {}
    ~CReprintPrinter() override = default;

    // The getters return references into this object, valid no longer than it lives.
    const PrinterCaps& GetCaps() const { return m_caps; }
    const CString& GetDriverName() const { return m_driverName; }
    const CString& GetPrinterName() const { return m_printerName; }
    void SetPrinterName(LPCSTR name) { m_printerName = name; }

private:
    PrinterCaps m_caps;
    CString m_driverName;
    CString m_printerName;
};
