// Per-thread queues: sent messages handled whenever the receiver waits in a message function,
// posted messages, WM_QUIT, paint and timer messages, in the platform's order of priority.

#include <chrono>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/ui/user/DisplaySeam.h"
#include "platform/ui/user/Internals.h"

using namespace quillon::ui::detail;

namespace {

constexpr DWORD kErrorInvalidThreadId = 1444;
// Win32's INFINITE: WaitForReply then waits without a deadline.
constexpr UINT kInfinite = 0xFFFFFFFF;

// Both bounds zero mean no filter. Otherwise both ends are included, so 0x200 to 0x209 accepts
// 0x200 and 0x209 alike.
bool InRange(UINT message, UINT low, UINT high) {
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

// A null filter accepts everything. Otherwise the parents are followed upward, so descendants at
// any depth match; a parent that is no longer found ends the walk with false. The caller holds the
// lock.
bool IsSelfOrChildLocked(HWND filter, HWND window) {
    if (filter == nullptr || filter == window) {
        return true;
    }
    Window* w = FindLocked(window);
    while (w != nullptr && w->parent != nullptr) {
        if (w->parent == filter) {
            return true;
        }
        w = FindLocked(w->parent);
    }
    return false;
}

// Puts a sent message at the end of the target's queue and wakes its thread; the caller holds the
// lock. The entry is shared between queue and sender, so either may let go of it first.
std::shared_ptr<SentMessage> Enqueue(ThreadQueue& target, HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam, const std::function<void()>& task,
                                     bool noReply) {
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->task = task;
    sent->noReply = noReply;
    // The sender's queue is kept so that the receiver can wake it once the answer is in. A message
    // without reply has no sender to wake.
    if (!noReply) {
        MyQueueLocked();
        sent->sender = QueueLocked(CurrentThreadId());
    }
    target.sent.push_back(sent);
    target.wake.notify_all();
    return sent;
}

// Waits for a message sent to another thread to be answered, handling messages sent to this
// thread meanwhile (the receiver may send back).
bool WaitForReply(std::unique_lock<std::mutex>& lock, const std::shared_ptr<SentMessage>& sent,
                  ThreadQueue& target, UINT timeoutMs) {
    // Fixed once, so that early wake-ups and messages handled in between do not lengthen the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    ThreadQueue& mine = MyQueueLocked();
    while (!sent->done) {
        if (!mine.sent.empty()) {
            // HandlePendingSent takes the same mutex and runs window procedures, so the lock has
            // to be let go. Without this step two threads sending to each other would wait
            // forever.
            lock.unlock();
            HandlePendingSent();
            lock.lock();
            continue;
        }
        MessageWait waiting(mine);
        if (timeoutMs == kInfinite) {
            // The answer may arrive just as the time runs out, so done is looked at once more
            // before giving up.
            mine.wake.wait(lock);
        } else if (mine.wake.wait_until(lock, deadline) == std::cv_status::timeout && !sent->done) {
            // A message still in the queue is withdrawn and will not be handled. One the receiver
            // has already taken is no longer there; it runs to its end and its result is not
            // collected.
            std::erase(target.sent, sent);
            return false;
        }
    }
    return true;
}

// Stamps the message with the current time and cursor position. The time is cut to 32 bits, so
// compare two times by their difference, not by which is larger.
MSG MakeMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(ClockMs());
    msg.pt = CursorPos();
    return msg;
}

} // namespace

namespace quillon::ui::detail {

// A thread counts as hung when it is not marked as waiting and has not asked for messages for
// longer than kHungAfter. TakeMessage renews lastAsked on its passes, so a thread asleep in a long
// wait is told apart by its waiting count.
bool IsHungLocked(const ThreadQueue& queue) {
    return queue.waiting == 0 && std::chrono::steady_clock::now() - queue.lastAsked > kHungAfter;
}

// The procedure's address is read under the lock but called without it, since the procedure will
// usually call functions here that take the same mutex. A window that is gone answers 0.
LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return 0;
        }
        proc = w->proc;
    }
    // Window messages are 16-bit numbers; 0xFFFF still reaches the procedure, 0x10000 does not.
    if (message >= 0x00010000) {
        return 0;
    }
    return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
}

