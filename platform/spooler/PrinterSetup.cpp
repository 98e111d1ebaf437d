/*
 * Adds, removes and renames printers in the registry and sets the user's default printer. Printers
 * are keys below kPrintersKey for the machine, while the default is a "name,driver,port" text
 * below kWindowsKey for the user, so removing or renaming the default printer has to change both.
 * Each operation checks its names first and then runs in Transact, whose body returns a registry
 * code and may also set a more exact Result. A code other than success rolls the whole change
 * back.
 */
#include <functional>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTree.h"
#include "platform/spooler/PrinterStore.h"
#include "platform/spooler/Spooler.h"
#include "platform/text/Text.h"

namespace quillon::spooler {

namespace {

// Names are also kept in the "name,driver,port" entry, where a comma would end the name.
bool IsSetupName(const std::string& name) {
    return IsValidPrinterName(name) && name.find(',') == std::string::npos;
}

// The size passed includes the terminator, as REG_SZ data should.
LONG SetString(HKEY key, const char* name, const std::string& text) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

// The name part of a default entry: up to the first comma.
std::string EntryName(const std::string& entry) {
    // Without a comma, find gives npos and the whole entry is the name.
    return entry.substr(0, entry.find(','));
}

// Names match without regard to case. With no default entry the answer is false.
bool NamesDefault(const std::string& name) {
    auto entry = ReadDeviceEntry();
    return entry && lstrcmpiA(EntryName(*entry).c_str(), name.c_str()) == 0;
}

LONG WriteDeviceEntry(const std::string& entry) {
    HKEY key = nullptr;
    // Creates the key if it does not exist yet, so a first default can be stored;
    // DeleteDeviceEntry only opens it.
    LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, kWindowsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = SetString(key, kDeviceValue, entry);
    RegCloseKey(key);
    return rc;
}

LONG DeleteDeviceEntry() {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, kWindowsKey, 0, KEY_WRITE, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegDeleteValueA(key, kDeviceValue);
    RegCloseKey(key);
    return rc;
}

// Runs a change as one transaction; the body sets the result for outcomes that are not store
// failures and returns a non-success code to roll back.
Result Transact(const std::function<LONG(Result*)>& body) {
    Result result = Result::Ok;
    LONG rc = registry::RunInTransaction([&] { return body(&result); });
    // A result set by the body wins over the code, which then served only to roll back. A failure
    // that the body did not classify becomes StoreFailed.
    if (result != Result::Ok)
        return result;
    return rc == ERROR_SUCCESS ? Result::Ok : Result::StoreFailed;
}

// Looks a printer up inside a transaction, sorting the outcome into a result.
LONG Find(const std::string& name, Printer* printer, Result* result) {
    LONG rc = ReadPrinter(name, printer);
    // This one code means that the printer is not installed. Others leave the result at Ok, and
    // Transact turns them into StoreFailed.
    if (rc == static_cast<LONG>(ERROR_INVALID_PRINTER_NAME))
        *result = Result::NotFound;
    return rc;
}

// Looks an installed printer up inside a transaction and hands change the printers' key and the
// printer's installed name, with whether it is the user's default printer.
LONG ChangeInstalled(const std::string& name, Result* result,
                     const std::function<LONG(HKEY, const std::string&, bool)>& change) {
    Printer printer;
    LONG rc = Find(name, &printer, result);
    if (rc != ERROR_SUCCESS)
        return rc;
    // Uses the name as read from the store, not the caller's spelling.
    bool isDefault = NamesDefault(printer.name);
    HKEY printers = nullptr;
    // Opens the parent of the printers' keys, because both removing and renaming act on a subkey
    // by name.
    rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPrintersKey, 0, KEY_ALL_ACCESS, &printers);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = change(printers, printer.name, isDefault);
    RegCloseKey(printers);
    return rc;
}

// Any code other than success would do: where it is returned, the result is set too, and that is
// what the caller sees.
constexpr LONG kRollBack = ERROR_ALREADY_EXISTS;

} // namespace

const char* ResultText(Result result) {
    switch (result) {
    case Result::Ok:
        return "done";
    case Result::InvalidName:
        return "not a valid printer name";
    case Result::AlreadyExists:
        return "a printer of that name is already installed";
    case Result::NotFound:
        return "no printer of that name is installed";
    case Result::StoreFailed:
        return "the registry could not be read or written";
    }
    // Reached only for a value outside the enumeration.
    return "unknown result";
}

