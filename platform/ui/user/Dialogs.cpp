// Dialogs built from templates: creation, the modal loop with owner disabling, EndDialog and
// the dialog manager's default answers.

#include <cstdlib>

#include "platform/base/LastError.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Templates.h"
#include "platform/ui/user/Internals.h"

using namespace quillon::ui::detail;

namespace {

// Dialog base units: a template unit is a quarter of 7 pixels across and an eighth of 12 down.
constexpr int kBaseX = 7;
constexpr int kBaseY = 12;

// Rounds to the nearest pixel: 50 units are 350 / 4 = 87.5, which becomes 88.
int UnitsX(int units) {
    return MulDivRound(units, kBaseX, 4);
}
// Same rounding down the screen: 14 units are 168 / 8 = 21 pixels.
int UnitsY(int units) {
    return MulDivRound(units, kBaseY, 8);
}

// Creates the state on first use, so null means only that the window is unknown. The caller holds
// the mutex, and must not use the pointer after releasing it, since the window may then be
// destroyed.
DialogState* StateLocked(HWND dialog) {
    Window* w = FindLocked(dialog);
    if (w == nullptr) {
        return nullptr;
    }
    if (!w->dialog) {
        w->dialog = std::make_unique<DialogState>();
        w->dialog->defId = 0;
    }
    return w->dialog.get();
}

// A name such as "#105" stands for the numeric resource 105. Any other result points into name, so
// the string has to outlive its use.
LPCSTR ResourceName(const std::string& name) {
    if (!name.empty() && name[0] == '#') {
        return MAKEINTRESOURCEA(static_cast<WORD>(std::atoi(name.c_str() + 1)));
    }
    return name.c_str();
}

// Asks the controls themselves which one is drawn as default, which can differ from the recorded
// defId while another push button has the focus. It sends messages, so it is called without the
// mutex.
HWND FindDefaultButton(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
            return child;
        }
    }
    return nullptr;
}

// Gives the focus back to the control that had it before deactivation or hiding. The handle is
// copied out under the lock and checked afterwards, because the control may since have been
// destroyed, moved to another parent or disabled; the first tab stop then takes its place.
void RestoreFocus(HWND dialog) {
    HWND saved = nullptr;
    {
        std::lock_guard lock(S().mutex);
        if (DialogState* state = StateLocked(dialog)) {
            saved = state->savedFocus;
        }
    }
    if (saved == nullptr || !IsWindow(saved) || !IsChild(dialog, saved) ||
        !IsWindowEnabled(saved)) {
        saved = GetNextDlgTabItem(dialog, nullptr, FALSE);
    }
    if (saved != nullptr) {
        DialogSetFocus(dialog, saved);
    }
}

void SaveFocus(HWND dialog) {
    HWND focus = GetFocus();
    // Focus outside the dialog leaves the earlier saved control in place.
    if (focus != nullptr && IsChild(dialog, focus)) {
        std::lock_guard lock(S().mutex);
        if (DialogState* state = StateLocked(dialog)) {
            state->savedFocus = focus;
        }
    }
}

