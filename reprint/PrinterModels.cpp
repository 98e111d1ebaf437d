// The printer models the installer registered, the spooler's list of installed printers and the
// capability lookup.

#include <new>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "reprint/PrinterEnumeration.h"
#include "reprint/PrinterList.h"
#include "shared/RegistryNames.h"

namespace {

constexpr DWORD kModelNameBufferSize = 1024;

// Reads a value whole, of whatever type: first its size, then its data.
bool ReadWholeValue(HKEY key, const char* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    // An empty value still gets one byte, so the second call has a real buffer address and is not
    // another size query.
    std::vector<BYTE> data(size > 0 ? size : 1);
    return RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
}

// The type is not checked. Fewer than four bytes leave the rest zero, more make the query fail,
// and on failure the caller's value is untouched, so its default stands.
bool ReadFourBytes(HKEY key, const char* name, DWORD* value) {
    DWORD type = 0;
    DWORD read = 0;
    DWORD size = sizeof read;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) !=
        ERROR_SUCCESS)
        return false;
    *value = read;
    return true;
}

} // namespace

// A models key that cannot be opened is not an error: the map stays empty and the result is TRUE.
// FALSE is left for memory and collection failures.
BOOL CPrinterList::LoadPrinterModels() {
    ClearPrinterModels();
    HKEY root = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, quillon::names::kPrinterModelsKey, 0, KEY_READ, &root) !=
        ERROR_SUCCESS)
        return TRUE;

    std::vector<CString> subkeys;
    BOOL result = TRUE;
    try {
        for (DWORD index = 0;; ++index) {
            char name[kModelNameBufferSize] = {};
            // Reset on each pass, because the call replaces it with the length of the name it
            // read.
            DWORD nameSize = sizeof name;
            LONG status =
                RegEnumKeyExA(root, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
            if (status == static_cast<LONG>(ERROR_NO_MORE_ITEMS))
                break;
            // A name too long for the buffer is skipped; any other error would repeat at every
            // later index, so it ends the scan.
            if (status == static_cast<LONG>(ERROR_MORE_DATA))
                continue;
            if (status != ERROR_SUCCESS)
                break;
            subkeys.emplace_back(name);
        }

        for (const CString& subkey : subkeys) {
            PrinterCaps caps{kModelKnown, 1, 0, 0, 0};
            CString modelName = CString(quillon::names::kModelPrefix) + subkey;
            HKEY key = nullptr;
            if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
                break;
            // The data itself is not used; a subkey where this value cannot be read is skipped as
            // no model.
            if (!ReadWholeValue(key, quillon::names::kVspool)) {
                RegCloseKey(key);
                continue;
            }
            // The first assignment replaces the flags and the second adds to them, so the order
            // matters: both values give 0x7, the second alone gives 0x5.
            if (ReadFourBytes(key, quillon::names::kVaultSupport, &caps.standardValue))
                caps.modelFlags = kModelKnown | kModelHasVaultSupport;
            if (ReadFourBytes(key, quillon::names::kVaultSupportCJ, &caps.jobCombineValue))
                caps.modelFlags |= kModelHasVaultSupportCJ;
            CPrinterModel* model = new CPrinterModel(caps, modelName);
            try {
                m_models.SetAt(modelName, model);
            } catch (...) {
                delete model;
                // The handlers outside do not know this key, so it is closed here before the
                // exception goes on.
                RegCloseKey(key);
                throw;
            }
            RegCloseKey(key);
        }
    } catch (CException* error) {
        error->Delete();
        result = FALSE;
    } catch (const std::bad_alloc&) {
        result = FALSE;
    }
    RegCloseKey(root);
    return result;
}

// Success with a count of zero means no printers; failure also leaves the count at zero, so the
// return value tells them apart.
BOOL CPrinterList::EnumLocalPrinters(CStringArray* names, int* count) {
    if (count != nullptr)
        *count = 0;
    if (names == nullptr || count == nullptr)
        return FALSE;
    DWORD flags = 0;
    DWORD level = 0;
    // Windows 9x is read at level 5 for local printers; NT uses level 4 and adds the network
    // connections.
    if (m_version.IsWin9x()) {
        flags = PRINTER_ENUM_LOCAL;
        level = 5;
    } else if (m_version.IsNT351OrLater()) {
        flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
        level = 4;
    } else {
        return FALSE;
    }

    std::vector<BYTE> buffer;
    DWORD returned = 0;
    if (!EnumerateInstalledPrinters(flags, level, buffer, returned))
        return FALSE;
    if (buffer.empty())
        return TRUE;
    if (returned == 0)
        return FALSE;

    try {
        for (DWORD i = 0; i < returned; ++i) {
            // The cast comes before the index because the two record types differ in size.
            LPCSTR name =
                level == 5
                    ? reinterpret_cast<const PRINTER_INFO_5A*>(buffer.data())[i].pPrinterName
                    : reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data())[i].pPrinterName;
            // Resizing to one on the first pass drops what the array held before; a null name is
            // stored as empty text so that indexes match the count.
            names->SetSize(static_cast<int>(i) + 1);
            names->SetAt(static_cast<int>(i), name != nullptr ? name : "");
        }
    } catch (CException* error) {
        error->Delete();
        *count = 0;
        return FALSE;
    }
    *count = static_cast<int>(returned);
    return TRUE;
}

// Sets three fields and leaves the rest of the structure alone.
BOOL CPrinterList::SetDefaultPrinterCaps(PrinterCaps* caps) {
    if (caps == nullptr)
        return FALSE;
    caps->modelFlags = 1;
    caps->standardValue = 1;
    caps->jobCombineValue = 1;
    return TRUE;
}

void CPrinterList::GetPrinterCaps(LPCSTR name, PrinterCaps* caps) {
    if (caps == nullptr)
        return;
    // Defaults go in first, so an unknown printer, a null name or an empty list still gives usable
    // values.
    SetDefaultPrinterCaps(caps);
    if (m_printers.IsEmpty() || name == nullptr)
        return;
    if (const CReprintPrinter* printer = m_printers.Lookup(name))
        *caps = printer->GetCaps();
}