Result AddPrinter(const std::string& name, const std::string& driver, const std::string& port,
                  const std::string& printProcessor, const std::string& location,
                  DWORD attributes) {
    if (!IsSetupName(name))
        return Result::InvalidName;
    return Transact([&](Result* result) -> LONG {
        HKEY key = nullptr;
        DWORD disposition = 0;
        // The printer's name is itself the key name below kPrintersKey.
        std::string path = std::string(kPrintersKey) + "\\" + name;
        LONG rc =
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition);
        if (rc == static_cast<LONG>(ERROR_INVALID_PARAMETER))
            *result = Result::InvalidName; // longer than a key name may be
        if (rc != ERROR_SUCCESS)
            return rc;
        // Creating a key also opens one that exists, and the disposition tells which happened.
        // This makes the test for a duplicate and the creation a single step, and the existing
        // printer's values are not touched.
        if (disposition != REG_CREATED_NEW_KEY) {
            RegCloseKey(key);
            *result = Result::AlreadyExists;
            return kRollBack;
        }
        // The chain stops at the first failed write, with its code in rc. The key is closed either
        // way, and the code then rolls back the new key with whatever values it already has.
        if ((rc = SetString(key, "Printer Driver", driver)) == ERROR_SUCCESS &&
            (rc = SetString(key, "Port", port)) == ERROR_SUCCESS &&
            (rc = SetString(key, "Print Processor", printProcessor)) == ERROR_SUCCESS &&
            (rc = SetString(key, "Location", location)) == ERROR_SUCCESS)
            rc = RegSetValueExA(key, "Attributes", 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&attributes), sizeof attributes);
        RegCloseKey(key);
        return rc;
    });
}

Result RemovePrinter(const std::string& name) {
    // The comma rule applies to new names only, so an installed printer whose name has a comma can
    // still be removed or renamed.
    if (!IsValidPrinterName(name))
        return Result::InvalidName;
    return Transact([&](Result* result) -> LONG {
        return ChangeInstalled(name, result,
                               [&](HKEY printers, const std::string& installed, bool isDefault) {
                                   LONG rc = registry::DeleteKeyTree(printers, installed.c_str());
                                   // If the user's default was this printer, its entry goes too,
                                   // or it would name a printer that is gone. A failure here also
                                   // undoes the removal of the key.
                                   if (rc == ERROR_SUCCESS && isDefault)
                                       rc = DeleteDeviceEntry();
                                   return rc;
                               });
    });
}

Result RenamePrinter(const std::string& oldName, const std::string& newName) {
    if (!IsValidPrinterName(oldName) || !IsSetupName(newName))
        return Result::InvalidName;
    return Transact([&](Result* result) -> LONG {
        return ChangeInstalled(
            oldName, result, [&](HKEY printers, const std::string& installed, bool isDefault) {
                LONG rc = registry::RenameSubKey(printers, installed.c_str(), newName.c_str());
                // The rename's own codes for a bad and a taken name become results; the code is
                // still returned, so the transaction rolls back.
                if (rc == static_cast<LONG>(ERROR_INVALID_PARAMETER))
                    *result = Result::InvalidName;
                if (rc == static_cast<LONG>(ERROR_ALREADY_EXISTS))
                    *result = Result::AlreadyExists;
                if (rc == ERROR_SUCCESS && isDefault) {
                    // Only the name part is replaced. For "Old,drv,LPT1:" renamed to "New", the
                    // name takes 3 characters, the rest is ",drv,LPT1:", and the entry becomes
                    // "New,drv,LPT1:".
                    std::string entry = ReadDeviceEntry().value_or(std::string());
                    rc = WriteDeviceEntry(newName + entry.substr(EntryName(entry).size()));
                }
                return rc;
            });
    });
}

Result SetDefaultPrinter(const std::string& name) {
    if (!IsValidPrinterName(name))
        return Result::InvalidName;
    return Transact([&](Result* result) -> LONG {
        Printer printer;
        LONG rc = Find(name, &printer, result);
        if (rc != ERROR_SUCCESS)
            return rc;
        // Built from the stored record, so the entry has the installed spelling of the name even
        // if the caller used another case, with the driver and port read in the same transaction.
        return WriteDeviceEntry(printer.name + "," + printer.driver + "," + printer.port);
    });
}

} // namespace quillon::spooler