// Handles sent messages in order of arrival until none is left, including those that come in while
// a procedure runs. Must be called without the lock.
void HandlePendingSent() {
    auto queue = MyQueue();
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard lock(S().mutex);
            if (queue->sent.empty()) {
                return;
            }
            sent = queue->sent.front();
            queue->sent.pop_front();
            // From here ReplyMessage and InSendMessage can see the message. The pointer is a plain
            // one; the local shared pointer keeps the message alive while it is listed.
            queue->handling.push_back(sent.get());
        }
        LRESULT result = 0;
        if (sent->task) {
            sent->task();
        } else {
            result = CallProc(sent->window, sent->message, sent->wParam, sent->lParam);
        }
        std::lock_guard lock(S().mutex);
        // A procedure that sends or waits can lead back into this function. Those inner messages
        // are finished before the outer one, so the last entry is the one handled here.
        queue->handling.pop_back();
        // ReplyMessage may have answered already; that answer stands and the procedure's return
        // value is dropped.
        if (!sent->done) {
            sent->result = result;
            sent->done = true;
        }
        if (sent->sender) {
            sent->sender->wake.notify_all();
        }
    }
}

namespace {

// NoWindow also covers a window whose thread has ended. NoReply covers both a timeout and a
// receiver found hung, and SendLocal reports it as ERROR_TIMEOUT.
enum class Delivery { Done, NoWindow, NoReply };

// A message, or a task, handled on the window's own thread: at once when that is this thread,
// otherwise queued there while this thread waits for it.
Delivery DeliverOnWindowThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               const std::function<void()>& task, UINT timeoutMs, LRESULT* result,
                               bool abortIfHung = false, std::shared_ptr<const void> data = {}) {
    std::unique_lock lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        return Delivery::NoWindow;
    }
    // On the window's own thread this is a direct call: no queue is involved and timeoutMs has no
    // effect. The lock goes first, as the procedure or task may need it.
    if (w->tid == CurrentThreadId()) {
        lock.unlock();
        if (task) {
            task();
        } else {
            *result = CallProc(window, message, wParam, lParam);
        }
        return Delivery::Done;
    }
    // This pointer keeps the queue alive during the wait, when the lock is let go and the other
    // thread may end.
    auto target = QueueLocked(w->tid);
    if (!target || !target->alive) {
        return Delivery::NoWindow;
    }
    // Tested before queueing, so a hung thread is not left with a message to handle later.
    if (abortIfHung && IsHungLocked(*target)) {
        return Delivery::NoReply;
    }
    auto sent = Enqueue(*target, window, message, wParam, lParam, task, false);
    // The lock is still held, so the receiver cannot have taken the message yet. Storing data with
    // it keeps what it owns alive while the receiver works, even if the sender has timed out and
    // gone.
    sent->data = std::move(data);
    if (!WaitForReply(lock, sent, *target, timeoutMs)) {
        return Delivery::NoReply;
    }
    *result = sent->result;
    return Delivery::Done;
}

} // namespace

// True means the message was handled and result filled in; otherwise result is left as it was. The
// error is set for a missing reply, while a missing window is left for the caller to report.
bool SendLocal(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
               UINT timeoutMs, bool abortIfHung, std::shared_ptr<const void> data) {
    const Delivery delivery = DeliverOnWindowThread(
        window, message, wParam, lParam, nullptr, timeoutMs, result, abortIfHung, std::move(data));
    if (delivery == Delivery::NoReply) {
        SetLastError(ERROR_TIMEOUT);
    }
    return delivery == Delivery::Done;
}

