/*
 * Critical sections kept as a heap-allocated recursive mutex behind the caller's structure, so a
 * thread may enter again while inside and must leave once per entry. Initialization has to come
 * before the first use.
 */
#include <mutex>

#include "platform/system/System.h"

namespace {
std::recursive_mutex* LockOf(LPCRITICAL_SECTION section) {
    return static_cast<std::recursive_mutex*>(section->lockObject);
}
} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    if (section != nullptr) {
        section->lockObject = new std::recursive_mutex;
    }
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    if (section != nullptr && section->lockObject != nullptr) {
        LockOf(section)->lock();
    }
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (section != nullptr && section->lockObject != nullptr) {
        LockOf(section)->unlock();
    }
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    if (section != nullptr) {
        delete LockOf(section);
        // Cleared so that a second delete, or a late enter or leave, does nothing.
        section->lockObject = nullptr;
    }
}
