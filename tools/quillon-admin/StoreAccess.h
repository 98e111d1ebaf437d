#pragma once
// The status store as the set-up commands use it: opened (and made when missing) on demand,
// failures as StoreError.

#include <string>

#include "platform/statmon/StatusStore.h"

namespace quillon::admin {

// The store, made when missing.
statmon::StatusStore& Store();
// The store when the machine root has one, else null; nothing is made.
statmon::StatusStore* ExistingStore();
void CheckStore(DWORD result, const std::string& what);
// A printer the store knows, in Shift-JIS; InputError otherwise.
std::string KnownPrinter(const std::string& utf8);
// Tells watching windows that the installed printers changed, where the window layer can.
void AnnouncePrinterChange();

} // namespace quillon::admin
