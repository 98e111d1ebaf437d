/*
 * Implements one window procedure for push buttons, check boxes, radio buttons, group boxes and
 * owner-drawn buttons. ButtonProc attaches a ButtonState at WM_NCCREATE and detaches it at
 * WM_NCDESTROY; a message that finds no state goes to DefWindowProcA. Mouse, space bar and
 * BM_CLICK use SetPushed for the pressed look and end in Click, which updates the check marks and
 * then notifies the parent. The button type is read from the window style whenever it is needed,
 * so a changed style takes effect without any update to the state.
 */
#include "platform/ui/controls/Button.h"

#include "platform/ui/controls/ClassicDraw.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/controls/ControlSupport.h"

#include <vector>

namespace quillon::controls {
namespace {

// State kept per window. The font and image handles are stored as given and not deleted here, so
// whoever set them still owns them.
struct ButtonState {
    // Kept in one word with the BST_ values, so BM_GETSTATE can return it as it is.
    UINT state = BST_UNCHECKED; // check bits, BST_PUSHED, BST_FOCUS
    // True while a mouse press is under way; a release without it is ignored.
    bool captured = false;
    // True from a space key press taken by this button until its release or the loss of focus, so
    // a key-up that began elsewhere does not click.
    bool spaceDown = false;
    bool clicking = false; // inside BM_CLICK: the release always counts as a press
    HFONT font = nullptr;
    HANDLE image = nullptr;
};

// One map serves every button and is built on first use.
StateMap<ButtonState>& States() {
    static StateMap<ButtonState> states;
    return states;
}

DWORD TypeOf(HWND hwnd) {
    return StyleOf(hwnd) & BS_TYPEMASK;
}

bool IsCheckType(DWORD type) {
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return true;
    default:
        return false;
    }
}

bool IsRadioType(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Translates the button's own bits into the ODS_ bits of an owner-draw request. The disabled bit
// is asked from the window each time, as the state does not store it.
UINT ItemState(HWND hwnd, const ButtonState& st) {
    UINT s = 0;
    if (st.state & BST_PUSHED) {
        s |= ODS_SELECTED;
    }
    if (st.state & BST_FOCUS) {
        s |= ODS_FOCUS;
    }
    if (!IsWindowEnabled(hwnd)) {
        s |= ODS_DISABLED;
    }
    return s;
}

// Lets the parent draw the button. SendMessageA returns only after the parent has handled the
// message, so the structure can live on the stack.
void SendDrawItem(HWND hwnd, HDC hdc, const ButtonState& st, UINT action) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = 0;
    dis.itemAction = action;
    dis.itemState = ItemState(hwnd, st);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    GetClientRect(hwnd, &dis.rcItem);
    dis.itemData = 0;
    // Without a font of its own the button leaves the DC's font in place, and there is then
    // nothing to restore.
    HGDIOBJ oldFont = st.font ? SelectObject(hdc, st.font) : nullptr;
    SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    if (oldFont) {
        SelectObject(hdc, oldFont);
    }
}

void PaintPushButton(HWND hwnd, HDC hdc, const ButtonState& st, DWORD style) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH brush = RequestColors(hwnd, hdc, WM_CTLCOLORBTN);
    FillRect(hdc, &rc, brush);
    const bool pressed = (st.state & BST_PUSHED) != 0;
    const bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    RECT inner = DrawButtonFace(hdc, rc, pressed, isDefault);
    RECT text = inner;
    // Only the label or image moves by a pixel when pressed; the focus rectangle is taken from
    // inner and stays put.
    if (pressed) {
        OffsetRect(&text, 1, 1);
    }
    const std::string caption = WindowText(hwnd);
    const bool disabled = !IsWindowEnabled(hwnd);
    // An image needs both a handle and a BS_BITMAP or BS_ICON style; otherwise the caption is
    // drawn.
    if (st.image != nullptr && (style & (BS_BITMAP | BS_ICON))) {
        const int w = text.right - text.left;
        const int h = text.bottom - text.top;
        if (style & BS_ICON) {
            DrawIconEx(hdc, text.left + (w - 16) / 2, text.top + (h - 16) / 2,
                       static_cast<HICON>(st.image), 0, 0, 0, nullptr, DI_NORMAL);
        } else {
            BITMAP bm{};
            GetObjectA(st.image, sizeof bm, &bm);
            HDC mem = CreateCompatibleDC(hdc);
            HGDIOBJ old = SelectObject(mem, st.image);
            BitBlt(hdc, text.left + (w - bm.bmWidth) / 2, text.top + (h - bm.bmHeight) / 2,
                   bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            // The image has to leave the memory DC before that is deleted, because a bitmap can be
            // selected into only one DC at a time.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    } else if (!caption.empty()) {
        HGDIOBJ oldFont = st.font ? SelectObject(hdc, st.font) : nullptr;
        UINT format = DT_CENTER;
        if (style & BS_MULTILINE) {
            RECT measure = text;
            // DT_VCENTER works only for a single line, so wrapped text is measured first and
            // centred by hand: 26 pixels of text in 40 move the top down by 7. Text taller than
            // the room starts at the top.
            DrawTextA(hdc, caption.c_str(), -1, &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
            const int height = measure.bottom - measure.top;
            const int room = text.bottom - text.top;
            if (height < room) {
                text.top += (room - height) / 2;
            }
            format |= DT_WORDBREAK;
        } else {
            format |= DT_SINGLELINE | DT_VCENTER;
        }
        DrawLabel(hdc, caption.c_str(), text, format, GetSysColor(COLOR_BTNTEXT), disabled);
        if (oldFont) {
            SelectObject(hdc, oldFont);
        }
    }
    if (st.state & BST_FOCUS) {
        RECT focus = inner;
        InflateRect(&focus, -1, -1);
        // DrawFocusRect works by XOR, so it depends on the face having just been repainted; a
        // second call over the same pixels would erase it.
        DrawFocusRect(hdc, &focus);
    }
}

void PaintCheckButton(HWND hwnd, HDC hdc, const ButtonState& st, DWORD style) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH brush = RequestColors(hwnd, hdc, WM_CTLCOLORSTATIC);
    FillRect(hdc, &rc, brush);
    // Read after RequestColors, so that a text colour set on the DC during that call is the one
    // used for the label.
    const COLORREF textColour = GetTextColor(hdc);
    const int box = 13;
    const bool leftText = (style & BS_LEFTTEXT) != 0;
    RECT boxRect;
    // Centres the box vertically: in a client area 20 high it runs from 3 to 16.
    boxRect.top = rc.top + (rc.bottom - rc.top - box) / 2;
    boxRect.bottom = boxRect.top + box;
    boxRect.left = leftText ? rc.right - box : rc.left;
    boxRect.right = boxRect.left + box;
    const bool disabled = !IsWindowEnabled(hwnd);
    // The indeterminate state is passed on as checked, so both get the same mark.
    const bool checked = (st.state & (BST_CHECKED | BST_INDETERMINATE)) != 0;
    if (IsRadioType(style & BS_TYPEMASK)) {
        // A button held down is drawn with the same flag as a disabled one, which is its pressed
        // look.
        DrawRadioButton(hdc, boxRect, checked, disabled || (st.state & BST_PUSHED));
    } else {
        DrawCheckBox(hdc, boxRect, checked, disabled || (st.state & BST_PUSHED));
    }
    RECT text = rc;
    if (leftText) {
        text.right = boxRect.left - 4;
    } else {
        text.left = boxRect.right + 4;
    }
    const std::string caption = WindowText(hwnd);
    HGDIOBJ oldFont = st.font ? SelectObject(hdc, st.font) : nullptr;
    UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    DrawLabel(hdc, caption.c_str(), text, format, textColour, disabled);
    if ((st.state & BST_FOCUS) && !caption.empty()) {
        RECT measure = text;
        DrawTextA(hdc, caption.c_str(), -1, &measure, format | DT_CALCRECT);
        const int height = measure.bottom - measure.top;
        measure.top = text.top + (text.bottom - text.top - height) / 2;
        measure.bottom = measure.top + height;
        InflateRect(&measure, 1, 1);
        DrawFocusRect(hdc, &measure);
    }
    if (oldFont) {
        SelectObject(hdc, oldFont);
    }
}

// Draws the frame and caption. Unlike the push and check painters it does not fill the client
// area, only the strip behind the caption.
void PaintGroupBox(HWND hwnd, HDC hdc, const ButtonState& st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH brush = RequestColors(hwnd, hdc, WM_CTLCOLORSTATIC);
    const COLORREF textColour = GetTextColor(hdc);
    HGDIOBJ oldFont = st.font ? SelectObject(hdc, st.font) : nullptr;
    const std::string caption = WindowText(hwnd);
    SIZE extent{0, 0};
    // Measures a fixed letter and not the caption, so the line height is known even when the
    // caption is empty.
    GetTextExtentPoint32A(hdc, "X", 1, &extent);
    RECT frame = rc;
    // Starts the frame half a line down, so its top edge runs through the middle of the caption.
    frame.top += extent.cy / 2;
    DrawFrame(hdc, frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT inner = frame;
    InflateRect(&inner, -1, -1);
    // A second frame one pixel inside with the two colours swapped makes the line look etched.
    DrawFrame(hdc, inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    if (!caption.empty()) {
        RECT text{rc.left + 8, rc.top, rc.right - 8, rc.top + extent.cy};
        RECT measure = text;
        DrawTextA(hdc, caption.c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT);
        measure.left -= 2;
        measure.right += 2;
        // Clears the frame line behind the caption, so it has to come after the frames and before
        // the label.
        FillRect(hdc, &measure, brush);
        DrawLabel(hdc, caption.c_str(), text, DT_SINGLELINE, textColour, !IsWindowEnabled(hwnd));
    }
    if (oldFont) {
        SelectObject(hdc, oldFont);
    }
}

// Chooses the painter by type. The action matters only to an owner-drawn button, whose parent
// receives it.
void Paint(HWND hwnd, HDC hdc, const ButtonState& st, UINT action) {
    const DWORD style = StyleOf(hwnd);
    switch (style & BS_TYPEMASK) {
    case BS_OWNERDRAW:
        SendDrawItem(hwnd, hdc, st, action);
        break;
    case BS_GROUPBOX:
        PaintGroupBox(hwnd, hdc, st);
        break;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
    case BS_USERBUTTON:
        PaintPushButton(hwnd, hdc, st, style);
        break;
    default:
        // Takes check boxes, radio buttons and any type not named above.
        PaintCheckButton(hwnd, hdc, st, style);
        break;
    }
}

// Draws at once, outside WM_PAINT, for a change of pressed state or focus.
void PaintNow(HWND hwnd, const ButtonState& st, UINT action) {
    // The callers change the state bits before they call, so a hidden button loses nothing: the
    // next full paint shows them.
    if (!IsWindowVisible(hwnd)) {
        return;
    }
    HDC hdc = GetDC(hwnd);
    if (hdc == nullptr) {
        return;
    }
    Paint(hwnd, hdc, st, action);
    ReleaseDC(hwnd, hdc);
}

void SetPushed(HWND hwnd, ButtonState& st, bool pushed) {
    const bool was = (st.state & BST_PUSHED) != 0;
    // Mouse moves call this again and again during a press; without the early return each one
    // would redraw the button.
    if (was == pushed) {
        return;
    }
    if (pushed) {
        st.state |= BST_PUSHED;
    } else {
        st.state &= ~BST_PUSHED;
    }
    // A group box has no pressed look, so its bit changes without drawing.
    if (TypeOf(hwnd) == BS_GROUPBOX) {
        return;
    }
    PaintNow(hwnd, st, ODA_SELECT);
}

// Returns the siblings from the nearest WS_GROUP window at or before hwnd up to the one before the
// next WS_GROUP. With the style on siblings 0 and 3 of five, sibling 2 gives 0, 1 and 2. A window
// without a parent, or not found among its siblings, is a group by itself.
std::vector<HWND> GroupOf(HWND hwnd) {
    std::vector<HWND> siblings;
    HWND parent = GetParent(hwnd);
    if (parent == nullptr) {
        return {hwnd};
    }
    for (HWND w = GetWindow(parent, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        siblings.push_back(w);
    }
    size_t self = 0;
    while (self < siblings.size() && siblings[self] != hwnd) {
        ++self;
    }
    if (self == siblings.size()) {
        return {hwnd};
    }
    size_t first = self;
    while (first > 0 && !(StyleOf(siblings[first]) & WS_GROUP)) {
        --first;
    }
    // Starts one past hwnd, so that its own WS_GROUP style does not end the group at once.
    size_t last = self + 1;
    while (last < siblings.size() && !(StyleOf(siblings[last]) & WS_GROUP)) {
        ++last;
    }
    return std::vector<HWND>(siblings.begin() + static_cast<std::ptrdiff_t>(first),
                             siblings.begin() + static_cast<std::ptrdiff_t>(last));
}

// Updates the check mark of the automatic types before BN_CLICKED goes out, so a parent that asks
// for the check state in its handler gets the new one. For the other types only the notification
// is sent, and the mark is left to the parent.
void Click(HWND hwnd) {
    switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        SendMessageA(hwnd, BM_SETCHECK,
                     (SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) ? BST_UNCHECKED
                                                                            : BST_CHECKED,
                     0);
        break;
    case BS_AUTO3STATE: {
        const LRESULT check = SendMessageA(hwnd, BM_GETCHECK, 0, 0);
        // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
        SendMessageA(hwnd, BM_SETCHECK, static_cast<WPARAM>((check + 1) % 3), 0);
        break;
    }
    case BS_AUTORADIOBUTTON:
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        for (HWND other : GroupOf(hwnd)) {
            // A group can hold windows of any class, so each is asked for its dialog code, and
            // only those that answer as radio buttons are unchecked.
            if (other != hwnd && (SendMessageA(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) {
                SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        break;
    default:
        break;
    }
    NotifyCommand(hwnd, BN_CLICKED);
}

// Tells the dialog manager how to treat the button: which one can become the default, which are
// radio buttons, and that a group box is plain static content.
LRESULT DialogCode(HWND hwnd) {
    switch (TypeOf(hwnd)) {
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

void ButtonDown(HWND hwnd, ButtonState& st) {
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    // SetFocus runs focus handlers before it returns, and one of them may destroy the window,
    // which must then not take the capture.
    if (!IsWindow(hwnd)) {
        return;
    }
    SetCapture(hwnd);
    st.captured = true;
    SetPushed(hwnd, st, true);
}

void ButtonUp(HWND hwnd, ButtonState& st, POINT pt) {
    if (!st.captured) {
        return;
    }
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window; that
    // handler then finds no press to cancel.
    st.captured = false;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool inside = st.clicking || PointInRect(rc, pt);
    // Read before SetPushed clears the bit. Dragging off the button has already cleared it, and
    // the release then does not click.
    const bool wasPushed = (st.state & BST_PUSHED) != 0;
    SetPushed(hwnd, st, false);
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    if (inside && (wasPushed || st.clicking)) {
        // Comes last, once pressed state and capture are settled, because the parent's handler may
        // do anything, including destroying the button.
        Click(hwnd);
    }
}

} // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // Attached before the default handling, so messages sent from inside it already find the
        // state.
        States().Attach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    auto st = States().Get(hwnd);
    // Some messages arrive before WM_NCCREATE or after the state is detached; they get the default
    // handling.
    if (!st) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCDESTROY:
        States().Detach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_GETDLGCODE:
        return DialogCode(hwnd);

    case WM_ERASEBKGND:
        // Reports the background as erased. The push and check painters fill it themselves, and
        // erasing it first would only add flicker.
        return 1;

    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintOnRequest(hwnd, message, wParam,
                              [&](HDC hdc) { Paint(hwnd, hdc, *st, ODA_DRAWENTIRE); });

    case WM_SETFOCUS:
        st->state |= BST_FOCUS;
        PaintNow(hwnd, *st, ODA_FOCUS);
        // Focus notifications go only to parents that asked for them with BS_NOTIFY.
        if (StyleOf(hwnd) & BS_NOTIFY) {
            NotifyCommand(hwnd, BN_SETFOCUS);
        }
        return 0;

    case WM_KILLFOCUS:
        st->state &= ~BST_FOCUS;
        PaintNow(hwnd, *st, ODA_FOCUS);
        // Losing the focus cancels a press by mouse or space bar without a click. As in ButtonUp,
        // the flag is cleared before the capture is released.
        if (st->captured) {
            st->captured = false;
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
        }
        st->spaceDown = false;
        SetPushed(hwnd, *st, false);
        if (StyleOf(hwnd) & BS_NOTIFY) {
            NotifyCommand(hwnd, BN_KILLFOCUS);
        }
        return 0;

    case WM_LBUTTONDBLCLK: {
        const DWORD type = TypeOf(hwnd);
        // These buttons report the second click as a double click; the release that follows finds
        // captured false and does nothing. Other buttons treat it as a new press, so quick clicks
        // on a check box each count.
        if (type == BS_OWNERDRAW || type == BS_USERBUTTON || IsRadioType(type) ||
            (StyleOf(hwnd) & BS_NOTIFY)) {
            NotifyCommand(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        ButtonDown(hwnd, *st);
        return 0;
    }

    case WM_LBUTTONDOWN:
        ButtonDown(hwnd, *st);
        return 0;

    case WM_LBUTTONUP:
        ButtonUp(hwnd, *st, PointOf(lParam));
        return 0;

    case WM_MOUSEMOVE:
        if (st->captured) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            // During a press the button follows the pointer: it rises when the pointer leaves and
            // sinks again when it returns.
            SetPushed(hwnd, *st, PointInRect(rc, PointOf(lParam)));
        }
        return 0;

    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. If it is another one, the press ends
        // without a click.
        if (st->captured && reinterpret_cast<HWND>(lParam) != hwnd) {
            st->captured = false;
            SetPushed(hwnd, *st, false);
        }
        return 0;

    case WM_KEYDOWN:
        // Bit 30 of lParam is set when the key was already down, so auto-repeat does not start a
        // new press. A space during a mouse press is not taken either.
        if (wParam == VK_SPACE && !st->captured && !(lParam & 0x40000000)) {
            st->spaceDown = true;
            SetPushed(hwnd, *st, true);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_KEYUP:
        if (wParam == VK_SPACE && st->spaceDown) {
            st->spaceDown = false;
            const bool wasPushed = (st->state & BST_PUSHED) != 0;
            SetPushed(hwnd, *st, false);
            // If something else has raised the button since the key went down, such as BM_SETSTATE
            // with 0, the key-up does not click.
            if (wasPushed) {
                Click(hwnd);
            }
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case BM_CLICK: {
        // The press and release of a click at the button's origin, as if by the mouse. A
        // parent that answers the drawing of the press with another BM_CLICK to the same
        // button (a key pressed as it takes the focus) gets one press, not endless ones.
        if (st->clicking) {
            return 0;
        }
        st->clicking = true;
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        // Handlers that run during the press can destroy the window, so it is checked before the
        // release is sent.
        if (IsWindow(hwnd)) {
            SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
        }
        // Reset only after the release, because ButtonUp reads the flag to accept the click.
        st->clicking = false;
        return 0;
    }

    case BM_GETCHECK:
        return IsCheckType(TypeOf(hwnd)) ? (st->state & (BST_CHECKED | BST_INDETERMINATE)) : 0;

    case BM_SETCHECK: {
        const DWORD type = TypeOf(hwnd);
        if (!IsCheckType(type)) {
            return 0;
        }
        UINT check = static_cast<UINT>(wParam) & (BST_CHECKED | BST_INDETERMINATE);
        // Two-state types have no indeterminate look, so 2 is stored as 1.
        if (type != BS_3STATE && type != BS_AUTO3STATE && check == BST_INDETERMINATE) {
            check = BST_CHECKED;
        }
        const UINT before = st->state;
        st->state = (st->state & ~(BST_CHECKED | BST_INDETERMINATE)) | check;
        if (IsRadioType(type)) {
            // A checked radio button is where the Tab key enters its group.
            const DWORD style = StyleOf(hwnd);
            SetWindowLongA(hwnd, GWL_STYLE,
                           static_cast<LONG>(check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP)));
        }
        // Repaints only on a real change, and through the paint queue rather than at once.
        if (before != st->state) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }

    case BM_GETSTATE:
        return st->state;

    case BM_SETSTATE:
        // Changes only the pressed look; no click or notification follows.
        SetPushed(hwnd, *st, wParam != 0);
        return 0;

    case BM_SETSTYLE: {
        const DWORD style = StyleOf(hwnd);
        // Replaces the type bits and keeps the rest of the style, for instance to turn a plain
        // push button into the default one. Bits of wParam outside the type mask are ignored.
        SetWindowLongA(hwnd, GWL_STYLE,
                       static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (LOWORD(lParam)) {
            InvalidateRect(hwnd, nullptr, FALSE);
            // Paints before returning, so the new look does not wait for the message queue.
            UpdateWindow(hwnd);
        }
        return 0;
    }

    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(st->image);

    case BM_SETIMAGE: {
        HANDLE old = st->image;
        st->image = reinterpret_cast<HANDLE>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        // The previous handle goes back to the caller, who can then free it.
        return reinterpret_cast<LRESULT>(old);
    }

    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;

    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);

    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling goes first so that the new text or enabled state is in place for
        // the repaint, which reads both from the window.
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }

    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace quillon::controls
