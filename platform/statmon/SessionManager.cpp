/*
 * Keeps this process's sessions in separately locked shards, and its registrations and refresh
 * requests in two maps behind m_mutex. Adding a registration or request starts the worker thread
 * if needed and wakes it; the worker then alternates between answering due requests and comparing
 * the store's change sequence with the last one seen. It drops m_mutex around store access and
 * message posting, so whatever it needs afterwards is looked up again. Where both locks are held,
 * the shard's comes first.
 */
#include "platform/statmon/SessionManager.h"

#include <algorithm>
#include <atomic>

#include "platform/statmon/StatusStore.h"
#include "platform/ui/user/User.h"

namespace quillon::statmon {

using Clock = std::chrono::steady_clock;

SessionManager& SessionManager::Instance() {
    static SessionManager manager;
    return manager;
}

// The flag is set under the mutex so that the worker cannot miss it between its test and its wait.
// The lock is released before the join, because Run needs it to leave its wait.
SessionManager::~SessionManager() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

// The low four bits choose the shard: handle 0x23 gives shard 3, while 0x2F carries the
// registrations' number 15 and gives null.
SessionManager::Shard* SessionManager::ShardOf(Shard* shards, DWORD handle) {
    DWORD index = handle & ((1u << kShardBits) - 1);
    return index < kSessionShards ? &shards[index] : nullptr;
}

// Needs m_mutex held. The first handle is (1 << 4) | 15 = 31, and the low bits keep every result
// from being 0, which AddLinked returns for failure.
DWORD SessionManager::NextHandle() {
    // Registrations and requests share one number space, apart from every session's.
    DWORD handle = 0;
    do {
        ++m_lastHandle;
        handle = (m_lastHandle << kShardBits) | kLinkedShard;
    } while (m_registrations.count(handle) || m_requests.count(handle));
    return handle;
}

DWORD SessionManager::AddSession(Session session) {
    static std::atomic<DWORD> nextShard{0};
    // A thread takes its shard at its first call and keeps it; with 15 shards, the sixteenth
    // thread shares the first one's.
    thread_local DWORD mine = nextShard++ % kSessionShards;
    Shard& shard = m_shards[mine];
    std::lock_guard lock(shard.mutex);
    DWORD handle = 0;
    // The shift drops the counter's high bits, so numbers come round again: handles still open are
    // skipped, and so is the 0 that shard 0 would then yield.
    do {
        ++shard.last;
        handle = (shard.last << kShardBits) | mine;
    } while (handle == 0 || shard.sessions.count(handle));
    shard.sessions.emplace(handle, SessionEntry{std::move(session), false});
    return handle;
}

bool SessionManager::CopySession(DWORD handle, Session* out) {
    Shard* shard = ShardOf(m_shards, handle);
    if (shard == nullptr)
        return false;
    std::lock_guard lock(shard->mutex);
    auto found = shard->sessions.find(handle);
    if (found == shard->sessions.end())
        return false;
    // Copied field by field, so a field added to Session must be added here too.
    const Session& session = found->second.session;
    out->printer = session.printer;
    out->osUser = session.osUser;
    out->userName = session.userName;
    out->mode = session.mode;
    return true;
}

std::optional<Session> SessionManager::FindSession(DWORD handle) {
    Session session;
    if (!CopySession(handle, &session))
        return std::nullopt;
    return session;
}

// The session goes first, so AddLinked can no longer find it and add more while the maps are
// cleaned. The shard lock is released before m_mutex is taken, and sessions that were never linked
// skip m_mutex altogether.
bool SessionManager::RemoveSession(DWORD handle) {
    Shard* shard = ShardOf(m_shards, handle);
    if (shard == nullptr)
        return false;
    bool linked = false;
    {
        std::lock_guard lock(shard->mutex);
        auto found = shard->sessions.find(handle);
        if (found == shard->sessions.end())
            return false;
        linked = found->second.linked;
        shard->sessions.erase(found);
    }
    if (linked) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_registrations,
                      [&](const auto& entry) { return entry.second.session == handle; });
        std::erase_if(m_requests,
                      [&](const auto& entry) { return entry.second.session == handle; });
    }
    return true;
}

// Shards are counted one after another, so with sessions opening and closing the sum need not
// match any single moment.
size_t SessionManager::SessionCount() {
    size_t count = 0;
    for (Shard& shard : m_shards) {
        std::lock_guard lock(shard.mutex);
        count += shard.sessions.size();
    }
    return count;
}

template <class Add> DWORD SessionManager::AddLinked(DWORD session, Add add) {
    Shard* shard = ShardOf(m_shards, session);
    if (shard == nullptr)
        return 0;
    std::lock_guard sessionLock(shard->mutex);
    auto found = shard->sessions.find(session);
    if (found == shard->sessions.end())
        return 0;
    found->second.linked = true;
    // Taken while the shard lock is still held, so RemoveSession cannot slip in between the lookup
    // and the insertion. Code holding m_mutex must not take a shard lock, or the two could
    // deadlock.
    std::lock_guard lock(m_mutex);
    return add();
}

DWORD SessionManager::AddRegistration(DWORD session, const std::string& printer,
                                      const std::string& item, HWND window, WORD message,
                                      std::int64_t since) {
    return AddLinked(session, [&] {
        // The worker reads changes after the lowest sequence wanted: with 50 already seen, a
        // registration from 47 sets it back to 47, and each registration's own since filters out
        // what it had. This must precede the insertion, as an empty map means the old number is
        // stale.
        m_lastSequence = m_registrations.empty() ? since : std::min(m_lastSequence, since);
        DWORD handle = NextHandle();
        m_registrations.emplace(handle,
                                Registration{session, printer, item, window, message, since});
        StartWorkerLocked();
        m_wake.notify_all();
        return handle;
    });
}

