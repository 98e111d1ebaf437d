// The test interface: scripted answers, the test clock, desktop changes, input and help records.

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/ui/user/Internals.h"
#include "platform/ui/user/Testing.h"

namespace quillon::ui::testing {

// Queues synthetic input for a window and scripts the answers that dialogs and menus would
// otherwise need a person for. The input helpers post through `detail::PostInput`, and nothing is
// handled until the target thread runs a message loop such as this pump. Message boxes and menus
// reach the `Scripted...` functions, which record the call and then ask the installed answerer.
// Those records and answerers share one mutex-guarded `Script`. `WM_QUIT` ends this pump and is
// posted again, so that the loop outside it still sees the quit.
void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Time is measured on the steady clock, so a test clock that stands still cannot stop the timeout.
// `done` is tested before the deadline, so it runs at least once even with 0 milliseconds, and a
// condition met by the last pump still counts.
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        PumpMessages();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void UseTestClock() {
    detail::SetTestClock();
}

void AdvanceClock(DWORD milliseconds) {
    detail::AdvanceTestClock(milliseconds);
}

DWORD ClockNow() {
    return static_cast<DWORD>(detail::ClockMs());
}

namespace {

// The low word is the repeat count, 1. A release also sets bits 30 and 31, the "was down" and
// "going up" flags. The key does not enter the value, so the scan code bits stay 0.
LPARAM KeyLParam(int virtualKey, bool up) {
    LPARAM value = 1;
    if (up) {
        value |= static_cast<LPARAM>(0xC0000000U);
    }
    (void)virtualKey;
    return value;
}

// Each coordinate keeps its low 16 bits, so a negative one survives only if the reader
// sign-extends it: -5 travels as 0xFFFB.
LPARAM PointParam(POINT p) {
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

} // namespace

void KeyDown(HWND window, int virtualKey) {
    detail::PostInput(window, WM_KEYDOWN, static_cast<WPARAM>(virtualKey),
                      KeyLParam(virtualKey, false), detail::CursorPos());
}

void KeyUp(HWND window, int virtualKey) {
    detail::PostInput(window, WM_KEYUP, static_cast<WPARAM>(virtualKey),
                      KeyLParam(virtualKey, true), detail::CursorPos());
}

void PressKey(HWND window, int virtualKey) {
    KeyDown(window, virtualKey);
    KeyUp(window, virtualKey);
}

void TypeChar(HWND window, char character) {
    // The cast through `unsigned char` keeps characters above 0x7F positive: 0xE9 arrives as 233,
    // not as a sign-extended value.
    detail::PostInput(window, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(character)),
                      1, detail::CursorPos());
}

// `clientPoint` goes into the message as given, while the cursor and the input record get the same
// point in screen coordinates.
void PostMouse(HWND window, UINT message, POINT clientPoint, WPARAM keys) {
    POINT screen = clientPoint;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    detail::PostInput(window, message, keys, PointParam(clientPoint), screen);
}

void Drag(HWND window, POINT fromClient, POINT toClient, int steps) {
    PostMouse(window, WM_LBUTTONDOWN, fromClient, MK_LBUTTON);
    // At least one move is sent, which also keeps the division below from dividing by zero.
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on `toClient`: a distance
        // of 10 in 3 steps gives offsets 3, 6 and 10.
        POINT p{fromClient.x + (toClient.x - fromClient.x) * i / steps,
                fromClient.y + (toClient.y - fromClient.y) * i / steps};
        // While the window moves under the pointer, the points stay where the pointer is.
        POINT screen = fromClient;
        ClientToScreen(window, &screen);
        screen.x += p.x - fromClient.x;
        screen.y += p.y - fromClient.y;
        SetCursorPos(screen.x, screen.y);
        detail::PostInput(window, WM_MOUSEMOVE, MK_LBUTTON, PointParam(p), screen);
    }
    POINT end = fromClient;
    ClientToScreen(window, &end);
    end.x += toClient.x - fromClient.x;
    end.y += toClient.y - fromClient.y;
    detail::PostInput(window, WM_LBUTTONUP, 0, PointParam(toClient), end);
}

// `keys` names the buttons held after the event, so the press carries `MK_LBUTTON` and the release
// 0.
void Click(HWND window, POINT clientPoint) {
    PostMouse(window, WM_LBUTTONDOWN, clientPoint, MK_LBUTTON);
    PostMouse(window, WM_LBUTTONUP, clientPoint, 0);
}

void DoubleClick(HWND window, POINT clientPoint) {
    Click(window, clientPoint);
    PostMouse(window, WM_LBUTTONDBLCLK, clientPoint, MK_LBUTTON);
    PostMouse(window, WM_LBUTTONUP, clientPoint, 0);
}

void RightClick(HWND window, POINT clientPoint) {
    PostMouse(window, WM_RBUTTONDOWN, clientPoint, MK_RBUTTON);
    PostMouse(window, WM_RBUTTONUP, clientPoint, 0);
}

