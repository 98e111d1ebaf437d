/*
 * Answers questions about a printer by two routes. The registry route goes from the printer's
 * spooler key to its driver value and on to the model key, where ReadModelValue and the enabling
 * flags are read. The other route asks the spooler for the driver name through GetDriverName and
 * compares it with the fixed lists. IsIconEnabled uses both. A failed step gives FALSE, except
 * that IsIconEnabled gives TRUE when the printer's key does not open.
 */
#include "webext/status/PrinterModels.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "shared/RegistryNames.h"
#include "webext/status/ModelLists.h"

namespace quillon::webext {

namespace {

constexpr char kStatusVariables[] = "Status Variables";
constexpr char kWebQvInstalled[] = "WebQvInstalled";
constexpr char kWebQvSupport[] = "WebQvSupport";

// Closes its key on destruction, so early returns leak nothing; it is not copyable, as two owners
// would close one handle twice. Open does not close an earlier handle, so use each object for one
// key.
class Key {
public:
    Key() = default;
    ~Key() {
        if (m_key)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    bool Open(HKEY parent, const std::string& path) {
        return RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &m_key) == ERROR_SUCCESS;
    }
    HKEY Handle() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// The printer's spooler key. A name from the URL that cannot be a printer name (one key
// component) never opens a key, so that it cannot reach other keys of the registry.
bool OpenPrinterKey(Key& key, LPCSTR printerName) {
    if (!printerName || !spooler::IsValidPrinterName(printerName))
        return false;
    return key.Open(HKEY_LOCAL_MACHINE,
                    std::string(names::kSpoolerPrintersKey) + "\\" + printerName);
}

// The model key's name is the driver name without a leading "Qor ".
bool OpenModelKey(Key& key, LPCSTR driverName) {
    if (!driverName)
        return false;
    // "Qor Scribeline 726V" opens "Scribeline 726V"; a name without the prefix is used whole.
    std::size_t prefix = std::strlen(names::kModelPrefix);
    LPCSTR model = std::strncmp(driverName, names::kModelPrefix, prefix) == 0 ? driverName + prefix
                                                                              : driverName;
    return key.Open(HKEY_LOCAL_MACHINE, std::string(names::kPrinterModelsKey) + "\\" + model);
}

// A REG_SZ value that fits kModelValueSize bytes with its terminator.
bool ReadString(HKEY key, LPCSTR valueName, LPSTR output) {
    // One byte longer than the largest read, so that text[size] is in range even when the value
    // fills all 256 bytes: registry strings need not be terminated. 255 characters and a
    // terminator fit; 256 characters without one are read but refused by the length test.
    char text[kModelValueSize + 1] = {};
    DWORD type = 0;
    DWORD size = kModelValueSize;
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    text[size] = '\0';
    std::size_t length = std::strlen(text);
    if (length + 1 > kModelValueSize)
        return false;
    std::memcpy(output, text, length + 1);
    return true;
}

// On failure value may hold data of another type, so callers use it only after true.
bool ReadDword(HKEY key, LPCSTR valueName, DWORD& value) {
    DWORD type = 0;
    DWORD size = sizeof value;
    return RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                            &size) == ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof value;
}

bool ReadPrinterDriver(LPCSTR printerName, LPSTR driver) {
    Key printer;
    return OpenPrinterKey(printer, printerName) &&
           ReadString(printer.Handle(), names::kPrinterDriver, driver);
}

LPCSTR ModelValueName(int selector) {
    switch (selector) {
    case kWebLookoutValue:
        return names::kWebLookout;
    case kWebHelmValue:
        return names::kWebHelm;
    case kWvSpecValue:
        return "WVSPEC";
    case kLookoutMainValue:
        return "LOOKOUTMAIN";
    case kHelmRootValue:
        return "HELMROOT";
    default:
        return nullptr;
    }
}

template <std::size_t N> BOOL DriverIsListed(LPCSTR printerName, const char* const (&models)[N]) {
    char driver[kNameSize];
    if (!GetDriverName(printerName, driver, sizeof driver))
        return FALSE;
    for (const char* model : models) {
        if (std::strcmp(driver, model) == 0)
            return TRUE;
    }
    return FALSE;
}

} // namespace

BOOL HasStatusVariables(LPCSTR driverName) {
    Key model;
    if (!OpenModelKey(model, driverName))
        return FALSE;
    // Only the existence of the subkey counts; nothing in it is read.
    Key variables;
    return variables.Open(model.Handle(), kStatusVariables);
}

BOOL IsWebQvEnabled(LPCSTR driverName) {
    Key model;
    if (!OpenModelKey(model, driverName))
        return FALSE;
    // WebQvInstalled decides when it can be read, and only 1 enables. Otherwise WebQvSupport
    // merely has to be there: a value of 0 enables too.
    DWORD value = 0;
    if (ReadDword(model.Handle(), kWebQvInstalled, value))
        return value == 1;
    return ReadDword(model.Handle(), kWebQvSupport, value);
}

BOOL IsIconEnabled(LPCSTR printerName, int kind) {
    Key printer;
    // While no real printer is chosen ("noselect!!", "noprinter!!") both icons show.
    if (!OpenPrinterKey(printer, printerName))
        return TRUE;
    char driver[kModelValueSize];
    if (!ReadString(printer.Handle(), names::kPrinterDriver, driver))
        return FALSE;
    Key model;
    if (!OpenModelKey(model, driver))
        return FALSE;
    DWORD support = 0;
    bool present = ReadDword(model.Handle(), kWebQvSupport, support);
    // For "Qor Scribeline 726V" without WebQvSupport the status icon shows and the set-up icon
    // does not, as the model is built in; with the value 1 both show, the second because the model
    // is known.
    switch (kind) {
    case kStatusIcon:
        return present ? (support & 0x1) != 0 : IsKnownModel(printerName);
    case kSetupIcon:
        // Every known model offers its set-up pages, whatever bit 1 says.
        if (present)
            return (support & 0x2) != 0 || IsKnownModel(printerName);
        return IsBuiltInModel(printerName) ? FALSE : IsKnownModel(printerName);
    default:
        return FALSE;
    }
}

BOOL ReadModelValue(LPCSTR printerName, LPSTR output, int selector) {
    LPCSTR valueName = ModelValueName(selector);
    char driver[kModelValueSize];
    // An unknown selector is refused here, since a null name would make the registry read the
    // key's default value. output is written only on success.
    if (!valueName || !ReadPrinterDriver(printerName, driver))
        return FALSE;
    Key model;
    return OpenModelKey(model, driver) && ReadString(model.Handle(), valueName, output);
}

BOOL GetDriverName(LPCSTR printerName, LPSTR output, std::size_t outputSize) {
    if (!printerName)
        return FALSE;
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<LPSTR>(printerName), &printer, nullptr))
        return FALSE;
    BOOL found = FALSE;
    DWORD needed = 0;
    // Asks only for the size: with no buffer the call fails but sets needed. The name later points
    // into block, so it is copied out before block goes.
    GetPrinterDriverA(printer, nullptr, 1, nullptr, 0, &needed);
    if (needed > 0) {
        std::vector<BYTE> block(needed, 0);
        if (GetPrinterDriverA(printer, nullptr, 1, block.data(), needed, &needed)) {
            const auto* info = reinterpret_cast<const DRIVER_INFO_1A*>(block.data());
            std::size_t length = info->pName ? std::strlen(info->pName) : 0;
            // The terminator counts: with outputSize 260 a name of 259 bytes fits, and a longer
            // one gives FALSE and is never cut short.
            if (info->pName && length + 1 <= outputSize) {
                std::memcpy(output, info->pName, length + 1);
                found = TRUE;
            }
        }
    }
    ClosePrinter(printer);
    return found;
}

BOOL IsBuiltInModel(LPCSTR printerName) {
    return DriverIsListed(printerName, kBuiltInModels);
}

BOOL IsKnownModel(LPCSTR printerName) {
    return DriverIsListed(printerName, kKnownModels);
}

} // namespace quillon::webext
