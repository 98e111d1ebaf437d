/*
 * Holds one image list handle, fills it from bitmaps or icons and draws from it. Either Create
 * gives the object a list to own, which DeleteImageList or the destructor frees; FromHandle
 * instead gives a wrapper that lives until DeleteTempMap.
 */
#pragma once
// CImageList: an image list handle, destroyed with the object once created.

#include "classlib/Gdi.h"
#include "platform/ui/controls/CommonControls.h"

class CImageList : public CObject {
public:
    CImageList() = default;
    ~CImageList() override { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Images cut from bitmap resource id, each cx pixels wide; mask colour is transparent.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();
    HIMAGELIST Detach();
    // Returns the index of the first image added, or -1 on failure. One wide bitmap can add
    // several images, so later ones follow that index.
    int Add(CBitmap* bitmap, COLORREF mask) {
        return ImageList_AddMasked(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr,
                                   mask);
    }
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL Draw(CDC* dc, int image, POINT at, UINT style) {
        return ImageList_Draw(m_hImageList, image, dc ? dc->m_hDC : nullptr, at.x, at.y, style);
    }
    COLORREF SetBkColor(COLORREF colour) { return ImageList_SetBkColor(m_hImageList, colour); }

    static CImageList* FromHandle(HIMAGELIST list);
    static void DeleteTempMap();
    // Must come before the destruction of a wrapper that only borrows its list, because the
    // destructor destroys whatever handle is still held.
    void ReleaseBorrowedHandle() { m_hImageList = nullptr; }
};
