#pragma once
// What the installer and statmon would hold for the pages of a test: printers in the spooler,
// printer model keys, and status items.

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Types.h"
#include "platform/statmon/ItemValues.h"

namespace quillon::webext::testing {

// A printer model key under Software\Qor\Quillon\Printers.
struct ModelKey {
    std::string name; // the key's name: the driver name without "Qor "
    std::vector<std::pair<std::string, std::string>> strings;
    std::vector<std::pair<std::string, DWORD>> dwords;
    bool statusVariables = true;
};

void InstallModel(const ModelKey& model);

// A local printer in the spooler.
void InstallPrinter(const std::string& name, const std::string& driver,
                    const std::string& port = "LPT1:", const std::string& location = "");

// One item of a printer statmon knows (see ExtensionFixture::AddPrinter).
void WriteStatusItem(const std::string& printer, const char* item, const std::string& value);

template <class Entry>
void WriteStatusList(const std::string& printer, const char* item,
                     const std::vector<Entry>& entries) {
    WriteStatusItem(printer, item, statmon::EncodeList(entries));
}

} // namespace quillon::webext::testing
