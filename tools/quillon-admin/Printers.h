#pragma once
// Installing a printer, shared by the printer commands and the demo.

#include <string>

namespace quillon::admin {

struct PrinterSpec { // all Shift-JIS
    std::string name;
    std::string driver;
    std::string port;
    std::string processor;
    std::string location;
};

// Adds the spooler's printer and its status store, or nothing.
void InstallPrinter(const PrinterSpec& spec);

} // namespace quillon::admin
