/*
 * Builds, for a class, a constant table of entries that pair a message, code and id range with a
 * function that calls one of its members. BEGIN_MESSAGE_MAP opens the table, the ON_ macros add
 * rows and END_MESSAGE_MAP closes it and links it to the base class's map. A lookup goes along
 * that chain and takes the first match, so a derived class's row comes before its base's and the
 * order within a table counts. The matched thunk casts the target to its class, unpacks wParam and
 * lParam, and returns whether the message was taken. The macros name CWnd, CDC, CPoint and
 * CListBox, which must be declared wherever a map uses them.
 */
#pragma once
// Message maps: static tables that bind window messages, commands, notifications and reflected
// notifications to member functions. Each entry holds a small thunk that unpacks the message
// into the handler's own arguments, so no member-pointer casts are needed.

#include "platform/base/Types.h"

#include <atomic>
#include <cstdint>

class CCmdTarget;

// The message as a handler thunk sees it; the thunk leaves its answer in result.
struct AfxMessage {
    // The ON_WM_CTLCOLOR thunk reads this to tell which member of the family arrived, so it must
    // hold the original message and not the WM_CTLCOLOR that its row is listed under.
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Starts at 0, and thunks for plain void handlers leave it alone, so a message such as
    // WM_PAINT is answered with 0 unless the caller put another value here.
    LRESULT result = 0;
};

// True when the handler took the message.
using AfxHandler = bool (*)(CCmdTarget* target, AfxMessage& msg);

// The macros fill the members by position, so their order here must match the order in each macro.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // window message, WM_COMMAND, WM_NOTIFY, or a reflected form of them
    // Notification codes can be negative: NM_CLICK, which is -2, is stored as 0xFFFFFFFE. The code
    // given to the lookup has to be in the same unsigned form.
    UINT nCode;    // control notification code (0 for plain commands and window messages)
    // Stays 0 in rows for window messages and for reflected messages, which are not told apart by
    // control id.
    UINT nID;      // first control or command id
    // The range includes both ends: 100 to 103 covers four ids.
    UINT nLastID;  // last id of a range (equal to nID otherwise)
    // Null in the row that ends the table.
    AfxHandler handler;
};

// END_MESSAGE_MAP sets the first two members by position and leaves the others to their
// initialisers, so those two must stay first. The maps are static constants, which is why the
// members filled in later are mutable.
struct AFX_MSGMAP {
    // A function instead of a pointer to the map: the base's map is a static local built on first
    // call, so linking to it does not depend on the order in which source files are initialised.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // No count is kept; the row with the null handler marks the end.
    const AFX_MSGMAP_ENTRY* lpEntries;
    // The messages and codes this map and its bases have entries for, as bits of a hash, filled
    // on first use: most messages and notifications a window gets have no entry, and a long list
    // filled row by row brings tens of thousands, each otherwise looked for entry by entry.
    mutable std::atomic<bool> heldKnown{false};
    // 256 bits in four words. Different keys can share a bit, so a set bit means only that an
    // entry may exist and the table must still be searched, while a clear bit rules one out. They
    // are atomic because windows of several threads can use the same static map.
    mutable std::atomic<std::uint64_t> held[4]{};
};

// Messages sent back to the child that caused them are numbered from here.
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;

// The first entry of the chain that matches, or NULL.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                            UINT id);

// The virtual GetMessageMap finds the map of the object's actual class, where a lookup starts; the
// static GetThisMessageMap names one class's own map, so that a derived map can link to it. The
// macro leaves the access at protected, so members declared after it need their own access label.
// Because of the override, a base class must already declare GetMessageMap as virtual.
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

// Ends inside the open initialiser of the entry array, so only rows may follow until
// END_MESSAGE_MAP. ThisClass is what the thunks cast to. As the thunks are lambdas within a member
// function, they may call the class's protected and private handlers. baseClass must have a map of
// its own, because its GetThisMessageMap is taken for the link.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass = theClass;                                                                \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the closing row, so even a map without handlers has one entry and a search has somewhere to
// stop. The base is linked by address and its map is not built here.
#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr }                                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }

// A thunk body: `self` is the object as ThisClass, `m` the message.
#define AFX_THUNK(body)                                                                            \
    [](CCmdTarget* target_, [[maybe_unused]] AfxMessage& m) -> bool {                              \
        [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(target_);                       \
        body                                                                                       \
    }
// Supplies its own trailing comma, so rows are written without separators. body is a single macro
// argument: commas within parentheses are fine, but one outside them would split it. Code and ids
// are 0, since window messages are matched without them.
#define AFX_MSG_ENTRY(msgId, body) {msgId, 0, 0, 0, AFX_THUNK(body)},

// The cast selects CPoint's constructor for a packed point, which keeps the signs: 0xFFF60014
// gives x = 20 and y = -10. Negative values do occur, for instance while the mouse is captured or
// on a screen left of the main one.
#define AFX_LPARAM_POINT CPoint(static_cast<LPARAM>(m.lParam))

// ---- Window messages.
#define ON_WM_CREATE()                                                                             \
    AFX_MSG_ENTRY(WM_CREATE,                                                                       \
                  m.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCTA>(m.lParam));          \
                  return true;)
// The handler's answer decides whether creation goes on: FALSE stops it here, whereas for
// WM_CREATE it is -1 that stops it and 0 that lets it continue.
#define ON_WM_NCCREATE()                                                                           \
    AFX_MSG_ENTRY(WM_NCCREATE,                                                                     \
                  m.result = self->OnNcCreate(reinterpret_cast<LPCREATESTRUCTA>(m.lParam));        \
                  return true;)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, self->OnDestroy(); return true;)
// The last message a window receives, which makes it the place for final clean-up after child
// windows are gone.
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, self->OnNcDestroy(); return true;)
// The message counts as taken even if OnClose does nothing, so the window stays open unless the
// handler destroys it or passes the message on for default handling.
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, self->OnClose(); return true;)
// OnPaint has to validate the update region, for which a CPaintDC is enough; otherwise the
// platform keeps sending WM_PAINT.
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, self->OnPaint(); return true;)
// A nonzero answer says that the background has been erased; 0 leaves it marked for erasing at the
// next BeginPaint. The CDC comes from FromHandle, so the handler must not keep it.
#define ON_WM_ERASEBKGND()                                                                         \
    AFX_MSG_ENTRY(WM_ERASEBKGND,                                                                   \
                  m.result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(m.wParam))); \
                  return true;)
// The position is signed: a low word of 0xFFF8 is x = -8, a window partly off the left edge.
#define ON_WM_MOVE()                                                                               \
    AFX_MSG_ENTRY(WM_MOVE, self->OnMove(static_cast<SHORT>(LOWORD(m.lParam)),                      \
                                        static_cast<SHORT>(HIWORD(m.lParam)));                     \
                  return true;)
// wParam tells the kind of sizing, such as SIZE_MINIMIZED, and lParam holds the new client size:
// 0x00C80140 is width 320, height 200.
#define ON_WM_SIZE()                                                                               \
    AFX_MSG_ENTRY(WM_SIZE,                                                                         \
                  self->OnSize(static_cast<UINT>(m.wParam), static_cast<SHORT>(LOWORD(m.lParam)),  \
                               static_cast<SHORT>(HIWORD(m.lParam)));                              \
                  return true;)
// One handler serves the window's timers and tells them apart by the id it is given.
#define ON_WM_TIMER()                                                                              \
    AFX_MSG_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(m.wParam)); return true;)
// The second argument is 0 when ShowWindow caused the message, and otherwise a code for the
// reason, such as the parent being minimised.
#define ON_WM_SHOWWINDOW()                                                                         \
    AFX_MSG_ENTRY(WM_SHOWWINDOW,                                                                   \
                  self->OnShowWindow(static_cast<BOOL>(m.wParam), static_cast<UINT>(m.lParam));    \
                  return true;)
// The low word of wParam says whether and how the window is activated, the high word is nonzero
// when it is minimised, and lParam is the other window involved.
#define ON_WM_ACTIVATE()                                                                           \
    AFX_MSG_ENTRY(WM_ACTIVATE,                                                                     \
                  self->OnActivate(LOWORD(m.wParam),                                               \
                                   CWnd::FromHandle(reinterpret_cast<HWND>(m.lParam)),             \
                                   static_cast<BOOL>(HIWORD(m.wParam)));                           \
                  return true;)
