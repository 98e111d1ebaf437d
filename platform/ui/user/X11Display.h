#pragma once
// The X11 display's own state, shared by its files: the connection, the reader thread that
// takes events off it, and the top-level windows it shows.

#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/user/WindowTable.h"

namespace quillon::ui::x11 {

struct Atoms {
    xcb_atom_t wmProtocols = 0, wmDeleteWindow = 0, netWmPing = 0, wmName = 0, netWmName = 0,
               utf8String = 0, motifWmHints = 0, netWmState = 0, netWmStateAbove = 0,
               netWmStateSkipTaskbar = 0, netActiveWindow = 0, netWorkarea = 0,
               netCurrentDesktop = 0, netSupportingWmCheck = 0, netWmWindowType = 0,
               netWmWindowTypeNormal = 0, netWmWindowTypeDialog = 0,
               netWmWindowTypeDropdownMenu = 0, netWmPid = 0, wmTransientFor = 0, wmClass = 0,
               wmNormalHints = 0, wmHints = 0, wmChangeState = 0, quillonWake = 0;
};

// One top-level window as the X server has it.
struct Shown {
    HWND hwnd = nullptr;
    DWORD tid = 0;
    xcb_window_t id = 0;
    bool overrideRedirect = false;
    bool mapped = false;
    RECT rect{}; // as last sent to (or reported by) the server, screen coordinates
    bool topmost = false;
    std::string title;
    std::vector<std::uint32_t> shadow; // the pixels last put
    SIZE shadowSize{};
    bool exposed = true; // the server's copy is gone: put everything
    bool iconic = false; // minimised through the window manager, which took it off the screen
};

// An event for the thread that owns the window it concerns; none at all means the connection
// was lost.
struct Event {
    DWORD tid = 0;
    std::shared_ptr<xcb_generic_event_t> event;
};

struct ClickState {
    HWND window = nullptr;
    UINT button = 0;
    DWORD time = 0;
    POINT screen{};
};

struct Keymap {
    xcb_keycode_t first = 0;
    int perCode = 0;
    std::vector<xcb_keysym_t> syms;
    xcb_keysym_t Sym(xcb_keycode_t code, int column) const;
};

struct Connection {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t wakeWindow = 0; // unmapped; a message to it ends the reader
    xcb_gcontext_t gc = 0;
    xcb_cursor_t arrow = 0; // the programs' only cursor; 0 when the server has no cursor font
    Atoms atoms;
    std::uint8_t randrEvent = 0; // first event number of RandR, 0 without it
    std::atomic<bool> windowManager{false};
    std::atomic<bool> lost{false};
    std::thread reader;

    // Guards what follows; never held while taking the window layer's lock.
    std::mutex mutex;
    std::map<std::uint64_t, Shown> shown; // by handle value
    std::map<xcb_window_t, HWND> byId;
    std::deque<Event> events;
    std::map<DWORD, HWND> syncedActive;    // per thread: the window last given the X focus
    std::map<DWORD, ClickState> lastClick; // per thread: for the double-click rule
    // The pointer grab: a tracked menu's comes before a dropped list's, which only takes what
    // falls outside our windows. The server's grab follows them (see UpdateGrabLocked).
    HWND menuGrab = nullptr;         // the menu the pointer is to be grabbed for
    DWORD menuGrabTid = 0;           // the thread tracking it
    HWND outsideGrab = nullptr;      // the pop-up that takes presses outside our windows
    xcb_window_t grabbedOn = 0;      // the window the server granted the grab on, 0 for none
    bool grabbedOwnerEvents = false; // granted with our own windows' events left to them
    Keymap keymap;
    // By X key code: held down, as our windows were last told or the server said when one of
    // them gained the focus. A press of a held key is a repeat.
    std::array<bool, 256> held{};
};

// The live connection, or nullptr while the desktop is headless.
std::shared_ptr<Connection> Current();

// Reader thread helpers.
void LoadKeymap(Connection& x);
void LoadDesktop(Connection& x);

// Input translation, on the owning thread.
void HandleEvent(Connection& x, const xcb_generic_event_t* event);
// A key press that repeats a held key (X sends a release and a press for it).
void HandleKeyRepeat(Connection& x, const xcb_generic_event_t* event);
void EndSessionForLostDisplay();

// The virtual-key code of an X key, 0 for none; `extended` tells the key's lParam bit 24.
int VirtualKey(const Keymap& keymap, xcb_keycode_t code, std::uint16_t state, bool* extended);

} // namespace quillon::ui::x11
