#pragma once
// CBitmapButton: an owner-drawn button painted with up to four bitmaps, chosen by the state it
// is drawn in: pressed, else focused, else disabled, else normal. A missing bitmap falls back to
// the normal one.

#include "classlib/Controls.h"

class CBitmapButton : public CButton {
public:
    // The normal bitmap is required; the others may be 0. FALSE when any given one is missing.
    BOOL LoadBitmaps(UINT normal, UINT selected = 0, UINT focus = 0, UINT disabled = 0);
    BOOL LoadBitmaps(LPCSTR normal, LPCSTR selected = nullptr, LPCSTR focus = nullptr,
                     LPCSTR disabled = nullptr);
    // Resizes the button to its normal bitmap.
    void SizeToContent();
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    // The bitmap the state calls for (ODS_ bits), or NULL when none is loaded.
    CBitmap* BitmapForState(UINT itemState);

protected:
    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};