// Runs the task on the thread that owns the window and waits for it without limit; false means
// there was no such window or its thread had ended.
bool RunOnWindowThread(HWND window, const std::function<void()>& task) {
    LRESULT ignored = 0;
    return DeliverOnWindowThread(window, kInternalTask, 0, 0, task, kInfinite, &ignored) ==
           Delivery::Done;
}

bool PostLocal(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard lock(S().mutex);
    // Without a window the message goes to the calling thread's own queue.
    if (window == nullptr) {
        ThreadQueue& mine = MyQueueLocked();
        mine.posted.push_back(MakeMsg(nullptr, message, wParam, lParam));
        mine.wake.notify_all();
        return true;
    }
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    auto queue = QueueLocked(w->tid);
    if (!queue || !queue->alive) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    queue->posted.push_back(MakeMsg(window, message, wParam, lParam));
    queue->wake.notify_all();
    return true;
}

namespace {

// The client mouse messages 0x200 to 0x209. The wheel lies above this range and so is not
// hit-tested or translated.
bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK;
}

// What the system does with mouse input as it is taken: asks the window where the point lies,
// activates a window clicked while inactive, and turns input outside the client area into the
// non-client messages.
bool TranslateMouse(MSG& msg) {
    LPARAM screen = MAKELPARAM(static_cast<WORD>(msg.pt.x), static_cast<WORD>(msg.pt.y));
    // The window that holds the capture takes all mouse input as client input, wherever it is.
    LRESULT hit =
        msg.hwnd == GetCapture() ? HTCLIENT : SendMessageA(msg.hwnd, WM_NCHITTEST, 0, screen);
    bool buttonDown = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                      msg.message == WM_MBUTTONDOWN;
    // Pressing a button is what can activate a window; moves and releases skip this part.
    if (buttonDown) {
        HWND top = nullptr;
        bool inactive = false;
        {
            // Held just to read the active window, as the messages sent below need the lock free.
            std::lock_guard lock(S().mutex);
            top = TopLevelLocked(msg.hwnd);
            inactive = MyQueueLocked().active != top;
        }
        if (inactive && top != nullptr) {
            LRESULT answer =
                SendMessageA(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                             MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg.message)));
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) {
                ActivateWindow(top, true);
            }
            // The window wants the click swallowed; false makes TakeMessage drop it and look for
            // the next message.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) {
                return false;
            }
        }
    }
    if (hit != HTCLIENT) {
        // Client and non-client mouse messages run in the same order a fixed distance apart, 0x200
        // - 0xA0 = 0x160, so WM_LBUTTONDOWN 0x201 becomes WM_NCLBUTTONDOWN 0xA1. They carry the
        // hit code in wParam and screen coordinates in lParam.
        msg.message -= WM_MOUSEMOVE - WM_NCMOUSEMOVE;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = screen;
    }
    return true;
}

} // namespace

// Input has a queue of its own, since TakeMessage looks at it after the posted messages and
// translates mouse messages as they are taken. The position given replaces the cursor position
// that MakeMsg fills in.
bool PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    auto queue = QueueLocked(w->tid);
    if (!queue) {
        return false;
    }
    MSG msg = MakeMsg(window, message, wParam, lParam);
    msg.pt = screen;
    queue->input.push_back(msg);
    queue->wake.notify_all();
    return true;
}

