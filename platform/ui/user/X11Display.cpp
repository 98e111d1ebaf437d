// The X11 display: the connection, the reader thread, and top-level windows kept in step with
// their X windows.
//
// Each shown top-level window is a plain X window with the window manager's decorations turned
// off (_MOTIF_WM_HINTS), so the frame and caption this layer draws are the only ones and the
// window's rectangle is the same with or without a window manager; a window manager still
// stacks it, keeps it above others (_NET_WM_STATE_ABOVE), gives it the focus and asks it to
// close (WM_DELETE_WINDOW). Only drop-down pop-ups (WS_POPUP with WS_EX_TOOLWINDOW and no
// caption) are override-redirect, as X menus are, so no manager moves or focuses them.
//
// A reader thread takes events off the connection and queues them for the thread that owns
// the window; that thread turns them into window messages in its own message loop (PumpDisplay),
// and puts its windows to the server when it has no message left (SyncDisplay). xcb is safe to
// use from both threads, and a lost connection is only an error state to notice, never an exit.

#include "platform/ui/user/X11Display.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/text/Cp932.h"
#include "platform/ui/gdi/Surface.h"
#include "platform/ui/user/Display.h"
#include "platform/ui/user/DisplaySeam.h"
#include "platform/ui/user/Internals.h"
#include "platform/ui/user/Testing.h"

using namespace quillon::ui::detail;

