#pragma once
// The version dialog: product line, version and rights text from the program file's version
// block. A click on its icon opens the show-all-messages mode when the panel has been set up
// for it beforehand.

#include "classlib/Dialog.h"

inline constexpr UINT IDD_ABOUTBOX = 328;
inline constexpr UINT IDC_ABOUT_VERSION = 1070;
inline constexpr UINT IDC_ABOUT_INTERNAL_NAME = 1071;
inline constexpr UINT IDC_ABOUT_PRODUCT = 1072;
inline constexpr UINT IDC_ABOUT_COPYRIGHT = 1073;
inline constexpr UINT IDC_ABOUT_ICON = 1088;

// The show-all-messages mode needs, besides the trigger name of the printer, these copies with
// collate and job separation both off.
inline constexpr DWORD kShowAllCopies = 42;

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

    using CDialog::Create;
    // Modeless from template 328; no caller uses it.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    BOOL OnInitDialog() override;

    // Whether an icon click now opens the show-all-messages mode.
    static BOOL ShowAllArmed();

protected:
    DECLARE_MESSAGE_MAP()
    void OnIconClicked();

    HICON m_hIcon = nullptr;
};