// The one place where a thread fetches messages. Each pass tries the sources in turn and returns
// the first match; when there is none it returns false or, with wait set, sleeps and starts over.
bool TakeMessage(MSG* out, HWND filter, UINT filterMin, UINT filterMax, UINT remove, bool wait) {
    auto queue = MyQueue();
    DWORD tid = CurrentThreadId();
    bool displaySynced = false;
    for (;;) {
        // Runs without the lock and before anything is returned, so even a thread that just peeks
        // answers its senders.
        HandlePendingSent();
        if (PumpDisplay()) {
            displaySynced = false;
        }
        std::unique_lock lock(S().mutex);
        queue->lastAsked = std::chrono::steady_clock::now();
        // Something may have come in between the calls above and taking the lock. Going on to
        // sleep would miss its wake-up, so the pass starts again.
        if (!queue->sent.empty() || DisplayPendingLocked(tid)) {
            continue;
        }
        // Messages that do not match stay where they are and keep their order. Thread messages
        // have no window, so a window filter passes them over.
        for (auto it = queue->posted.begin(); it != queue->posted.end(); ++it) {
            if (InRange(it->message, filterMin, filterMax) &&
                (filter == nullptr ||
                 (it->hwnd != nullptr && IsSelfOrChildLocked(filter, it->hwnd)))) {
                *out = *it;
                if (remove & PM_REMOVE) {
                    queue->posted.erase(it);
                    // The key state moves when a program takes the key message, not when the key
                    // is pressed; a mere peek leaves it alone.
                    NoteKeyMessage(*queue, *out);
                }
                queue->lastTime = out->time;
                queue->lastPos = out->pt;
                return true;
            }
        }
        auto input = queue->input.begin();
        for (; input != queue->input.end(); ++input) {
            bool mouse = IsMouseMessage(input->message);
            // A mouse message may turn into its non-client form once taken, so both numbers are
            // tried against the filter: a filter for 0xA1 alone still finds a waiting 0x201.
            bool inRange = mouse ? (InRange(input->message, filterMin, filterMax) ||
                                    InRange(input->message - (WM_MOUSEMOVE - WM_NCMOUSEMOVE),
                                            filterMin, filterMax))
                                 : InRange(input->message, filterMin, filterMax);
            if (inRange && (filter == nullptr || IsSelfOrChildLocked(filter, input->hwnd))) {
                break;
            }
        }
        if (input != queue->input.end()) {
            MSG msg = *input;
            if (remove & PM_REMOVE) {
                queue->input.erase(input);
                NoteKeyMessage(*queue, msg);
            }
            queue->lastTime = msg.time;
            queue->lastPos = msg.pt;
            // TranslateMouse sends messages to the window, so the lock must be free. It works on
            // the copy, as the queue may change meanwhile.
            lock.unlock();
            if (IsMouseMessage(msg.message) && !TranslateMouse(msg)) {
                continue;
            }
            *out = msg;
            return true;
        }
        // Quitting is a flag rather than a queued message, so matching posted messages and input
        // come out first. The window filter does not hold it back.
        if (queue->quitPosted && InRange(WM_QUIT, filterMin, filterMax)) {
            *out = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0);
            if (remove & PM_REMOVE) {
                queue->quitPosted = false;
            }
            return true;
        }
        if (InRange(WM_PAINT, filterMin, filterMax) && TakePaintLocked(tid, filter, *out)) {
            out->time = static_cast<DWORD>(ClockMs());
            out->pt = CursorPos();
            return true;
        }
        if (TakeDueTimerLocked(tid, filter, filterMin, filterMax, (remove & PM_REMOVE) != 0,
                               *out)) {
            out->pt = CursorPos();
            queue->lastTime = out->time;
            return true;
        }
        // Nothing left to handle: what was painted goes to the display, and the queues are
        // looked at once more, since the lock was let go meanwhile.
        if (!displaySynced && DisplayActive()) {
            displaySynced = true;
            lock.unlock();
            SyncDisplay();
            continue;
        }
        if (!wait) {
            return false;
        }
        // UINT64_MAX means that no timer is set. With the test clock in use real time says nothing
        // about when a timer falls due, so the thread sleeps until it is woken.
        std::uint64_t due = NextTimerDueLocked(tid);
        MessageWait waiting(*queue);
        if (due != UINT64_MAX && !TestClockInUse()) {
            std::uint64_t now = ClockMs();
            // A timer due at 500 when it is 480 gives 20 ms. The comparison is needed because the
            // values are unsigned: a time already past would wrap to an enormous delay.
            auto delay = std::chrono::milliseconds(due > now ? due - now : 0);
            queue->wake.wait_for(lock, delay);
        } else {
            queue->wake.wait(lock);
        }
        displaySynced = false;
    }
}