// wParam is passed whole, though the system uses its low four bits itself. A handler has to mask
// them before comparing: 0xF012 & 0xFFF0 gives 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND()                                                                         \
    AFX_MSG_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(m.wParam), m.lParam);        \
                  return true;)
// The argument is the window that lost the focus, while for ON_WM_KILLFOCUS it is the one that
// receives it.
#define ON_WM_SETFOCUS()                                                                           \
    AFX_MSG_ENTRY(WM_SETFOCUS,                                                                     \
                  self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(m.wParam)));            \
                  return true;)
#define ON_WM_KILLFOCUS()                                                                          \
    AFX_MSG_ENTRY(WM_KILLFOCUS,                                                                    \
                  self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(m.wParam)));           \
                  return true;)
// Splits lParam into the repeat count and the flags word. 0x401E0001 gives count 1 and flags
// 0x401E: scan code 0x1E in the low byte, and 0x4000 because the key was already down.
#define AFX_KEY_ENTRY(msgId, fn)                                                                   \
    AFX_MSG_ENTRY(msgId,                                                                           \
                  self->fn(static_cast<UINT>(m.wParam), LOWORD(m.lParam), HIWORD(m.lParam));       \
                  return true;)
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
// Here the first argument is a character code, where the key-down and key-up rows pass a virtual
// key code.
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
// For client-area messages wParam holds the MK_ flags for buttons and modifier keys, and the point
// is relative to the client area.
#define AFX_MOUSE_ENTRY(msgId, fn)                                                                 \
    AFX_MSG_ENTRY(msgId, self->fn(static_cast<UINT>(m.wParam), AFX_LPARAM_POINT); return true;)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
// Sent only to windows whose class has CS_DBLCLKS. It takes the place of the second button-down
// message, so OnLButtonDown has already run for the first click.
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
// Shares the mouse thunk, but the arguments mean something else: the first is a hit-test code such
// as HTCAPTION and the point is in screen coordinates.
#define ON_WM_NCRBUTTONDOWN() AFX_MOUSE_ENTRY(WM_NCRBUTTONDOWN, OnNcRButtonDown)
// The point is in screen coordinates, and the HT code returned decides how the platform treats the
// mouse there; HTCAPTION, for one, lets the user drag the window.
#define ON_WM_NCHITTEST()                                                                          \
    AFX_MSG_ENTRY(WM_NCHITTEST, m.result = self->OnNcHitTest(AFX_LPARAM_POINT); return true;)
// The point is in screen coordinates. A menu asked for from the keyboard has an lParam of -1,
// which unpacks to (-1, -1), so the handler must choose a place itself.
#define ON_WM_CONTEXTMENU()                                                                        \
    AFX_MSG_ENTRY(                                                                                 \
        WM_CONTEXTMENU,                                                                            \
        self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(m.wParam)), AFX_LPARAM_POINT); \
        return true;)
// The low word is a command id, or a position when the item opens a submenu, as the flags in the
// high word tell. Flags of 0xFFFF with a null menu mean that the menu has closed; the word is
// unsigned here, so compare with 0xFFFF and not with -1.
#define ON_WM_MENUSELECT()                                                                         \
    AFX_MSG_ENTRY(WM_MENUSELECT, self->OnMenuSelect(LOWORD(m.wParam), HIWORD(m.wParam),            \
                                                    reinterpret_cast<HMENU>(m.lParam));            \
                  return true;)
#define ON_WM_QUERYDRAGICON()                                                                      \
    AFX_MSG_ENTRY(WM_QUERYDRAGICON, m.result = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()); \
                  return true;)
#define ON_WM_FONTCHANGE() AFX_MSG_ENTRY(WM_FONTCHANGE, self->OnFontChange(); return true;)
#define ON_WM_COMPACTING()                                                                         \
    AFX_MSG_ENTRY(WM_COMPACTING, self->OnCompacting(static_cast<UINT>(m.wParam)); return true;)
// An answer of FALSE objects to the session's end, so the handler must return TRUE to let it go
// on.
#define ON_WM_QUERYENDSESSION()                                                                    \
    AFX_MSG_ENTRY(WM_QUERYENDSESSION, m.result = self->OnQueryEndSession(); return true;)
