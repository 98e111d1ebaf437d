/*
 * Runs a report list: rows of text in columns under a header child window, with selection, check
 * boxes, two scroll bars and drawing by itself or by its owner. ListViewProc attaches a
 * ListViewState to the window at WM_NCCREATE, fetches it for later messages and hands it to the
 * helpers above it. Notifications let the parent change the list in the middle of an operation, so
 * a row is remembered by its serial and its index is looked up again afterwards. Positions are
 * never stored per row but worked out from top, scrollX and the row height. Changes to the number
 * of rows, the columns, the font or the size go through SyncBars, which settles the bars and both
 * scroll offsets before the next painting.
 */
#include "platform/ui/controls/ListView.h"

#include "platform/text/Cp932.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/ClassicDraw.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/ListViewItems.h"
#include "platform/ui/controls/ScrollBar.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace quillon::controls {
namespace {

// All that one list window remembers. ListViewProc holds it by shared_ptr for the length of a
// message, so it outlives the window when a notified parent destroys the list meanwhile; the
// window itself must then be tested with IsWindow.
struct ListViewState {
    std::vector<ListColumn> columns;
    std::vector<ListItem> items;
    // Starts at 1 so that 0 can stand for no row, and only grows, so a serial is not given twice.
    // Paint also compares it to notice rows inserted while an owner draws.
    std::uint64_t nextSerial = 1;
    HWND header = nullptr;
    HFONT font = nullptr;
    int rowHeight = 0;      // 0 until measured
    int ownerRowHeight = 0; // the owner's answer to WM_MEASUREITEM, 0 when none
    // The index of the first row shown; it stays between 0 and LastTop.
    int top = 0;
    // Pixels scrolled off at the left, between 0 and LastScrollX.
    int scrollX = 0;
    // The row from which a Shift selection extends, or -1. It is an index, so inserting, deleting
    // and sorting have to move it along with its row.
    int selectionMark = -1;
    // Indexed by the LVSIL_ constants; this file draws from LVSIL_SMALL and LVSIL_STATE.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    // In these three colours CLR_DEFAULT stands for a system colour, looked up at each use by
    // Resolve, and CLR_NONE for no filling at all.
    COLORREF bkColor = CLR_DEFAULT;
    COLORREF textColor = CLR_DEFAULT;
    COLORREF textBkColor = CLR_DEFAULT;
    DWORD exStyle = 0;
    bool hasFocus = false;
    // Set by a button press and cleared by its release, so a release whose press went elsewhere
    // sends no click.
    bool clickPending = false;
    bool rightClickPending = false;
    LVHITTESTINFO click{};
    ScrollBarTracker bar{BarSide::Vertical};
    ScrollBarTracker hbar{BarSide::Horizontal};
    bool showingBar = false; // inside the frame change that shows or hides a bar
    bool barStale = false;   // the bars are drawn again with the rows' next painting
    int wheelRest = 0;       // wheel turns not yet worth a notch
};

StateMap<ListViewState>& States() {
    static StateMap<ListViewState> states;
    return states;
}

// The state bits whose loss is still reported to the parent after their row has been deleted.
constexpr UINT kSelectionBits = LVIS_SELECTED | LVIS_FOCUSED;

bool OwnerDrawn(HWND hwnd) {
    return (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) != 0;
}

bool ValidIndex(const ListViewState& st, int i) {
    return i >= 0 && i < static_cast<int>(st.items.size());
}

// The row where it was (hint) is tried first: a notification rarely moves it, and a long list
// filled row by row must not be searched from the top for each call.
int IndexOfSerial(const ListViewState& st, std::uint64_t serial, int hint = -1) {
    if (hint >= 0 && static_cast<size_t>(hint) < st.items.size() &&
        st.items[static_cast<size_t>(hint)].serial == serial) {
        return hint;
    }
    // The row has moved or is gone: every serial is compared, and -1 tells the caller that it was
    // deleted meanwhile.
    for (size_t i = 0; i < st.items.size(); ++i) {
        if (st.items[i].serial == serial) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A missing or unknown list measures 0 by 0, so layouts can add its width without asking whether
// it exists.
SIZE ImageListSize(HIMAGELIST list) {
    int cx = 0;
    int cy = 0;
    if (list != nullptr && !ImageList_GetIconSize(list, &cx, &cy)) {
        cx = cy = 0;
    }
    return SIZE{cx, cy};
}

int TextHeight(HWND hwnd, const ListViewState& st) {
    return MeasureText(hwnd, st.font, "Ag", 2, SIZE{0, 12}).cy;
}

int TextWidth(HWND hwnd, const ListViewState& st, const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    return MeasureText(hwnd, st.font, text.data(), static_cast<int>(text.size()), SIZE{0, 0}).cx;
}

// True while the list has to draw the check boxes itself. StateImageSize then reserves a 16 by 16
// place for them, and DrawStateImage draws the box instead of an image.
bool CheckBoxesWithoutImages(const ListViewState& st) {
    return (st.exStyle & LVS_EX_CHECKBOXES) && st.images[LVSIL_STATE] == nullptr;
}

SIZE StateImageSize(const ListViewState& st) {
    if (CheckBoxesWithoutImages(st)) {
        return SIZE{16, 16};
    }
    return ImageListSize(st.images[LVSIL_STATE]);
}

// The owner's height wins as long as the list is owner-drawn. Otherwise the height is measured
// once and kept, so whatever it depends on (font, image lists, extended style) must set rowHeight
// back to 0 when it changes. With text 12 high and images 16 high the row is max(12 + 2, 16 + 1) =
// 17.
int RowHeight(HWND hwnd, ListViewState& st) {
    if (st.ownerRowHeight > 0 && OwnerDrawn(hwnd)) {
        return st.ownerRowHeight;
    }
    if (st.rowHeight == 0) {
        const int imageHeight =
            std::max(ImageListSize(st.images[LVSIL_SMALL]).cy, StateImageSize(st).cy);
        st.rowHeight = std::max(TextHeight(hwnd, st) + 2, imageHeight + 1);
    }
    return st.rowHeight;
}

bool HeaderShown(HWND hwnd, const ListViewState& st) {
    return st.header != nullptr && !(StyleOf(hwnd) & LVS_NOCOLUMNHEADER);
}

// Read from the header window itself, so LayoutHeader must have sized it before rows are placed or
// counted. A hidden header keeps its size but counts as 0 here.
int HeaderHeight(HWND hwnd, const ListViewState& st) {
    if (!HeaderShown(hwnd, st)) {
        return 0;
    }
    RECT rc;
    GetWindowRect(st.header, &rc);
    return rc.bottom - rc.top;
}

int TotalWidth(const ListViewState& st) {
    int width = 0;
    for (const auto& column : st.columns) {
        width += column.cx;
    }
    return width;
}

// Counts the rows that fit whole under the header, and never less than one, so that paging always
// moves. A client area 200 high with a header of 18 and rows of 17 holds 182 / 17 = 10.
int CountPerPage(HWND hwnd, ListViewState& st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int room = rc.bottom - rc.top - HeaderHeight(hwnd, st);
    return std::max(1, room / std::max(1, RowHeight(hwnd, st)));
}

// Works for any index, also for rows outside the view, whose rectangle then lies above or below
// it. With top 5, a header of 18 and rows of 17, row 7 starts at 18 + 2 * 17 = 52.
RECT RowRect(HWND hwnd, ListViewState& st, int i) {
    const int h = RowHeight(hwnd, st);
    RECT rc;
    rc.left = -st.scrollX;
    rc.right = rc.left + std::max(TotalWidth(st), 0);
    rc.top = HeaderHeight(hwnd, st) + (i - st.top) * h;
    rc.bottom = rc.top + h;
    return rc;
}

int FirstColumnWidth(const ListViewState& st) {
    return st.columns.empty() ? 0 : st.columns.front().cx;
}

// The parts of a row: the state image, the icon and the label of the first column.
struct RowParts {
    RECT bounds;
    RECT state;
    RECT icon;
    RECT label;
};

// Lays the parts side by side from the row's left edge, all within the first column. With check
// boxes and icons 16 wide each and a first column of 100, the state image takes 0 to 16, the icon
// 16 to 32 and the label 32 to 100. In a column of only 20 the label becomes empty at 32 instead
// of turning inside out.
RowParts PartsOf(HWND hwnd, ListViewState& st, int i) {
    RowParts parts;
    parts.bounds = RowRect(hwnd, st, i);
    const int x0 = parts.bounds.left;
    const int stateWidth = StateImageSize(st).cx;
    const int iconWidth = ImageListSize(st.images[LVSIL_SMALL]).cx;
    const int col0 = FirstColumnWidth(st);
    parts.state = RECT{x0, parts.bounds.top, x0 + stateWidth, parts.bounds.bottom};
    parts.icon = RECT{parts.state.right, parts.bounds.top, parts.state.right + iconWidth,
                      parts.bounds.bottom};
    parts.label = RECT{parts.icon.right, parts.bounds.top,
                       std::max<LONG>(parts.icon.right, x0 + col0), parts.bounds.bottom};
    return parts;
}

void InvalidateRow(HWND hwnd, ListViewState& st, int i) {
    if (!ValidIndex(st, i)) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    // A row off the view has nothing on the screen to draw again. A long list filled row by row
    // asks this of every row, so rows below the view are known cheaply: rows are at least a
    // pixel high, and the header only pushes them further down.
    const long long fromTop = static_cast<long long>(i) - st.top;
    if (fromTop >= 0 &&
        (fromTop >= client.bottom || fromTop * RowHeight(hwnd, st) >= client.bottom)) {
        return;
    }
    RECT rc = RowRect(hwnd, st, i);
    if (rc.bottom <= client.top || rc.top >= client.bottom) {
        return;
    }
    // The whole width of the client area is drawn again, including what lies right of the last
    // column.
    rc.left = client.left;
    rc.right = client.right;
    InvalidateRect(hwnd, &rc, TRUE);
}

void InvalidateAll(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Fills the notification that rows and columns share and returns the parent's answer. The answer
// matters for LVN_ITEMCHANGING, where non-zero refuses the change, and for LVN_DELETEALLITEMS;
// elsewhere it is ignored. An item of -1 means all rows, or no row in particular.
LRESULT NotifyListView(HWND hwnd, UINT code, int item, int subItem, UINT oldState, UINT newState,
                       UINT changed, LPARAM lParam, POINT pt = POINT{0, 0}) {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = changed;
    nm.ptAction = pt;
    nm.lParam = lParam;
    return NotifyParent(hwnd, &nm.hdr, code);
}

// SetState and ClearOthers call each other. The recursion ends after one step, because ClearOthers
// only takes bits away and SetState calls it only for bits gained.
bool SetState(HWND hwnd, std::shared_ptr<ListViewState> st, int i, UINT state, UINT mask);

// Every row but `except` loses the given bits, each with its own notifications.
void ClearOthers(HWND hwnd, std::shared_ptr<ListViewState> st, int except, UINT bits) {
    // The rows are collected by serial before any is changed: each SetState notifies the parent,
    // which may insert or delete rows, and indexes taken beforehand would then point at the wrong
    // ones.
    std::vector<std::uint64_t> serials;
    for (size_t j = 0; j < st->items.size(); ++j) {
        if (static_cast<int>(j) != except && (st->items[j].state & bits)) {
            serials.push_back(st->items[j].serial);
        }
    }
    for (auto serial : serials) {
        const int j = IndexOfSerial(*st, serial);
        if (j >= 0) {
            SetState(hwnd, st, j, 0, bits);
        }
    }
}

// Changes every row with one pair of notifications for item -1, not one pair per row. Selecting
// all moves neither the focus nor the selection mark. It fails when the parent refuses or when the
// state may belong to one row only.
bool SetAllStates(HWND hwnd, std::shared_ptr<ListViewState> st, UINT state, UINT mask) {
    if ((state & mask & LVIS_FOCUSED) ||
        ((state & mask & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL))) {
        return FALSE; // one row at most may hold these
    }
    if (NotifyListView(hwnd, LVN_ITEMCHANGING, -1, 0, 0, state & mask, LVIF_STATE, 0) != 0) {
        return false;
    }
    for (auto& item : st->items) {
        item.state = (item.state & ~mask) | (state & mask);
    }
    InvalidateAll(hwnd);
    NotifyListView(hwnd, LVN_ITEMCHANGED, -1, 0, 0, state & mask, LVIF_STATE, 0);
    return true;
}

// Changes the masked state bits of one row, or of all for -1. Exclusive states are first taken
// from the other rows, then the parent is asked, the row changed and the parent told. The result
// is true also when nothing needed changing, and false for a bad index, a refusal or a row that
// vanished on the way.
bool SetState(HWND hwnd, std::shared_ptr<ListViewState> st, int i, UINT state, UINT mask) {
    if (i == -1) {
        return SetAllStates(hwnd, st, state, mask);
    }
    if (!ValidIndex(*st, i)) {
        return false;
    }
    const std::uint64_t serial = st->items[static_cast<size_t>(i)].serial;
    const UINT old = st->items[static_cast<size_t>(i)].state;
    // Bits outside the mask keep their value: LVIS_FOCUSED (1) with LVIS_SELECTED (2) as both
    // state and mask gives 3. An unchanged row returns here without any notification, so setting a
    // state twice costs nothing.
    const UINT wanted = (old & ~mask) | (state & mask);
    if (wanted == old) {
        return true;
    }
    const UINT gained = wanted & ~old;
    // In a single-selection list the former row gives up its selection first, so that two rows are
    // not selected together while the parent is being notified.
    if ((gained & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL)) {
        ClearOthers(hwnd, st, i, LVIS_SELECTED);
    }
    if (gained & LVIS_FOCUSED) {
        ClearOthers(hwnd, st, i, LVIS_FOCUSED);
    }
    // The notifications sent by ClearOthers may have moved, changed or deleted this row, so its
    // place and its state are both read afresh.
    i = IndexOfSerial(*st, serial, i);
    if (i < 0) {
        return false;
    }
    const UINT before = st->items[static_cast<size_t>(i)].state;
    const UINT after = (before & ~mask) | (state & mask);
    if (after == before) {
        return true;
    }
    if (NotifyListView(hwnd, LVN_ITEMCHANGING, i, 0, before, after, LVIF_STATE,
                       st->items[static_cast<size_t>(i)].lParam) != 0) {
        return false;
    }
    // The parent's handler ran once more; the row is found again and the bits are applied to the
    // state it has now, not to the one reported before.
    i = IndexOfSerial(*st, serial, i);
    if (i < 0) {
        return false;
    }
    ListItem& item = st->items[static_cast<size_t>(i)];
    const UINT was = item.state;
    item.state = (was & ~mask) | (state & mask);
    // Only gaining the selection moves the mark. Callers that select a range therefore have to put
    // the mark back themselves.
    if ((item.state & LVIS_SELECTED) && !(was & LVIS_SELECTED)) {
        st->selectionMark = i;
    }
    InvalidateRow(hwnd, *st, i);
    // The last use of the reference: once the parent has been called, rows may have been inserted
    // and the vector reallocated.
    NotifyListView(hwnd, LVN_ITEMCHANGED, i, 0, was, item.state, LVIF_STATE, item.lParam);
    return true;
}

int FocusedIndex(const ListViewState& st) {
    return NextItem(st.items, -1, LVNI_FOCUSED);
}

// The topmost row at which the last page is still full: 100 rows with 10 to a page give 90, and a
// list that fits whole gives 0.
int LastTop(HWND hwnd, ListViewState& st) {
    return std::max(0, static_cast<int>(st.items.size()) - CountPerPage(hwnd, st));
}

void ClampTop(HWND hwnd, ListViewState& st) {
    st.top = std::max(0, std::min(st.top, LastTop(hwnd, st)));
}

// The vertical bar in rows: a page of the rows that fit whole, from the top row.
ScrollRange VerticalRange(HWND hwnd, ListViewState& st) {
    return ScrollRange{0, static_cast<int>(st.items.size()) - 1, CountPerPage(hwnd, st), st.top};
}

// The window style itself records whether the bar stands; there is no separate flag that could
// disagree with it.
bool BarShown(HWND hwnd) {
    return (StyleOf(hwnd) & WS_VSCROLL) != 0;
}

bool HorizontalBarShown(HWND hwnd) {
    return (StyleOf(hwnd) & WS_HSCROLL) != 0;
}

int ClientWidth(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return client.right - client.left;
}

// The scroll offset at which the right edge of the last column meets the right edge of the client
// area; 0 when the columns fit.
int LastScrollX(HWND hwnd, const ListViewState& st) {
    return std::max(0, TotalWidth(st) - ClientWidth(hwnd));
}

// The horizontal bar in pixels: a page of the client area's width, from the scrolled-off left.
ScrollRange HorizontalRange(HWND hwnd, ListViewState& st) {
    return ScrollRange{0, std::max(0, TotalWidth(st) - 1), ClientWidth(hwnd), st.scrollX};
}

void LayoutHeader(HWND hwnd, ListViewState& st);

// Clamps, then moves the rows and the header together, since the header is a child window that
// does not scroll with the painting. SyncBars calls it with the present offset merely to have that
// clamped after widths have changed.
void SetScrollX(HWND hwnd, ListViewState& st, int x) {
    x = std::max(0, std::min(x, LastScrollX(hwnd, st)));
    if (x != st.scrollX) {
        st.scrollX = x;
        st.barStale = true;
        LayoutHeader(hwnd, st);
        InvalidateAll(hwnd);
    }
}

// The bars stand while more rows exist than fit whole, and while the columns are wider than the
// client area, as the platform's list keeps them; they take their room from the client area, so
// one may bring the other. The top row then stays where a page can start and the columns scroll
// no further than their right edge. Every change of a bar comes with one of the rows, whose
// painting draws the bars as well.
void SyncBars(HWND hwnd, ListViewState& st) {
    const int count = static_cast<int>(st.items.size());
    // Even when no bar comes or goes, the number of rows or the widths may have changed the size
    // and place of the thumbs.
    st.barStale = true;
    RECT client;
    GetClientRect(hwnd, &client);
    const bool hadV = BarShown(hwnd);
    const bool hadH = HorizontalBarShown(hwnd);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // The room there would be without any bar, to which the wanted bars are then applied. A client
    // area 183 wide beside a bar of 17 has a bare width of 200.
    const int bareWidth = client.right - client.left + (hadV ? barWidth : 0);
    const int bareHeight = client.bottom - client.top + (hadH ? barHeight : 0);
    const int total = TotalWidth(st);
    bool wantV = true;
    bool wantH = false;
    // A page holds no more rows than the client area has pixels, so a list far longer, its
    // bar standing, keeps bar and top row unmeasured: a long list filled row by row asks
    // this with every row.
    const int most = std::max<int>(1, client.bottom - client.top);
    // With a page of at most `most` rows, the last possible top row is at least count - most, so a
    // top row no greater than that needs no clamping. For 5000 rows in 300 pixels any top up to
    // 4700 passes, and the vertical bar is certain to be needed.
    if (count > most && count - most >= st.top && hadV) {
        wantH = total > bareWidth - barWidth;
        // The horizontal bar is right as well, so only the offset is left to clamp. Otherwise the
        // frame change below still has to run.
        if (wantH == hadH) {
            SetScrollX(hwnd, st, st.scrollX);
            return;
        }
    } else {
        const int perPage = CountPerPage(hwnd, st);
        st.top = std::max(0, std::min(st.top, count - perPage));
        const int rowHeight = std::max(1, RowHeight(hwnd, st));
        const int header = HeaderHeight(hwnd, st);
        // The same sum as in CountPerPage, but for a height that the window does not have yet. One
        // row always counts as fitting.
        auto fits = [&](int height) { return count <= std::max(1, (height - header) / rowHeight); };
        // Each bar can bring the other. With 200 by 100 bare pixels, columns of 190, bars of 17,
        // no header and 11 rows of 10, the width fits at first; 11 rows do not fit in 100, so the
        // vertical bar comes; it leaves 183, and now the horizontal bar is needed too.
        wantH = total > bareWidth;
        wantV = !fits(bareHeight - (wantH ? barHeight : 0));
        if (wantV && !wantH) {
            wantH = total > bareWidth - barWidth;
        }
    }
    // Changing the frame sends size and position messages back to ListViewProc, which calls
    // SyncBars again. The flag keeps those inner calls from changing the frame in turn.
    if ((wantV != hadV || wantH != hadH) && !st.showingBar) {
        st.showingBar = true;
        DWORD style = StyleOf(hwnd) & ~(WS_VSCROLL | WS_HSCROLL);
        style |= (wantV ? WS_VSCROLL : 0) | (wantH ? WS_HSCROLL : 0);
        // The style must be set first: SWP_FRAMECHANGED makes the system work out the client area
        // anew from the style it finds then.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        st.showingBar = false;
        // The messages sent during the change reach other code, which may have destroyed the
        // window.
        if (!IsWindow(hwnd)) {
            return;
        }
        // The client area has a new height, so a page may now hold a different number of rows.
        ClampTop(hwnd, st);
    }
    SetScrollX(hwnd, st, st.scrollX);
}

// The single way for scrolling requests to move the top row. It accepts any number and clamps it,
// so callers may ask for rows before the first or beyond the last.
void SetTop(HWND hwnd, ListViewState& st, int top) {
    top = std::max(0, std::min(top, LastTop(hwnd, st)));
    if (top != st.top) {
        st.top = top;
        st.barStale = true;
        InvalidateAll(hwnd);
    }
}

// Scrolls by the least amount that shows the row: a row above the view becomes the top one, a row
// below becomes the last that fits whole. With 10 rows to a page and top 0, row 12 gives top 12 -
// 10 + 1 = 3.
void EnsureVisible(HWND hwnd, ListViewState& st, int i, bool partialOk) {
    if (!ValidIndex(st, i)) {
        return;
    }
    const int perPage = CountPerPage(hwnd, st);
    int top = st.top;
    if (i < top) {
        top = i;
    } else if (i >= top + perPage) {
        bool partlyShown = false;
        // Only the row right after the full page can be cut by the lower edge. It counts as
        // visible when its first pixel line lies inside the client area and the caller accepts a
        // part.
        if (partialOk && i == top + perPage) {
            RECT client;
            GetClientRect(hwnd, &client);
            partlyShown = RowRect(hwnd, st, i).top < client.bottom;
        }
        if (!partlyShown) {
            top = i - perPage + 1;
        }
    }
    SetTop(hwnd, st, top);
}

// Sizes the header from the text height and shifts it by scrollX. It has to run before anything
// that asks HeaderHeight after a change of font, width or style.
void LayoutHeader(HWND hwnd, ListViewState& st) {
    if (st.header == nullptr) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    const int height = TextHeight(hwnd, st) + 6;
    if (!HeaderShown(hwnd, st)) {
        ShowWindow(st.header, SW_HIDE);
        return;
    }
    // Moved left by scrollX, the header is made wider by as much, so that no gap opens at its
    // right end: with 50 scrolled off in a client area of 200 it runs from -50 for 250 pixels and
    // ends at 200.
    SetWindowPos(st.header, nullptr, -st.scrollX, 0,
                 std::max<int>(client.right - client.left + st.scrollX, TotalWidth(st)), height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Copies one column to the header item of the same index. The list's columns are the master copy
// here; the other direction, a width changed in the header, is taken over by OnHeaderNotify.
void SyncHeaderItem(ListViewState& st, int i, bool insert) {
    if (st.header == nullptr) {
        return;
    }
    const ListColumn& column = st.columns[static_cast<size_t>(i)];
    HDITEMA hd{};
    hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    hd.cxy = column.cx;
    hd.pszText = const_cast<char*>(column.text.c_str());
    hd.cchTextMax = static_cast<int>(column.text.size());
    // The justification bits have the same values for list columns and header items, so they pass
    // over unchanged.
    hd.fmt = (column.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    SendMessageA(st.header, insert ? HDM_INSERTITEMA : HDM_SETITEMA, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(&hd));
}

// Asks the parent for the height of owner-drawn rows and does nothing for other lists. SyncBars at
// its end may change the frame and so bring WM_WINDOWPOSCHANGED and this function again; the
// showingBar flag stops the circle.
void MeasureRows(HWND hwnd, ListViewState& st) {
    if (!OwnerDrawn(hwnd)) {
        return;
    }
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTVIEW;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    mis.itemID = 0;
    // The height in use is offered as the default, so a parent that leaves the structure alone
    // keeps the rows as they are.
    mis.itemHeight =
        static_cast<UINT>(st.ownerRowHeight > 0 ? st.ownerRowHeight : RowHeight(hwnd, st));
    HWND parent = GetParent(hwnd);
    if (parent != nullptr) {
        SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    }
    // An answer of zero or out of range is dropped and the former height stays, as a zero height
    // would make row positions meaningless.
    if (mis.itemHeight > 0 && mis.itemHeight < 0x8000) {
        st.ownerRowHeight = static_cast<int>(mis.itemHeight);
    }
    InvalidateAll(hwnd);
    SyncBars(hwnd, st);
}

// --- items ---------------------------------------------------------------------------------

LRESULT InsertItem(HWND hwnd, std::shared_ptr<ListViewState> st, const LVITEMA* lv) {
    if (lv == nullptr || lv->iItem < 0 || lv->iSubItem != 0) {
        return -1;
    }
    ListItem item;
    item.serial = st->nextSerial++;
    std::string label;
    // LPSTR_TEXTCALLBACKA is a marker and not an address, so it must be tested before the text is
    // read. Such a row starts with an empty label.
    if ((lv->mask & LVIF_TEXT) && lv->pszText != nullptr && lv->pszText != LPSTR_TEXTCALLBACKA) {
        label = lv->pszText;
    }
    // Room for every column's text at once: the columns are filled one by one afterwards.
    item.texts.reserve(std::max<size_t>(1, st->columns.size()));
    item.SetText(0, label);
    if (lv->mask & LVIF_IMAGE) {
        item.image = lv->iImage;
    }
    if (lv->mask & LVIF_PARAM) {
        item.lParam = lv->lParam;
    }
    if (lv->mask & LVIF_INDENT) {
        item.indent = lv->iIndent;
    }
    // An index past the end appends the row.
    int at = std::min<int>(lv->iItem, static_cast<int>(st->items.size()));
    const DWORD style = StyleOf(hwnd);
    // A sorting list ignores the index asked for. The scan stops at the first row that belongs
    // after the new one: in an ascending list of A and C, B passes A and stops at C, giving 1.
    // Equal labels do not stop it, so a new row goes behind its equals.
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool descending = (style & LVS_SORTDESCENDING) != 0;
        at = 0;
        while (at < static_cast<int>(st->items.size())) {
            const int c =
                lstrcmpiA(st->items[static_cast<size_t>(at)].Text(0).c_str(), label.c_str());
            if (descending ? c < 0 : c > 0) {
                break;
            }
            ++at;
        }
    }
    const std::uint64_t serial = item.serial;
    st->items.insert(st->items.begin() + at, std::move(item));
    // The marked row has moved down by one if the new one came in at or before it.
    if (st->selectionMark >= at) {
        ++st->selectionMark;
    }
    InvalidateAll(hwnd);
    NotifyListView(hwnd, LVN_INSERTITEM, at, 0, 0, 0, 0, lv->mask & LVIF_PARAM ? lv->lParam : 0);
    // The parent has just been told and may have rearranged the list, so the index is looked up
    // again before it is used or returned.
    at = IndexOfSerial(*st, serial, at);
    if (at >= 0 && (lv->mask & LVIF_STATE) && (lv->state & lv->stateMask)) {
        // A row that arrives with a state is notified as gaining it.
        SetState(hwnd, st, at, lv->state, lv->stateMask);
        at = IndexOfSerial(*st, serial, at);
    }
    // A handler may have destroyed the window; the state is still held by the caller, but there
    // are no bars left to settle.
    if (IsWindow(hwnd)) {
        SyncBars(hwnd, *st);
    }
    return at;
}

LRESULT DeleteItem(HWND hwnd, std::shared_ptr<ListViewState> st, int i) {
    if (!ValidIndex(*st, i)) {
        return FALSE;
    }
    const std::uint64_t serial = st->items[static_cast<size_t>(i)].serial;
    // Sent while the row is still there, so the parent can read its texts or free what its lParam
    // refers to.
    NotifyListView(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, st->items[static_cast<size_t>(i)].lParam);
    i = IndexOfSerial(*st, serial, i);
    if (i < 0) {
        return TRUE; // the parent removed it meanwhile
    }
    // Copied because the closing notification needs the row's state and lParam after it has left
    // the vector.
    const ListItem gone = st->items[static_cast<size_t>(i)];
    st->items.erase(st->items.begin() + i);
    // A deleted mark is forgotten; a mark further down follows its row up by one.
    if (st->selectionMark == i) {
        st->selectionMark = -1;
    } else if (st->selectionMark > i) {
        --st->selectionMark;
    }
    // The row count must already be the new one here, since this also pulls the top row back when
    // the list has become shorter than the view needs.
    SyncBars(hwnd, *st);
    InvalidateAll(hwnd);
    if (gone.state & kSelectionBits) {
        // A selected or focused row that goes takes its selection with it.
        NotifyListView(hwnd, LVN_ITEMCHANGED, i, 0, gone.state & kSelectionBits, 0, LVIF_STATE,
                       gone.lParam);
    }
    return TRUE;
}

LRESULT DeleteAllItems(HWND hwnd, std::shared_ptr<ListViewState> st) {
    if (st->items.empty()) {
        return TRUE;
    }
    // A non-zero answer means that the parent does not want to hear of each row.
    const bool quiet = NotifyListView(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0) != 0;
    if (!quiet) {
        // The loop runs over a copy, so it stays valid whatever the handlers do to the list, and
        // each row is reported with the index it had at the start.
        const std::vector<ListItem> rows = st->items;
        for (size_t i = 0; i < rows.size(); ++i) {
            NotifyListView(hwnd, LVN_DELETEITEM, static_cast<int>(i), 0, 0, 0, 0, rows[i].lParam);
        }
    }
    // The union of the selection bits of all rows. One notification for item -1 then reports their
    // loss, and none is sent if no row was selected or focused.
    UINT had = 0;
    for (const auto& item : st->items) {
        had |= item.state & kSelectionBits;
    }
    st->items.clear();
    st->top = 0;
    st->selectionMark = -1;
    SyncBars(hwnd, *st);
    InvalidateAll(hwnd);
    if (had) {
        NotifyListView(hwnd, LVN_ITEMCHANGED, -1, 0, had, 0, LVIF_STATE, 0);
    }
    return TRUE;
}

// Fills the fields named in the mask and sends nothing to the parent. The lParam, state and indent
// belong to the whole row and are returned for any sub-item; the image belongs to the first
// column, and others get 0.
LRESULT GetItem(const ListViewState& st, LVITEMA* lv) {
    if (lv == nullptr || !ValidIndex(st, lv->iItem) || lv->iSubItem < 0) {
        return FALSE;
    }
    const ListItem& item = st.items[static_cast<size_t>(lv->iItem)];
    if ((lv->mask & LVIF_TEXT) && lv->pszText != nullptr && lv->cchTextMax > 0) {
        Cp932CopyBounded(lv->pszText, static_cast<size_t>(lv->cchTextMax), item.Text(lv->iSubItem));
    }
    if (lv->mask & LVIF_IMAGE) {
        lv->iImage = lv->iSubItem == 0 ? item.image : 0;
    }
    if (lv->mask & LVIF_PARAM) {
        lv->lParam = item.lParam;
    }
    if (lv->mask & LVIF_STATE) {
        // Only the bits the caller asked for in stateMask come back; a mask of 0 gives a state of
        // 0.
        lv->state = item.state & lv->stateMask;
    }
    if (lv->mask & LVIF_INDENT) {
        lv->iIndent = item.indent;
    }
    return TRUE;
}

// Changes a row's content first and its state second, each with notifications of its own. Content
// changes of the first column can be refused by the parent; a text for another column is set
// without asking or telling.
LRESULT SetItem(HWND hwnd, std::shared_ptr<ListViewState> st, const LVITEMA* lv) {
    if (lv == nullptr || !ValidIndex(*st, lv->iItem) || lv->iSubItem < 0) {
        return FALSE;
    }
    int i = lv->iItem;
    const std::uint64_t serial = st->items[static_cast<size_t>(i)].serial;
    const UINT changes = lv->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
    if (changes) {
        const bool label = lv->iSubItem == 0;
        if (label && NotifyListView(hwnd, LVN_ITEMCHANGING, i, 0, 0, 0, changes,
                                    st->items[static_cast<size_t>(i)].lParam) != 0) {
            return FALSE;
        }
        i = IndexOfSerial(*st, serial, i);
        if (i < 0) {
            return FALSE;
        }
        ListItem& item = st->items[static_cast<size_t>(i)];
        // A null text empties the cell, while the callback marker leaves the text as it was.
        if ((lv->mask & LVIF_TEXT) && lv->pszText != LPSTR_TEXTCALLBACKA) {
            item.SetText(lv->iSubItem, lv->pszText != nullptr ? lv->pszText : "");
        }
        // Image, lParam and indent exist once per row, so they are ignored when another column is
        // addressed.
        if (label && (lv->mask & LVIF_IMAGE)) {
            item.image = lv->iImage;
        }
        if (label && (lv->mask & LVIF_PARAM)) {
            item.lParam = lv->lParam;
        }
        if (label && (lv->mask & LVIF_INDENT)) {
            item.indent = lv->iIndent;
        }
        InvalidateRow(hwnd, *st, i);
        if (label) {
            NotifyListView(hwnd, LVN_ITEMCHANGED, i, 0, 0, 0, changes, item.lParam);
        }
    }
    if ((lv->mask & LVIF_STATE) && lv->iSubItem == 0) {
        // The notification about the content may have moved or removed the row before its state is
        // set.
        i = IndexOfSerial(*st, serial, i);
        if (i < 0) {
            return FALSE;
        }
        return SetState(hwnd, st, i, lv->state, lv->stateMask) ? TRUE : FALSE;
    }
    return TRUE;
}

// Sorts by the parent's own comparison, which gets the lParam values of two rows. Since that is
// foreign code, it works on copies, and the rows are put in order afterwards. No row is reported
// to the parent as changed.
LRESULT SortItems(HWND hwnd, ListViewState& st, LPARAM sortParam, PFNLVCOMPARE compare) {
    if (compare == nullptr) {
        return FALSE;
    }
    // The mark is kept by serial, so it stays with its row and not with its position.
    const std::uint64_t mark = ValidIndex(st, st.selectionMark)
                                   ? st.items[static_cast<size_t>(st.selectionMark)].serial
                                   : 0;
    // The comparison sees the rows' data as they were, whatever it does to the list meanwhile;
    // the rows take the sorted order at the end.
    const size_t count = st.items.size();
    std::vector<LPARAM> data(count);
    std::vector<std::uint64_t> serials(count);
    for (size_t i = 0; i < count; ++i) {
        data[i] = st.items[i].lParam;
        serials[i] = st.items[i].serial;
    }
    const std::vector<size_t> order = StableSortOrder(
        count, [&](size_t a, size_t b) { return compare(data[a], data[b], sortParam) < 0; });
    // The same serials in the same places prove that the indexes in order still fit. Only then can
    // the rows be moved over directly.
    bool unchanged = st.items.size() == count;
    for (size_t i = 0; unchanged && i < count; ++i) {
        unchanged = st.items[i].serial == serials[i];
    }
    std::vector<ListItem> sorted;
    sorted.reserve(st.items.size());
    if (unchanged) {
        for (size_t i : order) {
            sorted.push_back(std::move(st.items[i]));
        }
    } else {
        // The comparison inserted or deleted rows: those still there take the sorted order,
        // the new ones follow in theirs.
        std::unordered_map<std::uint64_t, size_t> now;
        for (size_t i = 0; i < st.items.size(); ++i) {
            now.emplace(st.items[i].serial, i);
        }
        std::vector<bool> taken(st.items.size(), false);
        // Say A, B, C are to become C, A, B, and the comparison deleted A and added D. The list
        // then holds B, C, D: C and B are taken in sorted order, A is not found and is skipped,
        // and D follows from the loop after this one.
        for (size_t i : order) {
            const auto it = now.find(serials[i]);
            if (it != now.end()) {
                sorted.push_back(std::move(st.items[it->second]));
                taken[it->second] = true;
            }
        }
        for (size_t i = 0; i < st.items.size(); ++i) {
            if (!taken[i]) {
                sorted.push_back(std::move(st.items[i]));
            }
        }
    }
    // The sorted rows were moved out of the old vector, leaving empty shells there, so this
    // assignment must follow on every path.
    st.items = std::move(sorted);
    st.selectionMark = mark != 0 ? IndexOfSerial(st, mark) : -1;
    InvalidateAll(hwnd);
    return TRUE;
}

// --- columns -------------------------------------------------------------------------------

LRESULT InsertColumn(HWND hwnd, ListViewState& st, int i, const LVCOLUMNA* lvc) {
    if (lvc == nullptr || i < 0) {
        return -1;
    }
    i = std::min<int>(i, static_cast<int>(st.columns.size()));
    ListColumn column;
    if (lvc->mask & LVCF_FMT) {
        column.fmt = lvc->fmt;
    }
    if (lvc->mask & LVCF_WIDTH) {
        column.cx = std::max(0, lvc->cx);
    }
    if ((lvc->mask & LVCF_TEXT) && lvc->pszText != nullptr) {
        column.text = lvc->pszText;
    }
    // The number of the row text that this column shows. It defaults to the position at insertion
    // and does not change when other columns come or go later.
    column.subItem = (lvc->mask & LVCF_SUBITEM) ? lvc->iSubItem : i;
    if (lvc->mask & LVCF_IMAGE) {
        column.image = lvc->iImage;
    }
    column.order = (lvc->mask & LVCF_ORDER) ? lvc->iOrder : i;
    st.columns.insert(st.columns.begin() + i, std::move(column));
    // The header needs its item before LayoutHeader widens it, and the bars are settled last
    // because they depend on both the total width and the header's height.
    SyncHeaderItem(st, i, true);
    LayoutHeader(hwnd, st);
    SyncBars(hwnd, st);
    InvalidateAll(hwnd);
    return i;
}

LRESULT GetColumn(const ListViewState& st, int i, LVCOLUMNA* lvc) {
    if (lvc == nullptr || i < 0 || i >= static_cast<int>(st.columns.size())) {
        return FALSE;
    }
    const ListColumn& column = st.columns[static_cast<size_t>(i)];
    if (lvc->mask & LVCF_FMT) {
        lvc->fmt = column.fmt;
    }
    if (lvc->mask & LVCF_WIDTH) {
        lvc->cx = column.cx;
    }
    // The text is copied only into a buffer that has room for something; the other fields are
    // answered regardless.
    if ((lvc->mask & LVCF_TEXT) && lvc->pszText != nullptr && lvc->cchTextMax > 0) {
        Cp932CopyBounded(lvc->pszText, static_cast<size_t>(lvc->cchTextMax), column.text);
    }
    if (lvc->mask & LVCF_SUBITEM) {
        lvc->iSubItem = column.subItem;
    }
    if (lvc->mask & LVCF_IMAGE) {
        lvc->iImage = column.image;
    }
    if (lvc->mask & LVCF_ORDER) {
        lvc->iOrder = column.order;
    }
    return TRUE;
}

// Changes only the fields named in the mask, then sends width, text and format to the header
// together.
LRESULT SetColumn(HWND hwnd, ListViewState& st, int i, const LVCOLUMNA* lvc) {
    if (lvc == nullptr || i < 0 || i >= static_cast<int>(st.columns.size())) {
        return FALSE;
    }
    ListColumn& column = st.columns[static_cast<size_t>(i)];
    if (lvc->mask & LVCF_FMT) {
        column.fmt = lvc->fmt;
    }
    if (lvc->mask & LVCF_WIDTH) {
        column.cx = std::max(0, lvc->cx);
    }
    if ((lvc->mask & LVCF_TEXT) && lvc->pszText != nullptr) {
        column.text = lvc->pszText;
    }
    if (lvc->mask & LVCF_SUBITEM) {
        column.subItem = lvc->iSubItem;
    }
    if (lvc->mask & LVCF_IMAGE) {
        column.image = lvc->iImage;
    }
    if (lvc->mask & LVCF_ORDER) {
        column.order = lvc->iOrder;
    }
    SyncHeaderItem(st, i, false);
    LayoutHeader(hwnd, st);
    SyncBars(hwnd, st);
    InvalidateAll(hwnd);
    return TRUE;
}

LRESULT DeleteColumn(HWND hwnd, ListViewState& st, int i) {
    if (i < 0 || i >= static_cast<int>(st.columns.size())) {
        return FALSE;
    }
    st.columns.erase(st.columns.begin() + i);
    // Removed at the same index, because the header's notifications are answered by using its item
    // index for the list's columns.
    if (st.header != nullptr) {
        SendMessageA(st.header, HDM_DELETEITEM, static_cast<WPARAM>(i), 0);
    }
    LayoutHeader(hwnd, st);
    SyncBars(hwnd, st);
    InvalidateAll(hwnd);
    return TRUE;
}

// Added to a measured text to get a column width. PaintRow's inset of 3 pixels on either side uses
// 6 of it; the rest leaves some air before the text would be cut with an ellipsis.
constexpr int kTextPadding = 12;

// Takes a width in pixels or one of two special values that have it measured. Measuring goes
// through the text of every row, so it costs more the longer the list is.
LRESULT SetColumnWidth(HWND hwnd, ListViewState& st, int i, int cx) {
    if (i < 0 || i >= static_cast<int>(st.columns.size())) {
        return FALSE;
    }
    ListColumn& column = st.columns[static_cast<size_t>(i)];
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        int widest = 0;
        for (const auto& item : st.items) {
            widest = std::max(widest, TextWidth(hwnd, st, item.Text(column.subItem)));
        }
        widest += kTextPadding;
        // The first column also holds the state image and the icon, which stand before the label.
        if (i == 0) {
            widest += StateImageSize(st).cx + ImageListSize(st.images[LVSIL_SMALL]).cx;
        }
        if (cx == LVSCW_AUTOSIZE_USEHEADER) {
            widest = TextWidth(hwnd, st, column.text) + kTextPadding;
            if (i == static_cast<int>(st.columns.size()) - 1) {
                // The last column takes what the others leave of the list's width.
                RECT client;
                GetClientRect(hwnd, &client);
                const int others = TotalWidth(st) - column.cx;
                // With a client area of 300 and 180 for the other columns, the last one gets at
                // least 120, or more when its heading needs it.
                widest = std::max<int>(widest, client.right - client.left - others);
            }
        }
        cx = widest;
    }
    // Negative widths become 0, so summing the columns cannot move a later one to the left.
    column.cx = std::max(0, cx);
    SyncHeaderItem(st, i, false);
    LayoutHeader(hwnd, st);
    SyncBars(hwnd, st);
    InvalidateAll(hwnd);
    return TRUE;
}

// --- hit testing and input -----------------------------------------------------------------

int HitTest(HWND hwnd, ListViewState& st, LVHITTESTINFO* info, bool subItems) {
    info->flags = 0;
    info->iItem = -1;
    info->iSubItem = 0;
    RECT client;
    GetClientRect(hwnd, &client);
    const POINT pt = info->pt;
    if (pt.y < client.top) {
        info->flags |= LVHT_ABOVE;
    }
    if (pt.y >= client.bottom) {
        info->flags |= LVHT_BELOW;
    }
    if (pt.x < client.left) {
        info->flags |= LVHT_TOLEFT;
    }
    if (pt.x >= client.right) {
        info->flags |= LVHT_TORIGHT;
    }
    // A point outside the client area can carry two flags at once, such as above and to the left.
    if (info->flags != 0) {
        return -1;
    }
    const int headerHeight = HeaderHeight(hwnd, st);
    if (pt.y < headerHeight) {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    // The header has been ruled out, so the difference is not negative. With top 5, a header of 18
    // and rows of 17, y = 60 gives 5 + 42 / 17 = 7. A row cut by the lower edge is found too.
    const int i = st.top + (pt.y - headerHeight) / std::max(1, RowHeight(hwnd, st));
    if (!ValidIndex(st, i)) {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    const RowParts parts = PartsOf(hwnd, st, i);
    if (pt.x < parts.bounds.left || pt.x >= parts.bounds.right) {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    // Adds up widths until the column holding the point is found. A column of width 0 is never
    // hit.
    if (subItems) {
        int x = parts.bounds.left;
        for (size_t c = 0; c < st.columns.size(); ++c) {
            if (pt.x >= x && pt.x < x + st.columns[c].cx) {
                info->iSubItem = static_cast<int>(c);
                break;
            }
            x += st.columns[c].cx;
        }
    }
    if (OwnerDrawn(hwnd) || (st.exStyle & LVS_EX_FULLROWSELECT)) {
        // Such rows answer as a whole wherever they are hit.
        info->flags = LVHT_ONITEM;
    } else if (pt.x < parts.state.right) {
        info->flags = LVHT_ONITEMSTATEICON;
    } else if (pt.x < parts.icon.right) {
        info->flags = LVHT_ONITEMICON;
    } else if (pt.x < parts.label.right) {
        info->flags = LVHT_ONITEMLABEL;
    } else if (subItems) {
        info->flags = LVHT_ONITEMLABEL;
    } else {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    info->iItem = i;
    return i;
}

// Leaves this row as the only one selected and gives it the focus. The others are cleared first,
// and as that notifies the parent, the row is then looked up by its serial.
void SelectOnly(HWND hwnd, std::shared_ptr<ListViewState> st, int i) {
    if (!ValidIndex(*st, i)) {
        return;
    }
    const std::uint64_t serial = st->items[static_cast<size_t>(i)].serial;
    ClearOthers(hwnd, st, i, LVIS_SELECTED);
    i = IndexOfSerial(*st, serial);
    if (i >= 0) {
        SetState(hwnd, st, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

// Selects the rows between the two ends, in whichever order they come, and deselects the rest.
// Rows already as wanted return early from SetState and are not notified.
void SelectRange(HWND hwnd, std::shared_ptr<ListViewState> st, int from, int to) {
    if (from > to) {
        std::swap(from, to);
    }
    // The size is read at each step because a handler may delete rows during the loop.
    for (int j = 0; j < static_cast<int>(st->items.size()); ++j) {
        SetState(hwnd, st, j, (j >= from && j <= to) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

// The number of the state image sits in bits 12 to 15: 1 is the empty box, 2 the checked one. A
// checked row (0x2000) becomes 0x1000, and any other number, also none, becomes 0x2000.
void ToggleCheck(HWND hwnd, std::shared_ptr<ListViewState> st, int i) {
    if (!ValidIndex(*st, i)) {
        return;
    }
    const UINT image = (st->items[static_cast<size_t>(i)].state & LVIS_STATEIMAGEMASK) >> 12;
    SetState(hwnd, st, i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// Turns a press into changes of selection. The order of the cases matters: a check box is toggled
// without selecting its row, then Ctrl toggles one row, Shift extends from the mark, and
// everything else selects a single row.
void ClickAt(HWND hwnd, std::shared_ptr<ListViewState> st, POINT pt, WPARAM keys) {
    LVHITTESTINFO info{};
    info.pt = pt;
    const int i = HitTest(hwnd, *st, &info, true);
    const bool multi = !(StyleOf(hwnd) & LVS_SINGLESEL);
    if (i < 0) {
        // A press beside the rows clears the selection, except with Ctrl, which may just have
        // missed a row.
        if (!(keys & MK_CONTROL)) {
            ClearOthers(hwnd, st, -1, LVIS_SELECTED);
        }
    } else if ((st->exStyle & LVS_EX_CHECKBOXES) && info.flags == LVHT_ONITEMSTATEICON) {
        ToggleCheck(hwnd, st, i);
    } else if (multi && (keys & MK_CONTROL)) {
        const bool selected = (st->items[static_cast<size_t>(i)].state & LVIS_SELECTED) != 0;
        SetState(hwnd, st, i, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED,
                 LVIS_SELECTED | LVIS_FOCUSED);
    } else if (multi && (keys & MK_SHIFT) && ValidIndex(*st, st->selectionMark)) {
        // SetState moves the mark with each row it selects, so the old one is saved and put back;
        // the next Shift click then extends from the same row again.
        const int mark = st->selectionMark;
        SelectRange(hwnd, st, mark, i);
        SetState(hwnd, st, i, LVIS_FOCUSED, LVIS_FOCUSED);
        st->selectionMark = mark;
    } else {
        SelectOnly(hwnd, st, i);
    }
    // Kept for the release of the button, which reports the place of the press.
    st->click = info;
}

// Reports a click or an activation with the place it was made at. A click beside the rows is
// reported as well, with an item of -1.
void SendItemActivate(HWND hwnd, UINT code, const LVHITTESTINFO& info) {
    NMITEMACTIVATE nm{};
    nm.iItem = info.iItem;
    nm.iSubItem = info.iSubItem;
    nm.ptAction = info.pt;
    nm.uKeyFlags = (KeyHeld(VK_SHIFT) ? 0x0004U : 0U) | (KeyHeld(VK_CONTROL) ? 0x0001U : 0U);
    NotifyParent(hwnd, &nm.hdr, code);
}

// Returns true when the key has been dealt with and false to let the default handling have it. The
// parent hears of every key first, even in an empty list.
bool OnKeyDown(HWND hwnd, std::shared_ptr<ListViewState> st, WPARAM key) {
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    NotifyParent(hwnd, &nm.hdr, LVN_KEYDOWN);
    // The parent may have closed the window in answer to the key. Nothing is left to move then, so
    // the key counts as handled.
    if (!IsWindow(hwnd)) {
        return true;
    }
    const int count = static_cast<int>(st->items.size());
    if (count == 0) {
        return false;
    }
    const int focused = FocusedIndex(*st);
    // One row less than a page, so that a row of the old page stays in sight: with 10 to a page
    // the focus moves by 9.
    const int page = std::max(1, CountPerPage(hwnd, *st) - 1);
    int target;
    switch (key) {
    case VK_UP:
        // Without a focused row the first one is taken. A step past either end is not caught here
        // but by the clamping after the switch.
        target = focused < 0 ? 0 : focused - 1;
        break;
    case VK_DOWN:
        target = focused < 0 ? 0 : focused + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_PRIOR:
        target = focused < 0 ? 0 : focused - page;
        break;
    case VK_NEXT:
        target = focused < 0 ? 0 : focused + page;
        break;
    case VK_SPACE:
        // With no row to act on, the key is used up all the same.
        if (focused < 0) {
            return true;
        }
        if (st->exStyle & LVS_EX_CHECKBOXES) {
            ToggleCheck(hwnd, st, focused);
        } else if (KeyHeld(VK_CONTROL) && !(StyleOf(hwnd) & LVS_SINGLESEL)) {
            const bool selected =
                (st->items[static_cast<size_t>(focused)].state & LVIS_SELECTED) != 0;
            SetState(hwnd, st, focused, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
        } else {
            SelectOnly(hwnd, st, focused);
        }
        return true;
    case VK_RETURN:
        if (focused >= 0) {
            LVHITTESTINFO info{};
            info.iItem = focused;
            SendItemActivate(hwnd, LVN_ITEMACTIVATE, info);
        }
        return true;
    default:
        return false;
    }
    target = std::max(0, std::min(target, count - 1));
    const bool multi = !(StyleOf(hwnd) & LVS_SINGLESEL);
    // Ctrl moves the focus alone, so that the space bar can then toggle the selection of single
    // rows.
    if (multi && KeyHeld(VK_CONTROL)) {
        SetState(hwnd, st, target, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (multi && KeyHeld(VK_SHIFT) && ValidIndex(*st, st->selectionMark)) {
        // As in ClickAt, the mark is put back, so repeated Shift steps grow or shrink one range
        // around the same starting row.
        const int mark = st->selectionMark;
        SelectRange(hwnd, st, mark, target);
        SetState(hwnd, st, target, LVIS_FOCUSED, LVIS_FOCUSED);
        st->selectionMark = mark;
    } else {
        SelectOnly(hwnd, st, target);
    }
    EnsureVisible(hwnd, *st, target, false);
    return true;
}

// --- drawing -------------------------------------------------------------------------------

COLORREF Resolve(COLORREF colour, int systemIndex) {
    return colour == CLR_DEFAULT ? GetSysColor(systemIndex) : colour;
}

void DrawStateImage(HDC hdc, const ListViewState& st, const RowParts& parts, UINT state) {
    // The number counts from 1 and 0 means no image, which is why 1 is taken off again when the
    // state list is indexed below.
    const UINT image = (state & LVIS_STATEIMAGEMASK) >> 12;
    if (image == 0) {
        return;
    }
    if (CheckBoxesWithoutImages(st)) {
        // A box of 13 by 13, two pixels into its place of 16. It is centred in the row by moving
        // it down by half the rest: (17 - 13) / 2 = 2 for a row of 17.
        RECT box{parts.state.left + 2, parts.state.top, parts.state.left + 15,
                 parts.state.top + 13};
        OffsetRect(&box, 0,
                   std::max(0, static_cast<int>(parts.state.bottom - parts.state.top - 13) / 2));
        DrawCheckBox(hdc, box, image == 2, false);
        return;
    }
    const SIZE size = ImageListSize(st.images[LVSIL_STATE]);
    ImageList_Draw(st.images[LVSIL_STATE], static_cast<int>(image) - 1, hdc, parts.state.left,
                   parts.state.top + (parts.state.bottom - parts.state.top - size.cy) / 2,
                   ILD_TRANSPARENT);
}

// Draws one row from back to front: the fill, the state image and the icon, the texts, the grid
// line and the focus frame. The background outside the label has already been filled by Paint.
void PaintRow(HWND hwnd, HDC hdc, ListViewState& st, int i) {
    const ListItem& item = st.items[static_cast<size_t>(i)];
    const RowParts parts = PartsOf(hwnd, st, i);
    const bool selected = (item.state & LVIS_SELECTED) != 0;
    const bool focusedRow = (item.state & LVIS_FOCUSED) != 0;
    // Without the focus a selection is drawn only when LVS_SHOWSELALWAYS asks for it, and then in
    // the quieter button colour.
    const bool showSelection = st.hasFocus || (StyleOf(hwnd) & LVS_SHOWSELALWAYS);
    const bool highlight = selected && showSelection;
    // The highlight begins at the label, so the images to its left keep their own background;
    // full-row selection extends it to the last column.
    RECT select = parts.label;
    if (st.exStyle & LVS_EX_FULLROWSELECT) {
        select.right = parts.bounds.right;
    }
    const COLORREF normalText = Resolve(st.textColor, COLOR_WINDOWTEXT);
    const COLORREF textBk = Resolve(st.textBkColor, COLOR_WINDOW);
    if (highlight) {
        FillSolid(hdc, select, GetSysColor(st.hasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    } else if (st.textBkColor != CLR_NONE) {
        FillSolid(hdc, select, textBk);
    }
    DrawStateImage(hdc, st, parts, item.state);
    if (st.images[LVSIL_SMALL] != nullptr) {
        const SIZE size = ImageListSize(st.images[LVSIL_SMALL]);
        ImageList_Draw(st.images[LVSIL_SMALL], item.image, hdc, parts.icon.left,
                       parts.icon.top + (parts.icon.bottom - parts.icon.top - size.cy) / 2,
                       ILD_TRANSPARENT);
    }
    // The texts must not paint a background of their own over the fill just made.
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    int x = parts.bounds.left;
    for (size_t c = 0; c < st.columns.size(); ++c) {
        const ListColumn& column = st.columns[c];
        RECT cell{x, parts.bounds.top, x + column.cx, parts.bounds.bottom};
        if (c == 0) {
            // Only the text moves right, past the images; x still advances by the full column
            // width, which keeps the next column in its place.
            cell.left = parts.label.left;
        }
        x += column.cx;
        const std::string& text = item.Text(column.subItem);
        // A cell the images have used up has no width left and is skipped.
        if (text.empty() || cell.right - cell.left <= 0) {
            continue;
        }
        InflateRect(&cell, -3, 0);
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) {
            format |= DT_RIGHT;
        } else if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) {
            format |= DT_CENTER;
        }
        // The highlighted text colour may be used only where the highlight was filled, which is
        // the label unless the full row is selected.
        const bool inHighlight = highlight && (c == 0 || (st.exStyle & LVS_EX_FULLROWSELECT));
        const COLORREF colour =
            inHighlight ? GetSysColor(st.hasFocus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)
                        : normalText;
        const COLORREF oldColour = SetTextColor(hdc, colour);
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &cell, format);
        SetTextColor(hdc, oldColour);
    }
    SetBkMode(hdc, oldMode);
    if (st.exStyle & LVS_EX_GRIDLINES) {
        // The line takes the last pixel line of the row itself, so it adds nothing to the row
        // height.
        FillSolid(hdc,
                  RECT{parts.bounds.left, parts.bounds.bottom - 1, parts.bounds.right,
                       parts.bounds.bottom},
                  GetSysColor(COLOR_BTNFACE));
    }
    if (focusedRow && st.hasFocus) {
        DrawFocusRect(hdc, &select);
    }
}

// Has the parent draw a whole row, including its selection. The context already carries the list's
// font from Paint. The row must not be used after the message, since the parent may have changed
// the list.
void OwnerDrawRow(HWND hwnd, HDC hdc, ListViewState& st, int i) {
    const ListItem& item = st.items[static_cast<size_t>(i)];
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ((item.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                    (((item.state & LVIS_FOCUSED) && st.hasFocus) ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = RowRect(hwnd, st, i);
    dis.itemData = static_cast<ULONG_PTR>(item.lParam);
    SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Fills the area below the header and draws the visible rows over it. The header is a window of
// its own and paints itself.
void Paint(HWND hwnd, HDC hdc, std::shared_ptr<ListViewState> st) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int headerHeight = HeaderHeight(hwnd, *st);
    RECT body = client;
    body.top = headerHeight;
    if (st->bkColor != CLR_NONE) {
        FillSolid(hdc, body, Resolve(st->bkColor, COLOR_WINDOW));
    }
    HGDIOBJ oldFont = st->font ? SelectObject(hdc, st->font) : nullptr;
    const int perPage = CountPerPage(hwnd, *st);
    const std::uint64_t generation = st->nextSerial;
    // Runs one row past the full page, because the lower edge may show a part of the next one. The
    // index is tested at each step, so rows deleted by an owner end the loop.
    for (int i = st->top; i <= st->top + perPage && ValidIndex(*st, i); ++i) {
        if (OwnerDrawn(hwnd)) {
            OwnerDrawRow(hwnd, hdc, *st, i);
            if (!IsWindow(hwnd) || st->nextSerial != generation) {
                break; // the owner changed the rows while drawing one
            }
        } else {
            PaintRow(hwnd, hdc, *st, i);
        }
    }
    // The font goes back before the context is released, so that the font is not still selected
    // when its owner deletes it.
    if (oldFont) {
        SelectObject(hdc, oldFont);
    }
}

// The selection colour and the focus frame both depend on hasFocus, so it is set first and the
// rows that show either are drawn again. With no focused row the index is -1, which InvalidateRow
// ignores.
void OnFocusChange(HWND hwnd, ListViewState& st, bool gained) {
    st.hasFocus = gained;
    const int focused = FocusedIndex(st);
    InvalidateRow(hwnd, st, focused);
    for (size_t i = 0; i < st.items.size(); ++i) {
        if (st.items[i].state & LVIS_SELECTED) {
            InvalidateRow(hwnd, st, static_cast<int>(i));
        }
    }
    NMHDR hdr{};
    NotifyParent(hwnd, &hdr, gained ? NM_SETFOCUS : NM_KILLFOCUS);
}

LRESULT OnHeaderNotify(HWND hwnd, ListViewState& st, NMHDR* hdr) {
    // Only the list's own header is answered here. The structure may be read as a header
    // notification only after this test.
    if (hdr == nullptr || hdr->hwndFrom != st.header) {
        return 0;
    }
    auto* nm = reinterpret_cast<NMHEADERA*>(hdr);
    switch (hdr->code) {
    case HDN_ITEMCLICKA:
        // A click on a column is passed on to the parent with the column as sub-item; the list
        // does not sort by itself.
        if (!(StyleOf(hwnd) & LVS_NOSORTHEADER)) {
            NotifyListView(hwnd, LVN_COLUMNCLICK, -1, nm->iItem, 0, 0, 0, 0);
        }
        return 0;
    case HDN_ITEMCHANGEDA:
        if (nm->pitem != nullptr && (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0 &&
            nm->iItem < static_cast<int>(st.columns.size())) {
            // The user has dragged a divider. The header already has this width, so it is only
            // copied back, without SyncHeaderItem.
            st.columns[static_cast<size_t>(nm->iItem)].cx = std::max(0, nm->pitem->cxy);
            LayoutHeader(hwnd, st);
            SyncBars(hwnd, st);
            InvalidateAll(hwnd);
        }
        return 0;
    default:
        return 0;
    }
}

// WM_VSCROLL from the list's own bar (or anyone): rows for lines, pages of the rows that fit.
void OnVerticalScroll(HWND hwnd, ListViewState& st, WPARAM wParam) {
    // SetTop clamps, so the cases below can step past either end without testing for it.
    const int page = CountPerPage(hwnd, st);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        SetTop(hwnd, st, st.top - 1);
        break;
    case SB_LINEDOWN:
        SetTop(hwnd, st, st.top + 1);
        break;
    case SB_PAGEUP:
        SetTop(hwnd, st, st.top - page);
        break;
    case SB_PAGEDOWN:
        SetTop(hwnd, st, st.top + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        SetTop(hwnd, st, st.bar.ThumbPosition(wParam));
        break;
    case SB_TOP:
        SetTop(hwnd, st, 0);
        break;
    case SB_BOTTOM:
        SetTop(hwnd, st, LastTop(hwnd, st));
        break;
    default:
        break;
    }
}

// WM_HSCROLL: a few pixels for a line, the client area's width for a page.
void OnHorizontalScroll(HWND hwnd, ListViewState& st, WPARAM wParam) {
    // Pixels, not columns: horizontal scrolling can stop anywhere within a column.
    constexpr int kLine = 8;
    const int page = std::max(1, ClientWidth(hwnd));
    switch (LOWORD(wParam)) {
    case SB_LINELEFT:
        SetScrollX(hwnd, st, st.scrollX - kLine);
        break;
    case SB_LINERIGHT:
        SetScrollX(hwnd, st, st.scrollX + kLine);
        break;
    case SB_PAGELEFT:
        SetScrollX(hwnd, st, st.scrollX - page);
        break;
    case SB_PAGERIGHT:
        SetScrollX(hwnd, st, st.scrollX + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        SetScrollX(hwnd, st, st.hbar.ThumbPosition(wParam));
        break;
    case SB_LEFT:
        SetScrollX(hwnd, st, 0);
        break;
    case SB_RIGHT:
        SetScrollX(hwnd, st, LastScrollX(hwnd, st));
        break;
    default:
        break;
    }
}

// Each notch of the wheel scrolls three rows, the platform's setting, or a page when fewer fit.
void OnWheel(HWND hwnd, ListViewState& st, int delta) {
    constexpr int kRowsPerNotch = 3;
    // Fine wheels send less than a notch at a time. Three turns of 40 add up to 120 and make one
    // notch. Division rounds towards zero, so -130 gives one notch down and leaves -10 for the
    // next message.
    st.wheelRest += delta;
    const int notches = st.wheelRest / WHEEL_DELTA;
    st.wheelRest -= notches * WHEEL_DELTA;
    if (notches != 0) {
        const int rows = std::min(kRowsPerNotch, CountPerPage(hwnd, st));
        // A positive turn, away from the user, moves towards the first row.
        SetTop(hwnd, st, st.top - notches * rows);
    }
}

} // namespace

// The window procedure. Until the state is attached, and again after it is detached, messages get
// the default handling. The scroll bars see each message before the switch, so that a drag on a
// thumb is not taken for a click on a row.
LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        States().Attach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    auto st = States().Get(hwnd);
    if (!st) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // A press on the scroll bar takes the mouse until it is let go.
    if (st->bar.Handle(hwnd, message, wParam, lParam, [&] { return VerticalRange(hwnd, *st); }) ||
        st->hbar.Handle(hwnd, message, wParam, lParam,
                        [&] { return HorizontalRange(hwnd, *st); })) {
        return 0;
    }
    switch (message) {
    case WM_CREATE: {
        const DWORD style = StyleOf(hwnd);
        // Created without a size; LayoutHeader gives it one right after, and MeasureRows, which
        // settles the bars, needs that height. Without sorting the header gets no buttons to
        // press.
        st->header = CreateWindowExA(
            0, WC_HEADERA, "", WS_CHILD | HDS_HORZ | ((style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS),
            0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
        LayoutHeader(hwnd, *st);
        MeasureRows(hwnd, *st);
        return 0;
    }

    case WM_NCDESTROY: {
        if (!(StyleOf(hwnd) & LVS_SHAREIMAGELISTS)) {
            // The list owns its image lists unless told they are shared.
            for (HIMAGELIST& list : st->images) {
                if (list != nullptr) {
                    ImageList_Destroy(list);
                    list = nullptr;
                }
            }
        }
        // Comes after the image lists are freed and before the default handling, after which the
        // handle no longer names this list.
        States().Detach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    case WM_GETDLGCODE:
        // In a dialog the arrow keys would otherwise move between controls and typed letters would
        // be taken as shortcuts, and neither would reach the list.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;

    case WM_ERASEBKGND:
        // Claims the background as erased. Paint fills it together with the rows, which avoids a
        // flash of empty background between the two.
        return 1;

    case WM_PAINT:
    case WM_PRINTCLIENT:
        // The bars lie outside the client area, so painting the rows alone would leave them
        // showing the old position. The flag is cleared first, and one repaint covers any number
        // of scroll steps since the last.
        if (message == WM_PAINT && st->barStale) {
            st->barStale = false;
            if (BarShown(hwnd) || HorizontalBarShown(hwnd)) {
                InvalidateVerticalBar(hwnd);
            }
        }
        return PaintOnRequest(hwnd, message, wParam, [&](HDC hdc) { Paint(hwnd, hdc, st); });

    case WM_SIZE:
        // The header comes first, since SyncBars takes its height off the room for rows.
        LayoutHeader(hwnd, *st);
        SyncBars(hwnd, *st);
        InvalidateAll(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_NCPAINT: {
        // The default handling draws the border first; the bars are then painted over its result.
        // The corner exists only where both bars meet.
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        if (BarShown(hwnd)) {
            PaintVerticalBar(hwnd, VerticalRange(hwnd, *st), st->bar.Pressed());
        }
        if (HorizontalBarShown(hwnd)) {
            PaintBar(hwnd, BarSide::Horizontal, HorizontalRange(hwnd, *st), st->hbar.Pressed());
        }
        if (BarShown(hwnd) && HorizontalBarShown(hwnd)) {
            PaintBarCorner(hwnd);
        }
        return result;
    }

    case WM_VSCROLL:
        OnVerticalScroll(hwnd, *st, wParam);
        return 0;

    case WM_HSCROLL:
        OnHorizontalScroll(hwnd, *st, wParam);
        return 0;

    case WM_MOUSEWHEEL:
        // With nothing to scroll, the wheel is left to the default handling, which passes it on to
        // the parent window.
        if (!BarShown(hwnd)) {
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
        OnWheel(hwnd, *st, GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;

    case WM_WINDOWPOSCHANGED: {
        // Owner-drawn rows are measured again whenever the list's position or size is set.
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        // The default handling sends further messages, among them WM_SIZE, whose handlers may have
        // destroyed the window.
        if (IsWindow(hwnd)) {
            MeasureRows(hwnd, *st);
            LayoutHeader(hwnd, *st);
        }
        return result;
    }

    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wParam);
        // The cached height belongs to the old font. It must be dropped before SyncBars, which
        // counts rows with it.
        st->rowHeight = 0;
        if (st->header != nullptr) {
            SendMessageA(st->header, WM_SETFONT, wParam, lParam);
        }
        LayoutHeader(hwnd, *st);
        SyncBars(hwnd, *st);
        if (LOWORD(lParam)) {
            InvalidateAll(hwnd);
        }
        return 0;

    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);

    case WM_SETFOCUS:
        OnFocusChange(hwnd, *st, true);
        return 0;

    case WM_KILLFOCUS:
        OnFocusChange(hwnd, *st, false);
        return 0;

    case WM_LBUTTONDOWN:
        // Taking the focus notifies this list's parent and the window losing the focus, so the
        // list may be gone afterwards.
        if (GetFocus() != hwnd) {
            SetFocus(hwnd);
        }
        if (!IsWindow(hwnd)) {
            return 0;
        }
        ClickAt(hwnd, st, PointOf(lParam), wParam);
        st->clickPending = true;
        return 0;

    case WM_LBUTTONUP:
        // The click is reported on release, with the hit kept from the press, even if the mouse
        // has moved on since.
        if (st->clickPending) {
            st->clickPending = false;
            SendItemActivate(hwnd, NM_CLICK, st->click);
        }
        return 0;

    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) {
            SetFocus(hwnd);
        }
        if (!IsWindow(hwnd)) {
            return 0;
        }
        ClickAt(hwnd, st, PointOf(lParam), wParam);
        // Copied, because the handler of the double click may cause another click to be stored
        // before the activation is sent. No click is left pending, so the second release reports
        // nothing more.
        const LVHITTESTINFO info = st->click;
        SendItemActivate(hwnd, NM_DBLCLK, info);
        if (info.iItem >= 0 && IsWindow(hwnd)) {
            SendItemActivate(hwnd, LVN_ITEMACTIVATE, info);
        }
        return 0;
    }

    case WM_RBUTTONDOWN: {
        if (GetFocus() != hwnd) {
            SetFocus(hwnd);
        }
        if (!IsWindow(hwnd)) {
            return 0;
        }
        LVHITTESTINFO info{};
        info.pt = PointOf(lParam);
        const int i = HitTest(hwnd, *st, &info, true);
        // A row that is already selected keeps the whole selection, so a menu opened by the right
        // button can apply to all of it. A press beside the rows changes nothing.
        if (i >= 0 && !(st->items[static_cast<size_t>(i)].state & LVIS_SELECTED)) {
            SelectOnly(hwnd, st, i);
        }
        st->click = info;
        st->rightClickPending = true;
        return 0;
    }

    case WM_RBUTTONUP:
        if (st->rightClickPending) {
            st->rightClickPending = false;
            SendItemActivate(hwnd, NM_RCLICK, st->click);
        }
        return 0;

    case WM_KEYDOWN:
        if (OnKeyDown(hwnd, st, wParam)) {
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_CHAR: {
        // A typed letter moves to the next row whose label begins with it.
        const BYTE c = static_cast<BYTE>(wParam);
        // Leaves out control characters and the space, which WM_KEYDOWN has already handled.
        if (c <= 0x20 || st->items.empty()) {
            return 0;
        }
        const char prefix[2] = {static_cast<char>(c), '\0'};
        LVFINDINFOA find{};
        find.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
        find.psz = prefix;
        // Starts from the focused row and wraps at the end, so typing the same letter again goes
        // on through the matching rows.
        const int found = FindItem(st->items, FocusedIndex(*st), find);
        if (found >= 0) {
            SelectOnly(hwnd, st, found);
            EnsureVisible(hwnd, *st, found, false);
        }
        return 0;
    }

    case WM_NOTIFY:
        return OnHeaderNotify(hwnd, *st, reinterpret_cast<NMHDR*>(lParam));

    case WM_STYLECHANGED:
        // LVS_NOCOLUMNHEADER may have come or gone, which shows or hides the header. The style
        // change made by SyncBars arrives here too.
        LayoutHeader(hwnd, *st);
        InvalidateAll(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(st->items.size());

    case LVM_INSERTITEMA:
        return InsertItem(hwnd, st, reinterpret_cast<const LVITEMA*>(lParam));

    case LVM_DELETEITEM:
        return DeleteItem(hwnd, st, static_cast<int>(wParam));

    case LVM_DELETEALLITEMS:
        return DeleteAllItems(hwnd, st);

    case LVM_GETITEMA:
        return GetItem(*st, reinterpret_cast<LVITEMA*>(lParam));

    case LVM_SETITEMA:
        return SetItem(hwnd, st, reinterpret_cast<const LVITEMA*>(lParam));

    case LVM_GETITEMTEXTA: {
        auto* lv = reinterpret_cast<LVITEMA*>(lParam);
        const int i = static_cast<int>(wParam);
        if (lv == nullptr || !ValidIndex(*st, i) || lv->pszText == nullptr || lv->cchTextMax <= 0) {
            return 0;
        }
        return static_cast<LRESULT>(
            Cp932CopyBounded(lv->pszText, static_cast<size_t>(lv->cchTextMax),
                             st->items[static_cast<size_t>(i)].Text(lv->iSubItem)));
    }

    case LVM_SETITEMTEXTA: {
        const auto* given = reinterpret_cast<const LVITEMA*>(lParam);
        if (given == nullptr) {
            return FALSE;
        }
        // Works on a copy, as the caller's structure is const. The row comes from wParam and the
        // mask is replaced, so whatever else the caller left in the structure is ignored.
        LVITEMA lv = *given;
        lv.iItem = static_cast<int>(wParam);
        lv.mask = LVIF_TEXT;
        return SetItem(hwnd, st, &lv);
    }

    case LVM_GETITEMSTATE: {
        const int i = static_cast<int>(wParam);
        return ValidIndex(*st, i)
                   ? (st->items[static_cast<size_t>(i)].state & static_cast<UINT>(lParam))
                   : 0;
    }

    case LVM_SETITEMSTATE: {
        const auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
        if (lv == nullptr) {
            return FALSE;
        }
        // The casts keep an index of -1 negative, which SetState takes as all rows.
        return SetState(hwnd, st, static_cast<int>(static_cast<INT_PTR>(wParam)), lv->state,
                        lv->stateMask)
                   ? TRUE
                   : FALSE;
    }

    case LVM_GETNEXTITEM:
        // The flags are in the low word, and -1 as the starting index means a search from the
        // beginning.
        return NextItem(st->items, static_cast<int>(static_cast<INT_PTR>(wParam)),
                        static_cast<UINT>(LOWORD(lParam)));

    case LVM_FINDITEMA: {
        const auto* find = reinterpret_cast<const LVFINDINFOA*>(lParam);
        return find == nullptr
                   ? -1
                   : FindItem(st->items, static_cast<int>(static_cast<INT_PTR>(wParam)), *find);
    }

    case LVM_GETSELECTEDCOUNT:
        return std::count_if(st->items.begin(), st->items.end(), [](const ListItem& item) {
            return (item.state & LVIS_SELECTED) != 0;
        });

    case LVM_GETSELECTIONMARK:
        return st->selectionMark;

    case LVM_SETSELECTIONMARK: {
        const int old = st->selectionMark;
        // Stored as given. The places that use the mark to reach a row test it with ValidIndex
        // first.
        st->selectionMark = static_cast<int>(lParam);
        return old;
    }

    case LVM_SORTITEMS:
        return SortItems(hwnd, *st, static_cast<LPARAM>(wParam),
                         reinterpret_cast<PFNLVCOMPARE>(lParam));

    case LVM_ENSUREVISIBLE: {
        const int i = static_cast<int>(wParam);
        if (!ValidIndex(*st, i)) {
            return FALSE;
        }
        EnsureVisible(hwnd, *st, i, lParam != 0);
        return TRUE;
    }

    case LVM_GETTOPINDEX:
        return st->top;

    case LVM_GETCOUNTPERPAGE:
        return CountPerPage(hwnd, *st);

    case LVM_SCROLL: {
        const int dx = static_cast<int>(static_cast<INT_PTR>(wParam));
        const int dy = static_cast<int>(lParam);
        // The vertical distance comes in pixels but the list scrolls by whole rows: 40 pixels with
        // rows of 17 move it by 2. The horizontal distance is used as it is.
        SetTop(hwnd, *st, st->top + dy / std::max(1, RowHeight(hwnd, *st)));
        SetScrollX(hwnd, *st, st->scrollX + dx);
        return TRUE;
    }

    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        InvalidateAll(hwnd);
        return TRUE;

    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        const int i = static_cast<int>(wParam);
        if (rect == nullptr || !ValidIndex(*st, i)) {
            return FALSE;
        }
        const RowParts parts = PartsOf(hwnd, *st, i);
        // On entry rect->left carries the code of the part asked for; it is read before the
        // rectangle is overwritten with the answer.
        switch (rect->left) {
        case LVIR_BOUNDS:
            *rect = parts.bounds;
            return TRUE;
        case LVIR_ICON:
            *rect = parts.icon;
            return TRUE;
        case LVIR_LABEL:
            *rect = parts.label;
            return TRUE;
        case LVIR_SELECTBOUNDS:
            *rect = RECT{parts.icon.left, parts.bounds.top, parts.label.right, parts.bounds.bottom};
            return TRUE;
        default:
            return FALSE;
        }
    }

    case LVM_GETSUBITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        const int i = static_cast<int>(wParam);
        // On entry rect->top is the column and rect->left the part. Column 0 is answered even in a
        // list without columns.
        if (rect == nullptr || !ValidIndex(*st, i) || rect->top < 0 ||
            rect->top >= static_cast<LONG>(std::max<size_t>(st->columns.size(), 1))) {
            return FALSE;
        }
        const RowParts parts = PartsOf(hwnd, *st, i);
        if (rect->top == 0) {
            *rect = rect->left == LVIR_BOUNDS ? parts.bounds : parts.label;
            return TRUE;
        }
        // The column's left edge is the row's left edge plus the widths before it, so the answer
        // follows horizontal scrolling.
        int x = parts.bounds.left;
        for (LONG c = 0; c < rect->top; ++c) {
            x += st->columns[static_cast<size_t>(c)].cx;
        }
        const int w = st->columns[static_cast<size_t>(rect->top)].cx;
        *rect = RECT{x, parts.bounds.top, x + w, parts.bounds.bottom};
        return TRUE;
    }

    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (info == nullptr) {
            return -1;
        }
        return HitTest(hwnd, *st, info, message == LVM_SUBITEMHITTEST);
    }

    case LVM_GETORIGIN:
        return FALSE; // a report has no origin of its own

    case LVM_GETVIEWRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr) {
            return FALSE;
        }
        *rect =
            RECT{0, 0, TotalWidth(*st), static_cast<LONG>(st->items.size()) * RowHeight(hwnd, *st)};
        return TRUE;
    }

    case LVM_GETSTRINGWIDTHA: {
        const char* text = reinterpret_cast<const char*>(lParam);
        return text == nullptr ? 0 : TextWidth(hwnd, *st, text);
    }

    case LVM_SETITEMCOUNT:
        // Only makes room for the coming rows; the list does not grow and no row is added.
        st->items.reserve(wParam);
        return TRUE;

    case LVM_INSERTCOLUMNA:
        return InsertColumn(hwnd, *st, static_cast<int>(wParam),
                            reinterpret_cast<const LVCOLUMNA*>(lParam));

    case LVM_GETCOLUMNA:
        return GetColumn(*st, static_cast<int>(wParam), reinterpret_cast<LVCOLUMNA*>(lParam));

    case LVM_SETCOLUMNA:
        return SetColumn(hwnd, *st, static_cast<int>(wParam),
                         reinterpret_cast<const LVCOLUMNA*>(lParam));

    case LVM_DELETECOLUMN:
        return DeleteColumn(hwnd, *st, static_cast<int>(wParam));

    case LVM_GETCOLUMNWIDTH: {
        const int i = static_cast<int>(wParam);
        return (i >= 0 && i < static_cast<int>(st->columns.size()))
                   ? st->columns[static_cast<size_t>(i)].cx
                   : 0;
    }

    case LVM_SETCOLUMNWIDTH:
        // The width is a signed 16-bit number in the low word. Widening it with its sign keeps the
        // negative values that ask for automatic sizing.
        return SetColumnWidth(hwnd, *st, static_cast<int>(wParam),
                              static_cast<int>(static_cast<SHORT>(LOWORD(lParam))));

    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(st->header);

    case LVM_GETIMAGELIST: {
        const int kind = static_cast<int>(wParam);
        return (kind >= 0 && kind < 3) ? reinterpret_cast<LRESULT>(st->images[kind]) : 0;
    }

    case LVM_SETIMAGELIST: {
        const int kind = static_cast<int>(wParam);
        if (kind < 0 || kind >= 3) {
            return 0;
        }
        // The former list is handed back and not destroyed, so it belongs to the caller again. The
        // new one may be null, which removes the images.
        HIMAGELIST old = st->images[kind];
        st->images[kind] = reinterpret_cast<HIMAGELIST>(lParam);
        // The images take part in the row height, so it is measured again before the bars are
        // settled.
        st->rowHeight = 0;
        SyncBars(hwnd, *st);
        InvalidateAll(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }

    case LVM_GETBKCOLOR:
        return static_cast<LRESULT>(Resolve(st->bkColor, COLOR_WINDOW));
    case LVM_SETBKCOLOR:
        st->bkColor = static_cast<COLORREF>(lParam);
        InvalidateAll(hwnd);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(Resolve(st->textColor, COLOR_WINDOWTEXT));
    case LVM_SETTEXTCOLOR:
        st->textColor = static_cast<COLORREF>(lParam);
        InvalidateAll(hwnd);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return static_cast<LRESULT>(Resolve(st->textBkColor, COLOR_WINDOW));
    case LVM_SETTEXTBKCOLOR:
        st->textBkColor = static_cast<COLORREF>(lParam);
        InvalidateAll(hwnd);
        return TRUE;

    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return st->exStyle;

    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = st->exStyle;
        // A wParam of 0 means that all bits are replaced; otherwise only those in it change and
        // the rest keep their value.
        const DWORD mask = wParam == 0 ? 0xFFFFFFFFU : static_cast<DWORD>(wParam);
        st->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // When check boxes are switched on, rows without a state image get number 1, the empty box
        // (0x1000). Rows that already have one keep it, so earlier check marks survive.
        if ((st->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
            for (auto& item : st->items) {
                if ((item.state & LVIS_STATEIMAGEMASK) == 0) {
                    item.state |= INDEXTOSTATEIMAGEMASK(1);
                }
            }
        }
        // The place for check boxes may have come or gone, which can change the row height.
        st->rowHeight = 0;
        SyncBars(hwnd, *st);
        InvalidateAll(hwnd);
        return old;
    }

    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace quillon::controls
