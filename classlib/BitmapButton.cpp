/*
 * Keeps a button's pictures, picks one by the state in the draw request and copies it to the
 * request's device context. LoadBitmaps fills the members that BitmapForState and SizeToContent
 * read, so it has to come first. Until then drawing paints nothing and sizing changes nothing.
 */
#include "classlib/BitmapButton.h"

BOOL CBitmapButton::LoadBitmaps(UINT normal, UINT selected, UINT focus, UINT disabled) {
    auto name = [](UINT id) { return id == 0 ? nullptr : MAKEINTRESOURCEA(id); };
    return LoadBitmaps(name(normal), name(selected), name(focus), name(disabled));
}

BOOL CBitmapButton::LoadBitmaps(LPCSTR normal, LPCSTR selected, LPCSTR focus, LPCSTR disabled) {
    // All four are dropped first, so a reload cannot leave an old picture for a state that is no
    // longer given.
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    if (normal == nullptr || !m_bitmap.LoadBitmap(normal))
        return FALSE;
    BOOL all = TRUE;
    if (selected != nullptr && !m_bitmapSel.LoadBitmap(selected))
        all = FALSE;
    if (focus != nullptr && !m_bitmapFocus.LoadBitmap(focus))
        all = FALSE;
    if (disabled != nullptr && !m_bitmapDisabled.LoadBitmap(disabled))
        all = FALSE;
    return all;
}

void CBitmapButton::SizeToContent() {
    BITMAP info{};
    if (m_bitmap.m_hObject == nullptr || !m_bitmap.GetBitmap(&info))
        return;
    ::SetWindowPos(m_hWnd, nullptr, -1, -1, info.bmWidth, info.bmHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

CBitmap* CBitmapButton::BitmapForState(UINT itemState) {
    // A missing picture passes on to the next test: pressed and focused without a pressed bitmap
    // gives the focus one.
    if ((itemState & ODS_SELECTED) && m_bitmapSel.m_hObject != nullptr)
        return &m_bitmapSel;
    if ((itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject != nullptr)
        return &m_bitmapFocus;
    if ((itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject != nullptr)
        return &m_bitmapDisabled;
    return m_bitmap.m_hObject != nullptr ? &m_bitmap : nullptr;
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CBitmap* bitmap = BitmapForState(dis->itemState);
    if (bitmap == nullptr)
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    CBitmap* previous = memory.SelectObject(bitmap);
    if (previous == nullptr)
        return;
    // Copied at its own size, so a larger bitmap is cut at the button's edge.
    const RECT& r = dis->rcItem;
    dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so it is released before
    // the next draw.
    memory.SelectObject(previous);
}