// Also sent with FALSE when the session does not end after all, so final work such as saving
// belongs under a test of the argument.
#define ON_WM_ENDSESSION()                                                                         \
    AFX_MSG_ENTRY(WM_ENDSESSION, self->OnEndSession(static_cast<BOOL>(m.wParam)); return true;)
// The string can be null, and when it is given it names the area that changed; check it before
// use.
#define ON_WM_SETTINGCHANGE()                                                                      \
    AFX_MSG_ENTRY(WM_SETTINGCHANGE, self->OnSettingChange(static_cast<UINT>(m.wParam),             \
                                                          reinterpret_cast<LPCSTR>(m.lParam));     \
                  return true;)
// The structure belongs to the sender and is valid only during the call.
#define ON_WM_HELPINFO()                                                                           \
    AFX_MSG_ENTRY(WM_HELP, m.result = self->OnHelpInfo(reinterpret_cast<HELPINFO*>(m.lParam));     \
                  return true;)
// The answer steers the list box: -1 asks for its default action, -2 says that the key is fully
// dealt with, and 0 or more is the index of an item on which to perform the default action. The
// last argument is the caret's position.
#define ON_WM_VKEYTOITEM()                                                                         \
    AFX_MSG_ENTRY(WM_VKEYTOITEM,                                                                   \
                  m.result = self->OnVKeyToItem(                                                   \
                      LOWORD(m.wParam), CListBox::FromHandle(reinterpret_cast<HWND>(m.lParam)),    \
                      HIWORD(m.wParam));                                                           \
                  return true;)
// WM_CTLCOLOR stands for the whole WM_CTLCOLOR* family; nCtlColor tells which one came.
#define ON_WM_CTLCOLOR()                                                                           \
    AFX_MSG_ENTRY(WM_CTLCOLOR, m.result = reinterpret_cast<LRESULT>(self->OnCtlColor(              \
                                   CDC::FromHandle(reinterpret_cast<HDC>(m.wParam)),               \
                                   CWnd::FromHandle(reinterpret_cast<HWND>(m.lParam)),             \
                                   static_cast<UINT>(m.message - WM_CTLCOLORMSGBOX)));             \
                  return true;)
// The handler returns nothing, so the thunk itself answers TRUE to say that the item was drawn.
// The first argument is the control's id, or 0 when a menu sent the message.
#define ON_WM_DRAWITEM()                                                                           \
    AFX_MSG_ENTRY(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(m.wParam),                        \
                                                reinterpret_cast<LPDRAWITEMSTRUCT>(m.lParam));     \
                  m.result = TRUE; return true;)
// The handler answers by writing the item's size into the structure, which the sender reads after
// the call.
#define ON_WM_MEASUREITEM()                                                                        \
    AFX_MSG_ENTRY(WM_MEASUREITEM,                                                                  \
                  self->OnMeasureItem(static_cast<int>(m.wParam),                                  \
                                      reinterpret_cast<LPMEASUREITEMSTRUCT>(m.lParam));            \
                  m.result = TRUE; return true;)
// LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(msgId, fn)                                                                      \
    {                                                                                              \
        static_cast<UINT>(msgId), 0, 0, 0,                                                         \
            AFX_THUNK(m.result = self->fn(m.wParam, m.lParam); return true;)                       \
    }                                                                                              \
    ,

// ---- Commands and control notifications (void handler()).
#define ON_CONTROL(code, id, fn)                                                                   \
    {                                                                                              \
        WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),         \
            AFX_THUNK(self->fn(); return true;)                                                    \
    }                                                                                              \
    ,
// Code 0 is also BN_CLICKED, so this row is the same as an ON_BN_CLICKED row for that id: either
// serves a menu item or a button, and if both are present the first one found wins.
#define ON_COMMAND(id, fn) ON_CONTROL(0, id, fn)
// void handler(UINT id).
#define ON_COMMAND_RANGE(firstId, lastId, fn)                                                      \
    {                                                                                              \
        WM_COMMAND, 0, static_cast<UINT>(firstId), static_cast<UINT>(lastId),                      \
            AFX_THUNK(self->fn(LOWORD(m.wParam)); return true;)                                    \
    }                                                                                              \
    ,
