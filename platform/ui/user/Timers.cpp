// Timers: WM_TIMER comes due on the real clock, or on the test clock once a test uses it.

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/base/LastError.h"
#include "platform/ui/user/Internals.h"

using namespace quillon::ui::detail;

namespace {

// Keeps timers as entries with an absolute due time and turns a due one into a `WM_TIMER` only
// when a thread asks for it. `SetTimer` and `KillTimer` edit the shared list under `S().mutex`;
// the functions ending in `Locked` take no lock themselves and need it held. All due times are
// read against `ClockMs`, which switches from real to test time once and does not switch back
// here.
constexpr UINT kMinimumElapse = 10;
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

std::atomic<bool> g_testClock{false};
std::atomic<std::uint64_t> g_testNow{0};

// Counts from the first call and adds 1, so the clock never reads 0.
std::uint64_t RealMs() {
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) +
           1;
}

} // namespace

namespace quillon::ui::detail {

std::uint64_t ClockMs() {
    return g_testClock ? g_testNow.load() : RealMs();
}

bool TestClockInUse() {
    return g_testClock;
}

void SetTestClock() {
    std::lock_guard lock(S().mutex);
    if (!g_testClock) {
        // The test clock starts at the current real time, so timers already set keep their
        // remaining wait. The value is stored before the flag because `ClockMs` reads both without
        // the lock and would otherwise see 0 for a moment.
        g_testNow = RealMs();
        g_testClock = true;
    }
}

// Time added before `SetTestClock` is lost, as that call overwrites it. Waiting threads are woken
// to look at their timers again.
void AdvanceTestClock(DWORD milliseconds) {
    std::lock_guard lock(S().mutex);
    g_testNow += milliseconds;
    WakeAllLocked();
}

void KillWindowTimersLocked(HWND window) {
    std::erase_if(S().timers, [&](const Timer& t) { return t.window == window; });
}

bool TakeDueTimerLocked(DWORD tid, HWND filter, UINT filterMin, UINT filterMax, bool remove,
                        MSG& out) {
    // A range of 0 to 0 means no filter.
    if (!((filterMin == 0 && filterMax == 0) || (WM_TIMER >= filterMin && WM_TIMER <= filterMax))) {
        return false;
    }
    std::uint64_t now = ClockMs();
    Timer* best = nullptr;
    for (Timer& t : S().timers) {
        if (t.tid != tid || t.due > now) {
            continue;
        }
        if (filter != nullptr && t.window != filter) {
            continue;
        }
        // The timer longest overdue goes first; on a tie the earlier list entry wins. Without
        // `remove` its due time stays, so the next call can find it again.
        if (best == nullptr || t.due < best->due) {
            best = &t;
        }
    }
    if (best == nullptr) {
        return false;
    }
    out = MSG{};
    out.hwnd = best->window;
    out.message = WM_TIMER;
    out.wParam = best->id;
    out.lParam = reinterpret_cast<LPARAM>(best->proc);
    out.time = static_cast<DWORD>(now);
    if (remove) {
        // Missed periods do not pile up: one WM_TIMER, then the next period from now.
        best->due = now + best->elapse;
    }
    return true;
}

// All four values must match a live timer, so one that was killed or set again with another `proc`
// no longer passes.
bool IsTimerCallbackLocked(DWORD tid, HWND window, UINT_PTR id, TIMERPROC proc) {
    for (const Timer& t : S().timers) {
        if (t.tid == tid && t.window == window && t.id == id && t.proc == proc) {
            return true;
        }
    }
    return false;
}

// The result is a point on `ClockMs`, not a wait, and may already be past; `UINT64_MAX` means the
// thread has no timer.
std::uint64_t NextTimerDueLocked(DWORD tid) {
    std::uint64_t due = UINT64_MAX;
    for (const Timer& t : S().timers) {
        if (t.tid == tid) {
            due = std::min(due, t.due);
        }
    }
    return due;
}

} // namespace quillon::ui::detail

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    std::lock_guard lock(S().mutex);
    DWORD tid = CurrentThreadId();
    MyQueueLocked();
    if (window != nullptr) {
        Window* w = FindLocked(window);
        // A window's timers can be set only from the thread that owns it.
        if (w == nullptr || w->tid != tid) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    elapseMs = std::clamp(elapseMs, kMinimumElapse, kMaximumElapse);
    auto& timers = S().timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) {
        return t.window == window && t.id == id && (window != nullptr || t.tid == tid);
    });
    // Without a window, an `id` is kept only if it names a timer this thread already has;
    // otherwise the counter supplies a new one, which the caller must take from the return value.
    if (window == nullptr && (id == 0 || it == timers.end())) {
        id = S().nextTimerId++;
        it = timers.end();
    }
    Timer timer;
    timer.window = window;
    timer.id = id;
    timer.elapse = elapseMs;
    timer.proc = proc;
    // Setting an existing timer again replaces it and restarts its full period.
    timer.due = ClockMs() + elapseMs;
    timer.tid = tid;
    if (it != timers.end()) {
        *it = timer;
    } else {
        timers.push_back(timer);
    }
    MyQueueLocked().wake.notify_all();
    // A window timer with id 0 reports 1, because 0 means failure; it is still stored, and killed,
    // under 0.
    return window != nullptr && id == 0 ? 1 : id;
}

// Unlike `SetTimer`, this accepts a window's timer from any thread; timers without a window belong
// to the calling thread.
BOOL KillTimer(HWND window, UINT_PTR id) {
    std::lock_guard lock(S().mutex);
    DWORD tid = CurrentThreadId();
    auto& timers = S().timers;
    auto before = timers.size();
    std::erase_if(timers, [&](const Timer& t) {
        return t.window == window && t.id == id && (window != nullptr || t.tid == tid);
    });
    if (timers.size() == before) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A WM_TIMER already queued for it is not delivered either.
    for (auto& [qtid, queue] : S().queues) {
        std::erase_if(queue->posted, [&](const MSG& m) {
            return m.message == WM_TIMER && m.hwnd == window && m.wParam == id;
        });
    }
    return TRUE;
}
