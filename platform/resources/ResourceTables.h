#pragma once
// Look-ups in the registered tables, shared by the resource and version functions.

#include "platform/resources/ResourceTable.h"

namespace quillon::res {

const ResourceEntry* FindEntry(HMODULE module, WORD type, LPCSTR name);
const ResourceEntry* FirstEntryOfType(HMODULE module, WORD type);
bool HasEntryOfType(HMODULE module, WORD type);
bool OwnsEntry(HMODULE module, const ResourceEntry* entry);

} // namespace quillon::res
