/*
 * Recursive mutexes that work between threads and, when named, between processes. Within a process
 * a counter and a condition variable decide which thread owns the mutex; a file lock then decides
 * between processes. A named mutex has two files in the runtime folder: a presence file, locked
 * shared by each process that has the mutex open, and an owner file, locked exclusively while the
 * mutex is held. CreateMutexA finds or opens the shared MutexObject and wraps it in a new handle,
 * through which waits reach Acquire and ReleaseMutex reaches Release.
 */
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/base/MachineRoot.h"
#include "platform/system/Backoff.h"
#include "platform/system/KernelObject.h"
#include "platform/system/System.h"

namespace quillon::system {
namespace {

inline constexpr std::size_t kMaxNameLength = 260;
inline constexpr DWORD kErrorFilenameTooLong = 206;

// A name becomes one file-name component: letters, digits, '-' and '_' stay, every other byte
// (including '/', '.' and '%') becomes %XX, so no name can climb out of the runtime folder.
// Long names keep a readable head and end in a hash of the whole name.
std::string EncodeName(const std::string& name) {
    std::string encoded;
    // For example, "a/b" becomes "a%2Fb". Since '.' is encoded too, no name can collide with
    // "mutex.guard" or another mutex's ".owner" file.
    for (unsigned char c : name) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            encoded += hex;
        }
    }
    // 61 encoded bytes take 183 characters and are shortened to 150 plus a 17-character tail. The
    // hash runs over the original bytes, so names with the same head still get different tails
    // unless their hashes collide.
    if (encoded.size() > 180) {
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : name) {
            hash = (hash ^ c) * 1099511628211ull;
        }
        char tail[24];
        std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
        encoded = encoded.substr(0, 150) + tail;
    }
    return "mutex-" + encoded;
}

