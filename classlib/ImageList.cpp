/*
 * Creates and frees the image lists that CImageList owns, and keeps a per-thread map of temporary
 * wrappers for lists owned elsewhere.
 */
#include "classlib/ImageList.h"

#include "classlib/HandleMap.h"

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    CBitmap bitmap;
    // Failing here leaves an earlier image list in place, since it is the other Create that
    // deletes it.
    if (!bitmap.LoadBitmap(bitmapId))
        return FALSE;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    if (!Create(cx, info.bmHeight, ILC_COLOR32 | ILC_MASK, 0, grow))
        return FALSE;
    // A failed Add would leave an empty list behind, so it is destroyed again. With cx 16, a
    // bitmap 64 pixels wide adds four images.
    if (Add(&bitmap, mask) < 0) {
        DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    if (m_hImageList == nullptr)
        return FALSE;
    // Detach clears the member first, so a later call, such as the destructor's, finds nothing to
    // destroy.
    return ImageList_Destroy(Detach());
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

namespace {
quillon::classlib::HandleMap<HIMAGELIST, CImageList>& ImageLists() {
    thread_local quillon::classlib::HandleMap<HIMAGELIST, CImageList> map;
    return map;
}
} // namespace

CImageList* CImageList::FromHandle(HIMAGELIST list) {
    return ImageLists().Temporary(list, &CImageList::m_hImageList);
}

void CImageList::DeleteTempMap() {
    ImageLists().DeleteTemporaries();
}