namespace quillon::ui::x11 {

namespace {

// The state shared by the whole process. The mutex guards current, while active can be read
// without it, so a program with no X display pays only an atomic load. The once flag is used up
// either by reading the environment or by UseHeadlessDisplay, whichever comes first.
struct Global {
    std::mutex mutex;
    std::shared_ptr<Connection> current;
    std::atomic<bool> active{false};
    std::once_flag environment;
};

Global& G() {
    // Never destroyed: the reader thread may still be blocked on the connection at exit.
    static Global* global = new Global;
    return *global;
}

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
// xcb hands replies over as malloc'd memory the caller must free. Wrapping them here covers the
// early returns too, and a null reply is simply an empty pointer.
template <class T> Reply<T> Take(T* reply) {
    return Reply<T>(reply, &std::free);
}

// The 0 passed as only_if_exists makes the server create a name it does not know yet, so
// XCB_ATOM_NONE comes back only when there is no reply.
xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
    auto reply = Take(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

void InternAtoms(Connection& x) {
    Atoms& a = x.atoms;
    const struct {
        xcb_atom_t* atom;
        const char* name;
    } table[] = {
        {&a.wmProtocols, "WM_PROTOCOLS"},
        {&a.wmDeleteWindow, "WM_DELETE_WINDOW"},
        {&a.netWmPing, "_NET_WM_PING"},
        {&a.wmName, "WM_NAME"},
        {&a.netWmName, "_NET_WM_NAME"},
        {&a.utf8String, "UTF8_STRING"},
        {&a.motifWmHints, "_MOTIF_WM_HINTS"},
        {&a.netWmState, "_NET_WM_STATE"},
        {&a.netWmStateAbove, "_NET_WM_STATE_ABOVE"},
        {&a.netWmStateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
        {&a.netActiveWindow, "_NET_ACTIVE_WINDOW"},
        {&a.netWorkarea, "_NET_WORKAREA"},
        {&a.netCurrentDesktop, "_NET_CURRENT_DESKTOP"},
        {&a.netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {&a.netWmWindowType, "_NET_WM_WINDOW_TYPE"},
        {&a.netWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {&a.netWmWindowTypeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&a.netWmWindowTypeDropdownMenu, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
        {&a.netWmPid, "_NET_WM_PID"},
        {&a.wmTransientFor, "WM_TRANSIENT_FOR"},
        {&a.wmClass, "WM_CLASS"},
        {&a.wmNormalHints, "WM_NORMAL_HINTS"},
        {&a.wmHints, "WM_HINTS"},
        {&a.wmChangeState, "WM_CHANGE_STATE"},
        {&a.quillonWake, "_QUILLON_WAKE"},
    };
    // Each name costs a round trip to the server, which is acceptable because this runs once per
    // connection, in Connect.
    for (const auto& entry : table) {
        *entry.atom = Intern(x.c, entry.name);
    }
}

// Reads a property that is a list of 32-bit values. A missing property, one of another type or a
// failed request all give an empty list, so callers need only one test.
std::vector<std::uint32_t> Cardinals(Connection& x, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    // The limit of 1024 counts 32-bit units, so at most 4096 bytes are read.
    auto reply = Take(xcb_get_property_reply(
        x.c, xcb_get_property(x.c, 0, window, property, type, 0, 1024), nullptr));
    if (reply && reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: a reply of 16 bytes gives 4 values.
        values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

// Judged by whether the root window carries the property at all. Connect calls this once, and the
// reader thread calls it again when that property changes, so a manager may come or go while
// windows are shown.
void DetectWindowManager(Connection& x) {
    x.windowManager =
        !Cardinals(x, x.screen->root, x.atoms.netSupportingWmCheck, XCB_ATOM_WINDOW).empty();
}

RECT Overlap(const RECT& a, const RECT& b) {
    // Rectangles that only touch have no overlap: with a ending at x = 1920 and b starting there,
    // left and right are both 1920 and the all-zero RECT is returned. Callers can therefore test
    // the width alone.
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return (r.right > r.left && r.bottom > r.top) ? r : RECT{};
}

// The server's answers (and disconnections) for a window that went away are no fault.
void ReaderLoop(std::shared_ptr<Connection> x) {
    for (;;) {
        xcb_generic_event_t* raw = xcb_wait_for_event(x->c);
        // A null event means the connection has failed. The flag is set before any thread is
        // woken, so a woken thread finds it set.
        if (raw == nullptr) {
            x->lost = true;
            std::vector<DWORD> tids;
            {
                // This lock is released before S().mutex is taken below. DisplayPendingLocked
                // takes the two the other way round, with S().mutex already held, so holding both
                // here could deadlock.
                std::lock_guard lock(x->mutex);
                for (const auto& [value, shown] : x->shown) {
                    // One empty event per thread is enough, however many windows it has shown: it
                    // makes DisplayPendingLocked answer true, so the thread does not go back to
                    // sleep.
                    if (std::find(tids.begin(), tids.end(), shown.tid) == tids.end()) {
                        tids.push_back(shown.tid);
                        x->events.push_back(Event{shown.tid, nullptr});
                    }
                }
            }
            std::lock_guard lock(S().mutex);
            WakeAllLocked();
            return;
        }
        // Owns the event from here on, so each continue below frees it. Queuing it moves the
        // ownership into the Event.
        std::shared_ptr<xcb_generic_event_t> event(raw, &std::free);
        // The top bit only marks events sent by a client rather than made by the server. A client
        // message has type 33 and arrives as 161 when sent; 161 & 0x7F is 33 again.
        const std::uint8_t type = raw->response_type & 0x7F;
        xcb_window_t window = 0;
        switch (type) {
        case 0:
            continue; // an error: a request about a window that is gone
        case XCB_CLIENT_MESSAGE: {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(raw);
            // The message Disconnect sends to end this thread. Other client messages, such as a
            // manager's request to close, go on to the thread that owns the window.
            if (m->window == x->wakeWindow && m->type == x->atoms.quillonWake) {
                return;
            }
            window = m->window;
            break;
        }
        case XCB_MAPPING_NOTIFY:
            LoadKeymap(*x);
            continue;
        case XCB_PROPERTY_NOTIFY: {
            auto* p = reinterpret_cast<xcb_property_notify_event_t*>(raw);
            // Property events only keep the record of the manager and the desktop current. They
            // are handled on this thread and are not queued for a window's thread.
            if (p->window == x->screen->root) {
                if (p->atom == x->atoms.netSupportingWmCheck) {
                    DetectWindowManager(*x);
                } else if (p->atom == x->atoms.netWorkarea ||
                           p->atom == x->atoms.netCurrentDesktop) {
                    LoadDesktop(*x);
                }
            }
            continue;
        }
        case XCB_EXPOSE:
            window = reinterpret_cast<xcb_expose_event_t*>(raw)->window;
            break;
        case XCB_BUTTON_PRESS:
        // Presses, releases and motion share one layout, so one cast reads all three. The event
        // field names the window the report is made to, which during a grab may be the grabbing
        // window rather than the one under the pointer.
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
            window = reinterpret_cast<xcb_button_press_event_t*>(raw)->event;
            break;
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            window = reinterpret_cast<xcb_key_press_event_t*>(raw)->event;
            break;
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT:
            window = reinterpret_cast<xcb_focus_in_event_t*>(raw)->event;
            break;
        case XCB_CONFIGURE_NOTIFY:
            window = reinterpret_cast<xcb_configure_notify_event_t*>(raw)->window;
            break;
        case XCB_DESTROY_NOTIFY:
            window = reinterpret_cast<xcb_destroy_notify_event_t*>(raw)->window;
            break;
        case XCB_MAP_NOTIFY:
            window = reinterpret_cast<xcb_map_notify_event_t*>(raw)->window;
            break;
        default:
            // The server assigns RandR its event numbers at run time, so this cannot be a case
            // label. A randrEvent of 0 means the extension is not used.
            if (x->randrEvent != 0 && type == x->randrEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
                LoadDesktop(*x);
            }
            continue;
        }
        DWORD tid = 0;
        {
            std::lock_guard lock(x->mutex);
            // An event may still be on its way when SyncDisplay has already destroyed its window.
            // Its id is then no longer in byId, and the event is dropped.
            auto it = x->byId.find(window);
            if (it == x->byId.end()) {
                continue;
            }
            auto shown = x->shown.find(HandleValue(it->second));
            if (shown == x->shown.end()) {
                continue;
            }
            tid = shown->second.tid;
            x->events.push_back(Event{tid, std::move(event)});
        }
        // Taken after the event is queued, so a thread about to sleep sees it or is woken.
        std::lock_guard lock(S().mutex);
        if (auto queue = QueueLocked(tid)) {
            queue->wake.notify_all();
        }
    }
}

// The arrow from the server's cursor font. Our windows would otherwise show the root's cursor,
// which on a bare server is a cross.
xcb_cursor_t ArrowCursor(xcb_connection_t* c) {
    constexpr std::uint16_t kLeftPointer = 68; // its mask is the glyph after it
    const char name[] = "cursor";
    const xcb_font_t font = xcb_generate_id(c);
    // The checked form waits for the server's answer, so a missing font is dealt with here.
    // Unchecked, the error would reach the reader thread, which ignores errors. The length leaves
    // out the terminating zero.
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_open_font_checked(c, font, sizeof name - 1, name))) {
        std::free(error);
        return 0;
    }
    xcb_cursor_t cursor = xcb_generate_id(c);
    // The first three colour values are the foreground and the last three the background, giving a
    // black arrow with a white edge. On failure the result is 0, and Create then leaves the cursor
    // attribute out.
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_create_glyph_cursor_checked(c, cursor, font, font,
                                                                 kLeftPointer, kLeftPointer + 1, 0,
                                                                 0, 0, 0xFFFF, 0xFFFF, 0xFFFF))) {
        std::free(error);
        cursor = 0;
    }
    // The server keeps the cursor after its font is closed.
    xcb_close_font(c, font);
    return cursor;
}

// Opens the connection, checks that the screen can take our pixels, creates the shared server
// objects and starts the reader. On failure it returns null with the reason in why, and the
// connection has been closed again.
std::shared_ptr<Connection> Connect(const char* name, std::string& why) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(name, &screenNumber);
    // A failed xcb_connect still returns an object, which has to be released with xcb_disconnect
    // like a working one.
    if (c == nullptr || xcb_connection_has_error(c)) {
        why = "cannot connect";
        if (c != nullptr) {
            xcb_disconnect(c);
        }
        return nullptr;
    }
    auto x = std::make_shared<Connection>();
    x->c = c;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // The screens form a list that can only be walked: for a display name ending in .1,
    // screenNumber is 1 and one step is taken.
    for (int i = 0; screens.rem > 0 && i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    x->screen = screens.rem > 0 ? screens.data : nullptr;
    // Our images are 32-bit 0x00RRGGBB words, which a 24-bit screen takes as they are.
    bool formatFits = false;
    // Depth 24 does not settle how pixels are packed, so the server must also list 32 bits per
    // pixel for it. PutRows relies on this when it counts four bytes a pixel.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        formatFits |= f.data->depth == 24 && f.data->bits_per_pixel == 32;
    }
    if (x->screen == nullptr || x->screen->root_depth != 24 || !formatFits ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        why = "needs a 24-bit colour screen";
        xcb_disconnect(c);
        return nullptr;
    }
    InternAtoms(*x);
    // This reply belongs to xcb's own cache, so unlike the others it must not be freed and is not
    // passed to Take.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr != nullptr && randr->present) {
        auto version =
            Take(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        // Monitor lists came with RandR 1.5. With an older version randrEvent stays 0, and
        // LoadDesktop treats the whole screen as one monitor.
        if (version && (version->major_version > 1 || version->minor_version >= 5)) {
            x->randrEvent = randr->first_event;
            xcb_randr_select_input(c, x->screen->root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        }
    }
    // Changes on the root are selected before its properties are read below. In the other order, a
    // change between the reading and the selecting would go unnoticed.
    const std::uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, x->screen->root, XCB_CW_EVENT_MASK, &rootMask);
    // A window that is never mapped and serves only as an address. Disconnect sends its message
    // there, and a message sent with an empty event mask goes to the client that created the
    // window, which is this one.
    x->wakeWindow = xcb_generate_id(c);
    xcb_create_window(c, 0, x->wakeWindow, x->screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Made on the root, this context can be used for any window of the same screen and depth, so
    // one serves them all.
    x->gc = xcb_generate_id(c);
    xcb_create_gc(c, x->gc, x->screen->root, 0, nullptr);
    x->arrow = ArrowCursor(c);
    DetectWindowManager(*x);
    LoadKeymap(*x);
    LoadDesktop(*x);
    xcb_flush(c);
    // Started last, so that the atoms, the wake window and the first keymap and desktop are in
    // place before the reader uses them. The thread holds its own reference to the connection.
    x->reader = std::thread(ReaderLoop, x);
    return x;
}

// The order matters: wake the reader, join it, clear the tables, and only then disconnect. The
// reader may be blocked inside xcb on this connection, so it has to have ended before the
// connection is freed.
void Disconnect(const std::shared_ptr<Connection>& x) {
    // On a lost connection the reader finishes by itself, and there is no server left to pass the
    // message on.
    if (!x->lost) {
        xcb_client_message_event_t wake{};
        wake.response_type = XCB_CLIENT_MESSAGE;
        wake.format = 32;
        wake.window = x->wakeWindow;
        wake.type = x->atoms.quillonWake;
        xcb_send_event(x->c, 0, x->wakeWindow, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&wake));
        xcb_flush(x->c);
    }
    if (x->reader.joinable()) {
        x->reader.join();
    }
    {
        std::lock_guard lock(x->mutex);
        x->shown.clear();
        x->byId.clear();
        x->events.clear();
    }
    xcb_disconnect(x->c);
    // Others may still hold the Connection through the pointer Current gave them. The object lives
    // on for them, but its xcb connection is gone.
    x->c = nullptr;
}

// Runs at most once, through the once flag. Only the exact value x11 asks for a display. Anything
// else, or a failure to connect, leaves active false.
void ChooseFromEnvironment() {
    const char* choice = std::getenv("QUILLON_DISPLAY");
    if (choice == nullptr || std::strcmp(choice, "x11") != 0) {
        return;
    }
    const char* name = std::getenv("DISPLAY");
    std::string why;
    // With DISPLAY unset this passes null, and xcb then looks up the variable itself and reports
    // the failure as a connection error.
    auto x = Connect(name, why);
    if (!x) {
        std::fprintf(stderr, "quillon: X display %s: %s; windows stay off screen\n",
                     name != nullptr ? name : "(unset)", why.c_str());
        return;
    }
    std::lock_guard lock(G().mutex);
    // The pointer is stored before the flag is raised, so a thread that sees active set can find
    // the connection.
    G().current = std::move(x);
    G().active = true;
}

// ---------------------------------------------------------------------------------------------
// Keeping X windows in step.

struct Want {
    // A copy of what one window should look like, taken under S().mutex. SyncDisplay can then talk
    // to the server, and wait for its answers, without holding up the other users of the window
    // table.
    HWND hwnd = nullptr;
    bool visible = false;
    RECT rect{};
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;
    std::string className;
    HWND owner = nullptr;
    HDC surface = nullptr;
    bool minimized = false;
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Utf8(const std::string& cp932) {
    quillon::ConversionResult converted = quillon::Cp932ToUtf8(cp932);
    // Text that does not convert is passed on byte for byte, so the window still gets a title.
    return converted.ok ? converted.text : std::string(cp932.begin(), cp932.end());
}

void SetTitle(Connection& x, xcb_window_t id, const std::string& title) {
    const std::string text = Utf8(title);
    // Both the newer and the older title property are set, to the same UTF-8 text, so a manager
    // that reads only one of them still shows it.
    for (xcb_atom_t property : {x.atoms.netWmName, x.atoms.wmName}) {
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, id, property, x.atoms.utf8String, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
    }
}

// Fixed size: the frame is ours, and so is any resizing.
void SetSizeHints(Connection& x, xcb_window_t id, const RECT& r) {
    const std::uint32_t w = static_cast<std::uint32_t>(r.right - r.left);
    const std::uint32_t h = static_cast<std::uint32_t>(r.bottom - r.top);
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 4 | 8 | 16 | 32; // US/P position and size, minimum and maximum size
    hints[1] = static_cast<std::uint32_t>(r.left);
    hints[2] = static_cast<std::uint32_t>(r.top);
    hints[3] = w;
    hints[4] = h;
    // An equal minimum and maximum leave the manager no room to resize. For a 300 by 200 window,
    // entries 3 to 8 hold 300, 200, 300, 200, 300, 200.
    hints[5] = hints[7] = w;
    hints[6] = hints[8] = h;
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, id, x.atoms.wmNormalHints,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

// Works in one of two ways. For a window not mapped yet, or with no manager running, the property
// is written directly and replaces the whole list. For a mapped window under a manager, a request
// goes to the root instead, and it concerns only the above state, not the task bar.
void SetAbove(Connection& x, Shown& s, bool above, bool skipTaskbar) {
    std::vector<xcb_atom_t> state;
    if (above) {
        state.push_back(x.atoms.netWmStateAbove);
    }
    if (skipTaskbar) {
        state.push_back(x.atoms.netWmStateSkipTaskbar);
    }
    if (!s.mapped || !x.windowManager) {
        // With neither state wanted this writes an empty list, which clears what an earlier call
        // left there.
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, s.id, x.atoms.netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(state.size()), state.data());
        return;
    }
    // A managed window's state is the manager's to change, on request.
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = s.id;
    m.type = x.atoms.netWmState;
    // 1 asks the manager to add the state and 0 to remove it. The 1 in the fourth value says that
    // the request comes from an ordinary application.
    m.data.data32[0] = above ? 1 : 0;
    m.data.data32[1] = x.atoms.netWmStateAbove;
    m.data.data32[3] = 1;
    // Sent to the root with the masks a window manager selects there, so the manager receives it
    // and not the window.
    xcb_send_event(x.c, 0, x.screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
}

bool IsDropDown(const Want& want) {
    // WS_CAPTION is two style bits, one of them WS_BORDER, so it is compared as a whole. A pop-up
    // with just a border still counts as a drop-down.
    return (want.style & WS_POPUP) && (want.exStyle & WS_EX_TOOLWINDOW) &&
           (want.style & WS_CAPTION) != WS_CAPTION;
}

// Makes the X window and everything a manager reads about it, but does not map it: SyncDisplay
// does that afterwards, so the manager finds the properties complete. x.mutex must be held, since
// the entry goes into the tables the reader searches.
Shown& Create(Connection& x, const Want& want) {
    Shown& s = x.shown[HandleValue(want.hwnd)];
    s.hwnd = want.hwnd;
    // The reader sends this window's events to the thread recorded here, and SyncDisplay lets only
    // that thread update or destroy the window.
    s.tid = CurrentThreadId();
    s.id = xcb_generate_id(x.c);
    // Decided once, here. SyncDisplay does not look at it again when the styles change later.
    s.overrideRedirect = IsDropDown(want);
    s.rect = want.rect;
    // The server reads these in the order of their mask bits, so the list must keep this order.
    // The cursor comes last and is read only when its bit is set below. With no background pixmap,
    // the server does not clear the window before our pixels arrive.
    const std::uint32_t values[] = {
        XCB_BACK_PIXMAP_NONE, s.overrideRedirect ? 1u : 0u,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
            XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY,
        x.arrow};
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, s.id, x.screen->root,
                      static_cast<std::int16_t>(want.rect.left),
                      static_cast<std::int16_t>(want.rect.top),
                      static_cast<std::uint16_t>(want.rect.right - want.rect.left),
                      static_cast<std::uint16_t>(want.rect.bottom - want.rect.top), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, x.screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK |
                          (x.arrow != 0 ? XCB_CW_CURSOR : 0),
                      values);
    x.byId[s.id] = want.hwnd;
    SetTitle(x, s.id, want.title);
    // WM_CLASS holds two strings, instance and class, each ending in a zero byte. For a class
    // named Edit that is 10 bytes, and size() counts the zeros too.
    std::string wmClass = want.className + '\0' + want.className + '\0';
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, s.id, x.atoms.wmClass, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
    // Both kinds of request come back as client messages, which ReaderLoop queues for the thread
    // that owns the window.
    const xcb_atom_t protocols[] = {x.atoms.wmDeleteWindow, x.atoms.netWmPing};
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, s.id, x.atoms.wmProtocols, XCB_ATOM_ATOM, 32, 2,
                        protocols);
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, s.id, x.atoms.netWmPid, XCB_ATOM_CARDINAL, 32,
                        1, &pid);
    const std::uint32_t motif[5] = {2, 0, 0, 0, 0}; // decorations given, and none
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, s.id, x.atoms.motifWmHints,
                        x.atoms.motifWmHints, 32, 5, motif);
    const std::uint32_t wmHints[9] = {1, 1}; // takes the keyboard input the manager gives
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, s.id, x.atoms.wmHints, XCB_ATOM_WM_HINTS, 32, 9,
                        wmHints);
    SetSizeHints(x, s.id, want.rect);
    // Being a drop-down is tested first, so one that has an owner is still announced as a menu and
    // not as a dialog.
    xcb_atom_t type = s.overrideRedirect      ? x.atoms.netWmWindowTypeDropdownMenu
                      : want.owner != nullptr ? x.atoms.netWmWindowTypeDialog
                                              : x.atoms.netWmWindowTypeNormal;
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, s.id, x.atoms.netWmWindowType, XCB_ATOM_ATOM,
                        32, 1, &type);
    if (want.owner != nullptr) {
        // An owner that has not been shown has no X window to name, and the property is then left
        // out.
        auto owner = x.shown.find(HandleValue(want.owner));
        if (owner != x.shown.end()) {
            xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, s.id, x.atoms.wmTransientFor,
                                XCB_ATOM_WINDOW, 32, 1, &owner->second.id);
        }
    }
    // Title and topmost are recorded as sent, so that SyncDisplay, which compares them right after
    // creating the window, does not send them again.
    s.title = want.title;
    s.topmost = (want.exStyle & WS_EX_TOPMOST) != 0;
    SetAbove(x, s, s.topmost, (want.exStyle & WS_EX_TOOLWINDOW) != 0);
    return s;
}

