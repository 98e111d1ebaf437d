// What the bar's pictures show, read back from gantry's own resources as the bar draws them.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/gdi/Surface.h"
#include "toolbar/Gantry.h"

namespace gantry::testing {
namespace {

// Draws the tool bar's bitmaps and icons onto an off-screen surface, copies the pixels into a
// plain array and tests what they show. One test looks in each listed button picture for a black
// triangle on silver, which several-entry and settings buttons must carry and one-entry buttons
// must lack. The other measures how much of a 32 by 32 image the program icon covers. Both work on
// the copied pixels, so the device context is deleted before any pixel is judged.
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> at;
    COLORREF operator()(int x, int y) const {
        // Outside the picture everything reads as silver, so a scan may step one pixel past an
        // edge, a run of black ends at the border, and a mark touching the border still counts as
        // surrounded by background.
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return kSilver;
        }
        return at[static_cast<size_t>(y) * width + x];
    }
};

// Pixels are stored row by row from the top, the order in which the lookup computes y * width + x;
// changing one loop order means changing both.
Pixels Read(HDC dc, int width, int height) {
    Pixels p{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.at.push_back(GetPixel(dc, x, y));
        }
    }
    return p;
}

// A bitmap of the big or small form, or an icon of the form with captions, drawn on `ground`.
Pixels Draw(int id, bool icon, int size, COLORREF ground = kSilver) {
    HDC dc = quillon::gdi::CreateSurfaceDC(size, size);
    RECT all{0, 0, size, size};
    HBRUSH brush = CreateSolidBrush(ground);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    if (icon) {
        auto handle = static_cast<HICON>(LoadImageA(GantryModule(), MAKEINTRESOURCEA(id),
                                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        // A non-fatal check, because the ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_NE(handle, nullptr) << "icon " << id;
        DrawIconEx(dc, 0, 0, handle, size, size, 0, nullptr, DI_NORMAL);
        DestroyIcon(handle);
    } else {
        HBITMAP bitmap = LoadBitmapA(GantryModule(), MAKEINTRESOURCEA(id));
        EXPECT_NE(bitmap, nullptr) << "bitmap " << id;
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(dc, 0, 0, size, size, memory, 0, 0, SRCCOPY);
        // The bitmap has to leave the memory context before DeleteObject, which fails on a bitmap
        // still selected.
        SelectObject(memory, previous);
        DeleteDC(memory);
        DeleteObject(bitmap);
    }
    Pixels p = Read(dc, size, size);
    DeleteDC(dc);
    return p;
}

// The width of the widest solid black down-pointing triangle (rows narrowing by one pixel each
// side down to a point) in the lower-left quarter that has only background around it; 0 when
// there is none.
int PopupMarkWidth(const Pixels& p) {
    int best = 0;
    for (int top = p.height / 2; top < p.height; ++top) {
        for (int left = 0; left < p.width / 2; ++left) {
            // Starts only at the left end of a black run, so each run is measured once and at its
            // full width.
            if (p(left, top) != kBlack || p(left - 1, top) == kBlack) {
                continue;
            }
            int width = 0;
            while (p(left + width, top) == kBlack) {
                ++width;
            }
            // Losing one pixel on each side per row, only an odd width ends in a single pixel; a
            // width of 1 would match any lone dot.
            if (width < 3 || width % 2 == 0) {
                continue;
            }
            // A width of 9 gives 5 rows, of 9, 7, 5, 3 and 1 pixels.
            const int rows = (width + 1) / 2;
            bool triangle = true;
            for (int x = left - 1; x <= left + width && triangle; ++x) {
                for (int y = top - 1; y <= top + rows && triangle; ++y) {
                    const int row = y - top;
                    const bool inside =
                        row >= 0 && row < rows && x >= left + row && x < left + width - row;
                    // The border of the bounding box, one pixel outside the triangle on all four
                    // sides.
                    const bool ring =
                        x == left - 1 || x == left + width || y == top - 1 || y == top + rows;
                    if (inside) {
                        triangle = p(x, y) == kBlack;
                    } else if (ring) {
                        triangle = p(x, y) == kSilver;
                    }
                }
            }
            if (triangle) {
                best = std::max(best, width);
            }
        }
    }
    return best;
}

TEST(ButtonPictures, ThePopupButtonsCarryAMarkThatStandsApartFromTheDrawing) {
    struct Case {
        const char* what;
        int id;
        bool icon;
        int size;
        int minimumWidth; // 0: no mark at all
    };
    const Case cases[] = {
        {"big settings, normal", 184, false, 48, 9},
        {"big settings, pressed", 182, false, 48, 9},
        {"big settings, focus", 183, false, 48, 9},
        {"big status of several entries", 187, false, 48, 9},
        {"big status of several entries, pressed", 185, false, 48, 9},
        {"big status of one entry", 284, false, 48, 0},
        {"small settings", 220, false, 26, 7},
        {"small settings, focus", 201, false, 26, 7},
        {"small status of several entries", 222, false, 26, 7},
        {"small status of several entries, pressed", 223, false, 26, 7},
        {"small status of one entry", 288, false, 26, 0},
        {"captioned settings", 261, true, 48, 9},
        {"captioned settings, pressed", 133, true, 48, 9},
        {"captioned status of several entries", 140, true, 48, 9},
        {"captioned status of several entries, focus", 270, true, 48, 9},
        {"captioned status of one entry", 282, true, 48, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Relies on Draw's default silver ground, since the search accepts no other colour around
        // a mark.
        const int width = PopupMarkWidth(Draw(c.id, c.icon, c.size));
        if (c.minimumWidth == 0) {
            EXPECT_EQ(width, 0);
        } else {
            EXPECT_GE(width, c.minimumWidth);
        }
    }
}

TEST(ButtonPictures, TheProgramIconFillsItsFullSizeImage) {
    // Magenta rather than silver, so that silver parts of the icon count as picture.
    constexpr COLORREF kGround = RGB(255, 0, 255);
    // LoadIconA returns a shared icon, so it is not destroyed here, unlike the one Draw loads.
    HICON icon = LoadIconA(GantryModule(), MAKEINTRESOURCEA(IDI_GANTRY));
    ASSERT_NE(icon, nullptr);
    HDC dc = quillon::gdi::CreateSurfaceDC(32, 32);
    RECT all{0, 0, 32, 32};
    HBRUSH brush = CreateSolidBrush(kGround);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    const Pixels p = Read(dc, 32, 32);
    DeleteDC(dc);
    // Starts inverted so that the first drawn pixel sets all four bounds; an empty picture leaves
    // a width of -1 - 32 + 1 = -32 and fails.
    int left = 32, top = 32, right = -1, bottom = -1;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (p(x, y) != kGround) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The about box shows this image as it stands, so the picture must not be a small one
    // inside a large transparent frame.
    EXPECT_GE(right - left + 1, 26);
    EXPECT_GE(bottom - top + 1, 26);
}

} // namespace
} // namespace gantry::testing
