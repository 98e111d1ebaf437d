/*
 * Runs the window procedure of a control that shows text, an image, a filled rectangle or a frame,
 * or leaves the drawing to its parent. Each window has an entry holding an image and a font
 * handle, attached at WM_NCCREATE and detached at WM_NCDESTROY; a message that finds no entry gets
 * default handling. The style is read anew when it is needed, and its type bits choose the
 * painter. Images come from the creation text or from messages, and both ways pass through
 * SetImage, which checks the kind, may resize the window and asks for a repaint.
 */
#include "platform/ui/controls/Static.h"

#include "platform/ui/controls/ClassicDraw.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/ImageSize.h"

#include <cstdlib>
#include <cstring>

namespace quillon::controls {
namespace {

// Holds handles only, and this code deletes neither of them. A null font leaves the device
// context's own font in use.
struct StaticState {
    HANDLE image = nullptr;
    HFONT font = nullptr;
};

StateMap<StaticState>& States() {
    static StateMap<StaticState> states;
    return states;
}

DWORD TypeOf(HWND hwnd) {
    return StyleOf(hwnd) & SS_TYPEMASK;
}

// Gives the control its image's size; with SS_RIGHTJUST the lower right corner stays put.
void FitToImage(HWND hwnd, SIZE image) {
    const DWORD style = StyleOf(hwnd);
    // Both styles keep the window at the size it was given. An image without a positive size would
    // collapse the window to its borders, so it is passed over too.
    if ((style & (SS_REALSIZECONTROL | SS_CENTERIMAGE)) || image.cx <= 0 || image.cy <= 0) {
        return;
    }
    RECT window;
    RECT client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    // Window size less client size is what the borders take, and the image needs that on top of
    // its own. A 32 pixel image in a window 104 wide with a client area of 100 gives 36.
    const int cx = image.cx + (window.right - window.left) - (client.right - client.left);
    const int cy = image.cy + (window.bottom - window.top) - (client.bottom - client.top);
    if (style & SS_RIGHTJUST) {
        POINT corner{window.right, window.bottom};
        HWND parent = GetParent(hwnd);
        // SetWindowPos takes a child's place in its parent's client coordinates, but GetWindowRect
        // answers in screen ones. A window without WS_CHILD keeps the screen values.
        if (parent != nullptr && (style & WS_CHILD)) {
            ScreenToClient(parent, &corner);
        }
        SetWindowPos(hwnd, nullptr, corner.x - cx, corner.y - cy, cx, cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(hwnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HANDLE SetImage(HWND hwnd, StaticState& st, UINT type, HANDLE image) {
    const DWORD kind = TypeOf(hwnd);
    const bool fits = (kind == SS_BITMAP && type == IMAGE_BITMAP) ||
                      (kind == SS_ICON && (type == IMAGE_ICON || type == IMAGE_CURSOR));
    // A kind that does not suit the style changes nothing. The null returned then is the same
    // answer as for a control that had no image before.
    if (!fits) {
        return nullptr;
    }
    HANDLE old = st.image;
    // Stored before the resize, so that any painting the resize sets off already finds the new
    // image. Null clears the image and leaves the size alone.
    st.image = image;
    if (image != nullptr) {
        FitToImage(hwnd, kind == SS_BITMAP ? BitmapSize(static_cast<HBITMAP>(image))
                                           : IconSize(static_cast<HICON>(image)));
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

// A template names an icon or bitmap static's picture by its window text: an ordinal
// (0xFF followed by the number, or "#number") or a resource name.
LPCSTR ResourceNameOf(LPCSTR text, char* buffer) {
    if (text == nullptr) {
        return nullptr;
    }
    // This test has to come before any byte is read: a value that fits in 16 bits is a resource
    // number, not an address.
    if (IS_INTRESOURCE(text)) {
        return text;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // The bytes are compared unsigned, since 0xFF in a signed char would be -1 and never match.
    // The number follows low byte first: FF 2C 01 gives 0x2C + 0x100 = 300.
    if (bytes[0] == 0xFF) {
        return MAKEINTRESOURCEA(static_cast<WORD>(bytes[1] | (bytes[2] << 8)));
    }
    if (bytes[0] == '#') {
        // "#300" gives 300. Without digits strtoul gives 0, which makes a null name, so the caller
        // loads nothing.
        return MAKEINTRESOURCEA(static_cast<WORD>(std::strtoul(text + 1, nullptr, 10)));
    }
    if (*text == '\0') {
        return nullptr;
    }
    // strncpy writes no terminator when the text fills all 255 places, hence the explicit one. The
    // caller's buffer must hold 256 characters and outlive the returned name.
    std::strncpy(buffer, text, 255);
    buffer[255] = '\0';
    return buffer;
}

UINT TextFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        format |= DT_SINGLELINE;
        break;
    // Without DT_WORDBREAK or DT_SINGLELINE, lines break only where the text itself has line
    // breaks.
    case SS_LEFTNOWORDWRAP:
        break;
    default:
        format |= DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    // DT_VCENTER works only together with DT_SINGLELINE, so wrapping is given up. SS_CENTER with
    // this style ends as DT_CENTER, DT_SINGLELINE and DT_VCENTER, besides the tab expansion.
    if (style & SS_CENTERIMAGE) {
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    }
    // The ellipsis styles are values of one two-bit field, the word style having both bits set, so
    // they are compared whole and not tested bit by bit.
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
        format |= DT_END_ELLIPSIS;
        break;
    case SS_PATHELLIPSIS:
        format |= DT_PATH_ELLIPSIS;
        break;
    case SS_WORDELLIPSIS:
        format |= DT_WORD_ELLIPSIS;
        break;
    default:
        break;
    }
    return format;
}

void PaintText(HWND hwnd, HDC hdc, const StaticState& st, RECT rc, DWORD style) {
    // Asked for before anything is drawn, because the answer also sets the text colours in the
    // device context.
    HBRUSH brush = RequestColors(hwnd, hdc, WM_CTLCOLORSTATIC);
    if ((style & SS_TYPEMASK) != SS_SIMPLE || brush != nullptr) {
        FillRect(hdc, &rc, brush);
    }
    const std::string text = WindowText(hwnd);
    // Comes after the fill, so that text set to nothing still wipes what stood there;
    // WM_ERASEBKGND does not erase.
    if (text.empty()) {
        return;
    }
    HGDIOBJ oldFont = st.font ? SelectObject(hdc, st.font) : nullptr;
    const UINT format = TextFormat(style);
    if (IsWindowEnabled(hwnd)) {
        // The colours and background mode are the parent's, as set in its colour answer.
        DrawTextA(hdc, text.c_str(), -1, &rc, format);
    } else {
        DrawLabel(hdc, text.c_str(), rc, format, GetSysColor(COLOR_GRAYTEXT), true);
    }
    if (oldFont) {
        SelectObject(hdc, oldFont);
    }
}

void PaintImage(HWND hwnd, HDC hdc, const StaticState& st, RECT rc, DWORD style) {
    HBRUSH brush = RequestColors(hwnd, hdc, WM_CTLCOLORSTATIC);
    const DWORD kind = style & SS_TYPEMASK;
    // An icon can be transparent in places and a centred image leaves margins, so these need the
    // background first. A bitmap drawn from the corner covers its own area by itself.
    if (kind == SS_ICON || (style & SS_CENTERIMAGE) || st.image == nullptr) {
        FillRect(hdc, &rc, brush);
    }
    if (st.image == nullptr) {
        return;
    }
    const SIZE size = kind == SS_BITMAP ? BitmapSize(static_cast<HBITMAP>(st.image))
                                        : IconSize(static_cast<HICON>(st.image));
    int x = rc.left;
    int y = rc.top;
    if (style & SS_CENTERIMAGE) {
        // A 32 pixel image in a width of 100 starts 34 in. One wider than the room gets a negative
        // offset, -6 for a width of 20, and loses as much on each side.
        x += (rc.right - rc.left - size.cx) / 2;
        y += (rc.bottom - rc.top - size.cy) / 2;
    }
    if (kind == SS_BITMAP) {
        HDC mem = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(mem, st.image);
        BitBlt(hdc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
        // The bitmap must be out of the memory context before that is deleted, and can be selected
        // into only one context at a time.
        SelectObject(mem, old);
        DeleteDC(mem);
    } else {
        DrawIconEx(hdc, x, y, static_cast<HICON>(st.image), size.cx, size.cy, 0, nullptr,
                   DI_NORMAL);
    }
}

void PaintOwnerDrawn(HWND hwnd, HDC hdc, const StaticState& st) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    // The parent gets the whole client area here, not the rectangle left inside a sunken edge.
    GetClientRect(hwnd, &dis.rcItem);
    HGDIOBJ oldFont = st.font ? SelectObject(hdc, st.font) : nullptr;
    // The parent draws during this call, using the font selected above; the old font goes back
    // only afterwards.
    SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    if (oldFont) {
        SelectObject(hdc, oldFont);
    }
}

void Paint(HWND hwnd, HDC hdc, const StaticState& st) {
    const DWORD style = StyleOf(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (style & SS_SUNKEN) {
        // The edge is drawn first and the rectangle shrinks to what lies within it, so the
        // painters that take it do not cover the edge.
        rc = DrawStaticEdge(hdc, rc);
    }
    switch (style & SS_TYPEMASK) {
    case SS_ICON:
    case SS_BITMAP:
        PaintImage(hwnd, hdc, st, rc, style);
        break;
    case SS_OWNERDRAW:
        PaintOwnerDrawn(hwnd, hdc, st);
        break;
    case SS_BLACKRECT:
        FillSolid(hdc, rc, GetSysColor(COLOR_WINDOWFRAME));
        break;
    case SS_GRAYRECT:
        FillSolid(hdc, rc, GetSysColor(COLOR_BTNSHADOW));
        break;
    case SS_WHITERECT:
        FillSolid(hdc, rc, GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    case SS_BLACKFRAME:
        DrawFrame(hdc, rc, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
        break;
    case SS_GRAYFRAME:
        DrawFrame(hdc, rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        break;
    case SS_WHITEFRAME:
        DrawFrame(hdc, rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    case SS_ETCHEDHORZ:
        // The frame is only two pixels high, so its two colours lie against each other and read as
        // a groove. The rest of the client area is not painted.
        DrawFrame(hdc, RECT{rc.left, rc.top, rc.right, rc.top + 2}, GetSysColor(COLOR_BTNSHADOW),
                  GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    case SS_ETCHEDVERT:
        DrawFrame(hdc, RECT{rc.left, rc.top, rc.left + 2, rc.bottom}, GetSysColor(COLOR_BTNSHADOW),
                  GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    case SS_ETCHEDFRAME: {
        DrawFrame(hdc, rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        // A second frame one pixel further in, with the colours swapped, turns the outline into a
        // groove.
        RECT inner = rc;
        InflateRect(&inner, -1, -1);
        DrawFrame(hdc, inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        break;
    }
    default:
        PaintText(hwnd, hdc, st, rc, style);
        break;
    }
}

} // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        States().Attach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    auto st = States().Get(hwnd);
    // Some messages, WM_GETMINMAXINFO among them, can come before WM_NCCREATE has attached the
    // entry.
    if (!st) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const DWORD kind = TypeOf(hwnd);
        if (cs != nullptr && (kind == SS_ICON || kind == SS_BITMAP)) {
            // Declared outside the load calls because the name may point into it. A load that
            // fails leaves the control without an image, and creation still succeeds.
            char buffer[256];
            LPCSTR name = ResourceNameOf(cs->lpszName, buffer);
            if (name != nullptr) {
                if (kind == SS_ICON) {
                    if (HICON icon = LoadIconA(cs->hInstance, name)) {
                        SetImage(hwnd, *st, IMAGE_ICON, icon);
                    }
                } else if (HBITMAP bitmap = LoadBitmapA(cs->hInstance, name)) {
                    SetImage(hwnd, *st, IMAGE_BITMAP, bitmap);
                }
            }
        }
        return 0;
    }

    case WM_NCDESTROY:
        States().Detach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_NCHITTEST:
        // Without SS_NOTIFY a static lets the mouse through to the window beneath it.
        return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;

    case WM_GETDLGCODE:
        return DLGC_STATIC;

    case WM_ERASEBKGND:
        // Claims the erasing as done; the painters lay down their own background, which spares a
        // flicker between the two steps.
        return 1;

    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintOnRequest(hwnd, message, wParam, [&](HDC hdc) { Paint(hwnd, hdc, *st); });

    case WM_LBUTTONDOWN:
        // Hit testing already keeps the mouse away without SS_NOTIFY, but a button message sent
        // straight to the window still reaches this test.
        if (StyleOf(hwnd) & SS_NOTIFY) {
            NotifyCommand(hwnd, STN_CLICKED);
        }
        return 0;

    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY) {
            NotifyCommand(hwnd, STN_DBLCLK);
        }
        return 0;

    case WM_ENABLE:
        if (StyleOf(hwnd) & SS_NOTIFY) {
            NotifyCommand(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        }
        // Repainted with or without SS_NOTIFY, since disabled text is drawn grey.
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;

    case STM_SETIMAGE:
        return reinterpret_cast<LRESULT>(
            SetImage(hwnd, *st, static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam)));

    case STM_GETIMAGE: {
        const DWORD kind = TypeOf(hwnd);
        const bool fits = (kind == SS_BITMAP && wParam == IMAGE_BITMAP) ||
                          (kind == SS_ICON && (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR));
        return fits ? reinterpret_cast<LRESULT>(st->image) : 0;
    }

    case STM_SETICON:
        return reinterpret_cast<LRESULT>(
            SetImage(hwnd, *st, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam)));

    case STM_GETICON:
        return TypeOf(hwnd) == SS_ICON ? reinterpret_cast<LRESULT>(st->image) : 0;

    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;

    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);

    case WM_SETTEXT: {
        // The default handling stores the text first, so the painting asked for next reads the new
        // one.
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }

    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace quillon::controls