// Keeps bit 0x80 for a key held down and bit 0x01 as its toggle; the caller holds the lock.
void NoteKeyMessage(ThreadQueue& queue, const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_SYSKEYDOWN &&
        msg.message != WM_SYSKEYUP) {
        return;
    }
    auto key = static_cast<BYTE>(msg.wParam & 0xFF);
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (down) {
        // Auto-repeat sends more key-downs, and the toggle must flip just on the first. From 0x00
        // a press gives 0x81, a repeat leaves 0x81, the release gives 0x01, and the next press
        // gives 0x80.
        if ((queue.keys[key] & 0x80) == 0) {
            queue.keys[key] ^= 0x01;
        }
        queue.keys[key] |= 0x80;
    } else {
        queue.keys[key] &= static_cast<BYTE>(~0x80);
    }
}

} // namespace quillon::ui::detail

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A broadcast sends to the enumerated windows one after the other, waiting for each; the
    // answers are dropped and the result is 0.
    if (window == HWND_BROADCAST) {
        MSG args{nullptr, message, wParam, lParam, 0, {0, 0}};
        EnumWindows(
            [](HWND h, LPARAM p) -> BOOL {
                auto* m = reinterpret_cast<MSG*>(p);
                SendMessageA(h, m->message, m->wParam, m->lParam);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&args));
        return 0;
    }
    if (window == nullptr || window == DesktopHandle()) {
        return 0;
    }
    LRESULT result = 0;
    if (IsRemoteHandle(window)) {
        if (!RemoteSend(window, message, wParam, lParam, kInfinite, &result)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        return result;
    }
    if (!SendLocal(window, message, wParam, lParam, &result, kInfinite)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return result;
}

// Returns 1 when the message was answered and 0 otherwise; the procedure's own result goes through
// the pointer, which is left untouched on failure.
LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                            UINT timeoutMs, DWORD_PTR* result) {
    const bool abortIfHung = (flags & SMTO_ABORTIFHUNG) != 0;
    LRESULT answer = 0;
    bool ok = false;
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (IsRemoteHandle(window)) {
        ok = RemoteSend(window, message, wParam, lParam, timeoutMs, &answer, abortIfHung);
    } else {
        // Set beforehand because SendLocal does not report a missing window. If the reply fails to
        // come, SendLocal replaces it with ERROR_TIMEOUT, so the two failures can be told apart.
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        ok = SendLocal(window, message, wParam, lParam, &answer, timeoutMs, abortIfHung);
    }
    if (!ok) {
        return 0;
    }
    if (result != nullptr) {
        *result = static_cast<DWORD_PTR>(answer);
    }
    return 1;
}

// On the window's own thread the procedure runs before this returns. For another thread the
// message is queued ahead of posted ones but not waited for, so pointers to the caller's locals
// must not be passed.
BOOL SendNotifyMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsRemoteHandle(window)) {
        return RemotePost(window, message, wParam, lParam) ? TRUE : FALSE;
    }
    std::unique_lock lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->tid == CurrentThreadId()) {
        lock.unlock();
        CallProc(window, message, wParam, lParam);
        return TRUE;
    }
    auto target = QueueLocked(w->tid);
    if (!target) {
        return FALSE;
    }
    Enqueue(*target, window, message, wParam, lParam, nullptr, true);
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        // The values sit on this function's stack, which is enough because EnumWindows calls back
        // before it returns. The outcome of the single posts is not looked at.
        struct Args {
            UINT message;
            WPARAM wParam;
            LPARAM lParam;
        } args{message, wParam, lParam};
        EnumWindows(
            [](HWND h, LPARAM p) -> BOOL {
                auto* a = reinterpret_cast<Args*>(p);
                PostMessageA(h, a->message, a->wParam, a->lParam);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&args));
        return TRUE;
    }
    if (window != nullptr && IsRemoteHandle(window)) {
        if (!RemotePost(window, message, wParam, lParam)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        return TRUE;
    }
    return PostLocal(window, message, wParam, lParam) ? TRUE : FALSE;
}

