#pragma once
// One printer model the installer registered: its capability values and its driver name.

#include "classlib/Object.h"
#include "classlib/String.h"
#include "reprint/AppSettings.h"

class CPrinterModel : public CObject {
public:
    CPrinterModel(const PrinterCaps& caps, LPCSTR name) : m_caps(caps), m_name(name) {}
    ~CPrinterModel() override = default;

    // Flags, "VaultSupport", "VaultSupportCJ" and two reserved zeros, in PrinterCaps layout.
    const PrinterCaps& GetCaps() const { return m_caps; }
    // "Qor " and the subkey's name: the driver name of the model's printers.
    const CString& GetName() const { return m_name; }

private:
    PrinterCaps m_caps;
    CString m_name;
};

inline constexpr DWORD kModelKnown = 0x1;
inline constexpr DWORD kModelHasVaultSupport = 0x2;
inline constexpr DWORD kModelHasVaultSupportCJ = 0x4;