// BOOL handler(UINT id): FALSE lets routing go on.
#define ON_COMMAND_EX(id, fn)                                                                      \
    {                                                                                              \
        WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id),                               \
            AFX_THUNK(return self->fn(LOWORD(m.wParam)) != FALSE;)                                 \
    }                                                                                              \
    ,
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
// An ordinary push button sends this only if it has the BS_NOTIFY style.
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
// Setting the text of a single-line edit control from the program raises this as well, so a
// handler that sets the text of its own control can be entered again.
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
// Sent for the user's choices and not when the program selects an item with CB_SETCURSEL, so such
// code has to do the follow-up work itself.
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
// Arrives before the list is shown, which leaves the handler time to fill it.
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
// Tells that the user's selection is to be ignored, where CBN_SELENDOK tells that it is to be
// accepted; both come apart from the closing of the list.
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
// void handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, fn)                                                                    \
    {                                                                                              \
        WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),          \
            AFX_THUNK(self->fn(reinterpret_cast<NMHDR*>(m.lParam), &m.result); return true;)       \
    }                                                                                              \
    ,
// void handler(UINT id, NMHDR*, LRESULT*).
#define ON_NOTIFY_RANGE(code, firstId, lastId, fn)                                                 \
    {                                                                                              \
        WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(firstId), static_cast<UINT>(lastId), \
            AFX_THUNK(self->fn(static_cast<UINT>(m.wParam), reinterpret_cast<NMHDR*>(m.lParam),    \
                               &m.result);                                                         \
                      return true;)                                                                \
    }                                                                                              \
    ,

// ---- Reflected to the child control that sent them.
#define ON_CONTROL_REFLECT(code, fn)                                                               \
    {                                                                                              \
        WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0,                               \
            AFX_THUNK(self->fn(); return true;)                                                    \
    }                                                                                              \
    ,
// BOOL handler(): FALSE lets the parent handle the notification too.
#define ON_CONTROL_REFLECT_EX(code, fn)                                                            \
    {                                                                                              \
        WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0,                               \
            AFX_THUNK(return self->fn() != FALSE;)                                                 \
    }                                                                                              \
    ,
// Listed under WM_REFLECT_BASE + WM_NOTIFY, 0xBC00 + 0x4E = 0xBC4E, so it can't be confused with
// notifications from the control's own children. The thunk returns true whatever the handler did,
// so the notification counts as taken; use the _EX form to leave it open.
#define ON_NOTIFY_REFLECT(code, fn)                                                                \
    {                                                                                              \
        WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,                                \
            AFX_THUNK(self->fn(reinterpret_cast<NMHDR*>(m.lParam), &m.result); return true;)       \
    }                                                                                              \
    ,
// Whatever the handler wrote through the result pointer stays in the message even when it returns
// FALSE.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                             \
    {                                                                                              \
        WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,                                \
            AFX_THUNK(return self->fn(reinterpret_cast<NMHDR*>(m.lParam), &m.result) != FALSE;)    \
    }                                                                                              \
    ,
// HBRUSH CtlColor(CDC*, UINT): a NULL brush leaves the colouring to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
    {                                                                                              \
        WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                                    \
            AFX_THUNK(HBRUSH brush_ =                                                              \
                          self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(m.wParam)),         \
                                         static_cast<UINT>(m.lParam));                             \
                      m.result = reinterpret_cast<LRESULT>(brush_); return brush_ != nullptr;)     \
    }                                                                                              \
    ,
// The handler is DrawItem without the On prefix, and it gets just the structure: the control draws
// itself and needs no id to tell which one is meant.
#define ON_WM_DRAWITEM_REFLECT()                                                                   \
    {                                                                                              \
        WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0,                                                    \
            AFX_THUNK(self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(m.lParam));                \
                      m.result = TRUE; return true;)                                               \
    }                                                                                              \
    ,
// MeasureItem must fill in the item's size in the structure, as the thunk answers TRUE without
// looking at it.
#define ON_WM_MEASUREITEM_REFLECT()                                                                \
    {                                                                                              \
        WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0,                                                 \
            AFX_THUNK(self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(m.lParam));          \
                      m.result = TRUE; return true;)                                               \
    }                                                                                              \
    ,
