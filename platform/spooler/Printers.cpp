#include <functional>

#include "platform/registry/Registry.h"
#include "platform/spooler/PrinterStore.h"
#include "platform/spooler/Spooler.h"
#include "platform/text/Text.h"

namespace quillon::spooler {

namespace {

class Key {
public:
    ~Key() {
        if (m_key)
            RegCloseKey(m_key);
    }
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// A string value, or empty when it is missing or not a string; the copy is bounded by the
// stored size, whether or not the writer stored a terminator.
std::string ReadString(HKEY key, const char* name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    std::string data(size, '\0');
    if (size && RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                 &size) != ERROR_SUCCESS)
        return {};
    data.resize(size);
    size_t end = data.find('\0');
    if (end != std::string::npos)
        data.resize(end);
    return data;
}

DWORD ReadDword(HKEY key, const char* name) {
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return 0;
    return value;
}

void ReadValues(HKEY key, Printer* printer) {
    printer->driver = ReadString(key, "Printer Driver");
    printer->port = ReadString(key, "Port");
    printer->printProcessor = ReadString(key, "Print Processor");
    printer->location = ReadString(key, "Location");
    printer->attributes = ReadDword(key, "Attributes");
}

// Walks the printers' keys in installation order: wanted picks the names to read, and take gets
// each printer read, returning false to stop. A key removed meanwhile is passed over.
// ERROR_FILE_NOT_FOUND when no printer has ever been installed.
LONG WalkPrinters(const std::function<bool(const std::string&)>& wanted,
                  const std::function<bool(Printer&&)>& take) {
    Key root;
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPrintersKey, 0, KEY_READ, root.Out());
    if (rc != ERROR_SUCCESS)
        return rc;
    for (DWORD index = 0;; ++index) {
        char name[QUILLON_MAX_PRINTER_NAME + 1];
        DWORD size = sizeof name;
        rc = RegEnumKeyExA(root.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == static_cast<LONG>(ERROR_NO_MORE_ITEMS))
            return ERROR_SUCCESS;
        if (rc == static_cast<LONG>(ERROR_MORE_DATA))
            continue; // too long to be a printer's name
        if (rc != ERROR_SUCCESS)
            return rc;
        Printer printer;
        printer.name.assign(name, size);
        if (!wanted(printer.name))
            continue;
        Key key;
        rc = RegOpenKeyExA(root.Get(), name, 0, KEY_READ, key.Out());
        if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND))
            continue;
        if (rc != ERROR_SUCCESS)
            return rc;
        ReadValues(key.Get(), &printer);
        if (!take(std::move(printer)))
            return ERROR_SUCCESS;
    }
}

} // namespace

bool IsValidPrinterName(const std::string& name) {
    if (name.empty() || name.size() > QUILLON_MAX_PRINTER_NAME)
        return false;
    // A trail byte may equal '\' or '/'; only characters of their own count.
    for (size_t i = 0; i < name.size(); ++i) {
        BYTE c = static_cast<BYTE>(name[i]);
        if (c == '\0')
            return false;
        if (IsDBCSLeadByte(c) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/')
            return false;
    }
    return true;
}

LONG ReadPrinters(std::vector<Printer>* printers) {
    printers->clear();
    LONG rc = WalkPrinters(IsValidPrinterName, [&](Printer&& printer) {
        printers->push_back(std::move(printer));
        return true;
    });
    return rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND) ? ERROR_SUCCESS : rc;
}

LONG ReadPrinter(const std::string& name, Printer* printer) {
    if (!IsValidPrinterName(name))
        return ERROR_INVALID_PRINTER_NAME;
    // The installed spelling comes from the enumeration, so look the name up there.
    bool found = false;
    LONG rc = WalkPrinters(
        [&](const std::string& installed) {
            return lstrcmpiA(installed.c_str(), name.c_str()) == 0;
        },
        [&](Printer&& match) {
            *printer = std::move(match);
            found = true;
            return false;
        });
    if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND))
        return ERROR_INVALID_PRINTER_NAME;
    if (rc != ERROR_SUCCESS)
        return rc;
    return found ? ERROR_SUCCESS : static_cast<LONG>(ERROR_INVALID_PRINTER_NAME);
}

std::optional<std::string> ReadDeviceEntry() {
    Key key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kWindowsKey, 0, KEY_READ, key.Out()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key.Get(), kDeviceValue, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    std::string entry = ReadString(key.Get(), kDeviceValue);
    if (entry.empty())
        return std::nullopt;
    return entry;
}

} // namespace quillon::spooler
