#pragma once
// Dialog data exchange: DoDataExchange lists the controls and members; the same list fills the
// controls (UpdateData(FALSE)) or reads and checks them (UpdateData(TRUE)).

#include "classlib/String.h"
#include "classlib/Wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control with the id; throws when the dialog has none.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus back on the control last prepared (its text selected when it is an edit
    // field) and abandons the exchange.
    [[noreturn]] void Fail();

private:
    HWND m_hWndLastControl = nullptr;
    bool m_bEditLastControl = false;
};

// The class library's message for a field that holds no integer.
inline constexpr const char* kAfxParseIntMessage = "整数を入力してください。";

// Binds the member control to the dialog's control (subclassing it) the first time.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control);
// The index, within the group that starts at nIDC, of the checked radio button (-1: none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Sets a window's text only when it differs, so that no change notification comes for nothing.
void AfxSetWindowText(HWND hWnd, LPCSTR text);
