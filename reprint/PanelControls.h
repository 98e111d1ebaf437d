#pragma once
// The small controls of the copier-like panel and the page-range dialog: a key that also takes
// the second click of a double click, a printer list that keeps three notifications to itself,
// two statics with colours of their own, and an edit field that takes digits only. Each is bound
// to a template control by subclassing.

#include "classlib/BitmapButton.h"
#include "classlib/Controls.h"
#include "classlib/Gdi.h"

// A panel key: owner-drawn with its four pictures; each click of a double click is one press.
class CPanelButton : public CBitmapButton {
protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
};

// The printer choice list. The parent's command override sees CBN_CLOSEUP, CBN_KILLFOCUS and
// CBN_SELENDCANCEL first; when the routing hands them back here they stop, so no entry of the
// parent's message map receives them.
class CPanelComboBox : public CComboBox {
protected:
    DECLARE_MESSAGE_MAP()
    void OnCloseUp() {}
    void OnKillFocus() {}
    void OnSelEndCancel() {}
};

// A plain filled panel. Nothing in the program sets its colour; it paints its client area with
// the fill colour (black at first) and answers with its brush, none at first.
class CBackPanel : public CStatic {
public:
    CBackPanel() = default;
    ~CBackPanel() override;
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    COLORREF GetFillColor() const { return m_crFill; }

protected:
    DECLARE_MESSAGE_MAP()
    CBrush m_brush;
    COLORREF m_crFill = RGB(0, 0, 0);
};

// A static with its own text and background colours, once SetColors has given them; until then
// it looks like an ordinary static.
class CColorStatic : public CStatic {
public:
    CColorStatic();
    ~CColorStatic() override;
    void SetColors(COLORREF text, COLORREF background);
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetBkColor() const { return m_crBackground; }

protected:
    DECLARE_MESSAGE_MAP()
    CBrush m_brush;
    COLORREF m_crBackground;
    COLORREF m_crText;
};

// Typed characters other than the digits and backspace beep and are dropped; pasted text is not
// filtered (the page-range dialog checks the number on OK).
class CDigitEdit : public CEdit {
protected:
    DECLARE_MESSAGE_MAP()
    void OnChar(UINT ch, UINT repeat, UINT flags);
};
