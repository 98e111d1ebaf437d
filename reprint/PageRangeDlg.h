#pragma once
// The page-range dialog of standard mode: all pages, or a range from one page to another of the
// selected document, checked against its page count when OK is pressed.

#include "classlib/Controls.h"
#include "classlib/Dialog.h"
#include "classlib/String.h"
#include "reprint/PanelControls.h"

inline constexpr UINT IDD_PAGE_RANGE = 329;
inline constexpr UINT IDC_PAGE_FROM = 1069;
inline constexpr UINT IDC_PAGE_ALL = 1074;
inline constexpr UINT IDC_PAGE_RANGE = 1075;
inline constexpr UINT IDC_PAGE_TO = 1076;
inline constexpr UINT IDC_PAGE_FROM_SPIN = 1077;
inline constexpr UINT IDC_PAGE_TO_SPIN = 1078;
inline constexpr UINT IDC_PAGE_COUNT = 1079;
inline constexpr UINT IDC_PAGE_FROM_LABEL = 1083;
inline constexpr UINT IDC_PAGE_TO_LABEL = 1084;

class CPageRangeDlg : public CDialog {
public:
    explicit CPageRangeDlg(CWnd* pParent = nullptr);

    using CDialog::Create;
    // Modeless from template 329; no caller uses it.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    BOOL OnInitDialog() override;

    // Set by the caller before the run; m_nRange, m_nFromPage and m_nToPage read after IDOK.
    UINT m_nPageCount = 1;
    CWnd* m_pAllButton = nullptr;
    CWnd* m_pRangeButton = nullptr;
    CSpinButtonCtrl m_spinFrom;
    CSpinButtonCtrl m_spinTo;
    CDigitEdit m_editFrom;
    CDigitEdit m_editTo;
    int m_nRange = 1; // 0 all pages, 1 page range
    int m_nFromPage = 1;
    int m_nToPage = 1;
    CString m_strPageCount;

    static constexpr UINT kMaxPageCount = 32767;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    // A touched field or arrow switches the choice to the page range.
    void ChooseRange();
    void FocusField(CWnd* field);
};
