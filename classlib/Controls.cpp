/*
 * Wraps the standard Windows controls by turning method calls into window creation or control
 * messages. Creation goes through one helper, and owner-draw requests reflected by the parent go
 * through one template to the control's own DrawItem. Lookups by handle prefer the permanent
 * object and otherwise hand out a temporary wrapper from a per-thread set.
 * DeleteControlTemporaries empties that set, so such pointers are for immediate use and must not
 * be stored.
 */
#include "classlib/Controls.h"

#include "classlib/ControlTemporaries.h"
#include "classlib/HandleMap.h"
#include "classlib/ImageList.h"

namespace {

// Temporary wrappers of the typed controls, released with the plain windows' ones.
struct ControlTemporaries {
    quillon::classlib::HandleMap<HWND, CListBox> listBoxes;
    quillon::classlib::HandleMap<HWND, CHeaderCtrl> headers;
};

ControlTemporaries& Temporaries() {
    // Each thread has its own maps, made on first use, so no lock is needed and a release touches
    // only the calling thread's wrappers.
    thread_local ControlTemporaries maps;
    return maps;
}

// Turns the rectangle's edges into a size: left 10 and right 110 give a width of 100. For a child
// window the menu argument carries the control id, which is why WS_CHILD is always added.
BOOL CreateControl(CWnd& control, LPCSTR className, LPCSTR text, DWORD style, const RECT& rect,
                   CWnd* parent, UINT id) {
    return control.CreateEx(0, className, text, style | WS_CHILD, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, AfxHwndOf(parent),
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

// The parent's owner-draw requests go to the control's own DrawItem (and MeasureItem where it
// has one); anything else takes the usual reflection.
template <typename Control>
BOOL OwnerDrawChildNotify(Control& control, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* pResult) {
    // Finds out at compile time whether the control has a MeasureItem. The inner if constexpr
    // keeps the call from being compiled for one that has none, whose WM_MEASUREITEM then takes
    // the usual reflection.
    constexpr bool measures = requires(Control & c) {
        c.MeasureItem(LPMEASUREITEMSTRUCT{});
    };
    if (message == WM_DRAWITEM) {
        control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    } else if (measures && message == WM_MEASUREITEM) {
        if constexpr (measures)
            control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    } else {
        // The qualified name calls the base version directly. A virtual call would come back to
        // the control's own OnChildNotify and recurse without end.
        return control.CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

} // namespace

namespace quillon::classlib {
void DeleteControlTemporaries() {
    Temporaries().listBoxes.DeleteTemporaries();
    Temporaries().headers.DeleteTemporaries();
}
} // namespace quillon::classlib

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, "BUTTON", caption, style, rect, parent, id);
}

// Empty so that an owner-drawn button without its own drawing is still valid; derived classes
// override it.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return OwnerDrawChildNotify(*this, message, wParam, lParam, pResult);
}

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, "STATIC", text, style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, "EDIT", "", style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD first = 0;
    DWORD last = 0;
    // The positions are fetched through pointers because the message's return value packs each
    // into 16 bits, which would cut those above 65535.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

CListBox* CListBox::FromHandle(HWND hWnd) {
    // The cast also fails when the handle belongs to a permanent object of another class; the
    // caller then gets a temporary list box wrapper on the same window.
    if (auto* permanent = dynamic_cast<CListBox*>(CWnd::FromHandlePermanent(hWnd)))
        return permanent;
    return Temporaries().listBoxes.Temporary(hWnd, &CWnd::m_hWnd);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, "COMBOBOX", "", style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const {
    int length = GetLBTextLen(index);
    // A negative length means there is no such item, and the text comes back empty.
    if (length < 0) {
        text.Empty();
        return;
    }
    GetLBText(index, text.GetBufferSetLength(length));
    text.ReleaseBuffer();
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return OwnerDrawChildNotify(*this, message, wParam, lParam, pResult);
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    DWORD range = static_cast<DWORD>(SendMessage(UDM_GETRANGE));
    // The message returns the lower limit in the high word and the upper one in the low word.
    // Going through SHORT keeps the sign: 0xFFFB becomes -5.
    lower = static_cast<SHORT>(HIWORD(range));
    upper = static_cast<SHORT>(LOWORD(range));
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, WC_LISTVIEWA, "", style, rect, parent, id);
}

int CListCtrl::InsertItem(int index, LPCSTR text) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    // The record has one pointer for reading and writing, hence the cast; inserting only reads the
    // text.
    item.pszText = const_cast<LPSTR>(text);
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text) {
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    // The row travels in wParam, so the record needs only the column and the text.
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::GetItemText(int index, int subItem, LPSTR text, int max) const {
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = text;
    item.cchTextMax = max;
    return static_cast<int>(
        SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    // Grows the buffer until the text fits.
    for (int size = 256;; size *= 2) {
        CString text;
        int length = GetItemText(index, subItem, text.GetBufferSetLength(size), size + 1);
        // A length equal to the size may mean that the text was cut, so only a shorter one is
        // accepted: 255 characters fit the first buffer, 256 cause another try with 512. The 65536
        // limit ends the loop, and longer text is returned cut.
        if (length < size || size >= 65536) {
            text.ReleaseBuffer(length < 0 ? 0 : length);
            return text;
        }
    }
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    // Zeroed first, so the result is 0 when GetItem fills nothing in.
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    GetItem(&item);
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    // Only the bits in the mask change; the item's other states stay as they are.
    item.stateMask = mask;
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = format;
    column.pszText = const_cast<LPSTR>(heading);
    // -1 stands for "not given": the field stays out of the mask, so the control does not read it.
    if (width != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return InsertColumn(index, &column);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    // The same order as in CListBox::FromHandle: a permanent header object first, else a temporary
    // wrapper.
    if (auto* permanent = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(header)))
        return permanent;
    return Temporaries().headers.Temporary(header, &CWnd::m_hWnd);
}

CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
    // A null list is passed on as a null handle, which takes the current list away. The return
    // value wraps the list that was set before.
    HIMAGELIST previous = SetImageList(list ? list->m_hImageList : nullptr, kind);
    return CImageList::FromHandle(previous);
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
    // The message reads from the left field which part of the item is wanted, then overwrites the
    // rectangle with the answer. The rectangle must therefore exist, and its old contents are
    // lost.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return OwnerDrawChildNotify(*this, message, wParam, lParam, pResult);
}
