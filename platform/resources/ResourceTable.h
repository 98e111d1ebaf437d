#pragma once
// What the resource compiler's generated source links into a module: its entries, registered
// under the module's handle while the module is loaded.

#include <cstddef>

#include "platform/base/Types.h"

namespace quillon::res {

struct ResourceEntry {
    WORD type;        // RT_ number
    WORD id;          // resource number; 0 when named
    const char* name; // upper-case name, or nullptr when numbered
    const BYTE* data;
    DWORD size;
};

class ModuleResources {
public:
    ModuleResources(HMODULE module, const ResourceEntry* entries, std::size_t count);
    ~ModuleResources();
    ModuleResources(const ModuleResources&) = delete;
    ModuleResources& operator=(const ModuleResources&) = delete;

private:
    HMODULE m_module;
    const ResourceEntry* m_entries;
};

} // namespace quillon::res