// The message has no window, so DispatchMessageA drops it and a window filter hides it: the
// receiving loop has to look for it itself.
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard lock(S().mutex);
    auto queue = QueueLocked(threadId);
    if (!queue || !queue->alive) {
        SetLastError(kErrorInvalidThreadId);
        return FALSE;
    }
    queue->posted.push_back(MakeMsg(nullptr, message, wParam, lParam));
    queue->wake.notify_all();
    return TRUE;
}

// Has three results: -1 for a bad argument, 0 for WM_QUIT and 1 otherwise. A loop that tests just
// for nonzero keeps running on -1.
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (window != nullptr && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    TakeMessage(msg, window, filterMin, filterMax, PM_REMOVE, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Never waits. WM_QUIT comes back as TRUE here, so the caller has to compare the message number.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TakeMessage(msg, window, filterMin, filterMax, removeFlags, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
    MSG msg;
    // Peeked at without removal, so the message is still there for the next GetMessageA or
    // PeekMessageA.
    TakeMessage(&msg, nullptr, 0, 0, PM_NOREMOVE, true);
    return TRUE;
}

// Adds a character message for a key-down; the key message itself is not changed.
BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr) {
        return FALSE;
    }
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    }
    int key = static_cast<int>(msg->wParam);
    // Asked before the lock is taken below, because GetKeyState takes the same mutex.
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool caps = (GetKeyState(VK_CAPITAL) & 0x0001) != 0;
    int ch = 0;
    if (key >= 'A' && key <= 'Z') {
        // Shift and Caps Lock cancel each other: the A key, 0x41, gives 'A' with either one and
        // 'a', 0x61, with both or neither.
        ch = (shift != caps) ? key : key - 'A' + 'a';
    } else if (key >= '0' && key <= '9') {
        ch = key;
    } else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
        ch = '0' + (key - VK_NUMPAD0);
    } else if (key == VK_SPACE) {
        ch = ' ';
    } else if (key == VK_RETURN) {
        ch = '\r';
    } else if (key == VK_ESCAPE) {
        ch = 0x1B;
    } else if (key == VK_BACK) {
        ch = 0x08;
    } else if (key == VK_TAB) {
        ch = 0x09;
    }
    // Keys without a character here, such as the arrows, still count as translated but post
    // nothing.
    if (ch == 0) {
        return TRUE;
    }
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    std::lock_guard lock(S().mutex);
    ThreadQueue& queue = MyQueueLocked();
    MSG charMsg = MakeMsg(msg->hwnd, charMessage, static_cast<WPARAM>(ch), msg->lParam);
    // Put at the front so that the character follows its key-down directly, ahead of messages
    // posted earlier.
    queue.posted.push_front(charMsg);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Anyone may post a WM_TIMER, another process too: only a callback this thread set
        // with SetTimer is called, never an address a message brings.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        {
            std::lock_guard lock(S().mutex);
            if (!IsTimerCallbackLocked(CurrentThreadId(), msg->hwnd, msg->wParam, proc)) {
                return 0;
            }
        }
        // Called after the lock is released, since the callback may set or kill timers or send
        // messages.
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    // Thread messages have no procedure to go to, and numbers beyond 16 bits are not passed on.
    if (msg->hwnd == nullptr || msg->message >= 0x00010000) {
        return 0;
    }
    if (!IsWindow(msg->hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LRESULT result = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) {
        // A window that painted nothing is not asked again and again.
        ValidateRect(msg->hwnd, nullptr);
    }
    return result;
}

