#include "platform/statmon/SessionManager.h"

#include <algorithm>

#include "platform/statmon/StatusStore.h"
#include "platform/ui/user/User.h"

namespace quillon::statmon {

using Clock = std::chrono::steady_clock;

SessionManager& SessionManager::Instance() {
    static SessionManager manager;
    return manager;
}

SessionManager::~SessionManager() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

DWORD SessionManager::NextHandle() {
    // One number space for sessions, registrations and requests; 0 is never a handle.
    do {
        ++m_lastHandle;
    } while (m_lastHandle == 0 || m_sessions.count(m_lastHandle) ||
             m_registrations.count(m_lastHandle) || m_requests.count(m_lastHandle));
    return m_lastHandle;
}

DWORD SessionManager::AddSession(Session session) {
    std::lock_guard lock(m_mutex);
    DWORD handle = NextHandle();
    m_sessions.emplace(handle, std::move(session));
    return handle;
}

std::optional<Session> SessionManager::FindSession(DWORD handle) {
    std::lock_guard lock(m_mutex);
    auto found = m_sessions.find(handle);
    if (found == m_sessions.end())
        return std::nullopt;
    return found->second;
}

bool SessionManager::RemoveSession(DWORD handle) {
    std::lock_guard lock(m_mutex);
    if (m_sessions.erase(handle) == 0)
        return false;
    std::erase_if(m_registrations,
                  [&](const auto& entry) { return entry.second.session == handle; });
    std::erase_if(m_requests, [&](const auto& entry) { return entry.second.session == handle; });
    return true;
}

size_t SessionManager::SessionCount() {
    std::lock_guard lock(m_mutex);
    return m_sessions.size();
}

DWORD SessionManager::AddRegistration(DWORD session, const std::string& printer,
                                      const std::string& item, HWND window, WORD message,
                                      std::int64_t since) {
    std::lock_guard lock(m_mutex);
    if (!m_sessions.count(session))
        return 0;
    m_lastSequence = m_registrations.empty() ? since : std::min(m_lastSequence, since);
    DWORD handle = NextHandle();
    m_registrations.emplace(handle, Registration{session, printer, item, window, message, since});
    StartWorkerLocked();
    m_wake.notify_all();
    return handle;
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
    std::lock_guard lock(m_mutex);
    if (!m_sessions.count(session))
        return 0;
    DWORD handle = NextHandle();
    RefreshRequest request;
    request.session = session;
    request.printer = printer;
    request.window = window;
    request.message = message;
    request.due = Clock::now() + std::chrono::milliseconds(delayMs);
    request.answers = answers;
    m_requests.emplace(handle, std::move(request));
    StartWorkerLocked();
    m_wake.notify_all();
    return handle;
}

bool SessionManager::RemoveRefreshRequest(DWORD session, DWORD request, bool* answered) {
    std::lock_guard lock(m_mutex);
    auto found = m_requests.find(request);
    if (found == m_requests.end() || found->second.session != session)
        return false;
    *answered = found->second.answered;
    m_requests.erase(found);
    return true;
}

void SessionManager::NoteLocalChange() {
    {
        std::lock_guard lock(m_mutex);
        if (m_registrations.empty())
            return;
        m_dirty = true;
    }
    m_wake.notify_all();
}

void SessionManager::StartWorkerLocked() {
    if (!m_worker.joinable())
        m_worker = std::thread([this] { Run(); });
}

void SessionManager::AnswerDue(std::unique_lock<std::mutex>& lock) {
    auto now = Clock::now();
    std::vector<std::pair<DWORD, RefreshRequest>> due;
    for (auto& [handle, request] : m_requests) {
        if (request.answers && !request.answered && !request.inProgress && request.due <= now) {
            request.inProgress = true;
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
    m_dirty = false;
    m_nextPoll = now + kPollInterval;
    std::int64_t since = m_lastSequence;
    lock.unlock();
    std::vector<ItemChange> changes;
    std::int64_t current = since;
    StatusStore store;
    bool read = StatusStore::Open(&store) == 0 && store.CurrentSequence(&current) == 0 &&
                (current == since || store.ChangesSince(since, &changes) == 0);
    lock.lock();
    if (!read)
        return;
    std::vector<Post> posts;
    for (const ItemChange& change : changes) {
        for (auto& [handle, registration] : m_registrations) {
            if (change.sequence > registration.since && registration.printer == change.printer &&
                registration.item == change.item) {
                posts.push_back({registration.window, registration.message});
                registration.since = change.sequence;
            }
        }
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
