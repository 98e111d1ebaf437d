/*
 * Gives the commands their way into the status store and turns its result codes into exceptions.
 * Store creates a missing store, ExistingStore does not, and each keeps its own static object that
 * it opens again on every call. KnownPrinter builds on ExistingStore, so looking a printer up
 * never creates a store.
 */
#include "tools/quillon-admin/StoreAccess.h"

#include <unistd.h>

#include "platform/ui/user/User.h"
#include "tools/quillon-admin/Admin.h"

namespace quillon::admin {

statmon::StatusStore& Store() {
    static statmon::StatusStore store;
    CheckStore(statmon::StatusStore::Open(&store, true), "opening the status store");
    return store;
}

statmon::StatusStore* ExistingStore() {
    static statmon::StatusStore store;
    DWORD result = statmon::StatusStore::Open(&store, false);
    // Failing to open is "no store" only when the file cannot be found either. A file that is
    // there but will not open is an error.
    if (result == ERROR_CANTOPEN && access(statmon::StorePath().c_str(), F_OK) != 0)
        return nullptr;
    CheckStore(result, "opening the status store");
    return &store;
}

void CheckStore(DWORD result, const std::string& what) {
    // Tested first, since a busy store would otherwise be reported as a bare number.
    if (result == statmon::kErrorBusy)
        throw StoreError(what + " failed: the status store is locked by another program");
    if (result != 0)
        throw StoreError(what + " failed (error " + std::to_string(result) + ")");
}

std::string KnownPrinter(const std::string& utf8) {
    std::string name = ToCp932(utf8, statmon::kMaxPrinterName, "the printer name");
    statmon::StatusStore* store = ExistingStore();
    bool exists = false;
    if (store != nullptr)
        CheckStore(store->PrinterExists(name, &exists), "reading the status store");
    // A missing store and an unknown name give the same InputError, so callers may count on a
    // store once this returns.
    if (!exists)
        throw InputError("no printer '" + utf8 + "' in the status store");
    return name;
}

void AnnouncePrinterChange() {
    quillon::ui::BroadcastSettingChange("devices");
}

} // namespace quillon::admin