bool SessionManager::RemoveRegistration(DWORD session, DWORD registration) {
    std::lock_guard lock(m_mutex);
    auto found = m_registrations.find(registration);
    if (found == m_registrations.end() || found->second.session != session)
        return false;
    m_registrations.erase(found);
    return true;
}

DWORD SessionManager::AddRefreshRequest(DWORD session, const std::string& printer, HWND window,
                                        WORD message, DWORD delayMs, bool answers) {
    return AddLinked(session, [&] {
        DWORD handle = NextHandle();
        RefreshRequest request;
        request.session = session;
        request.printer = printer;
        request.window = window;
        request.message = message;
        // The delay counts from this call on the steady clock, so changes to the system time do
        // not shift it. With answers false the due time is ignored and the request waits until it
        // is removed.
        request.due = Clock::now() + std::chrono::milliseconds(delayMs);
        request.answers = answers;
        m_requests.emplace(handle, std::move(request));
        StartWorkerLocked();
        m_wake.notify_all();
        return handle;
    });
}

// A request of another session is refused like an unknown one, and *answered is then left
// untouched.
bool SessionManager::RemoveRefreshRequest(DWORD session, DWORD request, bool* answered) {
    std::lock_guard lock(m_mutex);
    auto found = m_requests.find(request);
    if (found == m_requests.end() || found->second.session != session)
        return false;
    *answered = found->second.answered;
    m_requests.erase(found);
    return true;
}

// Without registrations nobody would be told, so the worker is left asleep.
void SessionManager::NoteLocalChange() {
    {
        std::lock_guard lock(m_mutex);
        if (m_registrations.empty())
            return;
        m_dirty = true;
    }
    m_wake.notify_all();
}

// Needs m_mutex held, so that two callers cannot both start a thread.
void SessionManager::StartWorkerLocked() {
    if (!m_worker.joinable())
        m_worker = std::thread([this] { Run(); });
}

// Enters and returns with the lock held, but releases it twice on the way, so callers must test
// m_stop again afterwards.
void SessionManager::AnswerDue(std::unique_lock<std::mutex>& lock) {
    auto now = Clock::now();
    std::vector<std::pair<DWORD, RefreshRequest>> due;
    for (auto& [handle, request] : m_requests) {
        if (request.answers && !request.answered && !request.inProgress && request.due <= now) {
            request.inProgress = true;
            // Copied, because the map entry may be erased while the lock is released.
            due.emplace_back(handle, request);
        }
    }
    if (due.empty())
        return;
    lock.unlock();
    std::vector<DWORD> done;
    for (auto& [handle, request] : due) {
        StatusStore store;
        if (StatusStore::Open(&store) == 0)
            store.MarkRefreshed(request.printer);
        done.push_back(handle);
    }
    lock.lock();
    std::vector<Post> posts;
    for (DWORD handle : done) {
        auto found = m_requests.find(handle);
        // A request dropped meanwhile gets no answer.
        if (found == m_requests.end())
            continue;
        found->second.inProgress = false;
        found->second.answered = true;
        posts.push_back({found->second.window, found->second.message});
    }
    lock.unlock();
    for (const Post& post : posts)
        PostMessageA(post.window, post.message, 0, 0);
    lock.lock();
}

void SessionManager::WatchStore(std::unique_lock<std::mutex>& lock) {
    auto now = Clock::now();
    if (m_registrations.empty() || (!m_dirty && now < m_nextPoll))
        return;
    // Cleared before the lock is released, so a change noted during the read sets it again and
    // brings another pass.
    m_dirty = false;
    m_nextPoll = now + kPollInterval;
    std::int64_t since = m_lastSequence;
    lock.unlock();
    std::vector<ItemChange> changes;
    std::int64_t current = since;
    StatusStore store;
    // An unchanged sequence skips the query for the changes themselves.
    bool read = StatusStore::Open(&store) == 0 && store.CurrentSequence(&current) == 0 &&
                (current == since || store.ChangesSince(since, &changes) == 0);
    lock.lock();
    // m_lastSequence stays put, so the next poll asks for the same changes again.
    if (!read)
        return;
    std::vector<Post> posts;
    for (const ItemChange& change : changes) {
        for (auto& [handle, registration] : m_registrations) {
            // Moving since forward keeps a change from being posted twice. With since at 47,
            // changes 48 and 51 to the item post two messages and leave it at 51.
            if (change.sequence > registration.since && registration.printer == change.printer &&
                registration.item == change.item) {
                posts.push_back({registration.window, registration.message});
                registration.since = change.sequence;
            }
        }
        // The list is read after the current sequence and may already hold a newer change.
        current = std::max(current, change.sequence);
    }
    m_lastSequence = std::max(m_lastSequence, current);
    if (posts.empty())
        return;
    lock.unlock();
    for (const Post& post : posts)
        PostMessageA(post.window, post.message, 0, 0);
    lock.lock();
}

void SessionManager::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        AnswerDue(lock);
        if (m_stop)
            break;
        WatchStore(lock);
        if (m_stop)
            break;
        // The maximum stands for nothing to wait for, and the thread then sleeps until notified.
        // Otherwise it wakes at the next poll or the earliest due request, or at once when a
        // change was noted during the pass.
        auto wake = Clock::time_point::max();
        if (!m_registrations.empty())
            wake = m_dirty ? Clock::now() : m_nextPoll;
        for (const auto& [handle, request] : m_requests) {
            if (request.answers && !request.answered && !request.inProgress)
                wake = std::min(wake, request.due);
        }
        if (wake == Clock::time_point::max())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, wake);
    }
}

} // namespace quillon::statmon
