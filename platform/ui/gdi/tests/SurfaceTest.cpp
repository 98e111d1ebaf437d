/*
 * Checks drawing on in-memory surfaces, through their own contexts and through views that shift
 * the origin and limit the clip. A view shares the pixels of its surface, so tests draw through
 * one context and read through the other. The pixels last as long as some context still uses them,
 * whichever is deleted first. One test also writes a surface to a PNG and reads it back with cairo
 * to check size, position and channel order.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TempRoot.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gdi/Surface.h"

namespace {

using quillon::gdi::CreateSurfaceDC;
using quillon::gdi::CreateViewDC;
using quillon::gdi::SurfaceSize;
using quillon::gdi::WriteSurfacePng;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Coordinates are those of dc, so for a view they count from its origin. FillRect takes the brush
// as an argument and leaves nothing selected, so the brush can be deleted at once.
void Fill(HDC dc, RECT r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

TEST(Surface, StartsWhiteAtItsSize) {
    HDC dc = CreateSurfaceDC(30, 20);
    ASSERT_NE(nullptr, dc);
    SIZE size = SurfaceSize(dc);
    EXPECT_EQ(30, size.cx);
    EXPECT_EQ(20, size.cy);
    EXPECT_EQ(kWhite, GetPixel(dc, 0, 0));
    EXPECT_EQ(kWhite, GetPixel(dc, 29, 19));
    // Columns run from 0 to 29, so 30 is the first one outside.
    EXPECT_EQ(CLR_INVALID, GetPixel(dc, 30, 0));
    DeleteDC(dc);
    EXPECT_EQ(nullptr, CreateSurfaceDC(0, 10));
    // The handle was deleted above, and a dead context reports a size of zero.
    EXPECT_EQ(0, SurfaceSize(dc).cx);
}

TEST(Surface, AViewDrawsAtItsOriginWithinItsClip) {
    HDC surface = CreateSurfaceDC(40, 40);
    // The origin and the clip are both given in surface coordinates.
    HDC view = CreateViewDC(surface, POINT{10, 10}, RECT{10, 10, 20, 20});
    ASSERT_NE(nullptr, view);
    // In surface terms this asks for 10 to 110, far beyond the clip. Only 10 to 19 may turn red in
    // each direction.
    Fill(view, RECT{0, 0, 100, 100}, kRed);
    struct Case {
        int x, y;
        COLORREF colour;
    } cases[] = {{10, 10, kRed}, {19, 19, kRed}, {9, 10, kWhite}, {20, 15, kWhite}, {0, 0, kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.colour, GetPixel(surface, c.x, c.y));
    }
    EXPECT_EQ(kRed, GetPixel(view, 0, 0)); // view coordinates
    RECT box{};
    EXPECT_EQ(SIMPLEREGION, GetClipBox(view, &box));
    // The clip box is reported in view coordinates: 10 - 10 = 0 and 20 - 10 = 10.
    const RECT expected{0, 0, 10, 10};
    EXPECT_TRUE(EqualRect(&expected, &box));
    DeleteDC(view);
    DeleteDC(surface);
}

TEST(Surface, AViewOutlivesItsSurfaceContext) {
    HDC surface = CreateSurfaceDC(8, 8);
    HDC view = CreateViewDC(surface, POINT{0, 0}, RECT{0, 0, 8, 8});
    // The view keeps the pixels alive, so drawing, reading and asking for the size go on working
    // after this.
    EXPECT_TRUE(DeleteDC(surface));
    Fill(view, RECT{0, 0, 4, 4}, kRed);
    EXPECT_EQ(kRed, GetPixel(view, 3, 3));
    EXPECT_EQ(8, SurfaceSize(view).cx);
    EXPECT_TRUE(DeleteDC(view));
    // The deleted handle cannot serve as the base of a new view, even though its pixels outlived
    // it for a while.
    EXPECT_EQ(nullptr, CreateViewDC(surface, POINT{0, 0}, RECT{0, 0, 1, 1}));
}

TEST(Surface, WrittenAsPngAndReadBack) {
    quillon::testing::TempRoot root;
    HDC dc = CreateSurfaceDC(50, 30);
    Fill(dc, RECT{5, 5, 15, 10}, kRed);
    Fill(dc, RECT{40, 20, 50, 30}, RGB(0, 0, 128));
    const std::string path = root.Path() + "/surface.png";
    ASSERT_TRUE(WriteSurfacePng(dc, path.c_str()));
    DeleteDC(dc);

    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(png));
    EXPECT_EQ(50, cairo_image_surface_get_width(png));
    EXPECT_EQ(30, cairo_image_surface_get_height(png));
    auto pixel = [&](int x, int y) {
        const unsigned char* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels. The
        // mask drops the top byte, which holds no colour.
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
    };
    EXPECT_EQ(0xFF0000u, pixel(5, 5));
    EXPECT_EQ(0xFF0000u, pixel(14, 9));
    EXPECT_EQ(0xFFFFFFu, pixel(15, 9));
    // Cairo keeps blue in the low byte while a COLORREF keeps red there, so RGB(0, 0, 128) reads
    // as 0x000080.
    EXPECT_EQ(0x000080u, pixel(49, 29));
    cairo_surface_destroy(png);

    EXPECT_FALSE(WriteSurfacePng(nullptr, path.c_str()));
    EXPECT_FALSE(WriteSurfacePng(dc, path.c_str())); // deleted
}

TEST(Surface, ClippingNarrowsButNeverWidens) {
    HDC surface = CreateSurfaceDC(20, 20);
    HDC view = CreateViewDC(surface, POINT{0, 0}, RECT{0, 0, 10, 10});
    // The new clip is the overlap of 0 to 10 with 5 to 30, that is 5 to 10. The pixel at (10, 10)
    // therefore stays white.
    EXPECT_EQ(SIMPLEREGION, IntersectClipRect(view, 5, 5, 30, 30));
    Fill(view, RECT{0, 0, 20, 20}, kRed);
    EXPECT_EQ(kWhite, GetPixel(surface, 4, 4));
    EXPECT_EQ(kRed, GetPixel(surface, 5, 5));
    EXPECT_EQ(kWhite, GetPixel(surface, 10, 10));
    // The area 0 to 2 does not meet the remaining 5 to 10, so nothing is left to draw on.
    EXPECT_EQ(NULLREGION, IntersectClipRect(view, 0, 0, 2, 2));
    DeleteDC(view);
    DeleteDC(surface);
}

} // namespace
