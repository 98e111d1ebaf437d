/*
 * Answers the messages of the panel's small subclassed controls, reached through their message
 * maps. A button turns the second press of a double click into another button-down. Two statics
 * answer the reflected colour message: each sets up the device context and returns a brush that it
 * owns and deletes in its destructor. The edit field judges each typed character before its base
 * class sees it.
 */
#include "reprint/PanelControls.h"

// ---- CPanelButton ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPanelButton, CBitmapButton)
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CPanelButton::OnLButtonDblClk(UINT flags, CPoint point) {
    POINT cursor{};
    if (!GetCursorPos(&cursor))
        return;
    // The button goes down again, so the button-up that follows is an ordinary press.
    SendMessage(WM_LBUTTONDOWN, flags,
                MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CPanelButton::OnLButtonDown(UINT flags, CPoint point) {
    CBitmapButton::OnLButtonDown(flags, point);
}

// ---- CPanelComboBox -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPanelComboBox, CComboBox)
ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillFocus)
ON_CONTROL_REFLECT(CBN_SELENDCANCEL, OnSelEndCancel)
END_MESSAGE_MAP()

// ---- CBackPanel -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBackPanel, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CBackPanel::~CBackPanel() {
    m_brush.DeleteObject();
}

HBRUSH CBackPanel::CtlColor(CDC* dc, UINT /*ctlColor*/) {
    dc->SetBkColor(m_crFill);
    // The control's own client area: its window rectangle is in screen coordinates and would
    // paint some other place of the context.
    RECT client{};
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_crFill);
    return static_cast<HBRUSH>(m_brush.m_hObject);
}

// ---- CColorStatic ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorStatic::CColorStatic()
    : m_crBackground(GetSysColor(COLOR_BTNFACE)), m_crText(GetSysColor(COLOR_WINDOWTEXT)) {}

CColorStatic::~CColorStatic() {
    m_brush.DeleteObject();
}

// The old brush is deleted before the new one is made, so the object holds one brush at a time.
// Without a window there is nothing to repaint, so the colours can be given before the control is
// bound.
void CColorStatic::SetColors(COLORREF text, COLORREF background) {
    m_crText = text;
    m_crBackground = background;
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(background);
    if (m_hWnd != nullptr)
        Invalidate();
}

HBRUSH CColorStatic::CtlColor(CDC* dc, UINT /*ctlColor*/) {
    // No brush exists before SetColors; the null answer then leaves the context untouched.
    if (m_brush.m_hObject == nullptr)
        return nullptr;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_crText);
    dc->SetBkColor(m_crBackground);
    return static_cast<HBRUSH>(m_brush.m_hObject);
}

// ---- CDigitEdit -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDigitEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

void CDigitEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    // Backspace arrives as a character too, so it has to pass or it would no longer erase. Other
    // control characters are dropped, such as 0x16 from Ctrl+V.
    if ((ch >= '0' && ch <= '9') || ch == '\b') {
        CEdit::OnChar(ch, repeat, flags);
        return;
    }
    MessageBeep(0);
}
