/*
 * Checks image lists from creation to destruction. The drawing tests build a strip of two
 * pictures, add it with a mask colour, draw one image into a memory bitmap and read single pixels
 * back; the two pictures have different greens, so a pixel tells which image was drawn and whether
 * the mask held. The other tests pin the return values for a destroyed handle, a zero width and a
 * bitmap too narrow to hold an image.
 */
#include "platform/ui/controls/tests/MessageLog.h"

#include <vector>

namespace quillon::controls::testing {
namespace {

class ImageListTest : public ControlTest {};

// Two 14 x 14 check-box pictures side by side, red where they are transparent.
HBITMAP CheckBoxStrip() {
    // Four bytes a pixel make rows of 28 * 4 = 112 bytes, which meets CreateBitmap's word
    // alignment without padding.
    std::vector<BYTE> bits(28 * 14 * 4, 0);
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 28; ++x) {
            BYTE* p = &bits[static_cast<size_t>((y * 28 + x) * 4)];
            // x % 14 is 0 at columns 0 and 14, so both pictures get a masked left column as well
            // as a masked top row.
            const bool edge = x % 14 == 0 || y == 0;
            const BYTE r = edge ? 255 : 10;
            const BYTE g = edge ? 0 : static_cast<BYTE>(x < 14 ? 20 : 200);
            const BYTE b = edge ? 0 : 30;
            // A 32-bit bitmap stores blue first, then green, then red.
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    return CreateBitmap(28, 14, 1, 32, bits.data());
}

TEST_F(ImageListTest, MaskColourPixelsAreLeftUntouchedWhenDrawn) {
    HIMAGELIST list = ImageList_Create(14, 14, ILC_COLOR | ILC_MASK, 2, 0);
    ASSERT_NE(list, nullptr);
    HBITMAP strip = CheckBoxStrip();
    // The result is the index of the first image added; 28 / 14 gives two images.
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 0)), 0);
    DeleteObject(strip); // the list keeps its own copy
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    int cx = 0;
    int cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 14);
    EXPECT_EQ(cy, 14);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(20, 20, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 20, 20};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);

    // Drawn at (2, 2), the image covers 2 to 15. Target pixel (2, 2) is its masked corner (0, 0),
    // and (5, 5) is its face at (3, 3).
    EXPECT_TRUE(ImageList_Draw(list, 1, dc, 2, 2, ILD_TRANSPARENT));

    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));   // mask colour: background shows
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(10, 200, 30));     // the second picture's face
    EXPECT_EQ(GetPixel(dc, 17, 17), RGB(255, 255, 255)); // outside the image
    // With two images the valid indexes are 0 and 1, so 2 is the first one refused.
    EXPECT_FALSE(ImageList_Draw(list, 2, dc, 0, 0, ILD_NORMAL));

    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteObject(white);
    DeleteDC(dc);
    EXPECT_TRUE(ImageList_Destroy(list));
}

TEST_F(ImageListTest, BackgroundColourFillsMaskedPixelsWhenNotDrawnTransparent) {
    HIMAGELIST list = ImageList_Create(14, 14, ILC_COLOR | ILC_MASK, 2, 0);
    HBITMAP strip = CheckBoxStrip();
    ImageList_AddMasked(list, strip, RGB(255, 0, 0));
    DeleteObject(strip);
    // The call returns the previous colour, and a new list has none.
    EXPECT_EQ(ImageList_SetBkColor(list, RGB(0, 0, 255)), CLR_NONE);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(14, 14, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(10, 20, 30));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, UnknownOrDestroyedListsAreRefused) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR, 0, 4);
    ASSERT_TRUE(ImageList_Destroy(list));
    int cx = 0;
    int cy = 0;
    // The handle is stale from here on, and the calls have to report failure through their return
    // values: FALSE, 0 or -1.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR, 0, 4), nullptr);
}

TEST_F(ImageListTest, BitmapNarrowerThanOneImageAddsNothing) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR | ILC_MASK, 0, 4);
    HBITMAP narrow = CreateBitmap(8, 16, 1, 32, nullptr);
    // 8 / 16 leaves no whole image, so the answer is -1 and the count stays 0.
    EXPECT_EQ(ImageList_AddMasked(list, narrow, RGB(255, 0, 0)), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    DeleteObject(narrow);
    ImageList_Destroy(list);
}

} // namespace
} // namespace quillon::controls::testing
