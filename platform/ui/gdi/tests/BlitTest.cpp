/*
 * Draws into small off-screen bitmaps and reads single pixels back to check block transfers,
 * raster operations and basic shapes. Each test builds its own contexts through MemoryDc, so tests
 * share no drawing state and can run in any order. The usual path is to fill or set pixels, run
 * one drawing call, then compare pixels inside the affected area and just outside it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/ui/gdi/Gdi.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A memory context holding a fresh bitmap of its own.
struct MemoryDc {
    // One plane of 32 bits by default; passing 1 for bits gives a monochrome bitmap. The contents
    // are not set here, so a test fills or sets the pixels it depends on.
    MemoryDc(int width, int height, UINT bits = 32) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, bits, nullptr);
        previous = SelectObject(dc, bitmap);
    }
    // The order matters: a bitmap cannot be deleted while it is selected, so the context's first
    // bitmap goes back in before this one is deleted. Any other object a test selects must be
    // taken out by the test itself.
    ~MemoryDc() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The rectangle is larger than any bitmap used here and is clipped to it, so no size has to be
    // passed. FillRect takes the brush directly without selecting it, which is why it can be
    // deleted straight away.
    void Fill(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, 1000, 1000};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

TEST(Blit, CopiesPixelsBetweenMemoryContexts) {
    MemoryDc source(4, 4);
    MemoryDc dest(8, 8);
    source.Fill(RGB(10, 20, 30));
    SetPixel(source.dc, 1, 2, RGB(200, 100, 50));
    dest.Fill(kWhite);
    // The block covers x 2 to 5 and y 3 to 6 of the destination, so source pixel (1, 2) lands on
    // (3, 5). The white probes at (1, 3) and (6, 7) lie just outside it.
    ASSERT_TRUE(BitBlt(dest.dc, 2, 3, 4, 4, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(RGB(10, 20, 30), GetPixel(dest.dc, 2, 3));
    EXPECT_EQ(RGB(200, 100, 50), GetPixel(dest.dc, 3, 5));
    EXPECT_EQ(kWhite, GetPixel(dest.dc, 1, 3));
    EXPECT_EQ(kWhite, GetPixel(dest.dc, 6, 7));
}

// The expected colours are worked out bit by bit in each channel. SRCERASE is source AND NOT
// destination: in red, 0xF0 & ~0xCC = 0xF0 & 0x33 = 0x30. MERGEPAINT is NOT source OR destination:
// 0x0F | 0xCC = 0xCF. PATINVERT is pattern XOR destination: 0x81 ^ 0xCC = 0x4D.
TEST(Blit, RasterOperationsCombinePatternSourceAndDestination) {
    const COLORREF s = RGB(0xF0, 0x0F, 0x55);
    const COLORREF d = RGB(0xCC, 0x33, 0xFF);
    const COLORREF p = RGB(0x81, 0x42, 0x24);
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, s},
        {"SRCAND", SRCAND, RGB(0xC0, 0x03, 0x55)},
        {"SRCPAINT", SRCPAINT, RGB(0xFC, 0x3F, 0xFF)},
        {"SRCINVERT", SRCINVERT, RGB(0x3C, 0x3C, 0xAA)},
        {"SRCERASE", SRCERASE, RGB(0x30, 0x0C, 0x00)},
        {"NOTSRCCOPY", NOTSRCCOPY, RGB(0x0F, 0xF0, 0xAA)},
        {"MERGEPAINT", MERGEPAINT, RGB(0xCF, 0xF3, 0xFF)},
        {"DSTINVERT", DSTINVERT, RGB(0x33, 0xCC, 0x00)},
        {"PATCOPY", PATCOPY, p},
        {"PATINVERT", PATINVERT, RGB(0x4D, 0x71, 0xDB)},
        {"BLACKNESS", BLACKNESS, kBlack},
        {"WHITENESS", WHITENESS, kWhite},
    };
    MemoryDc source(1, 1);
    MemoryDc dest(1, 1);
    SetPixel(source.dc, 0, 0, s);
    HBRUSH pattern = CreateSolidBrush(p);
    // The pattern operations take their colour from the brush selected into the destination
    // context, not the source.
    HGDIOBJ old = SelectObject(dest.dc, pattern);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because the previous blit overwrote the destination that the
        // next one combines with.
        SetPixel(dest.dc, 0, 0, d);
        ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, c.rop));
        EXPECT_EQ(c.expected, GetPixel(dest.dc, 0, 0));
    }
    SelectObject(dest.dc, old);
    DeleteObject(pattern);
}

TEST(Blit, MonochromeMeetsColourThroughTheContextColours) {
    MemoryDc mono(2, 1, 1);
    SetPixel(mono.dc, 0, 0, kWhite);
    SetPixel(mono.dc, 1, 0, kBlack);
    MemoryDc colour(2, 1);
    // Going from monochrome to colour, the destination context's colours are the ones used, so
    // they are set here and not on the mono context.
    SetTextColor(colour.dc, RGB(0, 0, 255));
    SetBkColor(colour.dc, RGB(0, 255, 0));
    BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(colour.dc, 0, 0)); // white bits: background colour
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(colour.dc, 1, 0)); // black bits: text colour

    // The other way, the source's background colour becomes white: how masks are made.
    MemoryDc picture(2, 1);
    SetPixel(picture.dc, 0, 0, RGB(255, 0, 255));
    SetPixel(picture.dc, 1, 0, RGB(1, 2, 3));
    // Going to monochrome, the source context's background colour decides. Pixels equal to it
    // become white and others become black, as (1, 2, 3) does here.
    SetBkColor(picture.dc, RGB(255, 0, 255));
    BitBlt(mono.dc, 0, 0, 2, 1, picture.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(kWhite, GetPixel(mono.dc, 0, 0));
    EXPECT_EQ(kBlack, GetPixel(mono.dc, 1, 0));
}

TEST(Blit, StretchingRepeatsAndMirrors) {
    MemoryDc source(2, 1);
    SetPixel(source.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(source.dc, 1, 0, RGB(0, 0, 255));
    MemoryDc dest(4, 2);
    // Doubling the width makes each source pixel cover two columns, and the single source row
    // fills both destination rows.
    ASSERT_TRUE(StretchBlt(dest.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, SRCCOPY));
    const COLORREF row[] = {RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255)};
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(row[x], GetPixel(dest.dc, x, 0));
        EXPECT_EQ(row[x], GetPixel(dest.dc, x, 1));
    }
    // A negative width runs leftwards from x = 3 to x = 0, so the source's left pixel ends up on
    // the right.
    ASSERT_TRUE(StretchBlt(dest.dc, 3, 0, -4, 1, source.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(dest.dc, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dest.dc, 3, 0));
}

TEST(Blit, NothingIsWrittenOutsideTheImage) {
    MemoryDc source(4, 4);
    source.Fill(RGB(1, 1, 1));
    MemoryDc dest(4, 4);
    dest.Fill(kWhite);
    // Both rectangles start at -2, so destination (0, 0) still pairs with source (0, 0). The parts
    // outside either image are dropped and the call succeeds.
    EXPECT_TRUE(BitBlt(dest.dc, -2, -2, 8, 8, source.dc, -2, -2, SRCCOPY));
    EXPECT_EQ(RGB(1, 1, 1), GetPixel(dest.dc, 0, 0));
    EXPECT_EQ(RGB(1, 1, 1), GetPixel(dest.dc, 3, 3));
    EXPECT_EQ(CLR_INVALID, GetPixel(dest.dc, 4, 0));
}

// Extents must be cut to the image before pixels are visited: 2000000000 squared is 4 * 10^18
// steps, which would not finish. INT_MIN is included because its negation does not fit in an int,
// so mirroring needs wider arithmetic.
TEST(Blit, HugeExtentsTouchOnlyTheImageAndEndAtOnce) {
    MemoryDc source(4, 4);
    source.Fill(RGB(1, 1, 1));
    struct Case {
        const char* what;
        int x, y, width, height;
    };
    const Case cases[] = {
        {"far larger than the image", -1000000000, -1000000000, 2000000000, 2000000000},
        {"mirrored from the far end", 1000000000, 1000000000, -2000000000, -2000000000},
        {"the widest a size can be", 0, 0, INT_MAX, INT_MAX},
        {"the narrowest a size can be", 3, 3, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDc dest(4, 4);
        dest.Fill(kWhite);
        EXPECT_TRUE(PatBlt(dest.dc, c.x, c.y, c.width, c.height, BLACKNESS));
        EXPECT_EQ(kBlack, GetPixel(dest.dc, 0, 0));
        EXPECT_EQ(kBlack, GetPixel(dest.dc, 3, 3));
        // White again, so the copy is not judged on pixels left by PatBlt. The source is one flat
        // colour, so the result is the same whichever source pixel the scaling picks.
        dest.Fill(kWhite);
        EXPECT_TRUE(
            StretchBlt(dest.dc, c.x, c.y, c.width, c.height, source.dc, 0, 0, 4, 4, SRCCOPY));
        EXPECT_EQ(RGB(1, 1, 1), GetPixel(dest.dc, 0, 0));
        EXPECT_EQ(RGB(1, 1, 1), GetPixel(dest.dc, 3, 3));
    }
}

// A new memory context starts with a 1 x 1 monochrome bitmap, and a bitmap made compatible with it
// is monochrome as well. For a colour bitmap, use a context that already holds one.
TEST(Blit, AFreshMemoryContextHoldsOneMonochromePixel) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAP bm{};
    GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm);
    EXPECT_EQ(1, bm.bmWidth);
    EXPECT_EQ(1, bm.bmBitsPixel);
    HBITMAP compatible = CreateCompatibleBitmap(dc, 3, 3);
    GetObjectA(compatible, sizeof bm, &bm);
    EXPECT_EQ(1, bm.bmBitsPixel);
    DeleteObject(compatible);
    DeleteDC(dc);
}

TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    MemoryDc m(6, 6);
    m.Fill(kWhite);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(m.dc, red);
    // The right and bottom edges are excluded: the outline runs from 1 to 4 and (5, 5) stays
    // white. No pen is selected, so the outline uses the default black one.
    ASSERT_TRUE(Rectangle(m.dc, 1, 1, 5, 5));
    EXPECT_EQ(kBlack, GetPixel(m.dc, 1, 1));
    EXPECT_EQ(kBlack, GetPixel(m.dc, 4, 4));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(m.dc, 2, 2));
    EXPECT_EQ(kWhite, GetPixel(m.dc, 5, 5));
    SelectObject(m.dc, oldBrush);
    DeleteObject(red);
}

TEST(Shapes, LinesLeaveOutTheirLastPoint) {
    MemoryDc m(6, 3);
    m.Fill(kWhite);
    MoveToEx(m.dc, 0, 1, nullptr);
    ASSERT_TRUE(LineTo(m.dc, 4, 1));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(kBlack, GetPixel(m.dc, x, 1));
    }
    EXPECT_EQ(kWhite, GetPixel(m.dc, 4, 1));
    // The end point is not drawn but still becomes the current position, which MoveToEx hands back
    // here. A following LineTo would therefore start at x = 4.
    POINT at{};
    MoveToEx(m.dc, 0, 0, &at);
    EXPECT_EQ(4, at.x);
}

TEST(Shapes, DrawingTheFocusRectangleTwiceRestoresThePixels) {
    MemoryDc m(8, 8);
    m.Fill(RGB(192, 192, 192));
    RECT r{1, 1, 7, 7};
    // The dots are drawn by inverting, so 192 becomes 255 - 192 = 63 and a second call brings back
    // 192. Erasing needs the same rectangle, so that the same pixels are inverted.
    DrawFocusRect(m.dc, &r);
    EXPECT_EQ(RGB(63, 63, 63), GetPixel(m.dc, 1, 1));
    EXPECT_EQ(RGB(192, 192, 192), GetPixel(m.dc, 2, 1)); // dotted
    EXPECT_EQ(RGB(192, 192, 192), GetPixel(m.dc, 3, 3)); // inside untouched
    DrawFocusRect(m.dc, &r);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(RGB(192, 192, 192), GetPixel(m.dc, x, 1));
    }
}

TEST(Shapes, SunkenEdgeInClassicColours) {
    MemoryDc m(6, 6);
    m.Fill(kWhite);
    RECT r{0, 0, 6, 6};
    // The edge is two pixels thick, and each ring has one colour for top and left and another for
    // bottom and right. BF_ADJUST shrinks the rectangle by both rings, from {0, 0, 6, 6} to {2, 2,
    // 4, 4}.
    ASSERT_TRUE(DrawEdge(m.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), GetPixel(m.dc, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), GetPixel(m.dc, 1, 1));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), GetPixel(m.dc, 5, 5));
    EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), GetPixel(m.dc, 4, 4));
    const RECT inside{2, 2, 4, 4};
    EXPECT_TRUE(EqualRect(&r, &inside));
}

} // namespace
