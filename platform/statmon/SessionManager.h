#pragma once
// The sessions, change registrations and refresh requests of this process, and the one
// background thread that serves them: it watches the store for item changes (made by any
// process) and answers refresh requests when the simulated printer's delay has passed, posting
// the registered messages.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/Types.h"

namespace quillon::statmon {

struct Session {
    std::string printer;
    std::string osUser;
    std::string userName;
    DWORD mode = 0;
};

class SessionManager {
public:
    static SessionManager& Instance();
    ~SessionManager();

    // How often the store is looked at for changes while registrations exist.
    static constexpr std::chrono::milliseconds kPollInterval{20};

    DWORD AddSession(Session session);
    std::optional<Session> FindSession(DWORD handle);
    // The session copied into *out, whose strings keep their room from call to call: no
    // allocation on a thread that reads session after session. False for an unknown handle.
    bool CopySession(DWORD handle, Session* out);
    // Frees the session with its registrations and requests; false for an unknown handle.
    bool RemoveSession(DWORD handle);

    // `since` is the store's change sequence at registration: later changes are posted.
    DWORD AddRegistration(DWORD session, const std::string& printer, const std::string& item,
                          HWND window, WORD message, std::int64_t since);
    bool RemoveRegistration(DWORD session, DWORD registration);

    DWORD AddRefreshRequest(DWORD session, const std::string& printer, HWND window, WORD message,
                            DWORD delayMs, bool answers);
    // Frees a request of the session; *answered tells whether it had been answered.
    bool RemoveRefreshRequest(DWORD session, DWORD request, bool* answered);

    // A change was made in this process: look at the store now rather than at the next poll.
    void NoteLocalChange();

    size_t SessionCount();

private:
    SessionManager() = default;

    // Sessions live in shards, each behind a lock of its own and filled by the threads given
    // to it, so that threads opening and closing sessions at once seldom meet. A handle's low
    // bits name its shard; the last number is the registrations' and refresh requests', which
    // few sessions have and which stay behind m_mutex with the background thread.
    static constexpr DWORD kShardBits = 4;
    static constexpr DWORD kSessionShards = (1u << kShardBits) - 1;
    static constexpr DWORD kLinkedShard = kSessionShards;

    struct SessionEntry {
        Session session;
        bool linked = false; // has had registrations or refresh requests
    };
    struct alignas(64) Shard {
        std::mutex mutex;
        std::unordered_map<DWORD, SessionEntry> sessions;
        DWORD last = 0;
    };
    static Shard* ShardOf(Shard* shards, DWORD handle);
    // Marks the session as linked under its shard's lock and runs add under m_mutex as well,
    // so that a session closed meanwhile gets nothing; add's result, 0 for an unknown session.
    template <class Add> DWORD AddLinked(DWORD session, Add add);

    struct Registration {
        DWORD session = 0;
        std::string printer;
        std::string item;
        HWND window = nullptr;
        WORD message = 0;
        std::int64_t since = 0;
    };
    struct RefreshRequest {
        DWORD session = 0;
        std::string printer;
        HWND window = nullptr;
        WORD message = 0;
        std::chrono::steady_clock::time_point due;
        bool answers = true;
        bool answered = false;
        bool inProgress = false;
    };
    struct Post {
        HWND window;
        WORD message;
    };

    DWORD NextHandle();
    void StartWorkerLocked();
    void Run();
    void AnswerDue(std::unique_lock<std::mutex>& lock);
    void WatchStore(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Shard m_shards[kSessionShards];
    std::map<DWORD, Registration> m_registrations;
    std::map<DWORD, RefreshRequest> m_requests;
    DWORD m_lastHandle = 0;
    std::int64_t m_lastSequence = 0;
    bool m_dirty = false;
    bool m_stop = false;
    std::thread m_worker;
    std::chrono::steady_clock::time_point m_nextPoll;
};

} // namespace quillon::statmon
