#pragma once
// Installed printers as the registry keeps them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace quillon::spooler {

inline constexpr const char* kPrintersKey = "System\\CurrentControlSet\\control\\Print\\Printers";
inline constexpr const char* kWindowsKey =
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
inline constexpr const char* kDeviceValue = "Device";

struct Printer {
    std::string name; // as installed
    std::string driver;
    std::string port;
    std::string printProcessor;
    std::string location;
    DWORD attributes = 0;
};

// Every installed printer with a valid name, in installation order, all as of the registry's
// newest committed state; ERROR_SUCCESS also when there are none. The list is shared, and read
// again only when the registry has changed since, whichever process changed it.
LONG ReadPrinters(std::shared_ptr<const std::vector<Printer>>* printers);

// One printer by name (without case); ERROR_INVALID_PRINTER_NAME for a malformed name or one
// that is not installed, another code when the store fails.
LONG ReadPrinter(const std::string& name, Printer* printer);

// The current user's default-printer entry as stored, bounded; nullopt when there is none.
std::optional<std::string> ReadDeviceEntry();

} // namespace quillon::spooler