// Sends the rows from top up to but not including bottom, cut into strips that each fit in one
// request.
void PutRows(Connection& x, Shown& s, const std::vector<std::uint32_t>& pixels, SIZE size, int top,
             int bottom) {
    const size_t rowBytes = static_cast<size_t>(size.cx) * 4;
    // The server states its limit in units of four bytes; 64 bytes are kept back for the request
    // header, and a strip is held to 4 MiB. With a limit of 65535 units, 262076 bytes remain, and
    // for rows 1000 pixels wide that makes 65 rows a strip.
    const size_t maxBytes = std::min<size_t>(
        static_cast<size_t>(xcb_get_maximum_request_length(x.c)) * 4 - 64, size_t{4} << 20);
    // At least one row at a time, since a step of 0 would keep the loop below from ending.
    const int rowsPer =
        std::max<int>(1, static_cast<int>(maxBytes / std::max<size_t>(rowBytes, 1)));
    // With 65 rows a strip, 150 rows go out as 65, 65 and 20.
    for (int y = top; y < bottom; y += rowsPer) {
        const int rows = std::min(rowsPer, bottom - y);
        xcb_put_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, s.id, x.gc,
                      static_cast<std::uint16_t>(size.cx), static_cast<std::uint16_t>(rows), 0,
                      static_cast<std::int16_t>(y), 0, 24,
                      static_cast<std::uint32_t>(rowBytes * static_cast<size_t>(rows)),
                      reinterpret_cast<const std::uint8_t*>(pixels.data() +
                                                            static_cast<size_t>(y) * size.cx));
    }
}