DWORD ErrorFromErrno(int error) {
    switch (error) {
    // The lock files are opened with O_CREAT, so ENOENT points to a missing folder rather than a
    // missing file.
    case ENOENT:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// One per mutex per process; every handle to it in this process shares it.
class MutexObject {
public:
    MutexObject(std::string name, int presenceFd, int ownerFd)
        : m_name(std::move(name)), m_presenceFd(presenceFd), m_ownerFd(ownerFd) {}
    ~MutexObject();

    DWORD Acquire(DWORD milliseconds);
    bool Release();
    const std::string& Name() const { return m_name; }

private:
    bool TakeOwnerLock(std::chrono::steady_clock::time_point deadline, bool forever);

    // The name as the caller gave it, which is the key in Names(); empty for an unnamed mutex,
    // whose two descriptors are -1.
    std::string m_name;
    int m_presenceFd;
    int m_ownerFd;
    // Guards m_owner and m_recursion; not held while waiting for the file lock.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread::id m_owner;
    // 0 means free within this process; m_owner counts only while this is above 0.
    unsigned m_recursion = 0;
};

// One per CreateMutexA call. When the last reference to the shared MutexObject goes, its files are
// closed.
class MutexHandle : public KernelObject {
public:
    explicit MutexHandle(std::shared_ptr<MutexObject> mutex) : m_mutex(std::move(mutex)) {}
    DWORD Wait(DWORD milliseconds) override { return m_mutex->Acquire(milliseconds); }
    MutexObject& Mutex() { return *m_mutex; }

private:
    std::shared_ptr<MutexObject> m_mutex;
};

// Guards the map of names. The map holds weak references, so an entry alone does not keep a mutex
// open.
std::mutex g_namesLock;
std::map<std::string, std::weak_ptr<MutexObject>>& Names() {
    static auto* names = new std::map<std::string, std::weak_ptr<MutexObject>>;
    return *names;
}

MutexObject::~MutexObject() {
    // Closing the files drops this process's locks: the name is free once no process has it.
    if (m_ownerFd >= 0) {
        close(m_ownerFd);
    }
    if (m_presenceFd >= 0) {
        close(m_presenceFd);
    }
    if (!m_name.empty()) {
        std::lock_guard guard(g_namesLock);
        auto it = Names().find(m_name);
        // Another thread may have opened the same name again since the last reference went; its
        // live entry must stay.
        if (it != Names().end() && it->second.expired()) {
            Names().erase(it);
        }
    }
}

// Takes the lock against other processes; an unnamed mutex has none to take. False means the
// deadline passed or flock failed.
bool MutexObject::TakeOwnerLock(std::chrono::steady_clock::time_point deadline, bool forever) {
    if (m_ownerFd < 0) {
        return true;
    }
    if (forever) {
        while (flock(m_ownerFd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                return false;
            }
        }
        return true;
    }
    // flock has no timed form, so a limited wait polls. The attempt comes before the pause, so a
    // timeout of 0 still gets one try.
    Backoff backoff(deadline);
    for (;;) {
        if (flock(m_ownerFd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || !backoff.Pause()) {
            return false;
        }
    }
}

DWORD MutexObject::Acquire(DWORD milliseconds) {
    bool forever = milliseconds == INFINITE;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(m_lock);
    std::thread::id self = std::this_thread::get_id();
    // The owner only counts up and never touches the file lock again; it needs as many releases as
    // acquires.
    if (m_recursion > 0 && m_owner == self) {
        ++m_recursion;
        return WAIT_OBJECT_0;
    }
    auto free = [this] { return m_recursion == 0; };
    if (forever) {
        m_changed.wait(lock, free);
    } else if (!m_changed.wait_until(lock, deadline, free)) {
        return WAIT_TIMEOUT;
    }
    // Claim it within the process first, then against the other processes.
    m_owner = self;
    m_recursion = 1;
    // Waiting for another process with m_lock held would block local threads past their own
    // timeouts. The claim above already keeps them out.
    lock.unlock();
    if (TakeOwnerLock(deadline, forever)) {
        return WAIT_OBJECT_0;
    }
    // Gives the claim back, so that another local thread can try for the file lock.
    lock.lock();
    m_recursion = 0;
    m_owner = {};
    m_changed.notify_all();
    return WAIT_TIMEOUT;
}

bool MutexObject::Release() {
    std::lock_guard guard(m_lock);
    if (m_recursion == 0 || m_owner != std::this_thread::get_id()) {
        return false;
    }
    if (--m_recursion == 0) {
        if (m_ownerFd >= 0) {
            // Must come before m_lock is released. Threads here share one descriptor, so a later
            // unlock would drop the lock that the next local owner had just taken.
            flock(m_ownerFd, LOCK_UN);
        }
        m_owner = {};
        m_changed.notify_all();
    }
    return true;
}

int OpenLockFile(const std::string& path) {
    // Without O_CLOEXEC a started program would inherit the descriptor and keep the file lock
    // alive after this process closed its own.
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Opens (or creates) the files of a named mutex and tells whether another holder exists.
// Every process decides under one guard lock, so two first callers cannot both see none.
std::shared_ptr<MutexObject> OpenNamed(const std::string& name, bool& existed) {
    std::string dir = quillon::RuntimeDir();
    if (dir.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    std::string base = dir + "/" + EncodeName(name);
    int guard = OpenLockFile(dir + "/mutex.guard");
    if (guard < 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    while (flock(guard, LOCK_EX) != 0 && errno == EINTR) {
    }
    int presence = OpenLockFile(base);
    int owner = presence >= 0 ? OpenLockFile(base + ".owner") : -1;
    if (presence < 0 || owner < 0) {
        SetLastError(ErrorFromErrno(errno));
        if (presence >= 0) {
            close(presence);
        }
        close(guard);
        return nullptr;
    }
    // Each holder keeps a shared lock on the presence file; only a lone caller gets it whole.
    existed = flock(presence, LOCK_EX | LOCK_NB) != 0;
    // Swaps the trial exclusive lock for the shared one, or takes the shared one if the trial
    // failed. It must happen before the guard is closed, or the next caller could still see the
    // exclusive lock.
    flock(presence, LOCK_SH);
    close(guard);
    return std::make_shared<MutexObject>(name, presence, owner);
}

} // namespace
} // namespace quillon::system

using namespace quillon::system;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
    std::shared_ptr<MutexObject> mutex;
    bool existed = false;
    if (name == nullptr || name[0] == '\0') {
        // Without files, ownership is settled by the thread state alone.
        mutex = std::make_shared<MutexObject>(std::string(), -1, -1);
    } else {
        std::string key(name);
        if (key.size() > kMaxNameLength) {
            SetLastError(kErrorFilenameTooLong);
            return nullptr;
        }
        // Held through OpenNamed and the map update, so two threads asking for one name end up
        // with the same MutexObject.
        std::lock_guard guard(g_namesLock);
        auto it = Names().find(key);
        if (it != Names().end()) {
            // Empty if the last reference has gone but the destructor has not yet removed the
            // entry; the name is then opened anew.
            mutex = it->second.lock();
        }
        if (mutex) {
            existed = true;
        } else {
            mutex = OpenNamed(key, existed);
            if (!mutex) {
                return nullptr;
            }
            Names()[key] = mutex;
        }
    }
    // Initial ownership goes only to the caller that made the mutex.
    if (initialOwner && !existed) {
        mutex->Acquire(INFINITE);
    }
    HANDLE handle = InsertHandle(std::make_shared<MutexHandle>(mutex));
    // Set last, also on success: a caller tells a new mutex from an existing one by the last
    // error, as both return a handle.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE handle) {
    // The cast gives null both for an unknown handle and for one of another kind, such as a file.
    auto mutex = std::dynamic_pointer_cast<MutexHandle>(FindHandle(handle));
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!mutex->Mutex().Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
