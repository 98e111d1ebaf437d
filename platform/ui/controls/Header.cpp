/*
 * Implements a column header bar as a window procedure over a per-window list of items. Positions
 * are not stored: ItemRect adds up the widths, and painting, hit testing and mouse handling all
 * rely on it. A button press starts either a divider drag or an item press, moves update it under
 * mouse capture, and the release ends it. Width changes from a drag go through ChangeItem, where
 * the parent may refuse or alter them, while changes by message are applied directly. The parent
 * can change the list from inside a notification, so indexes are checked again after such calls.
 */
#include "platform/ui/controls/Header.h"

#include "platform/text/Cp932.h"
#include "platform/ui/controls/ClassicDraw.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/controls/ControlSupport.h"

#include <algorithm>
#include <vector>

namespace quillon::controls {
namespace {

// One column. The initial values matter, because an insert leaves fields outside its mask as they
// are here.
struct HeaderItem {
    std::string text;
    int cxy = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
    int order = 0;
};

// The items with the mouse state. Pressed and tracking are indexes into items, with -1 for none,
// and a button press sets at most one of them.
struct HeaderState {
    std::vector<HeaderItem> items;
    HFONT font = nullptr;
    int pressed = -1; // the item held down by the mouse
    // Whether the mouse is over the pressed item at the moment, which decides if it is drawn
    // pushed in.
    bool pressedIn = false;
    int tracking = -1; // the item whose right edge is being dragged
    int trackStartX = 0;
    int trackStartWidth = 0;
};

StateMap<HeaderState>& States() {
    static StateMap<HeaderState> states;
    return states;
}

// Pixels on both sides of an item's right edge that count as its divider.
constexpr int kDividerGrip = 3;

// Items lie left to right in list order, so changing one width moves those after it. With widths
// 50, 80 and 30, item 2 spans 130 to 160. The index must be valid, as it is not checked here.
RECT ItemRect(HWND hwnd, const HeaderState& st, int i) {
    RECT client;
    GetClientRect(hwnd, &client);
    int x = 0;
    for (int j = 0; j < i; ++j) {
        x += st.items[static_cast<size_t>(j)].cxy;
    }
    return RECT{x, 0, x + st.items[static_cast<size_t>(i)].cxy, client.bottom};
}

// The item under x, and whether x lies on the divider at that item's right edge.
int ItemAt(HWND hwnd, const HeaderState& st, int x, bool* onDivider) {
    *onDivider = false;
    for (int i = 0; i < static_cast<int>(st.items.size()); ++i) {
        const RECT rc = ItemRect(hwnd, st, i);
        // The divider is tested before the body, so the first pixels of an item belong to the
        // divider on its left. With widths 50 and 80, x from 47 to 52 is the divider of item 0,
        // and 53 is the body of item 1.
        if (x >= rc.right - kDividerGrip && x < rc.right + kDividerGrip) {
            *onDivider = true;
            return i;
        }
        if (x >= rc.left && x < rc.right) {
            return i;
        }
    }
    return -1;
}

// Returns the parent's answer. The parent gets pitem itself, so it can change the values the
// caller goes on to use; clicks pass null.
LRESULT Notify(HWND hwnd, UINT code, int item, HDITEMA* pitem) {
    NMHEADERA nm{};
    nm.iItem = item;
    nm.iButton = 0;
    nm.pitem = pitem;
    return NotifyParent(hwnd, &nm.hdr, code);
}

// Copies just the fields named in the mask. Negative widths become 0, and a null text pointer
// leaves the old text.
void ApplyItem(HeaderItem& item, const HDITEMA& hd) {
    if (hd.mask & HDI_WIDTH) {
        item.cxy = std::max(0, hd.cxy);
    }
    if ((hd.mask & HDI_TEXT) && hd.pszText != nullptr) {
        item.text = hd.pszText;
    }
    if (hd.mask & HDI_FORMAT) {
        item.fmt = hd.fmt;
    }
    if (hd.mask & HDI_LPARAM) {
        item.lParam = hd.lParam;
    }
    if (hd.mask & HDI_ORDER) {
        item.order = hd.iOrder;
    }
}

// Changes an item with HDN_ITEMCHANGING (which may refuse) and HDN_ITEMCHANGED.
bool ChangeItem(HWND hwnd, HeaderState& st, int i, HDITEMA hd) {
    // The parent sees this local copy before it is applied, so a width it corrects here is the one
    // stored. Any answer but 0 refuses the change.
    if (Notify(hwnd, HDN_ITEMCHANGINGA, i, &hd) != 0) {
        return false;
    }
    // The parent may have deleted items while handling the notification, so the index is checked
    // after it, not before.
    if (i < 0 || i >= static_cast<int>(st.items.size())) {
        return false;
    }
    ApplyItem(st.items[static_cast<size_t>(i)], hd);
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, HDN_ITEMCHANGEDA, i, &hd);
    return true;
}

void Paint(HWND hwnd, HDC hdc, const HeaderState& st) {
    RECT client;
    GetClientRect(hwnd, &client);
    HGDIOBJ oldFont = st.font ? SelectObject(hdc, st.font) : nullptr;
    int right = 0;
    for (int i = 0; i < static_cast<int>(st.items.size()); ++i) {
        const RECT rc = ItemRect(hwnd, st, i);
        // Set before the zero-width test, so the filler below starts at the true end of the items.
        right = rc.right;
        if (rc.right <= rc.left) {
            continue;
        }
        // A pressed item springs back while the mouse is off it, though the press itself goes on.
        const bool down = st.pressed == i && st.pressedIn;
        RECT face = down ? rc : rc;
        if (down) {
            FillSolid(hdc, rc, GetSysColor(COLOR_BTNFACE));
            DrawFrame(hdc, rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
            InflateRect(&face, -1, -1);
        } else {
            face = DrawButtonFace(hdc, rc, false, false);
        }
        const HeaderItem& item = st.items[static_cast<size_t>(i)];
        RECT text = face;
        InflateRect(&text, -4, 0);
        // The label moves one pixel right and down with the pushed face.
        if (down) {
            OffsetRect(&text, 1, 1);
        }
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) {
            format |= DT_RIGHT;
        } else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) {
            format |= DT_CENTER;
        }
        DrawLabel(hdc, item.text.c_str(), text, format, GetSysColor(COLOR_BTNTEXT),
                  !IsWindowEnabled(hwnd));
    }
    // Fills the rest of the bar with a blank face, since the background is not erased separately.
    if (right < client.right) {
        DrawButtonFace(hdc, RECT{right, 0, client.right, client.bottom}, false, false);
    }
    if (oldFont) {
        SelectObject(hdc, oldFont);
    }
}

} // namespace

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // Creates the record that later messages look up; until then they get default handling.
        States().Attach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    auto st = States().Get(hwnd);
    if (!st) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCDESTROY:
        // The map lets go of the record here, and st keeps it alive until the call returns.
        States().Detach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_ERASEBKGND:
        // Paint covers the bar itself, so there is nothing to erase.
        return 1;

    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintOnRequest(hwnd, message, wParam, [&](HDC hdc) { Paint(hwnd, hdc, *st); });

    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;

    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);

    case WM_LBUTTONDOWN: {
        bool onDivider = false;
        const int i = ItemAt(hwnd, *st, GET_X_LPARAM(lParam), &onDivider);
        if (i < 0) {
            return 0;
        }
        if (onDivider) {
            HDITEMA hd{};
            hd.mask = HDI_WIDTH;
            hd.cxy = st->items[static_cast<size_t>(i)].cxy;
            // The parent can forbid the drag by answering anything but 0; then no state is set and
            // no capture taken.
            if (Notify(hwnd, HDN_BEGINTRACKA, i, &hd) != 0) {
                return 0;
            }
            st->tracking = i;
            st->trackStartX = GET_X_LPARAM(lParam);
            // Read back after the notification, so a starting width altered by the parent is used.
            st->trackStartWidth = hd.cxy;
        } else if (StyleOf(hwnd) & HDS_BUTTONS) {
            st->pressed = i;
            st->pressedIn = true;
            InvalidateRect(hwnd, nullptr, TRUE);
        } else {
            return 0;
        }
        // Taken for drags and presses alike, so the release arrives even outside the bar.
        SetCapture(hwnd);
        return 0;
    }

    case WM_MOUSEMOVE:
        if (st->tracking >= 0 && st->tracking < static_cast<int>(st->items.size())) {
            HDITEMA hd{};
            hd.mask = HDI_WIDTH;
            // Measured from where the drag began, so rounding or refused steps do not add up. A
            // width of 80 grabbed at x 130 becomes 100 at x 150; at x 30 the sum is -20 and the
            // width stops at 0.
            hd.cxy = std::max(0, st->trackStartWidth + GET_X_LPARAM(lParam) - st->trackStartX);
            Notify(hwnd, HDN_TRACKA, st->tracking, &hd);
            // The same record goes on to ChangeItem, so a width the parent changes during
            // HDN_TRACKA is carried along. The column resizes while the mouse moves, not at the
            // release.
            ChangeItem(hwnd, *st, st->tracking, hd);
        } else if (st->pressed >= 0 && st->pressed < static_cast<int>(st->items.size())) {
            const RECT rc = ItemRect(hwnd, *st, st->pressed);
            const bool in = PointInRect(rc, PointOf(lParam));
            // Repaints just when the mouse crosses the item's edge, not on every move.
            if (in != st->pressedIn) {
                st->pressedIn = in;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        return 0;

    case WM_LBUTTONUP: {
        const int tracking = st->tracking;
        const int pressed = st->pressed;
        const bool in = st->pressedIn;
        // The mouse state is cleared before capture is released or the parent notified, so
        // messages that arrive during those calls see no drag or press in progress.
        st->tracking = -1;
        st->pressed = -1;
        st->pressedIn = false;
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        if (tracking >= 0 && tracking < static_cast<int>(st->items.size())) {
            HDITEMA hd{};
            hd.mask = HDI_WIDTH;
            // The moves have already applied the width, so the end notification reports the stored
            // value.
            hd.cxy = st->items[static_cast<size_t>(tracking)].cxy;
            Notify(hwnd, HDN_ENDTRACKA, tracking, &hd);
        } else if (pressed >= 0) {
            InvalidateRect(hwnd, nullptr, TRUE);
            const RECT rc = ItemRect(hwnd, *st, pressed);
            // A click counts when the button is released over the item it was pressed on;
            // releasing elsewhere cancels it.
            if (in && PointInRect(rc, PointOf(lParam))) {
                Notify(hwnd, HDN_ITEMCLICKA, pressed, nullptr);
            }
        }
        return 0;
    }

    case WM_LBUTTONDBLCLK: {
        bool onDivider = false;
        const int i = ItemAt(hwnd, *st, GET_X_LPARAM(lParam), &onDivider);
        if (i >= 0) {
            Notify(hwnd, onDivider ? HDN_DIVIDERDBLCLICKA : HDN_ITEMDBLCLICKA, i, nullptr);
        }
        return 0;
    }

    case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(st->items.size());

    case HDM_INSERTITEMA: {
        const auto* hd = reinterpret_cast<const HDITEMA*>(lParam);
        if (hd == nullptr) {
            return -1;
        }
        // An index past the end appends: with 3 items, 99 becomes 3. A negative one is refused
        // below.
        const int at = std::min<int>(static_cast<int>(wParam), static_cast<int>(st->items.size()));
        if (at < 0) {
            return -1;
        }
        HeaderItem item;
        ApplyItem(item, *hd);
        st->items.insert(st->items.begin() + at, std::move(item));
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }

    case HDM_DELETEITEM: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(st->items.size())) {
            return FALSE;
        }
        // Items after this one move down by one index.
        st->items.erase(st->items.begin() + i);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }

    case HDM_GETITEMA: {
        auto* hd = reinterpret_cast<HDITEMA*>(lParam);
        const int i = static_cast<int>(wParam);
        if (hd == nullptr || i < 0 || i >= static_cast<int>(st->items.size())) {
            return FALSE;
        }
        const HeaderItem& item = st->items[static_cast<size_t>(i)];
        if (hd->mask & HDI_WIDTH) {
            hd->cxy = item.cxy;
        }
        // Text is copied into the caller's own buffer, so it needs both a pointer and a positive
        // size; otherwise the text is skipped and the other fields are still filled.
        if ((hd->mask & HDI_TEXT) && hd->pszText != nullptr && hd->cchTextMax > 0) {
            Cp932CopyBounded(hd->pszText, static_cast<size_t>(hd->cchTextMax), item.text);
        }
        if (hd->mask & HDI_FORMAT) {
            hd->fmt = item.fmt;
        }
        if (hd->mask & HDI_LPARAM) {
            hd->lParam = item.lParam;
        }
        if (hd->mask & HDI_ORDER) {
            hd->iOrder = item.order;
        }
        return TRUE;
    }

    case HDM_SETITEMA: {
        const auto* hd = reinterpret_cast<const HDITEMA*>(lParam);
        const int i = static_cast<int>(wParam);
        if (hd == nullptr || i < 0 || i >= static_cast<int>(st->items.size())) {
            return FALSE;
        }
        // Set by the owner itself: no notifications go back to it.
        ApplyItem(st->items[static_cast<size_t>(i)], *hd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }

    case HDM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        const int i = static_cast<int>(wParam);
        if (rect == nullptr || i < 0 || i >= static_cast<int>(st->items.size())) {
            return FALSE;
        }
        *rect = ItemRect(hwnd, *st, i);
        return TRUE;
    }

    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (info == nullptr) {
            return -1;
        }
        bool onDivider = false;
        // Uses the same test as the mouse handlers, so the answer matches what a press at that x
        // would act on.
        info->iItem = ItemAt(hwnd, *st, info->pt.x, &onDivider);
        info->flags = info->iItem < 0 ? HHT_NOWHERE : (onDivider ? HHT_ONDIVIDER : HHT_ONHEADER);
        return info->iItem;
    }

    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace quillon::controls
