#pragma once
// The window layer's own state: classes, windows, thread queues and timers, kept under one lock.
// Window procedures are never called with the lock held.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/user/User.h"

namespace quillon::ui::detail {

// ---------------------------------------------------------------------------------------------
// Handles: the owning process id in the high 32 bits, a serial in the low 32 bits.

std::uint64_t HandleValue(HWND window);
HWND MakeHandle(std::uint64_t value);
DWORD HandleProcess(HWND window);
bool IsRemoteHandle(HWND window);
HWND NewWindowHandle();
HWND DesktopHandle();
DWORD CurrentProcessId();
DWORD CurrentThreadId();

// Pseudo-messages above the platform's range: they steer a window's own thread and never
// reach a window procedure.
inline constexpr UINT kInternalActivate = 0x00010001;
inline constexpr UINT kInternalShow = 0x00010002;
inline constexpr UINT kInternalSetPos = 0x00010003;
inline constexpr UINT kInternalForeground = 0x00010004;
inline constexpr UINT kInternalTask = 0x00010005;
inline constexpr UINT kInternalGetRect = 0x00010006;
inline constexpr UINT kInternalEnable = 0x00010007;
inline constexpr UINT kInternalGetParent = 0x00010008;

// ---------------------------------------------------------------------------------------------

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    ULONG_PTR menuId = 0; // when the menu is named by number
    ATOM atom = 0;
    std::vector<BYTE> extra;
};

struct UpdateState {
    bool pending = false; // the client area needs WM_PAINT
    RECT rect{};          // client coordinates
    bool erase = false;
    bool frame = false; // the non-client area needs WM_NCPAINT
    bool internalPaint = false;
};

struct DialogState {
    DLGPROC proc = nullptr;
    LRESULT msgResult = 0;
    LONG_PTR user = 0;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND savedFocus = nullptr;
    HFONT font = nullptr;
    bool ownsFont = false;
    bool defIdSet = false;
    int defId = IDOK;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HWND parent = nullptr;      // children only
    HWND owner = nullptr;       // top-level windows only
    std::vector<HWND> children; // z-order, top first
    RECT rect{};    // window rectangle, parent's client coordinates (screen for top-level)
    RECT client{};  // client rectangle, same coordinates
    RECT restore{}; // the rectangle before minimising or maximising
    UINT_PTR id = 0;
    HMENU menu = nullptr;
    HMENU sysMenu = nullptr;
    HINSTANCE instance = nullptr;
    std::vector<BYTE> extra;
    LONG_PTR userData = 0;
    DWORD tid = 0;
    bool destroying = false;
    bool created = false;
    std::unique_ptr<DialogState> dialog;
    std::map<std::string, HANDLE> props;
    UpdateState update;
    HDC surface = nullptr; // top-level backing store
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t due = 0;
    DWORD tid = 0;
};

struct ThreadQueue;

struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    bool noReply = false; // SendNotifyMessageA and the like
    std::shared_ptr<ThreadQueue> sender;
    std::function<void()> task; // runs instead of a window procedure
    // What lParam points at, when the sender handed it over: a sender that stops waiting may
    // leave while the message is being handled, and this keeps the data alive until it is done.
    std::shared_ptr<const void> data;
};

struct ThreadQueue {
    DWORD tid = 0;
    bool alive = true;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<MSG> input; // keyboard and mouse, after the posted messages
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<SentMessage*> handling; // sent messages being handled, innermost last
    bool quitPosted = false;
    int quitCode = 0;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    BYTE keys[256] = {};
    DWORD lastTime = 0;
    POINT lastPos{0, 0};
    int modalDepth = 0;
    // What the hung test looks at: when the thread last asked for a message, and how many of its
    // message functions wait now (nested ones count).
    std::chrono::steady_clock::time_point lastAsked = std::chrono::steady_clock::now();
    int waiting = 0;
};

// The platform's hung window: its thread has not asked for a message for 5 seconds and is not
// waiting in a message function either.
inline constexpr std::chrono::seconds kHungAfter{5};
bool IsHungLocked(const ThreadQueue& queue);

// Held, with the lock, around a message function's wait on its queue.
class MessageWait {
public:
    explicit MessageWait(ThreadQueue& queue) : m_queue(queue) { ++m_queue.waiting; }
    ~MessageWait() {
        --m_queue.waiting;
        m_queue.lastAsked = std::chrono::steady_clock::now();
    }
    MessageWait(const MessageWait&) = delete;
    MessageWait& operator=(const MessageWait&) = delete;

private:
    ThreadQueue& m_queue;
};

struct State {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, std::shared_ptr<Window>> windows;
    std::vector<HWND> topLevel;                                  // z-order, top first
    std::map<std::string, std::shared_ptr<WindowClass>> classes; // key: lower-case name
    ATOM nextAtom = 0xC000;
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 0x7FFF0000;
    HWND foreground = nullptr;
    std::map<std::string, UINT> registeredMessages;
    UINT nextRegisteredMessage = 0xC100;
};

State& S();

// With the lock held.
Window* FindLocked(HWND window);
std::shared_ptr<ThreadQueue> QueueLocked(DWORD tid);
ThreadQueue& MyQueueLocked();
// Wakes every thread waiting in a message function (clock moves, cross-process arrivals).
void WakeAllLocked();

// Without the lock: the calling thread's queue (made on first use).
std::shared_ptr<ThreadQueue> MyQueue();

// Runs the window's procedure on the calling thread; 0 for a window that is gone.
LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sends within the process (the window's thread may be another one); false when the window is
// gone or its thread ended, or (ERROR_TIMEOUT) when it did not answer in time or, asked to give
// up on a hung window, the window is hung. `data`, when given, owns what lParam points at and
// lives until the message has been handled, even when the send gives up first.
bool SendLocal(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
               UINT timeoutMs, bool abortIfHung = false, std::shared_ptr<const void> data = {});
// Posts within the process.
bool PostLocal(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs a task on the thread that owns the window, as a sent message would, and waits.
bool RunOnWindowThread(HWND window, const std::function<void()>& task);

// Lower-case copy of an ASCII name.
std::string FoldName(const char* name);

// A window and its ancestors are visible.
bool IsShownLocked(const Window& w);
// The top-level ancestor (the window itself when it is top-level).
HWND TopLevelLocked(HWND window);

} // namespace quillon::ui::detail
