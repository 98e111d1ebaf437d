/*
 * The process-wide table that maps HANDLE values to shared objects, with the close and wait calls
 * that work on handles of different kinds. A handle owns one reference to its object, and a lookup
 * hands out another, so an object in use outlives the closing of its handle. The table's lock
 * covers lookups and changes, not waits or destructors.
 */
#include "platform/system/KernelObject.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/LastError.h"
#include "platform/system/System.h"

namespace quillon::system {
namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<ULONG_PTR, std::shared_ptr<KernelObject>> objects;
    // Multiples of 4 from 0x1000: never NULL, never INVALID_HANDLE_VALUE, never reused.
    ULONG_PTR next = 0x1000;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable; // outlives handles closed during exit
    return *table;
}

} // namespace

// The default for objects that cannot be waited on; waitable kinds override it.
DWORD KernelObject::Wait(DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

// The first handle is 0x1000, the next 0x1004; two handles may share one object.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    ULONG_PTR value = table.next;
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<ULONG_PTR>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle) {
    // Declared outside the locked block so that the last reference is dropped after the lock is
    // released; a destructor may close files or take other locks.
    std::shared_ptr<KernelObject> object;
    HandleTable& table = Table();
    {
        std::lock_guard guard(table.lock);
        auto it = table.objects.find(reinterpret_cast<ULONG_PTR>(handle));
        if (it == table.objects.end()) {
            return false;
        }
        object = std::move(it->second);
        table.objects.erase(it);
    }
    // The object may end here, outside the table's lock.
    return true;
}

} // namespace quillon::system

BOOL CloseHandle(HANDLE handle) {
    if (!quillon::system::RemoveHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    std::shared_ptr<quillon::system::KernelObject> object = quillon::system::FindHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    // The local reference keeps the object alive here even if another thread closes the handle
    // during the wait.
    return object->Wait(milliseconds);
}
