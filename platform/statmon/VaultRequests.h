#pragma once
// The spool-saving service's side of a "VaultRequest": the request is checked (its shape and the
// caller's right to the document) and, when accepted, acted on and logged in one transaction.

#include <string>
#include <string_view>

#include "platform/base/Types.h"
#include "platform/statmon/StatusStore.h"

namespace quillon::statmon {

struct RequestCaller {
    std::string printer;
    std::string osUser;      // whose right is checked
    std::string sessionUser; // the name the session was opened with, for the log
};

// 0 when accepted. ERROR_INVALID_DATA for a malformed request, ERROR_FILE_NOT_FOUND for a
// document the printer does not hold or does not list, ERROR_ACCESS_DENIED when the caller's
// UserAuthority does not show it to them; a refused request changes nothing.
DWORD HandleVaultRequest(StatusStore& store, const RequestCaller& caller, const BYTE* data,
                         DWORD size);

// Owner names compare without regard to the case of ASCII letters; double-byte characters
// compare whole.
bool SameUser(std::string_view a, std::string_view b);

} // namespace quillon::statmon