// Asks the window about one pixel at a time with `SendMessageA`, so the window's thread must be
// able to answer. `*screen` is written only on success.
bool FindHitPoint(HWND window, LRESULT code, POINT* screen) {
    RECT r{};
    if (screen == nullptr || !GetWindowRect(window, &r)) {
        return false;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        bool found = false; // a minimised window stands at negative coordinates
        int first = 0, last = 0;
        for (int x = r.left; x < r.right; ++x) {
            if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) {
                first = found ? first : x;
                last = x;
                found = true;
            } else if (found) {
                // Only the first stretch of the row counts; a second one further right would pull
                // the middle into the gap between them.
                break;
            }
        }
        if (found) {
            // The row through the stretch's middle, not its first row, which is its edge.
            int bottom = y;
            // The height is followed down the column of `first` alone. A button hit at x 100 to
            // 115 and y 4 to 19 gives the point (107, 11).
            while (bottom + 1 < r.bottom &&
                   SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(first, bottom + 1)) == code) {
                ++bottom;
            }
            *screen = POINT{(first + last) / 2, (y + bottom) / 2};
            return true;
        }
    }
    return false;
}

} // namespace quillon::ui::testing

// ---------------------------------------------------------------------------------------------
// Scripted answers and records.

namespace quillon::ui::detail {
std::vector<quillon::ui::testing::MenuCall::Item> MenuSnapshot(HMENU menu);
}

namespace {

using namespace quillon::ui::testing;

// `mutex` guards every other field. The getters return copies, so a caller can go through a record
// while new calls are being added.
struct Script {
    std::mutex mutex;
    MessageBoxAnswerer messageBox;
    std::vector<MessageBoxCall> messageBoxCalls;
    MenuAnswerer menu;
    std::vector<MenuCall> menuCalls;
    bool recordHelp = false;
    std::vector<HelpCall> helpCalls;
    std::vector<UINT> beeps;
};

// The object is never deleted, so it stays usable while other static objects are destroyed at
// exit.
Script& Sc() {
    static Script* script = new Script;
    return *script;
}

} // namespace

namespace quillon::ui::testing {

// An empty function takes the answerer away again.
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    std::lock_guard lock(Sc().mutex);
    Sc().messageBox = std::move(answerer);
}

std::vector<MessageBoxCall> MessageBoxCalls() {
    std::lock_guard lock(Sc().mutex);
    return Sc().messageBoxCalls;
}

void ClearMessageBoxCalls() {
    std::lock_guard lock(Sc().mutex);
    Sc().messageBoxCalls.clear();
}

void SetMenuAnswerer(MenuAnswerer answerer) {
    std::lock_guard lock(Sc().mutex);
    Sc().menu = std::move(answerer);
}

std::vector<MenuCall> MenuCalls() {
    std::lock_guard lock(Sc().mutex);
    return Sc().menuCalls;
}

// Turning recording off keeps the calls recorded so far.
void RecordHelpCalls(bool record) {
    std::lock_guard lock(Sc().mutex);
    Sc().recordHelp = record;
}

std::vector<HelpCall> HelpCalls() {
    std::lock_guard lock(Sc().mutex);
    return Sc().helpCalls;
}

std::vector<UINT> Beeps() {
    std::lock_guard lock(Sc().mutex);
    return Sc().beeps;
}

} // namespace quillon::ui::testing

namespace quillon::ui::detail {

// The call is recorded before the answerer runs, so the answerer finds its own box in
// `MessageBoxCalls()`, and boxes shown from inside it come later in the list. With no answerer
// `*answered` is false and the returned 0 is no choice; the caller must supply the answer.
int ScriptedMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, bool* answered) {
    MessageBoxCall call{owner, text, caption, type};
    MessageBoxAnswerer answerer;
    {
        std::lock_guard lock(Sc().mutex);
        Sc().messageBoxCalls.push_back(call);
        answerer = Sc().messageBox;
    }
    *answered = static_cast<bool>(answerer);
    // The answerer runs without the lock: it may pump messages that show more boxes.
    return answerer ? answerer(call) : 0;
}

bool ScriptedMenu(HMENU menu, UINT flags, int x, int y, HWND owner, UINT* command) {
    MenuCall call;
    call.menu = menu;
    call.flags = flags;
    call.x = x;
    call.y = y;
    call.owner = owner;
    // The items and the rectangle are taken before the lock, so the script mutex is not held
    // during calls into the menu code.
    call.items = MenuSnapshot(menu);
    call.rect = MenuRect(menu, flags, x, y);
    MenuAnswerer answerer;
    {
        std::lock_guard lock(Sc().mutex);
        Sc().menuCalls.push_back(call);
        // Working on a copy lets the answerer install another one, or open another menu, while it
        // runs.
        answerer = Sc().menu;
    }
    *command = answerer ? answerer(call) : 0;
    return static_cast<bool>(answerer);
}

// Returns false, storing nothing, while recording is off. A null `file` is recorded as an empty
// string.
bool RecordHelp(bool htmlHelp, HWND caller, LPCSTR file, UINT command, ULONG_PTR data) {
    std::lock_guard lock(Sc().mutex);
    if (!Sc().recordHelp) {
        return false;
    }
    Sc().helpCalls.push_back(
        HelpCall{htmlHelp, caller, file != nullptr ? file : "", command, data});
    return true;
}

} // namespace quillon::ui::detail

BOOL MessageBeep(UINT type) {
    std::lock_guard lock(Sc().mutex);
    Sc().beeps.push_back(type);
    return TRUE;
}