// Sets a flag that TakeMessage turns into WM_QUIT once matching posted messages and input are used
// up. A second call before that replaces the exit code.
void PostQuitMessage(int exitCode) {
    std::lock_guard lock(S().mutex);
    ThreadQueue& queue = MyQueueLocked();
    queue.quitPosted = true;
    queue.quitCode = exitCode;
    queue.wake.notify_all();
}

// True while something taken from the sent queue is being handled. A direct call on the window's
// own thread does not pass through that queue and does not count.
BOOL InSendMessage() {
    auto queue = MyQueue();
    std::lock_guard lock(S().mutex);
    return queue->handling.empty() ? FALSE : TRUE;
}

// Lets the sender go on while the procedure is still working. HandlePendingSent later sees done
// and keeps this result.
BOOL ReplyMessage(LRESULT result) {
    auto queue = MyQueue();
    std::lock_guard lock(S().mutex);
    if (queue->handling.empty()) {
        return FALSE;
    }
    // The innermost message, the one whose procedure is running now. A second reply to it returns
    // FALSE and changes nothing.
    SentMessage* sent = queue->handling.back();
    if (sent->done) {
        return FALSE;
    }
    sent->result = result;
    sent->done = true;
    if (sent->sender) {
        sent->sender->wake.notify_all();
    }
    return TRUE;
}

// The time of the last message TakeMessage returned from the posted, input or timer sources; a
// peek without removal counts as well.
LONG GetMessageTime() {
    auto queue = MyQueue();
    std::lock_guard lock(S().mutex);
    return static_cast<LONG>(queue->lastTime);
}

DWORD GetMessagePos() {
    auto queue = MyQueue();
    std::lock_guard lock(S().mutex);
    // x goes in the low word and y in the high word, each 16 bits. A position of -5 is stored as
    // 0xFFFB, so callers must read the words as signed.
    return MAKELONG(static_cast<WORD>(queue->lastPos.x), static_cast<WORD>(queue->lastPos.y));
}

UINT RegisterWindowMessageA(LPCSTR name) {
    if (name == nullptr || *name == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Every process must agree on the number without asking the others, so it is derived
    // from the name itself.
    std::string folded = FoldName(name);
    // The 32-bit FNV-1a hash, with its standard start value and prime. Changing either, or the
    // folding, would give processes built differently different numbers for one name.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : folded) {
        hash = (hash ^ c) * 16777619u;
    }
    // The remainder is at most 0x3FFF, which keeps the result in 0xC000 to 0xFFFF, Win32's range
    // for registered messages: a hash of 0x12345 leaves 0x2345 and gives 0xE345.
    return 0xC000 + (hash % 0x4000);
}

// Reports the state as of the key messages this thread has taken, so keys still waiting in the
// queue do not show yet.
SHORT GetKeyState(int virtualKey) {
    auto queue = MyQueue();
    std::lock_guard lock(S().mutex);
    auto state = [&](int key) { return queue->keys[key & 0xFF]; };
    BYTE value = state(virtualKey);
    // Shift, Control and Alt also count as down when just their left or right key is recorded.
    if (virtualKey == VK_SHIFT) {
        value |= state(VK_LSHIFT) | state(VK_RSHIFT);
    } else if (virtualKey == VK_CONTROL) {
        value |= state(VK_LCONTROL) | state(VK_RCONTROL);
    } else if (virtualKey == VK_MENU) {
        value |= state(VK_LMENU) | state(VK_RMENU);
    }
    // A key held down sets the high bits, which makes the SHORT negative, and the lowest bit is
    // the toggle: 0x81 becomes 0xFF81.
    return static_cast<SHORT>(((value & 0x80) ? 0xFF80 : 0) | (value & 0x01));
}

// Works from the same per-thread state as GetKeyState and keeps just the bit for a key held down.
SHORT GetAsyncKeyState(int virtualKey) {
    return static_cast<SHORT>(GetKeyState(virtualKey) & 0x8000);
}

// A direct call on the current thread, with no lookup of the window, as needed by a procedure that
// passes messages on to the one it replaced.
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
}