// Puts what changed since the last put: the band of rows that differ, or all after exposure.
void PutPixels(Connection& x, Shown& s, HDC surface) {
    std::vector<std::uint32_t> pixels;
    SIZE size{};
    // Without usable pixels the shadow and the exposed flag stay as they are, so a full put that
    // is due still happens at the next call with a surface.
    if (surface == nullptr || !quillon::gdi::CopySurfacePixels(surface, pixels, size) ||
        size.cx <= 0 || size.cy <= 0) {
        return;
    }
    int top = 0, bottom = size.cy;
    // The shadow can be compared row by row only when the size is the same. After a resize or an
    // exposure the band stays the whole height.
    if (!s.exposed && s.shadowSize.cx == size.cx && s.shadowSize.cy == size.cy) {
        const size_t width = static_cast<size_t>(size.cx);
        auto rowSame = [&](int y) {
            return std::memcmp(&pixels[y * width], &s.shadow[y * width], width * 4) == 0;
        };
        // Narrows the band from both ends. If rows 3 and 6 of 10 differ, it ends as 3 to 7 and the
        // unchanged rows 4 and 5 go along. If nothing differs, top meets bottom and no request is
        // made.
        while (top < bottom && rowSame(top)) {
            ++top;
        }
        while (bottom > top && rowSame(bottom - 1)) {
            --bottom;
        }
    }
    if (top < bottom) {
        PutRows(x, s, pixels, size, top, bottom);
    }
    // Moved only after the put, which reads from pixels. The shadow must match what the server was
    // last sent, or the next comparison would miss changes.
    s.shadow = std::move(pixels);
    s.shadowSize = size;
    s.exposed = false;
}

