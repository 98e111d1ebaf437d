#pragma once
// Printer model keys, shared by the model commands and the demo.

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Types.h"

namespace quillon::admin {

struct ModelSpec {
    std::string name; // Shift-JIS; the driver is "Qor " + name
    std::string vspool;
    std::vector<std::pair<std::string, std::string>> strings;
    std::vector<std::pair<std::string, DWORD>> dwords;
    bool statusVariables = true;
};

// A checked model name in Shift-JIS; InputError when it cannot be one.
std::string ModelName(const std::string& utf8);
// Writes the key in one transaction; InputError when the model exists.
void InstallModel(const ModelSpec& spec);
bool ModelExists(const std::string& name);

} // namespace quillon::admin
