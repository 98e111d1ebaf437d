/*
 * Moves values between a dialog's controls and variables, in the direction given by
 * m_bSaveAndValidate. Each DDX routine that needs a control gets it through PrepareCtrl or
 * PrepareEditCtrl, which also remember it, so that Fail knows where to put the focus. Fail leaves
 * by an exception, so the first bad field ends the exchange; variables read before it keep their
 * new values.
 */
#include "classlib/DataExchange.h"

#include "classlib/WinApp.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (control == nullptr)
        AfxThrowNotSupportedException();
    m_hWndLastControl = control;
    m_bEditLastControl = false;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND control = PrepareCtrl(nIDC);
    // Must come after PrepareCtrl, which clears this flag for controls that are not edit fields.
    m_bEditLastControl = true;
    return control;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl != nullptr) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void AfxSetWindowText(HWND hWnd, LPCSTR text) {
    int length = static_cast<int>(std::strlen(text));
    char current[256];
    // Short texts are compared first; long ones are always set.
    if (length < static_cast<int>(sizeof current) &&
        GetWindowTextA(hWnd, current, sizeof current) == length && std::strcmp(current, text) == 0)
        return;
    SetWindowTextA(hWnd, text);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control) {
    // A control that is already bound is skipped, so repeated exchanges do not subclass it twice.
    if (control.m_hWnd != nullptr)
        return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!control.SubclassWindow(hWnd))
        AfxThrowNotSupportedException();
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    // Stays -1 when no button in the group is checked.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    // The end test follows the step to the next window because the first button carries WS_GROUP
    // itself. Other controls in between are passed over without counting: with three buttons and
    // the second checked, value becomes 1.
    do {
        if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = index;
            } else {
                SendMessageA(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++index;
        }
        control = ::GetWindow(control, GW_HWNDNEXT);
    } while (control != nullptr && !(GetWindowLongA(control, GWL_STYLE) & WS_GROUP));
}

namespace {

// Blanks around a signed decimal number are allowed; anything else, an empty text or a value
// outside the range is not.
bool ParseInteger(const char* text, long long low, long long high, long long& out) {
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        // The extra one lets through the magnitude of INT_MIN: 2147483648 passes here, and the
        // range check below then accepts it only with a minus sign. Stopping this early also keeps
        // value far from overflow.
        if (value > high + 1LL)
            return false;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != '\0')
        return false;
    value = negative ? -value : value;
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

void ExchangeNumber(CDataExchange* pDX, int nIDC, long long low, long long high, long long& value,
                    const char* format) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        char text[64];
        int length = GetWindowTextLengthA(control);
        long long parsed = 0;
        // A text of 64 characters or more is refused without being read.
        bool ok = length < static_cast<int>(sizeof text);
        if (ok) {
            GetWindowTextA(control, text, sizeof text);
            ok = ParseInteger(text, low, high, parsed);
        }
        if (!ok) {
            // The message has to come first, because Fail does not return; value is then left
            // untouched.
            AfxMessageBox(kAfxParseIntMessage, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = parsed;
    } else {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        AfxSetWindowText(control, text);
    }
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    // long long holds the full range of both int and UINT, so one routine serves both.
    long long wide = value;
    ExchangeNumber(pDX, nIDC, INT_MIN, INT_MAX, wide, "%lld");
    value = static_cast<int>(wide);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    long long wide = value;
    ExchangeNumber(pDX, nIDC, 0, UINT_MAX, wide, "%lld");
    value = static_cast<UINT>(wide);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int length = GetWindowTextLengthA(control);
        GetWindowTextA(control, value.GetBufferSetLength(length), length + 1);
        // The reported length can exceed the text really copied, so the string's length is settled
        // again here.
        value.ReleaseBuffer();
    } else {
        AfxSetWindowText(control, value);
    }
}