// Under a manager the focus is asked for, not taken. Drop-downs are unknown to the manager and so
// take it directly, as does every window when no manager runs. The window should be mapped first:
// the server refuses the focus to one that cannot be seen.
void RequestFocus(Connection& x, const Shown& s) {
    if (x.windowManager && !s.overrideRedirect) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = s.id;
        m.type = x.atoms.netActiveWindow;
        m.data.data32[0] = 1; // from an application
        xcb_send_event(x.c, 0, x.screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        return;
    }
    xcb_set_input_focus(x.c, XCB_INPUT_FOCUS_PARENT, s.id, XCB_CURRENT_TIME);
}

// Raises the window to the top, where nobody else keeps our windows in their place. Nobody
// keeps other programs' topmost windows above either: a window that is not topmost itself
// rises only to just below the lowest of them.
void RaiseUnmanaged(Connection& x, const Shown& s) {
    xcb_window_t below = XCB_NONE;
    if (!s.topmost) {
        auto tree = Take(xcb_query_tree_reply(x.c, xcb_query_tree(x.c, x.screen->root), nullptr));
        const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
        const int count = tree ? xcb_query_tree_children_length(tree.get()) : 0;
        // The server lists the root's children from the bottom up, so the first foreign window
        // found with the above state is the lowest of them, and the search stops there.
        for (int i = 0; i < count && below == XCB_NONE; ++i) {
            // Our own windows are passed over, because SyncDisplay orders them among themselves.
            if (children[i] == s.id || x.byId.count(children[i]) != 0) {
                continue;
            }
            for (std::uint32_t atom :
                 Cardinals(x, children[i], x.atoms.netWmState, XCB_ATOM_ATOM)) {
                if (atom == x.atoms.netWmStateAbove) {
                    below = children[i];
                }
            }
        }
    }
    // With children A, B and C from the bottom, where B and C are other programs' topmost windows,
    // the window goes directly below B: over A, but under both of them.
    if (below != XCB_NONE) {
        const std::uint32_t values[] = {below, XCB_STACK_MODE_BELOW};
        xcb_configure_window(x.c, s.id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x.c, s.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
}

// Brings the server's pointer grab in step with what is asked. A menu's grab is not
// owner_events: every pointer event comes to the menu, whichever thread's window it is over. A
// pop-up's is: our own windows keep their events, and only what falls outside them comes to
// the pop-up. A grab needs its window on the screen, so one not mapped yet waits for its first
// put, and the grab held until then stays.
void UpdateGrabLocked(Connection& x) {
    // A menu comes before a pop-up, and when the menu lets go, the same call falls back to the
    // pop-up's grab if one is still asked for. x.mutex must be held.
    const bool menu = x.menuGrab != nullptr;
    const HWND wanted = menu ? x.menuGrab : x.outsideGrab;
    xcb_window_t on = 0;
    if (wanted != nullptr) {
        auto found = x.shown.find(HandleValue(wanted));
        if (found == x.shown.end() || !found->second.mapped) {
            return;
        }
        on = found->second.id;
    }
    // Nothing is sent if the right window already holds the grab in the right mode. The mode
    // counts too: a window grabbed as a pop-up and now asked for as a menu has to be grabbed
    // again.
    if (on == x.grabbedOn && (on == 0 || x.grabbedOwnerEvents == !menu)) {
        return;
    }
    if (on == 0) {
        // Waited for, so that the person's next click, whoever sends it, finds the pointer free.
        std::free(xcb_request_check(x.c, xcb_ungrab_pointer_checked(x.c, XCB_CURRENT_TIME)));
        x.grabbedOn = 0;
        return;
    }
    // The reply is waited for because the server may refuse, for example while another client
    // holds the pointer.
    auto reply = Take(xcb_grab_pointer_reply(
        x.c,
        xcb_grab_pointer(x.c, menu ? 0 : 1, on,
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                             XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr));
    const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    // A granted request replaces our earlier grab, but a refused one leaves it in force. It has to
    // be released then, because grabbedOn is about to say that there is none.
    if (!granted && x.grabbedOn != 0) {
        xcb_ungrab_pointer(x.c, XCB_CURRENT_TIME); // not for what is asked now
    }
    // After a refusal this is 0, which differs from the window wanted, so the next SyncDisplay
    // tries again.
    x.grabbedOn = granted ? on : 0;
    x.grabbedOwnerEvents = !menu;
}

} // namespace

// The table holds perCode symbols for each keycode, starting at first. With first 8 and perCode 7,
// code 38 in column 1 is entry 30 * 7 + 1 = 211. A code or column outside the table gives 0, the
// value for no symbol.
xcb_keysym_t Keymap::Sym(xcb_keycode_t code, int column) const {
    if (code < first || column >= perCode) {
        return 0;
    }
    const size_t index = static_cast<size_t>(code - first) * static_cast<size_t>(perCode) +
                         static_cast<size_t>(column);
    return index < syms.size() ? syms[index] : 0;
}

// Called by Connect, and by the reader thread when the keyboard mapping changes. If the request
// fails, the previous map stays in use.
void LoadKeymap(Connection& x) {
    const xcb_setup_t* setup = xcb_get_setup(x.c);
    auto reply = Take(xcb_get_keyboard_mapping_reply(
        x.c,
        xcb_get_keyboard_mapping(
            x.c, setup->min_keycode,
            static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr));
    if (!reply) {
        return;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int count = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    // Locked only after the reply is in, so nobody waits on the server for this mutex. The three
    // fields change together, because Sym would compute wrong entries from a mixture of two maps.
    std::lock_guard lock(x.mutex);
    x.keymap.first = setup->min_keycode;
    x.keymap.perCode = reply->keysyms_per_keycode;
    x.keymap.syms.assign(syms, syms + std::max(count, 0));
}

// Rebuilds the whole desktop description, monitors and work areas, and hands it to SetDesktop. It
// runs in Connect and afterwards on the reader thread, whenever the root reports a change.
void LoadDesktop(Connection& x) {
    quillon::ui::testing::DesktopLayout layout;
    if (x.randrEvent != 0) {
        auto reply = Take(xcb_randr_get_monitors_reply(
            x.c, xcb_randr_get_monitors(x.c, x.screen->root, 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* m = it.data;
                // The work area starts out as the full monitor and is cut down below only if the
                // manager publishes one.
                RECT bounds{m->x, m->y, m->x + m->width, m->y + m->height};
                quillon::ui::testing::Monitor monitor{bounds, bounds};
                // The primary monitor goes to the front of the list, whatever place the server
                // gives it.
                if (m->primary) {
                    layout.monitors.insert(layout.monitors.begin(), monitor);
                } else {
                    layout.monitors.push_back(monitor);
                }
            }
        }
    }
    // Without RandR, or with no monitor reported, the list still gets one entry covering the whole
    // screen.
    if (layout.monitors.empty()) {
        RECT all{0, 0, x.screen->width_in_pixels, x.screen->height_in_pixels};
        layout.monitors.push_back({all, all});
    }
    std::vector<std::uint32_t> areas =
        Cardinals(x, x.screen->root, x.atoms.netWorkarea, XCB_ATOM_CARDINAL);
    std::vector<std::uint32_t> desktop =
        Cardinals(x, x.screen->root, x.atoms.netCurrentDesktop, XCB_ATOM_CARDINAL);
    size_t index = desktop.empty() ? 0 : desktop.front();
    // There are four values for each virtual desktop: x, y, width and height. Desktop 1 uses
    // entries 4 to 7 and so needs at least 8 values. If the list is too short, the monitors keep
    // their full size as work area.
    if (areas.size() >= 4 * (index + 1)) {
        const std::uint32_t* a = &areas[4 * index];
        // Width and height become right and bottom edges: 0, 30, 1920, 1050 gives a rectangle from
        // (0, 30) to (1920, 1080).
        RECT work{static_cast<LONG>(a[0]), static_cast<LONG>(a[1]), static_cast<LONG>(a[0] + a[2]),
                  static_cast<LONG>(a[1] + a[3])};
        for (auto& monitor : layout.monitors) {
            // The manager's work area is one rectangle for the whole desktop, so each monitor
            // takes the part that lies on it. A monitor it does not touch keeps its full bounds.
            RECT part = Overlap(monitor.bounds, work);
            if (part.right > part.left) {
                monitor.work = part;
            }
        }
    }
    // The layout carries a cursor position as well, so the present one is put in and the pointer
    // does not jump when the monitors change.
    GetCursorPos(&layout.cursor);
    quillon::ui::testing::SetDesktop(layout);
}

// Returns the connection in use, or null when windows stay off screen. The result must be tested
// even after active was seen set, because UseHeadlessDisplay may take the connection away before
// the lock is held. The shared pointer keeps the object alive for as long as the caller uses it.
std::shared_ptr<Connection> Current() {
    std::call_once(G().environment, ChooseFromEnvironment);
    if (!G().active.load(std::memory_order_acquire)) {
        return nullptr;
    }
    std::lock_guard lock(G().mutex);
    return G().current;
}

} // namespace quillon::ui::x11

// ---------------------------------------------------------------------------------------------

namespace quillon::ui::detail {

using namespace quillon::ui::x11;

bool DisplayActive() {
    std::call_once(G().environment, ChooseFromEnvironment);
    return G().active.load(std::memory_order_acquire);
}

// With a manager running, a minimised window is turned over to it. Without one, SyncDisplay leaves
// the window on the screen, and this tells the layer so.
bool DisplayShowsMinimizedBars() {
    auto x = Current();
    return x && !x->windowManager;
}

// Called with S().mutex held, as WaitForDisplayInput does, and takes the connection's mutex inside
// it. Code that holds the connection's mutex must therefore not go on to take S().mutex.
bool DisplayPendingLocked(DWORD tid) {
    auto x = Current();
    if (!x) {
        return false;
    }
    std::lock_guard lock(x->mutex);
    return std::any_of(x->events.begin(), x->events.end(),
                       [tid](const Event& e) { return e.tid == tid; });
}

// Works in steps: copy the state of this thread's windows, destroy X windows whose windows are
// gone, create or update the rest, then settle stacking, the pointer grab and the focus. The later
// steps rely on the windows having been mapped by the earlier ones.
void SyncDisplay() {
    auto x = Current();
    if (!x || x->lost) {
        return;
    }
    const DWORD tid = CurrentThreadId();
    std::vector<Want> wants;
    HWND active = nullptr;
    {
        std::lock_guard lock(S().mutex);
        for (HWND h : S().topLevel) {
            Window* w = FindLocked(h);
            if (w == nullptr || w->tid != tid) {
                continue;
            }
            Want want;
            want.hwnd = h;
            want.rect = w->rect;
            // An X window cannot have zero width or height, so an empty rectangle counts as not
            // visible. A minimised window is visible here only when no manager runs.
            want.visible = (w->style & WS_VISIBLE) &&
                           ((w->style & WS_MINIMIZE) == 0 || !x->windowManager) && w->created &&
                           !w->destroying && w->rect.right > w->rect.left &&
                           w->rect.bottom > w->rect.top;
            want.minimized =
                (w->style & WS_VISIBLE) && (w->style & WS_MINIMIZE) && w->created && !w->destroying;
            want.style = w->style;
            want.exStyle = w->exStyle;
            want.title = w->text;
            want.className = w->cls->name;
            want.owner = w->owner;
            want.surface = w->surface;
            wants.push_back(std::move(want));
        }
        active = MyQueueLocked().active;
    }
    std::lock_guard lock(x->mutex);
    // Windows that are gone take their X windows with them.
    for (auto it = x->shown.begin(); it != x->shown.end();) {
        // The wants cover this thread's windows alone, so a window of another thread looks gone in
        // this test. The thread check below keeps it from being destroyed.
        const bool alive = std::any_of(wants.begin(), wants.end(),
                                       [&](const Want& w) { return w.hwnd == it->second.hwnd; });
        if (it->second.tid == tid && !alive) {
            // The server lets a grab go with its window.
            if (it->second.id == x->grabbedOn) {
                x->grabbedOn = 0;
            }
            if (it->second.hwnd == x->outsideGrab) {
                x->outsideGrab = nullptr;
            }
            // Removing the id first makes the reader drop events for this window that are still on
            // their way.
            x->byId.erase(it->second.id);
            xcb_destroy_window(x->c, it->second.id);
            it = x->shown.erase(it);
        } else {
            ++it;
        }
    }
    // These point into x->shown while Create may still add entries to it, so that container has to
    // leave its elements in place when it grows.
    std::vector<Shown*> order;  // mapped, managed, top first
    std::vector<Shown*> popups; // mapped drop-downs, top first
    bool popupMapped = false;
    Shown* restacked = nullptr; // became topmost, or stopped being so
    for (const Want& want : wants) {
        auto found = x->shown.find(HandleValue(want.hwnd));
        // A manager keeps a minimised window to give back (a task bar); without one it only
        // leaves the screen.
        if (want.minimized && x->windowManager && found != x->shown.end() && found->second.mapped &&
            !found->second.overrideRedirect) {
            // The flag makes the request go out once and not at every sync. The window still
            // counts as mapped in our record while it is iconic.
            if (!found->second.iconic) {
                xcb_client_message_event_t m{};
                m.response_type = XCB_CLIENT_MESSAGE;
                m.format = 32;
                m.window = found->second.id;
                m.type = x->atoms.wmChangeState;
                m.data.data32[0] = 3; // IconicState
                xcb_send_event(x->c, 0, x->screen->root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char*>(&m));
                found->second.iconic = true;
            }
            continue;
        }
        if (!want.visible) {
            if (found != x->shown.end() && found->second.mapped) {
                xcb_unmap_window(x->c, found->second.id);
                found->second.mapped = false;
                if (found->second.id == x->grabbedOn) {
                    x->grabbedOn = 0; // and so does it when the window leaves the screen
                }
            }
            // A window that has not been visible yet has no X window at all; Create makes one the
            // first time it is wanted on the screen.
            continue;
        }
        Shown& s = found != x->shown.end() ? found->second : Create(*x, want);
        // Mapping is how a client asks for an iconic window back. It is done here because mapped
        // stayed true, so the mapping step further down would skip it.
        if (s.iconic) {
            s.iconic = false;
            xcb_map_window(x->c, s.id);
        }
        if (!SameRect(s.rect, want.rect)) {
            const bool resized = s.rect.right - s.rect.left != want.rect.right - want.rect.left ||
                                 s.rect.bottom - s.rect.top != want.rect.bottom - want.rect.top;
            // The hints fix the size, so they are renewed before the new size is asked for;
            // otherwise a manager could hold the window to the old one.
            if (resized) {
                SetSizeHints(*x, s.id, want.rect);
            }
            const std::uint32_t geometry[] = {
                static_cast<std::uint32_t>(want.rect.left),
                static_cast<std::uint32_t>(want.rect.top),
                static_cast<std::uint32_t>(want.rect.right - want.rect.left),
                static_cast<std::uint32_t>(want.rect.bottom - want.rect.top)};
            xcb_configure_window(x->c, s.id,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                     XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                 geometry);
            s.rect = want.rect;
        }
        if (s.title != want.title) {
            SetTitle(*x, s.id, want.title);
            s.title = want.title;
        }
        const bool topmost = (want.exStyle & WS_EX_TOPMOST) != 0;
        // This comes before the mapping below, so a window about to appear gets its state through
        // the property, where the manager reads it on mapping.
        if (s.topmost != topmost) {
            SetAbove(*x, s, topmost, (want.exStyle & WS_EX_TOOLWINDOW) != 0);
            s.topmost = topmost;
            restacked = s.mapped ? &s : restacked;
        }
        if (!s.mapped) {
            xcb_map_window(x->c, s.id);
            // Mapped first and filled afterwards, because the server does not keep what is drawn
            // into an unmapped window. The exposed flag makes the put below send every row.
            s.mapped = true;
            s.exposed = true;
            // Mapping leaves a window where it stood in the stacking, which may be under
            // windows raised since it was last shown.
            popupMapped |= s.overrideRedirect;
        }
        PutPixels(*x, s, want.surface);
        (s.overrideRedirect ? popups : order).push_back(&s);
    }
    // Remembered for each thread, since each has its own active window. Raising and focusing
    // happen only when it changes, so a sync with nothing new does not pull the focus back.
    HWND& synced = x->syncedActive[tid];
    Shown* activated = nullptr;
    if (active != synced) {
        auto found = active != nullptr ? x->shown.find(HandleValue(active)) : x->shown.end();
        if (found != x->shown.end() && found->second.mapped) {
            activated = &found->second;
        }
    }
    // Without a manager the stacking is ours: the layer's z-order, topmost windows first. The
    // activated window rises with all that the layer keeps above it (windows it owns, our
    // topmost windows), so the top of that order is what is raised. So does a window that
    // became topmost, over other programs' topmost windows, and one that stopped being so
    // goes back under them.
    if (!x->windowManager) {
        if (Shown* lift = activated != nullptr ? activated : restacked) {
            // An activated drop-down is raised by itself. It is not part of order, and the loop
            // after this places only the windows that are.
            RaiseUnmanaged(*x, lift->overrideRedirect || order.empty() ? *lift : *order.front());
        }
        // Each window is put directly below the one before it. For A, B, C from the top, B goes
        // under A and then C under B, so the whole group follows the window just raised.
        for (size_t i = 1; i < order.size(); ++i) {
            const std::uint32_t values[] = {order[i - 1]->id, XCB_STACK_MODE_BELOW};
            xcb_configure_window(x->c, order[i]->id,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        }
    }
    // Drop-down lists and menus stay over everything, their owners raised or not; no manager
    // stacks them.
    if (popupMapped || activated != nullptr) {
        // Raised from the last to the first, because each goes over the one before: with P1 above
        // P2, P2 is raised first and P1 ends on top.
        for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(x->c, (*it)->id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
    }
    // After the mapping, so that a grab that was waiting for its window can be made in this same
    // pass.
    UpdateGrabLocked(*x);
    if (active != synced) {
        if (activated != nullptr) {
            RequestFocus(*x, *activated);
        }
        // Recorded even when the active window is not on the screen, in which case no focus was
        // asked for.
        synced = active;
    }
    // xcb only collects requests, so without a flush they could stay in its buffer while this
    // thread sleeps.
    xcb_flush(x->c);
}

// A menu window takes the pointer, and null gives it back. Only the thread that asked last can
// give it back, so one thread closing its menus does not end another's grab. A menu not on the
// screen yet is just noted here, and SyncDisplay makes the grab once it is mapped.
void GrabPointerForMenu(HWND menu) {
    auto x = Current();
    if (!x || x->lost) {
        return;
    }
    std::lock_guard lock(x->mutex);
    if (menu != nullptr) {
        x->menuGrab = menu;
        x->menuGrabTid = CurrentThreadId();
    } else if (x->menuGrabTid == CurrentThreadId()) {
        x->menuGrab = nullptr;
        x->menuGrabTid = 0;
    } else {
        return;
    }
    UpdateGrabLocked(*x);
    xcb_flush(x->c);
}

// Waits for input while a button is held, as in a drag. True means that a message is in the input
// queue. False means that there is no display, the connection is lost, or the buttons are up and
// no input has come to say so.
bool WaitForDisplayInput() {
    auto x = Current();
    if (!x) {
        return false;
    }
    auto queue = MyQueue();
    bool releaseOnItsWay = false;
    for (;;) {
        if (x->lost) {
            return false;
        }
        // Runs without S().mutex, which SyncDisplay takes itself. What has been drawn is shown
        // before the thread goes to sleep.
        SyncDisplay();
        PumpDisplay();
        HandlePendingSent();
        std::unique_lock lock(S().mutex);
        if (!queue->input.empty()) {
            return true;
        }
        // Sent messages and display events are handled at the top of the loop, after the lock has
        // been released.
        if (!queue->sent.empty() || DisplayPendingLocked(CurrentThreadId())) {
            continue;
        }
        std::cv_status status = std::cv_status::no_timeout;
        {
            MessageWait waiting(*queue);
            // The checks above and this wait are under one lock, and the reader notifies under the
            // same one, so an event cannot slip in between unseen. The time limit is for a release
            // that never arrives as an event.
            status = queue->wake.wait_for(lock, std::chrono::milliseconds(250));
        }
        if (status == std::cv_status::timeout && queue->input.empty()) {
            // The query waits for the server, and the reader needs this mutex to wake us, so it
            // must not be held meanwhile.
            lock.unlock();
            auto pointer = Take(
                xcb_query_pointer_reply(x->c, xcb_query_pointer(x->c, x->screen->root), nullptr));
            const bool up =
                !pointer ||
                (pointer->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) == 0;
            // The server sent the release before this reply, so its event (and the moves before
            // it) may still be on their way to this thread: ending now would leave the drag
            // short of where the button came up.
            if (up && (releaseOnItsWay || !pointer)) {
                return false;
            }
            // Two polls in a row have to find the buttons up: the first, after 250 ms of silence,
            // only sets this, and the second ends the wait. A poll that finds a button down clears
            // it again. With no reply at all the wait ends at once.
            releaseOnItsWay = up;
        }
    }
}

} // namespace quillon::ui::detail

// ---------------------------------------------------------------------------------------------

namespace quillon::ui {

bool DisplayIsX11() {
    return x11::Current() != nullptr;
}

// Asks for, or gives up, a pop-up's hold on clicks that fall outside our windows. Only the pop-up
// that has the hold can give it up, so a late call for an older one does not disturb the newer.
// While a menu has its grab, the hold is noted and takes effect after it.
void HoldPointerOutside(HWND popup, bool hold) {
    auto x = x11::Current();
    if (!x || x->lost || popup == nullptr) {
        return;
    }
    std::lock_guard lock(x->mutex);
    if (hold) {
        x->outsideGrab = popup;
    } else if (x->outsideGrab == popup) {
        x->outsideGrab = nullptr;
    } else {
        return;
    }
    x11::UpdateGrabLocked(*x);
    xcb_flush(x->c);
}

namespace testing {

// Closes any present connection first, so a failure leaves the program off screen and not on the
// old display.
bool UseX11Display(const char* name) {
    UseHeadlessDisplay();
    std::string why;
    auto x = x11::Connect(name, why);
    if (!x) {
        return false;
    }
    std::lock_guard lock(x11::G().mutex);
    x11::G().current = std::move(x);
    x11::G().active = true;
    return true;
}

void UseHeadlessDisplay() {
    // Uses up the once flag with an empty function, so a later call to Current cannot open a
    // display from the environment.
    std::call_once(x11::G().environment, [] {});
    std::shared_ptr<x11::Connection> x;
    {
        // The connection is taken out under the lock but closed outside it. Disconnect joins the
        // reader, which may be waiting for S().mutex, while a thread holding that mutex may be
        // waiting for this one in DisplayPendingLocked; joining under the lock could leave all
        // three stuck.
        std::lock_guard lock(x11::G().mutex);
        x11::G().active = false;
        x = std::move(x11::G().current);
    }
    if (x) {
        x11::Disconnect(x);
        // The default desktop replaces the X one, but the pointer stays where the program last saw
        // it.
        POINT cursor{};
        GetCursorPos(&cursor);
        DesktopLayout layout = DefaultDesktop();
        layout.cursor = cursor;
        SetDesktop(layout);
    }
}

unsigned int X11WindowOf(HWND window) {
    auto x = x11::Current();
    if (!x) {
        return 0;
    }
    std::lock_guard lock(x->mutex);
    auto it = x->shown.find(detail::HandleValue(window));
    // A window that is known but not mapped gives 0, the same as one that was never shown.
    return it != x->shown.end() && it->second.mapped ? it->second.id : 0;
}

} // namespace testing
} // namespace quillon::ui