// Builds the dialog hidden, then its font, its controls and its default id, and only then sends
// WM_INITDIALOG, so the procedure finds everything in place. Returns null if creation fails or the
// procedure destroys the dialog while initialising.
HWND CreateFromTemplate(HINSTANCE instance, const quillon::res::DialogTemplate& t, HWND owner,
                        DLGPROC proc, LPARAM initParam, bool modal) {
    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    // A DS_CONTROL dialog is a page inside another window: it loses caption and pop-up style and
    // becomes a child, and WS_EX_CONTROLPARENT marks it as a holder of controls.
    if (style & DS_CONTROL) {
        style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
        exStyle |= WS_EX_CONTROLPARENT;
    }
    HMENU menu = nullptr;
    // For a child window the menu argument of creation carries its identifier, so no menu is
    // loaded for one.
    if (!t.menu.empty() && (style & WS_CHILD) == 0) {
        menu = LoadMenuA(instance, ResourceName(t.menu));
    }
    // The template gives the size of the client area. Growing the rectangle by the frame makes
    // left and top zero or negative, and adding them to the position puts the client area, not the
    // frame, at the template's coordinates.
    RECT r{0, 0, UnitsX(t.cx), UnitsY(t.cy)};
    AdjustWindowRectEx(&r, style, menu != nullptr, exStyle);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    int x = UnitsX(t.x) + r.left;
    int y = UnitsY(t.y) + r.top;
    // Centring replaces the template position altogether and uses the work area of the owner's
    // monitor, or of the primary one without an owner.
    if (style & DS_CENTER) {
        RECT work{};
        HMONITOR monitor = owner != nullptr
                               ? MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY)
                               : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        GetMonitorInfoA(monitor, &info);
        work = info.rcWork;
        x = work.left + ((work.right - work.left) - width) / 2;
        y = work.top + ((work.bottom - work.top) - height) / 2;
    } else if (owner != nullptr && (style & DS_ABSALIGN) == 0 && (style & WS_CHILD) == 0) {
        // Template positions are relative to the owner's client area, so they are moved to screen
        // coordinates, unless DS_ABSALIGN says they already are.
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        x += origin.x;
        y += origin.y;
    }
    // The state goes in with the creation call, so messages sent during creation already find the
    // modal flag.
    auto state = std::make_unique<DialogState>();
    state->modal = modal;
    state->defId = 0;
    std::string className = t.className.empty() ? DIALOG_CLASS_NAME : t.className;
    // WS_VISIBLE is held back here; the end of this function, or DialogBoxFromTemplate, shows the
    // finished dialog.
    HWND dialog =
        CreateWindowInternal(exStyle, className.c_str(), t.title.c_str(), style & ~WS_VISIBLE, x, y,
                             width, height, owner, menu, instance, nullptr, std::move(state));
    if (dialog == nullptr) {
        // No window took the menu over, so it has to be destroyed here.
        if (menu != nullptr) {
            DestroyMenu(menu);
        }
        return nullptr;
    }
    {
        std::lock_guard lock(S().mutex);
        // The procedure is set only after creation, so DefDlgProcA answers the creation messages
        // without calling it.
        if (DialogState* s = StateLocked(dialog)) {
            s->proc = proc;
        }
    }
    HFONT font = nullptr;
    if ((t.style & DS_SETFONT) && t.pointSize != 0) {
        font = CreateDialogFont(t.pointSize, t.faceName);
        {
            std::lock_guard lock(S().mutex);
            if (DialogState* s = StateLocked(dialog)) {
                s->font = font;
                // Marks the font as the dialog's own, which makes WM_NCDESTROY delete it.
                s->ownsFont = true;
            }
        }
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    for (const auto& item : t.items) {
        // A nonzero textId is a resource number in place of a string, passed on as an integer
        // resource.
        LPCSTR text = item.textId != 0 ? MAKEINTRESOURCEA(item.textId) : item.text.c_str();
        // Controls are placed in dialog units relative to the client area, and the id travels in
        // the menu argument, as is usual for child windows.
        HWND control = CreateWindowExA(
            item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), text,
            item.style | WS_CHILD, UnitsX(item.x), UnitsY(item.y), UnitsX(item.cx), UnitsY(item.cy),
            dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        if (control == nullptr) {
            // With DS_NOFAILCREATE a control that can't be created is left out; otherwise one
            // failure takes the whole dialog down.
            if (t.style & DS_NOFAILCREATE) {
                continue;
            }
            DestroyWindow(dialog);
            return nullptr;
        }
        if (font != nullptr) {
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
    }
    // Recorded before WM_INITDIALOG, so a DM_SETDEFID sent by the procedure there is not
    // overwritten.
    if (HWND def = FindDefaultButton(dialog)) {
        std::lock_guard lock(S().mutex);
        if (DialogState* s = StateLocked(dialog)) {
            s->defId = static_cast<int>(FindLocked(def)->id);
        }
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT focus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // The procedure may have destroyed the dialog while initialising, and the handle must not be
    // used after that.
    if (!IsWindow(dialog)) {
        return nullptr;
    }
    // Nonzero asks for the default focus; with FALSE the procedure has chosen the focus itself and
    // it is left alone.
    if (focus) {
        // A control the initialisation disabled is passed over, as the system does.
        HWND target = (first != nullptr && IsWindow(first) && IsWindowEnabled(first))
                          ? first
                          : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target != nullptr) {
            DialogSetFocus(dialog, target);
        }
    }
    // Tests the template's style, since the window was created without the bit. A dialog ended
    // during WM_INITDIALOG stays hidden.
    if (t.style & WS_VISIBLE) {
        bool ended = false;
        {
            std::lock_guard lock(S().mutex);
            DialogState* s = StateLocked(dialog);
            ended = s != nullptr && s->ended;
        }
        if (!ended) {
            ShowWindow(dialog, SW_SHOWNORMAL);
        }
    }
    return dialog;
}

// Finds, locks and parses the template into out. Data that can't be locked or parsed sets
// ERROR_RESOURCE_DATA_NOT_FOUND.
bool LoadTemplate(HINSTANCE instance, LPCSTR name, quillon::res::DialogTemplate& out) {
    HRSRC resource = FindResourceA(instance, name, RT_DIALOG);
    if (resource == nullptr) {
        return false;
    }
    HGLOBAL data = LoadResource(instance, resource);
    const void* bytes = data != nullptr ? LockResource(data) : nullptr;
    DWORD size = SizeofResource(instance, resource);
    if (bytes == nullptr ||
        !quillon::res::ParseDialogTemplate(static_cast<const BYTE*>(bytes), size, out)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    return true;
}

} // namespace

namespace quillon::ui::detail {

// Multiplies in 64 bits, so the product can't overflow, and rounds halves away from zero: -10 * 7
// / 4 is -17.5 and gives (-70 - 2) / 4 = -18. The denominator must be positive.
int MulDivRound(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    long long result =
        product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(result);
}

// Answers 0 when no default button is recorded.
int DialogDefaultId(HWND dialog) {
    std::lock_guard lock(S().mutex);
    DialogState* state = StateLocked(dialog);
    return state != nullptr ? state->defId : 0;
}

// Moves the focus and keeps the default-button look in step without changing defId. With OK
// recorded, focusing Cancel makes Cancel the default; moving on to an edit control finds OK
// through defId again and demotes Cancel.
void DialogSetFocus(HWND dialog, HWND control) {
    LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_HASSETSEL) {
        // Selects the whole text, so that typing replaces it.
        SendMessageA(control, EM_SETSEL, 0, -1);
    }
    // A push button that takes the focus becomes the default button while it has it.
    HWND current = FindDefaultButton(dialog);
    HWND wanted = nullptr;
    if (code & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON)) {
        wanted = control;
    } else if (int id = DialogDefaultId(dialog)) {
        wanted = GetDlgItem(dialog, id);
    }
    if (current != nullptr && current != wanted) {
        SendMessageA(current, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    // Only a control that reports itself as an ordinary push button is promoted; setting the
    // button style on anything else would change its kind.
    if (wanted != nullptr && wanted != current &&
        (SendMessageA(wanted, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
        SendMessageA(wanted, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    SetFocus(control);
}

// Handles what the dialog procedure left unanswered. State is read and written in short locked
// blocks, and messages to controls go out after the lock is released.
LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        // The message passes through the dialog procedure first, so it can supply its own brush;
        // the default colour is used when it returns none.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        if (brush == nullptr) {
            brush = reinterpret_cast<HBRUSH>(DefaultControlColor(WM_CTLCOLORDLG, dc));
        }
        return FillClient(dialog, dc, brush) ? 1 : 0;
    }
    case WM_SHOWWINDOW:
        if (!wParam) {
            SaveFocus(dialog);
        }
        return DefWindowProcA(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            RestoreFocus(dialog);
        } else {
            SaveFocus(dialog);
        }
        return 0;
    // The dialog window doesn't keep the focus itself but passes it to a control.
    case WM_SETFOCUS:
        RestoreFocus(dialog);
        return 0;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Closing counts as pressing Cancel, so a disabled Cancel button blocks it. The command is
        // posted, and the dialog stays until its procedure acts on it.
        if (cancel == nullptr || IsWindowEnabled(cancel)) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(cancel));
        }
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target = nullptr;
        // A nonzero low word means wParam is the control to focus; otherwise wParam picks the
        // direction, nonzero for the previous tab stop.
        if (LOWORD(lParam)) {
            target = reinterpret_cast<HWND>(wParam);
        } else {
            target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        }
        if (target != nullptr) {
            DialogSetFocus(dialog, target);
        }
        return 0;
    }
    case DM_GETDEFID: {
        int id = DialogDefaultId(dialog);
        // The high word marks the answer as valid: id 1 gives 0x534B0001, which IsDialogMessageA
        // takes apart again. Without a default id the answer is 0.
        return id != 0 ? MAKELRESULT(static_cast<WORD>(id), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
        int old = DialogDefaultId(dialog);
        {
            std::lock_guard lock(S().mutex);
            if (DialogState* state = StateLocked(dialog)) {
                state->defId = static_cast<int>(wParam);
                state->defIdSet = true;
            }
        }
        // The old default is demoted before the new one is promoted, so two buttons don't look
        // like the default at once.
        if (old != 0 && old != static_cast<int>(wParam)) {
            if (HWND button = GetDlgItem(dialog, old)) {
                SendMessageA(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            }
        }
        if (HWND button = GetDlgItem(dialog, static_cast<int>(wParam))) {
            if (SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) {
                SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            }
        }
        return TRUE;
    }
    case WM_SETFONT: {
        std::lock_guard lock(S().mutex);
        if (DialogState* state = StateLocked(dialog)) {
            if (state->font != reinterpret_cast<HFONT>(wParam)) {
                state->font = reinterpret_cast<HFONT>(wParam);
            }
        }
        return 0;
    }
    case WM_GETFONT: {
        std::lock_guard lock(S().mutex);
        DialogState* state = StateLocked(dialog);
        return state != nullptr ? reinterpret_cast<LRESULT>(state->font) : 0;
    }
    case WM_NCDESTROY: {
        HFONT font = nullptr;
        {
            std::lock_guard lock(S().mutex);
            if (DialogState* state = StateLocked(dialog)) {
                if (state->ownsFont) {
                    font = state->font;
                    // Cleared before the font is deleted, so WM_GETFONT can't hand out a dead
                    // handle.
                    state->font = nullptr;
                    state->ownsFont = false;
                }
            }
        }
        DeleteDialogFont(font);
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

} // namespace quillon::ui::detail

// Window procedure of dialogs: the dialog procedure sees each message first, and DialogDefault
// gets what it declines. The procedure pointer is copied out so that it runs without the mutex.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DLGPROC proc = nullptr;
    {
        std::lock_guard lock(S().mutex);
        DialogState* state = StateLocked(dialog);
        if (state == nullptr) {
            return 0;
        }
        proc = state->proc;
        // Cleared before each call, so an old result can't leak into this message. A message the
        // procedure sends to its own dialog clears it too, so the result has to be set last.
        state->msgResult = 0;
    }
    INT_PTR handled = proc != nullptr ? proc(dialog, message, wParam, lParam) : FALSE;
    if (handled) {
        // For these messages the procedure's return value is itself the answer, such as a brush or
        // an item index. For others it means only "handled", and the real answer is in msgResult.
        switch (message) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG:
            return handled;
        default: {
            std::lock_guard lock(S().mutex);
            DialogState* state = StateLocked(dialog);
            return state != nullptr ? state->msgResult : 0;
        }
        }
    }
    if (message == WM_INITDIALOG) {
        return FALSE;
    }
    // The procedure may have destroyed the window while declining the message.
    if (!IsWindow(dialog)) {
        return 0;
    }
    return DialogDefault(dialog, message, wParam, lParam);
}

namespace quillon::ui {

// Modeless: it returns at once, and EndDialog leaves the owner's enabled state alone.
HWND CreateDialogFromTemplate(HINSTANCE instance, const res::DialogTemplate& dialogTemplate,
                              HWND owner, DLGPROC proc, LPARAM initParam) {
    return CreateFromTemplate(instance, dialogTemplate, owner, proc, initParam, false);
}

// Runs the dialog to its end and returns the value given to EndDialog, or -1 if it could not be
// created. If the window is destroyed without EndDialog the result is 0.
INT_PTR DialogBoxFromTemplate(HINSTANCE instance, const res::DialogTemplate& dialogTemplate,
                              HWND owner, DLGPROC proc, LPARAM initParam) {
    HWND ownerTop = nullptr;
    if (owner != nullptr) {
        std::lock_guard lock(S().mutex);
        // The top-level window is disabled, not the child that may have been passed, so the whole
        // owner window is blocked.
        ownerTop = TopLevelLocked(owner);
    }
    auto t = dialogTemplate;
    // Cleared in a copy, so creation leaves the dialog hidden until the owner is disabled.
    t.style &= ~WS_VISIBLE;
    HWND dialog = CreateFromTemplate(instance, t, ownerTop, proc, initParam, true);
    if (dialog == nullptr) {
        return -1;
    }
    // Only an owner that was enabled is enabled again, so a dialog over an already disabled window
    // does not unlock it on this path.
    bool reenable = ownerTop != nullptr && IsWindowEnabled(ownerTop);
    if (reenable) {
        EnableWindow(ownerTop, FALSE);
    }
    // Looks the window up afresh each time, since any dispatched message may end or destroy the
    // dialog.
    auto ended = [dialog] {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(dialog);
        return w == nullptr || (w->dialog && w->dialog->ended);
    };
    if (!ended()) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    {
        std::lock_guard lock(S().mutex);
        // Has a matching decrement after the loop, which the WM_QUIT exit reaches as well.
        ++MyQueueLocked().modalDepth;
    }
    while (!ended()) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // WM_QUIT is meant for the program's outer loop, so it is posted again before this
            // loop ends.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Messages for the thread's other windows are dispatched here, so those windows keep
        // painting.
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    INT_PTR result = 0;
    {
        std::lock_guard lock(S().mutex);
        --MyQueueLocked().modalDepth;
        Window* w = FindLocked(dialog);
        if (w != nullptr && w->dialog) {
            // Read before DestroyWindow, because the state goes away with the window.
            result = w->dialog->result;
        }
    }
    // EndDialog has normally enabled the owner already; this covers leaving through WM_QUIT or a
    // destroyed dialog. It comes before DestroyWindow so the owner can take the activation.
    if (reenable && IsWindow(ownerTop) && !IsWindowEnabled(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
    }
    if (IsWindow(dialog)) {
        DestroyWindow(dialog);
    }
    return result;
}

// Returns true once done() holds and false on WM_QUIT, which is posted again. The condition is
// tested only between messages, so whatever makes it true outside a message handler must also post
// one.
bool RunModalLoop(const std::function<bool()>& done) {
    while (!done()) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

} // namespace quillon::ui

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
    quillon::res::DialogTemplate t;
    if (!LoadTemplate(instance, templateName, t)) {
        return -1;
    }
    return quillon::ui::DialogBoxFromTemplate(instance, t, owner, proc, initParam);
}

// The caller's message loop has to pass messages to IsDialogMessageA for Tab, Enter and Escape to
// work.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
    quillon::res::DialogTemplate t;
    if (!LoadTemplate(instance, templateName, t)) {
        return nullptr;
    }
    return quillon::ui::CreateDialogFromTemplate(instance, t, owner, proc, initParam);
}

// Doesn't destroy the dialog: it stores the result, hides the window and lets the modal loop
// finish. A modeless dialog is only marked and hidden, so its owner must destroy it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    HWND owner = nullptr;
    bool modal = false;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(dialog);
        if (w == nullptr || !w->dialog) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        w->dialog->ended = true;
        w->dialog->result = result;
        modal = w->dialog->modal;
        owner = w->owner;
    }
    if (modal && owner != nullptr) {
        // The owner is enabled first, so that it takes the activation back.
        EnableWindow(owner, TRUE);
    }
    ShowWindow(dialog, SW_HIDE);
    // Wakes GetMessageA in the modal loop; without a message it could keep waiting although ended
    // is set.
    PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}

// Scales each edge by itself: {0, 0, 50, 14} becomes {0, 0, 88, 21}.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (rect == nullptr || !IsWindow(dialog)) {
        return FALSE;
    }
    rect->left = UnitsX(rect->left);
    rect->right = UnitsX(rect->right);
    rect->top = UnitsY(rect->top);
    rect->bottom = UnitsY(rect->bottom);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // The width is in the low word and the height in the high word, giving 0x000C0007.
    return static_cast<LONG>(MAKELONG(kBaseX, kBaseY));
}
