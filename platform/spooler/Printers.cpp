#include <memory>
#include <mutex>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTree.h"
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
// stored size, whether or not the writer stored a terminator. Most values fit the first buffer,
// so one query usually does.
std::string ReadString(HKEY key, const char* name) {
    char small[128];
    DWORD type = 0, size = sizeof small;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(small), &size);
    std::string data;
    if (rc == ERROR_SUCCESS) {
        data.assign(small, size);
    } else {
        // Larger than the first buffer; it may grow again before it is read.
        for (int attempt = 0; rc == static_cast<LONG>(ERROR_MORE_DATA) && attempt < 4; ++attempt) {
            data.assign(size, '\0');
            rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                  &size);
        }
        if (rc != ERROR_SUCCESS)
            return {};
        data.resize(size);
    }
    if (type != REG_SZ)
        return {};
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

namespace {

LONG ReadEveryPrinter(std::vector<Printer>* printers) {
    printers->clear();
    Key root;
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPrintersKey, 0, KEY_READ, root.Out());
    if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND))
        return ERROR_SUCCESS; // no printer has ever been installed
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
        if (!IsValidPrinterName(printer.name))
            continue;
        Key key;
        rc = RegOpenKeyExA(root.Get(), name, 0, KEY_READ, key.Out());
        if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND))
            continue; // removed meanwhile
        if (rc != ERROR_SUCCESS)
            return rc;
        ReadValues(key.Get(), &printer);
        printers->push_back(std::move(printer));
    }
}

// The list as last read, shared by every thread of the process, with the version of the registry
// it was read at; replaced, never changed, so a caller may hold it as long as it likes.
struct Snapshot {
    std::optional<registry::Version> version;
    std::shared_ptr<const std::vector<Printer>> printers;
};

std::mutex g_snapshotMutex;
Snapshot g_snapshot;

} // namespace

LONG ReadPrinters(std::shared_ptr<const std::vector<Printer>>* printers) {
    std::optional<registry::Version> now = registry::CurrentVersion();
    if (now) {
        std::lock_guard lock(g_snapshotMutex);
        if (g_snapshot.printers && g_snapshot.version == now) {
            *printers = g_snapshot.printers;
            return ERROR_SUCCESS;
        }
    }
    auto read = std::make_shared<std::vector<Printer>>();
    std::optional<registry::Version> readAt;
    LONG rc = registry::ReadAtOneVersion([&] { return ReadEveryPrinter(read.get()); }, &readAt);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (readAt) {
        std::lock_guard lock(g_snapshotMutex);
        // Of two threads that read at once, the later version stays.
        if (!g_snapshot.version || g_snapshot.version->instance != readAt->instance ||
            g_snapshot.version->changes < readAt->changes)
            g_snapshot = Snapshot{readAt, read};
    }
    *printers = std::move(read);
    return ERROR_SUCCESS;
}

LONG ReadPrinter(const std::string& name, Printer* printer) {
    if (!IsValidPrinterName(name))
        return ERROR_INVALID_PRINTER_NAME;
    // Key names compare without case as printer names do, so the printer's key opens by the
    // name given, and the installed spelling is the key's own.
    const std::string path = std::string(kPrintersKey) + "\\" + name;
    Key key;
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.Out());
    // A name of more characters than a key name may have was never installed either.
    if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND) ||
        rc == static_cast<LONG>(ERROR_INVALID_PARAMETER))
        return ERROR_INVALID_PRINTER_NAME;
    if (rc != ERROR_SUCCESS)
        return rc;
    Printer found;
    rc = registry::QueryKeyName(key.Get(), &found.name);
    if (rc == static_cast<LONG>(ERROR_KEY_DELETED))
        return ERROR_INVALID_PRINTER_NAME; // removed meanwhile
    if (rc != ERROR_SUCCESS)
        return rc;
    ReadValues(key.Get(), &found);
    *printer = std::move(found);
    return ERROR_SUCCESS;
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
