/*
 * Paints the document list row by row, sorts it, and keeps its check boxes in step with the print
 * order held by the status client. Each row carries a document id as item data; sorting, checking
 * and numbering go from that id to the client, never from the row index. A change of checks alters
 * the client's order first, then the numbers in column 1, then the panel's display. A sort runs
 * from a header text through SortByColumn to CompareDocuments, which looks up both documents for
 * every comparison.
 */
#include "reprint/DocListCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/nls/Nls.h"
#include "platform/text/Cp932.h"
#include "platform/text/Text.h"
#include "reprint/MessageTable.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"

using namespace quillon::reprint;

BEGIN_MESSAGE_MAP(CDocListCtrl, CListCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_WM_MEASUREITEM_REFLECT()
ON_MESSAGE(LVM_SETTEXTCOLOR, OnColourIgnored)
ON_MESSAGE(LVM_SETTEXTBKCOLOR, OnColourIgnored)
ON_MESSAGE(LVM_SETBKCOLOR, OnColourIgnored)
END_MESSAGE_MAP()

namespace {

CReprintApp* App() {
    return static_cast<CReprintApp*>(AfxGetApp());
}

// Only the low 32 bits count, so item data of -1 widened to 64 bits still reads as kNoDocument.
bool HasDocumentId(DWORD_PTR data) {
    return static_cast<DWORD>(data) != kNoDocument;
}

// Takes a 64-bit difference because two DWORD page counts can lie further apart than an int holds:
// 1 - 3000000000 is -2999999999 and gives -1.
int Sign(long long value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// A document not in the print order comes after every one in it.
int OrderPlace(CStatusClient& client, DWORD id) {
    // Places start at 1, and 257 has to stay above the largest of them. Place 3 against no place
    // gives 3 - 257, so the ordered document comes first; two without a place tie and the next
    // column decides.
    int place = client.GetPrintOrderPosition(id);
    return place > 0 ? place : 257;
}

// The comparison one column stands for; 0 for a column the sort does not know.
int CompareBy(LPCSTR column, const SpoolInfoEntry& a, const SpoolInfoEntry& b,
              CStatusClient& client, bool primary) {
    // Newest first: the later creation time sorts before the earlier one. Asked first, as the
    // sort of every new list is by it.
    if (lstrcmpA(column, kColumnCreated) == 0)
        return -CompareFileTime(&a.created, &b.created);
    if (lstrcmpA(column, kColumnName) == 0)
        return lstrcmpA(a.name, b.name);
    if (lstrcmpA(column, kColumnOwner) == 0)
        return lstrcmpA(a.owner, b.owner);
    if (lstrcmpA(column, kColumnPages) == 0)
        return Sign(static_cast<long long>(a.pages) - static_cast<long long>(b.pages));
    if (lstrcmpA(column, kColumnOrder) == 0)
        return Sign(OrderPlace(client, a.id) - OrderPlace(client, b.id));
    // A sort column it does not know sorts by creation time as well.
    if (primary)
        return -CompareFileTime(&a.created, &b.created);
    // An unknown column met as a tie-break counts as equal, so the loop in CompareDocuments moves
    // on to the next one.
    return 0;
}

// Rows are only as high as the font's em, so a vertically centred line puts its baseline where
// the font's rounded descent says; for a face whose descent rounds to one pixel, underscores and
// descenders then fall under the row and the next row paints them over. The classic face keeps
// about a sixth of its em below the baseline: lift the line until that much of the row is left.
int TextLift(HDC dc, const RECT& row) {
    TEXTMETRICA tm{};
    if (!GetTextMetricsA(dc, &tm))
        return 0;
    // With a 12-pixel row, text height 12, ascent 11 and descent 1, the baseline is 11 and the
    // wanted one 12 - max(1, 17 / 6) = 10, so the line rises by 1. With ascent 10 and descent 2
    // both are 10 and nothing moves.
    const int height = row.bottom - row.top;
    const int baseline = (height - tm.tmHeight) / 2 + tm.tmAscent;
    const int wanted = height - std::max<int>(tm.tmDescent, (height + 5) / 6);
    return std::max(0, baseline - wanted);
}

} // namespace

// The sort column needs a text from the start, since SortByColumn compares against it before
// writing it. The image list is made once here; ShowCheckBoxes only attaches and detaches it.
CDocListCtrl::CDocListCtrl() {
    lstrcpynA(m_szSortColumn, kColumnCreated, sizeof m_szSortColumn);
    m_stateImages.Create(IDB_CHECK_STATES, 14, 0, RGB(255, 0, 0));
}

CDocListCtrl::~CDocListCtrl() {
    m_stateImages.DeleteImageList();
}

BOOL CDocListCtrl::PreCreateWindow(CREATESTRUCTA& cs) {
    cs.style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED;
    return CListCtrl::PreCreateWindow(cs);
}

BOOL CDocListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

void CDocListCtrl::ShowCheckBoxes(BOOL on) {
    SetImageList(on ? m_stateImages.GetSafeHandle() : nullptr, LVSIL_STATE);
    m_bCheckBoxes = on;
}

// The control keeps the state image number in bits 12 to 15 of the item state: 0x2000 is
// kStateChecked, and 0 means the row has no image.
int CDocListCtrl::GetStateImage(int row) const {
    return static_cast<int>((GetItemState(row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12);
}

void CDocListCtrl::SetStateImage(int row, int image) {
    SetItemState(row, INDEXTOSTATEIMAGEMASK(static_cast<UINT>(image)), LVIS_STATEIMAGEMASK);
}

void CDocListCtrl::NotifyPanel() {
    CReprintApp* app = App();
    if (app == nullptr || app->GetMainDlg() == nullptr)
        return;
    app->GetMainDlg()->ShowDocumentInfo();
    app->GetMainDlg()->UpdateListButtons();
}

// Does nothing for row -1 or while check boxes are off, so the mouse and key handlers can call it
// freely. Any state other than kStateUnchecked, no image included, takes the removing branch.
void CDocListCtrl::ToggleDocumentCheck(int row, BOOL select) {
    if (row == -1 || !m_bCheckBoxes || App() == nullptr)
        return;
    CStatusClient& client = App()->GetStatusClient();
    const DWORD id = static_cast<DWORD>(GetItemData(row));
    if (GetStateImage(row) == kStateUnchecked) {
        // The client is asked before the box changes: when the order is full, the box stays empty
        // and the numbers and selection stay as they were.
        if (!client.AddToPrintOrder(id)) {
            App()->ShowMessage(m_hWnd, kMsgPrintOrderFull);
            return;
        }
        SetStateImage(row, kStateChecked);
    } else {
        SetStateImage(row, kStateUnchecked);
        client.RemoveFromPrintOrder(id);
    }
    // All rows are renumbered, not just this one, because taking a document out can move the
    // places of those behind it.
    RenumberPrintOrder();
    NotifyPanel();
    if (select)
        SelectOnly(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDocListCtrl::ReleaseAllChecks() {
    if (App() == nullptr)
        return;
    // Every row ends unchecked and out of the order, whatever its box showed: a toggle would
    // check a row whose box was empty while its id was still in the order.
    CStatusClient& client = App()->GetStatusClient();
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row) {
        const DWORD_PTR data = GetItemData(row);
        if (!HasDocumentId(data))
            continue;
        if (m_bCheckBoxes && GetStateImage(row) != kStateUnchecked)
            SetStateImage(row, kStateUnchecked);
        client.RemoveFromPrintOrder(static_cast<DWORD>(data));
    }
    RenumberPrintOrder();
    NotifyPanel();
}

void CDocListCtrl::RenumberPrintOrder() {
    if (App() == nullptr)
        return;
    CStatusClient& client = App()->GetStatusClient();
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row) {
        const DWORD_PTR data = GetItemData(row);
        if (!HasDocumentId(data))
            continue;
        char text[16] = "";
        const int place = client.GetPrintOrderPosition(static_cast<DWORD>(data));
        // A row without a place gets the empty text, which wipes a number left from before.
        if (place > 0)
            wsprintfA(text, "%d", place);
        SetItemText(row, 1, text);
    }
}

// A null header means creation time and a null direction means ascending, which for creation time
// is newest first. With fewer than two rows it returns before storing anything, so the remembered
// column and direction stay.
void CDocListCtrl::SortByColumn(LPCSTR header, const DWORD* direction, BOOL reverse) {
    if (GetItemCount() < 2)
        return;
    LPCSTR column = header != nullptr ? header : kColumnCreated;
    m_dwSortDirection = direction != nullptr ? *direction : kSortAscending;
    // A new column starts ascending whatever direction was passed; only the same column asked for
    // again with reverse set flips it. Two clicks on the page header thus sort ascending, then
    // descending.
    if (lstrcmpA(column, m_szSortColumn) != 0) {
        quillon::Cp932CopyBounded(m_szSortColumn, sizeof m_szSortColumn, column);
        m_dwSortDirection = kSortAscending;
    } else if (reverse) {
        m_dwSortDirection = m_dwSortDirection == kSortAscending ? kSortDescending : kSortAscending;
    }

    SortParams params{};
    quillon::Cp932CopyBounded(params.primary, sizeof params.primary, m_szSortColumn);
    // Columns past the sixteenth take no part in tie-breaks. The array has one entry more than
    // that, so the closing empty text fits even when all sixteen are used.
    const int columns = std::min(GetColumnCount(), SortParams::kMaxColumns);
    int kept = 0;
    for (int i = 0; i < columns; ++i) {
        char text[256] = "";
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        if (!GetColumn(i, &column))
            break;
        text[sizeof text - 1] = '\0';
        quillon::Cp932CopyBounded(params.columns[kept++], sizeof params.columns[0], text);
    }
    params.columns[kept][0] = '\0';
    params.descending = m_dwSortDirection;
    // The block lives on the stack, which is enough because the control finishes the sort before
    // this call returns.
    SortItems(CompareDocuments, reinterpret_cast<DWORD_PTR>(&params));
}

void CDocListCtrl::SortByCreationTime() {
    SortByColumn(nullptr, nullptr, FALSE);
    if (GetItemCount() > 0)
        SelectOnly(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Clears the masked bits on the other rows before setting them on this one. A row out of range
// returns FALSE and leaves the present selection alone.
BOOL CDocListCtrl::SelectOnly(int row, UINT state, UINT mask) {
    const int count = GetItemCount();
    if (row < 0 || row >= count)
        return FALSE;
    for (int i = 0; i < count; ++i)
        if (i != row)
            SetItemState(i, 0, mask);
    return SetItemState(row, state, mask);
}

int CDocListCtrl::GetSelectedIndex() const {
    return GetNextItem(-1, LVNI_SELECTED);
}

DWORD CDocListCtrl::GetSelectedDocumentId() const {
    const int row = GetSelectedIndex();
    return row < 0 ? kNoDocument : static_cast<DWORD>(GetItemData(row));
}

BOOL CDocListCtrl::RemoveItem(int row) {
    // The second attempt runs only if the first failed, so a success never takes the following row
    // as well.
    return DeleteItem(row) || DeleteItem(row);
}

void CDocListCtrl::RemoveAllItems() {
    for (int pass = 0; pass < 2; ++pass)
        while (DeleteItem(0)) {
        }
    DeleteAllItems();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

int CDocListCtrl::GetColumnCount() const {
    // Counts by asking for column after column until one fails twice in a row; that index is the
    // count.
    for (int i = 0;; ++i) {
        char text[256];
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        if (!GetColumn(i, &column) && !GetColumn(i, &column))
            return i;
    }
}

// The sort goes back to newest first together with the columns, so it does not keep naming a
// header that is gone.
void CDocListCtrl::RemoveAllColumns() {
    m_dwSortDirection = kSortAscending;
    lstrcpynA(m_szSortColumn, kColumnCreated, sizeof m_szSortColumn);
    for (int pass = 0; pass < 2; ++pass)
        while (DeleteColumn(0)) {
        }
}

int CALLBACK CDocListCtrl::CompareDocuments(LPARAM id1, LPARAM id2, LPARAM block) {
    const auto* params = reinterpret_cast<const SortParams*>(block);
    if (params == nullptr || App() == nullptr)
        return 0;
    // Swapping the ids reverses the tie-breaks too: if A comes before B by name at equal page
    // counts, descending order puts B before A.
    if (params->descending)
        std::swap(id1, id2);
    CStatusClient& client = App()->GetStatusClient();
    const CStoredDocument* d1 = client.FindDocument(static_cast<DWORD>(id1));
    const CStoredDocument* d2 = client.FindDocument(static_cast<DWORD>(id2));
    if (d1 == nullptr || d2 == nullptr)
        return 0;
    const SpoolInfoEntry& a = d1->Entry();
    const SpoolInfoEntry& b = d2->Entry();
    int result = CompareBy(params->primary, a, b, client, true);
    // Equal documents are compared by the remaining headers in column order, skipping the primary,
    // until one differs or the empty text ends the list.
    for (int i = 0; result == 0 && i <= SortParams::kMaxColumns && params->columns[i][0]; ++i)
        if (lstrcmpA(params->columns[i], params->primary) != 0)
            result = CompareBy(params->columns[i], a, b, client, false);
    return result;
}

// ---- Mouse, keyboard and focus --------------------------------------------------------------

void CDocListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int row = HitTest(&hit);
    // LVHT_ONITEM joins the icon, label and state icon bits. With all three set the hit does not
    // tell which part was meant, so a point left of the icon counts as the box; the state icon bit
    // without the others toggles directly.
    if (row >= 0 && (hit.flags & LVHT_ONITEM) == LVHT_ONITEM) {
        RECT icon{};
        if (m_bCheckBoxes && GetItemRect(row, &icon, LVIR_ICON) && point.x < icon.left) {
            ToggleDocumentCheck(row, TRUE);
            return;
        }
    } else if (row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) {
        ToggleDocumentCheck(row, TRUE);
        return;
    }
    CListCtrl::OnLButtonDown(flags, point);
}

void CDocListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int row = HitTest(&hit);
    // One matching bit is enough here, so a double click on the text toggles too. On the box, the
    // first press has already toggled through OnLButtonDown, and this second toggle brings it
    // back.
    if (row >= 0 && (hit.flags & LVHT_ONITEM) && m_bCheckBoxes)
        ToggleDocumentCheck(row, TRUE);
    CListCtrl::OnLButtonDblClk(flags, point);
}

void CDocListCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    if (ch == VK_SPACE) {
        const int row = GetSelectedIndex();
        if (row >= 0)
            ToggleDocumentCheck(row, TRUE);
    }
    CListCtrl::OnKeyDown(ch, repeat, flags);
}

void CDocListCtrl::RepaintFocusRow(HWND other) {
    // Focus passing between the list and one of its own child windows changes no row colours that
    // need repainting.
    if (other != nullptr && ::IsChild(m_hWnd, other))
        return;
    const int row = GetNextItem(-1, LVNI_FOCUSED);
    if (row < 0)
        return;
    RECT label{}, bounds{};
    if (!GetItemRect(row, &label, LVIR_LABEL) || !GetItemRect(row, &bounds, LVIR_BOUNDS))
        return;
    // Covers the span DrawItem fills as highlight, from the label to the row's right edge; the
    // check box does not depend on focus.
    RECT area{label.left, bounds.top, bounds.right, bounds.bottom};
    InvalidateRect(&area, FALSE);
    UpdateWindow();
}

void CDocListCtrl::OnSetFocus(CWnd* oldWnd) {
    CListCtrl::OnSetFocus(oldWnd);
    RepaintFocusRow(AfxHwndOf(oldWnd));
}

void CDocListCtrl::OnKillFocus(CWnd* newWnd) {
    CListCtrl::OnKillFocus(newWnd);
    RepaintFocusRow(AfxHwndOf(newWnd));
}

LRESULT CDocListCtrl::OnSetFont(WPARAM, LPARAM) {
    LRESULT result = Default();
    // The platform measures the rows again on a size notice.
    RECT window{};
    GetWindowRect(&window);
    WINDOWPOS pos{};
    pos.hwnd = m_hWnd;
    pos.cx = window.right - window.left;
    pos.cy = window.bottom - window.top;
    // SWP_NOSIZE is left out on purpose of the notice: the unchanged size must count as a size
    // change for the rows to be measured with the new font.
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return result;
}

void CDocListCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    CReprintApp* app = App();
    CFont* font = app != nullptr ? app->GetNormalFont() : nullptr;
    if (font == nullptr || font->m_hObject == nullptr)
        return;
    LOGFONTA logFont{};
    // A negative lfHeight gives the em height, so -12 makes rows of 12 pixels. Without a usable
    // font the height already in the structure stands.
    if (font->GetLogFont(&logFont))
        mis->itemHeight = static_cast<UINT>(std::abs(logFont.lfHeight));
}

LRESULT CDocListCtrl::OnColourIgnored(WPARAM, LPARAM) {
    return TRUE;
}

void CDocListCtrl::OnColumnClick(NMHDR* header, LRESULT* result) {
    const auto* view = reinterpret_cast<const NMLISTVIEW*>(header);
    if (GetItemCount() > 1) {
        char text[256] = "";
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        if (GetColumn(view->iSubItem, &column)) {
            text[sizeof text - 1] = '\0';
            const DWORD direction = m_dwSortDirection;
            SortByColumn(text, &direction, TRUE);
        }
    }
    // Looked up after the sort, since the selected document may now stand in another row and out
    // of view.
    const int selected = GetSelectedIndex();
    if (selected >= 0)
        EnsureVisible(selected, FALSE);
    *result = 0;
}

// ---- Drawing --------------------------------------------------------------------------------

void CDocListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    const int row = static_cast<int>(dis->itemID);
    HDC dc = dis->hDC;
    LVITEMA item{};
    item.mask = LVIF_STATE;
    item.iItem = row;
    item.stateMask = 0xFFFFFFFF;
    if (!GetItem(&item))
        return;
    // The active colours need both selection and keyboard focus in this list. Without the focus,
    // the row with the focus mark is drawn in the focus colours and a merely selected one as
    // normal.
    const bool active = (item.state & LVIS_SELECTED) && ::GetFocus() == m_hWnd;
    const bool focusMark = (item.state & LVIS_FOCUSED) != 0;

    RECT bounds{}, label{}, icon{};
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    GetItemRect(row, &label, LVIR_LABEL);
    GetItemRect(row, &icon, LVIR_ICON);
    RECT highlight = bounds;
    highlight.left = label.left;

    COLORREF text = m_crNormalText, back = m_crNormalBack, fill = m_crNormalFill;
    if (active) {
        text = m_crActiveText;
        back = m_crActiveBack;
        fill = m_crActiveFill;
    } else if (focusMark) {
        text = m_crFocusText;
        back = m_crFocusBack;
        fill = m_crFocusFill;
    }
    // The empty opaque text output fills the rectangle with the current background colour, so the
    // fill colour is set first and the text background after it. The colour returned here is the
    // caller's and is put back at the end.
    const COLORREF oldBack = ::SetBkColor(dc, fill);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &highlight, nullptr, 0, nullptr);
    const COLORREF oldText = ::SetTextColor(dc, text);
    ::SetBkColor(dc, back);

    SIZE blank{};
    GetTextExtentPoint32A(dc, " ", 1, &blank);
    const int lift = TextLift(dc, bounds);
    const int column0Right = bounds.left + GetColumnWidth(0);

    // Clipping can only narrow within one saved state, so column 0 gets its own save and restore;
    // otherwise the later cells would be cut off at its right edge.
    const int saved = ::SaveDC(dc);
    IntersectClipRect(dc, bounds.left, bounds.top, column0Right, bounds.bottom);
    const UINT image = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    if (image != 0 && m_stateImages.GetSafeHandle() != nullptr) {
        // Centred on the row: rows of the 9-point font are 12 pixels, the images 14 with a
        // blank edge, so the box itself shows whole.
        int cx = 0, cy = 0;
        ImageList_GetIconSize(m_stateImages, &cx, &cy);
        // A 14-pixel image on a 12-pixel row starts one pixel above it.
        const int top = bounds.top + (bounds.bottom - bounds.top - cy) / 2;
        // State images count from 1 and the image list from 0, so kStateChecked draws image 1.
        ImageList_Draw(m_stateImages, static_cast<int>(image) - 1, dc, bounds.left, top,
                       ILD_TRANSPARENT);
    }
    char buffer[260] = "";
    GetItemText(row, 0, buffer, sizeof buffer);
    RECT textRect = label;
    textRect.left += blank.cx / 2;
    textRect.right -= blank.cx / 2;
    OffsetRect(&textRect, 0, -lift);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_NOCLIP;
    DrawTextA(dc, buffer, -1, &textRect, format);
    ::RestoreDC(dc, saved);

    const int saved2 = ::SaveDC(dc);
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    int left = column0Right;
    const int columns = GetColumnCount();
    for (int c = 1; c < columns; ++c) {
        LVCOLUMNA column{};
        column.mask = LVCF_FMT | LVCF_WIDTH;
        if (!GetColumn(c, &column))
            break;
        RECT cell{left, bounds.top, left + column.cx, bounds.bottom};
        // Moved on before the empty-text test, so a blank cell still takes up its width and later
        // cells stay under their headers.
        left = cell.right;
        GetItemText(row, c, buffer, sizeof buffer);
        if (buffer[0] == '\0')
            continue;
        cell.left += blank.cx;
        cell.right -= blank.cx;
        OffsetRect(&cell, 0, -lift);
        UINT align = DT_LEFT;
        if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
            align = DT_RIGHT;
        else if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
            align = DT_CENTER;
        DrawTextA(dc, buffer, -1, &cell, format | align);
    }
    ::RestoreDC(dc, saved2);

    if (focusMark)
        DrawFocusRect(dc, &highlight);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
}
