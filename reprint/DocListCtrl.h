#pragma once
// The panel's list of stored documents (control 1037): an owner-drawn report list in fixed
// colours, with check boxes and print-order numbers in job-combine mode and a sort by any column
// header with fixed tie-breaks.

#include "classlib/Controls.h"
#include "classlib/ImageList.h"

// The block LVM_SORTITEMS hands to CompareDocuments.
struct SortParams {
    static constexpr int kMaxColumns = 16;
    char primary[256];
    // Header texts in column order, ended by an empty text.
    char columns[kMaxColumns + 1][256];
    DWORD descending;
};

inline constexpr DWORD kSortAscending = 0;
inline constexpr DWORD kSortDescending = 1;

// Header texts; the sort knows a column only by these.
inline constexpr char kColumnName[] = "ドキュメント名";
inline constexpr char kColumnPages[] = "ページ";
inline constexpr char kColumnCreated[] = "作成時刻";
inline constexpr char kColumnOwner[] = "所有者";
inline constexpr char kColumnOrder[] = "印刷順";

// Bitmap resource of the two 14 x 14 state images (empty box, ticked box).
inline constexpr UINT IDB_CHECK_STATES = 142;
inline constexpr int kStateUnchecked = 1;
inline constexpr int kStateChecked = 2;

class CDocListCtrl : public CListCtrl {
public:
    CDocListCtrl();
    ~CDocListCtrl() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    void ShowCheckBoxes(BOOL on);
    BOOL AreCheckBoxesShown() const { return m_bCheckBoxes; }
    void ToggleDocumentCheck(int row, BOOL select);
    void ReleaseAllChecks();
    void RenumberPrintOrder();
    void SortByColumn(LPCSTR header, const DWORD* direction, BOOL reverse);
    void SortByCreationTime();
    BOOL SelectOnly(int row, UINT state, UINT mask);
    int GetSelectedIndex() const;
    // The selected row's document id, or kNoDocument.
    DWORD GetSelectedDocumentId() const;
    BOOL RemoveItem(int row);
    void RemoveAllItems();
    int GetColumnCount() const;
    void RemoveAllColumns();
    static int CALLBACK CompareDocuments(LPARAM id1, LPARAM id2, LPARAM params);

    // The 1-based state image of a row (0 when none).
    int GetStateImage(int row) const;
    DWORD GetSortDirection() const { return m_dwSortDirection; }
    LPCSTR GetSortColumn() const { return m_szSortColumn; }

    static constexpr COLORREF kNormalText = RGB(0, 0, 0);
    static constexpr COLORREF kNormalBack = RGB(255, 255, 255);
    static constexpr COLORREF kNormalFill = RGB(255, 255, 255);
    static constexpr COLORREF kFocusText = RGB(0, 0, 0);
    static constexpr COLORREF kFocusBack = RGB(192, 192, 192);
    static constexpr COLORREF kFocusFill = RGB(192, 192, 192);
    static constexpr COLORREF kActiveText = RGB(255, 255, 255);
    static constexpr COLORREF kActiveBack = RGB(0, 128, 128);
    static constexpr COLORREF kActiveFill = RGB(0, 128, 128);

protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void MeasureItem(LPMEASUREITEMSTRUCT mis);
    LRESULT OnColourIgnored(WPARAM wParam, LPARAM lParam);

private:
    void RepaintFocusRow(HWND other);
    void SetStateImage(int row, int image);
    // The panel's display and keys follow a change of checks.
    void NotifyPanel();

    DWORD m_dwSortDirection = kSortAscending;
    char m_szSortColumn[256];
    CImageList m_stateImages;
    BOOL m_bCheckBoxes = FALSE;
    COLORREF m_crNormalText = kNormalText;
    COLORREF m_crNormalBack = kNormalBack;
    COLORREF m_crNormalFill = kNormalFill;
    COLORREF m_crFocusText = kFocusText;
    COLORREF m_crFocusBack = kFocusBack;
    COLORREF m_crFocusFill = kFocusFill;
    COLORREF m_crActiveText = kActiveText;
    COLORREF m_crActiveBack = kActiveBack;
    COLORREF m_crActiveFill = kActiveFill;
};
