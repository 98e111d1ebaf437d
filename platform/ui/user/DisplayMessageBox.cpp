// A message box in front of a person, when a display shows the windows and no test scripted
// the answer: a modal dialog of the classic look with the type's icon, the text broken into
// lines and a row of buttons. It draws its buttons itself, so it needs no control classes.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/resources/Templates.h"
#include "platform/text/Cp932.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/DisplaySeam.h"
#include "platform/ui/user/Internals.h"

namespace quillon::ui::detail {

namespace {

// Runs a modal message box and returns the id of the button chosen. MessageBoxOnDisplay fills a
// Box from the type bits and passes its address to the dialog; BoxProc keeps that pointer in
// DWLP_USER and has Layout measure the text and size the window. Paint and ButtonAt then read the
// same stored rectangles, so what is drawn and what is hit agree. Mouse and keys only change the
// focus and pressed state and ask for a repaint, until EndDialog ends the box with a button's id.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 480;

struct Button {
    int id;
    const char* label; // UTF-8
};

// Lives on MessageBoxOnDisplay's stack for as long as the dialog runs, so BoxProc can hold a bare
// pointer to it. The entries of buttons, labels and buttonRects belong together by index.
struct Box {
    std::string text;
    UINT type = 0;
    std::vector<Button> buttons;
    std::vector<std::string> labels; // CP932
    HICON icon = nullptr;
    RECT textRect{};
    std::vector<RECT> buttonRects;
    // Index of the button that Enter chooses. The buttons are not windows, so the real keyboard
    // focus stays on the dialog.
    int focus = 0;
    // Index of the button the mouse went down on, -1 when none; while it is set the dialog has
    // taken the capture.
    int pressed = -1;
    bool pressedInside = false;
};

std::vector<Button> ButtonsOf(UINT type) {
    static const Button ok{IDOK, "OK"}, cancel{IDCANCEL, "キャンセル"}, abort{IDABORT, "中止(A)"},
        retry{IDRETRY, "再試行(R)"}, ignore{IDIGNORE, "無視(I)"}, yes{IDYES, "はい(Y)"},
        no{IDNO, "いいえ(N)"}, tryAgain{IDTRYAGAIN, "再実行(T)"}, resume{IDCONTINUE, "続行(C)"};
    // The order of each list is the order on screen and the index the default-button bits count
    // in: MB_YESNOCANCEL with MB_DEFBUTTON2 starts on index 1, the No button.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_ABORTRETRYIGNORE:
        return {abort, retry, ignore};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_YESNO:
        return {yes, no};
    case MB_RETRYCANCEL:
        return {retry, cancel};
    case MB_CANCELTRYCONTINUE:
        return {cancel, tryAgain, resume};
    // MB_OK and unknown types end here, so the list is never empty; the focus arithmetic in
    // BoxProc relies on that.
    default:
        return {ok};
    }
}

HICON IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return LoadIconA(nullptr, IDI_HAND);
    case MB_ICONQUESTION:
        return LoadIconA(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION:
        return LoadIconA(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK:
        return LoadIconA(nullptr, IDI_ASTERISK);
    default:
        return nullptr;
    }
}

// The answer to Escape and the close box: Cancel where there is one, OK for a lone OK button,
// and nothing otherwise (the person must choose).
int EscapeAnswer(const Box& box) {
    for (const Button& b : box.buttons) {
        if (b.id == IDCANCEL) {
            return IDCANCEL;
        }
    }
    // Zero means no answer: MB_YESNO gives 0 and BoxProc leaves the box open, while a lone OK
    // gives IDOK.
    return box.buttons.size() == 1 ? box.buttons.front().id : 0;
}

void Layout(HWND dialog, Box& box) {
    HDC dc = GetDC(dialog);
    // Paint selects this same font; measuring with another would break the lines in different
    // places than they are drawn.
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    // DT_CALCRECT draws nothing and writes the needed size back into the rectangle, so the bottom
    // of 0 is only a start. The other flags must match those in Paint.
    RECT text{0, 0, kMaxTextWidth, 0};
    DrawTextA(dc, box.text.c_str(), -1, &text,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    const int textLeft = kMargin + (box.icon != nullptr ? kIconSize + kMargin : 0);
    const int textHeight = std::max<int>(text.bottom - text.top, 12);
    // With an icon and text 12 high, upper is 32 and the text starts at 12 + (32 - 12) / 2 = 22.
    // Text 60 high makes upper 60 and starts at 12, level with the icon's top.
    const int upper = std::max(box.icon != nullptr ? kIconSize : 0, textHeight);
    // Text beside an icon is centred on it when it is shorter.
    const int textTop = kMargin + (upper - textHeight) / 2;
    box.textRect =
        RECT{textLeft, textTop, textLeft + (text.right - text.left), textTop + textHeight};
    const int count = static_cast<int>(box.buttons.size());
    const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    // The wider of text and button row decides. Three buttons take 3 * 75 + 2 * 6 = 237, so with
    // short text the client is 261 wide and the row starts at 12.
    const int width = std::max<int>(box.textRect.right + kMargin, rowWidth + 2 * kMargin);
    const int rowTop = kMargin + upper + kMargin;
    int left = (width - rowWidth) / 2;
    box.buttonRects.clear();
    for (int i = 0; i < count; ++i) {
        box.buttonRects.push_back(RECT{left, rowTop, left + kButtonWidth, rowTop + kButtonHeight});
        left += kButtonWidth + kButtonGap;
    }
    // Everything up to here is in client coordinates; the call adds caption and borders, which can
    // make left and top negative, so the size is taken from differences.
    RECT frame{0, 0, width, rowTop + kButtonHeight + kMargin};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    // Centred on the owner, or on the work area without one.
    RECT around{};
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner == nullptr || !GetWindowRect(owner, &around)) {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &around, 0);
    }
    SetWindowPos(dialog, nullptr, (around.left + around.right - w) / 2,
                 (around.top + around.bottom - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Paint(HWND dialog, const Box& box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    if (box.icon != nullptr) {
        DrawIcon(dc, kMargin, kMargin, box.icon);
    }
    RECT text = box.textRect;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, box.text.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    const bool active = GetActiveWindow() == dialog;
    for (size_t i = 0; i < box.buttonRects.size(); ++i) {
        RECT r = box.buttonRects[i];
        const bool focused = static_cast<int>(i) == box.focus;
        const bool down = static_cast<int>(i) == box.pressed && box.pressedInside;
        // The frame takes the outermost pixel and the rest of the button is drawn inside it, so a
        // focused button keeps its outer size.
        if (focused) {
            // The default button's black frame.
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
        if (down) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        } else {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        }
        RECT label = r;
        if (down) {
            OffsetRect(&label, 1, 1);
        }
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextA(dc, box.labels[i].c_str(), -1, &label,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        if (focused && active) {
            RECT dots = r;
            InflateRect(&dots, -4, -4);
            DrawFocusRect(dc, &dots);
        }
    }
    SelectObject(dc, old);
    EndPaint(dialog, &ps);
}

int ButtonAt(const Box& box, LPARAM lParam) {
    // The macros keep the sign: under capture the pointer can be left of or above the client area,
    // and such a point must come out negative to miss the buttons.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (size_t i = 0; i < box.buttonRects.size(); ++i) {
        const RECT& r = box.buttonRects[i];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer; messages sent during creation come earlier,
    // hence the null checks below.
    auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        box = reinterpret_cast<Box*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        Layout(dialog, *box);
        // There are no controls to focus, so the dialog takes the keys itself; the FALSE returned
        // keeps the dialog manager from choosing another focus.
        SetFocus(dialog);
        return FALSE;
    case WM_PAINT:
        if (box != nullptr) {
            Paint(dialog, *box);
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDOWN:
        // A press beside the buttons stores -1, so the moves and the release that follow are
        // ignored.
        if (box != nullptr && (box->pressed = ButtonAt(*box, lParam)) >= 0) {
            box->focus = box->pressed;
            box->pressedInside = true;
            // With the capture, a release outside the window still arrives and the pressed state
            // cannot get stuck.
            SetCapture(dialog);
            InvalidateRect(dialog, nullptr, TRUE);
        }
        return TRUE;
    case WM_MOUSEMOVE:
        if (box != nullptr && box->pressed >= 0) {
            const bool inside = ButtonAt(*box, lParam) == box->pressed;
            if (inside != box->pressedInside) {
                box->pressedInside = inside;
                InvalidateRect(dialog, nullptr, TRUE);
            }
        }
        return TRUE;
    case WM_LBUTTONUP:
        if (box != nullptr && box->pressed >= 0) {
            const int pressed = box->pressed;
            const bool inside = ButtonAt(*box, lParam) == pressed;
            box->pressed = -1;
            ReleaseCapture();
            InvalidateRect(dialog, nullptr, TRUE);
            // Releasing off the button chooses nothing, though the focus stays on the button
            // pressed.
            if (inside) {
                EndDialog(dialog, box->buttons[static_cast<size_t>(pressed)].id);
            }
        }
        return TRUE;
    case WM_KEYDOWN:
        if (box != nullptr && (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_TAB)) {
            const int count = static_cast<int>(box->buttons.size());
            const bool back = wParam == VK_LEFT || (wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
            // Going back adds count - 1 so the index never turns negative: with three buttons,
            // back from 0 is (0 + 2) % 3 = 2.
            box->focus = (box->focus + (back ? count - 1 : 1)) % count;
            InvalidateRect(dialog, nullptr, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_GETDLGCODE:
        // Without these the dialog manager would use arrows and Tab to move between controls, and
        // WM_KEYDOWN above would not see them.
        return DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_COMMAND:
        if (box == nullptr) {
            return FALSE;
        }
        // Enter arrives as the default id, Escape and the close box as IDCANCEL.
        if (LOWORD(wParam) == IDCANCEL) {
            if (int answer = EscapeAnswer(*box)) {
                EndDialog(dialog, answer);
            }
        } else {
            EndDialog(dialog, box->buttons[static_cast<size_t>(box->focus)].id);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int MessageBoxOnDisplay(HWND owner, const char* text, const char* caption, UINT type) {
    Box box;
    box.text = text;
    box.type = type;
    box.buttons = ButtonsOf(type);
    for (const Button& b : box.buttons) {
        box.labels.push_back(quillon::Utf8ToCp932(b.label).text);
    }
    box.icon = IconOf(type);
    // Turns the bits into an index from zero. MB_DEFBUTTON3 gives 2, which is out of range for a
    // box of two buttons and falls back to the first.
    const size_t wanted = (type & MB_DEFMASK) >> 8;
    box.focus = wanted < box.buttons.size() ? static_cast<int>(wanted) : 0;
    quillon::res::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.exStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
    // Only a starting size; Layout sets the real one in pixels before the first paint.
    t.cx = 100;
    t.cy = 50;
    t.title = caption;
    t.pointSize = 9;
    t.faceName = "MS UI Gothic";
    HWND top = nullptr;
    // A child handle is replaced by its top-level window, which owns the dialog. The lock ends
    // before the dialog starts, because calls made while it runs, SetFocus among them, take the
    // same mutex.
    if (owner != nullptr && !IsRemoteHandle(owner)) {
        std::lock_guard lock(S().mutex);
        top = TopLevelLocked(owner);
    }
    const INT_PTR answer =
        DialogBoxFromTemplate(nullptr, t, top, BoxProc, reinterpret_cast<LPARAM>(&box));
    // A result of zero or less is no button id, so the Escape answer stands in, which may itself
    // be 0.
    return answer > 0 ? static_cast<int>(answer) : EscapeAnswer(box);
}

} // namespace quillon::ui::detail
