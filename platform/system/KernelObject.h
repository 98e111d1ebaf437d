#pragma once
// The objects behind HANDLE values of this area: one table per process, so that CloseHandle and
// the waits can tell a live handle from a stale or foreign one instead of following it.

#include <memory>

#include "platform/base/Types.h"

namespace quillon::system {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED (with the last error set).
    virtual DWORD Wait(DWORD milliseconds);
};

HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
// False when the handle is not in the table.
bool RemoveHandle(HANDLE handle);

} // namespace quillon::system
