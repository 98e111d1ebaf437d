// The panel's pictures as the program loads them: every bitmap and icon present at the size the
// layout depends on, and the list's two state images.

#include <gtest/gtest.h>

#include "classlib/ImageList.h"
#include "classlib/WinApp.h"
#include "reprint/DocListCtrl.h"
#include "reprint/tests/PartsFixture.h"

namespace vellum::testing {
namespace {

class ArtworkTest : public PartsTest {};

// Loads one bitmap by its resource number and returns its size in pixels. A picture that cannot be
// loaded or measured comes back as 0 by 0, so it fails both size checks under its own number and
// the loop goes on to the rest.
SIZE BitmapSize(UINT id) {
    HBITMAP bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    BITMAP info{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0)
        return SIZE{0, 0};
    DeleteObject(bitmap);
    return SIZE{info.bmWidth, info.bmHeight};
}

TEST_F(ArtworkTest, EveryBitmapHasItsSize) {
    struct Group {
        std::vector<UINT> ids;
        int width, height;
    };
    std::vector<Group> groups = {
        {{136}, 560, 184},
        {{139}, 248, 163},
        {{299}, 137, 75},
        {{323}, 9, 88},
        {{322, 325}, 552, 6},
        {{324}, 106, 88},
        {{142}, 28, 14},
        {{161, 162, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 182, 183, 184, 185, 186, 187,
          188, 189, 250, 251, 252, 253, 289, 290, 291, 292, 301, 302, 303, 304, 305, 306, 307, 308},
         84,
         18},
        {{174, 175, 176, 177, 178, 179, 180, 181}, 42, 18},
        {{190, 191, 192, 193, 271, 272, 273, 274}, 84, 24},
        {{263, 286, 287, 288}, 50, 50},
        {{246, 247, 248, 249, 278, 279, 280, 281}, 30, 30},
        {{295, 296, 297, 298}, 34, 18},
    };
    // Numbers 206 to 245 are forty pictures, four for each of the ten keys that the picture
    // comparison below builds from the same numbers.
    Group keypad{{}, 84, 24};
    for (UINT id = 206; id <= 245; ++id)
        keypad.ids.push_back(id);
    groups.push_back(keypad);
    // Two runs of eight, 339 to 346 and 350 to 357. The numbers 347 to 349 between them are not
    // checked here, so the runs cannot be joined into one loop.
    Group toggles{{}, 96, 48};
    for (UINT id = 339; id <= 346; ++id)
        toggles.ids.push_back(id);
    for (UINT id = 350; id <= 357; ++id)
        toggles.ids.push_back(id);
    groups.push_back(toggles);
    for (const Group& g : groups)
        for (UINT id : g.ids) {
            SIZE size = BitmapSize(id);
            EXPECT_EQ(size.cx, g.width) << "bitmap " << id;
            EXPECT_EQ(size.cy, g.height) << "bitmap " << id;
        }
}

TEST_F(ArtworkTest, EveryIconHasItsSizes) {
    struct Case {
        UINT id;
        int width, height;
    };
    std::vector<Case> cases = {{360, 12, 16}, {361, 12, 16}, {362, 12, 16}, {151, 34, 11},
                               {152, 29, 11}, {258, 28, 11}, {150, 28, 23}};
    for (int size : {16, 18, 24, 25, 30, 32, 36, 48})
        cases.push_back({128, size, size});
    for (const Case& c : cases) {
        // Icon 128 appears eight times, so a failure has to name the width as well as the number.
        SCOPED_TRACE("icon " + std::to_string(c.id) + " at " + std::to_string(c.width));
        HICON icon = static_cast<HICON>(LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(c.id),
                                                   IMAGE_ICON, c.width, c.height, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        // The colour bitmap is measured, not the mask, because the mask of a purely monochrome
        // icon is twice as tall as the icon.
        ASSERT_NE(GetObjectA(info.hbmColor, sizeof colour, &colour), 0);
        EXPECT_EQ(colour.bmWidth, c.width);
        EXPECT_EQ(colour.bmHeight, c.height);
        // GetIconInfo hands out new copies of both bitmaps. Destroying the icon does not free
        // them, so each is deleted here.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    EXPECT_NE(LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128)), nullptr);
}

// Reads a bitmap line by line from its top left corner, so pixel (x, y) stands at index y * width
// + x. Two pictures of the same size can then be compared index by index. The result is empty if
// the bitmap cannot be loaded.
std::vector<COLORREF> Pixels(UINT id) {
    std::vector<COLORREF> pixels;
    HBITMAP bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    BITMAP info{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0)
        return pixels;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    // A bitmap cannot be deleted while a device context holds it, so the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return pixels;
}

TEST_F(ArtworkTest, EachKeysFourPicturesAreToldApart) {
    // Normal, pressed, focused, disabled; keys pressed by the focus share one picture for both.
    struct Key {
        UINT normal, pressed, focused, disabled;
    };
    std::vector<Key> keys = {{162, 161, 164, 165}, {168, 169, 167, 166}, {252, 251, 251, 250},
                             {292, 290, 290, 289}, {172, 173, 171, 170}, {176, 177, 175, 174},
                             {180, 181, 179, 178}, {184, 185, 183, 182}, {188, 189, 187, 186},
                             {192, 193, 191, 190}, {273, 274, 272, 271}, {286, 288, 287, 263},
                             {278, 281, 280, 279}, {248, 249, 247, 246}, {297, 298, 296, 295},
                             {302, 303, 303, 304}, {305, 306, 306, 308}, {253, 251, 251, 250},
                             {291, 290, 290, 289}, {301, 303, 303, 304}, {307, 306, 306, 308}};
    // For k = 0 this gives normal 208, pressed 209, focused 207 and disabled 206; for k = 9 it
    // gives 244, 245, 243 and 242.
    for (UINT k = 0; k < 10; ++k)
        keys.push_back({208 + 4 * k, 209 + 4 * k, 207 + 4 * k, 206 + 4 * k});
    for (const Key& key : keys) {
        const UINT ids[] = {key.normal, key.pressed, key.focused, key.disabled};
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) {
                // A shared picture would differ from itself nowhere and fail. The key 252, 251,
                // 251, 250 is therefore compared in five pairs instead of six.
                if (ids[a] == ids[b])
                    continue;
                const auto first = Pixels(ids[a]);
                const auto second = Pixels(ids[b]);
                // Equal sizes keep the index below within the second picture.
                ASSERT_EQ(first.size(), second.size()) << ids[a] << " " << ids[b];
                size_t differing = 0;
                for (size_t i = 0; i < first.size(); ++i)
                    differing += first[i] != second[i];
                // At a glance: a tenth of the key at least looks different.
                EXPECT_GE(differing * 10, first.size()) << ids[a] << " against " << ids[b];
            }
    }
}

TEST_F(ArtworkTest, StateImagesAreTwoBoxesOfFourteenPixels) {
    CImageList states;
    // The strip is cut into images 14 pixels wide, so a strip of 28 pixels gives two. Red is the
    // mask colour, and the height comes from the bitmap.
    ASSERT_TRUE(states.Create(IDB_CHECK_STATES, 14, 0, RGB(255, 0, 0)));
    EXPECT_EQ(states.GetImageCount(), 2);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(states, &cx, &cy));
    EXPECT_EQ(cx, 14);
    EXPECT_EQ(cy, 14);
}

} // namespace
} // namespace vellum::testing
