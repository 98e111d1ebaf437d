#pragma once
// Helpers that the window layer's files share; all "Locked" functions expect S().mutex held.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ui/user/WindowTable.h"

struct CBT_CREATEWNDA;

namespace quillon::ui::detail {

// Runs the calling thread's creation hooks for a window that exists but has had no message yet;
// non-zero refuses the window.
LRESULT CallCreationHooks(HWND window, CBT_CREATEWNDA* create);

// Text into a caller's buffer of `capacity` bytes (at least one): cut to fit and always
// terminated. Returns the bytes copied, terminator not counted.
inline size_t CopyTerminated(char* out, size_t capacity, std::string_view text) {
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return n;
}

// Classes.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name);
void EnsureSystemClassesLocked();

// Geometry: frames in the classic style.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu);
RECT WindowRectScreenLocked(const Window& w);
RECT ClientRectScreenLocked(const Window& w);
POINT ClientOriginScreenLocked(const Window& w);
RECT DefaultClientRect(const Window& w, const RECT& windowRect);
LRESULT HitTest(HWND window, POINT screen);
struct CaptionLayout {
    RECT caption{}; // window coordinates
    RECT sysMenu{};
    RECT close{};
    RECT maximize{};
    RECT minimize{};
    RECT menuBar{};
    bool hasCaption = false;
    // A box the style lacks is drawn greyed beside the one it has, and does nothing.
    bool maximizeEnabled = false;
    bool minimizeEnabled = false;
    // The button that gives the window back its size: the minimise box of a minimised window,
    // the maximise box of a maximised one.
    bool minimizeRestores = false;
    bool maximizeRestores = false;
};
// A minimised window is a bare caption bar in a dialog frame, whatever frame it has otherwise.
int MinimizedFrameWidth();
CaptionLayout CaptionLayoutLocked(const Window& w);
// The icon a window's caption shows at its left: its own or its class's; null when it has none,
// and then the system's application icon stands there, except in a dialog frame, which shows
// its title from the caption's left edge.
HICON CaptionIconLocked(const Window& w);
bool HasCaptionIconLocked(const Window& w);

// Windows.
HWND CreateWindowInternal(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                          int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                          LPVOID param, std::unique_ptr<DialogState> dialog);
bool IsDialogLocked(const Window& w);
void InvalidateLocked(Window& w, const RECT* rect, bool erase, bool frame, bool children);
void ActivateNextLocked(HWND leaving, std::vector<HWND>& toActivate);
void DropWindowMessagesLocked(HWND window);
void ResizeSurfaceLocked(Window& w);
void ReleaseSurface(HDC surface);

// Focus and activation (on the calling thread, lock not held).
void ActivateWindow(HWND window, bool mouse);
void DeactivateWindow(HWND window);
void OnWindowDestroyed(HWND window);

// Timers.
void KillWindowTimersLocked(HWND window);
bool TakeDueTimerLocked(DWORD tid, HWND filter, UINT filterMin, UINT filterMax, bool remove,
                        MSG& out);
// Whether the calling thread set this timer with this callback.
bool IsTimerCallbackLocked(DWORD tid, HWND window, UINT_PTR id, TIMERPROC proc);
std::uint64_t NextTimerDueLocked(DWORD tid);
std::uint64_t ClockMs();
bool TestClockInUse();

// Dialogs.
LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void DialogSetFocus(HWND dialog, HWND control);
int DialogDefaultId(HWND dialog);
// Rounds as the platform's MulDiv does.
int MulDivRound(int value, int numerator, int denominator);

// Painting.
// The overlap of two rectangles; an empty one keeps its position.
RECT Intersect(const RECT& a, const RECT& b);
bool TakePaintLocked(DWORD tid, HWND filter, MSG& out);
void PaintNonClient(HWND window);
bool EraseBackground(HWND window, HDC dc);
LRESULT DefaultControlColor(UINT message, HDC dc);
bool FillClient(HWND window, HDC dc, HBRUSH brush);
HFONT CreateDialogFont(WORD points, const std::string& face);
void DeleteDialogFont(HFONT font);

// Cross-process.
bool RemoteSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs,
                LRESULT* result, bool abortIfHung = false);
bool RemotePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool RemoteCommand(HWND window, UINT command, const std::vector<LONG_PTR>& args, LRESULT* result);
bool RemoteIsWindow(HWND window);
HWND RemoteFind(const char* className, const char* title, HWND after);
// The caption another process published for its window; false when it is unknown.
bool RemoteTitle(HWND window, std::string& title);
void PublishTopLevel(HWND window);
void UnpublishTopLevel(HWND window);

// Input: queued for the window's thread as a keyboard or mouse would; mouse messages are hit
// tested when they are taken, and become their non-client forms outside the client area.
bool PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT screen);
// The moving loop of a caption drag, fed by the queued mouse input.
void MoveLoop(HWND window, POINT start);

// Messages: wait for and take one message for the calling thread.
bool TakeMessage(MSG* out, HWND filter, UINT filterMin, UINT filterMax, UINT remove, bool wait);
void HandlePendingSent();

// Menus.
RECT MenuRect(HMENU menu, UINT flags, int x, int y);

// Test hooks.
int ScriptedMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, bool* answered);
bool ScriptedMenu(HMENU menu, UINT flags, int x, int y, HWND owner, UINT* command);
bool RecordHelp(bool htmlHelp, HWND caller, LPCSTR file, UINT command, ULONG_PTR data);
void NoteKeyMessage(ThreadQueue& queue, const MSG& msg);
void SetTestClock();
void AdvanceTestClock(DWORD milliseconds);
POINT CursorPos();

} // namespace quillon::ui::detail
