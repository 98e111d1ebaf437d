/*
 * Checks the handle rules of GDI objects: what selecting, deleting, saving and querying do to
 * pens, brushes, fonts, bitmaps and device contexts. The fixture gives each test a fresh memory
 * context and deletes it afterwards, so no selection carries over to the next test. Order matters
 * throughout: an object in use refuses deletion, and it can go only once it has been selected out,
 * restored away or released with its context. Other tests pin down the descriptions returned for
 * objects and the fixed colours and device facts.
 */
#include <gtest/gtest.h>

#include "platform/ui/gdi/Gdi.h"

namespace {

// The fixture frees only the context. Objects created by a test belong to that test, which has to
// get them out of m_dc before deleting them, because TearDown runs too late to help.
class Objects : public testing::Test {
protected:
    void SetUp() override { m_dc = CreateCompatibleDC(nullptr); }
    void TearDown() override { DeleteDC(m_dc); }
    HDC m_dc = nullptr;
};

TEST_F(Objects, SelectingAnswersTheObjectReplaced) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ original = SelectObject(m_dc, red);
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), original);
    EXPECT_EQ(static_cast<HGDIOBJ>(red), SelectObject(m_dc, blue));
    // Putting the original brush back takes blue out of the context. Red left it one step earlier,
    // so both can now be deleted.
    EXPECT_EQ(static_cast<HGDIOBJ>(blue), SelectObject(m_dc, original));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
}

TEST_F(Objects, ASelectedObjectCannotBeDeleted) {
    struct Case {
        const char* name;
        HGDIOBJ object;
    } cases[] = {
        {"brush", CreateSolidBrush(RGB(1, 2, 3))},
        {"pen", CreatePen(PS_SOLID, 1, RGB(1, 2, 3))},
        {"font", CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                             "MS UI Gothic")},
        {"bitmap", CreateCompatibleBitmap(m_dc, 4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, c.object);
        // The replaced object is kept because selecting it again is what frees the tested one for
        // deletion.
        HGDIOBJ previous = SelectObject(m_dc, c.object);
        ASSERT_NE(nullptr, previous);
        EXPECT_FALSE(DeleteObject(c.object));
        EXPECT_NE(0u, GetObjectType(c.object)); // still alive
        SelectObject(m_dc, previous);
        EXPECT_TRUE(DeleteObject(c.object));
        EXPECT_EQ(0u, GetObjectType(c.object));
        // The handle is dead by now, so a second deletion reports failure instead of success.
        EXPECT_FALSE(DeleteObject(c.object));
    }
}

TEST_F(Objects, DeletingTheContextReleasesItsObjects) {
    HDC other = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    SelectObject(other, bitmap);
    SelectObject(other, brush);
    // Still selected into the other context, so the deletion is refused and the bitmap survives
    // for the successful one below.
    EXPECT_FALSE(DeleteObject(bitmap));
    // Deleting the context ends its selections without destroying the selected objects. The test
    // still has to delete both of them itself.
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_FALSE(DeleteDC(other));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(Objects, ABitmapGoesIntoOneMemoryContextAtATime) {
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(m_dc, bitmap);
    ASSERT_NE(nullptr, previous);
    // The bitmap is held by m_dc, so a second context gets null and its own selection stays out of
    // the way of the first.
    EXPECT_EQ(nullptr, SelectObject(other, bitmap));
    EXPECT_EQ(static_cast<HGDIOBJ>(bitmap), SelectObject(m_dc, bitmap)); // again: fine
    SelectObject(m_dc, previous);
    EXPECT_NE(nullptr, SelectObject(other, bitmap));
    // The bitmap is still selected here; the context has to go first or the deletion below would
    // be refused.
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(Objects, StockObjectsSurviveDeletion) {
    for (int index : {WHITE_BRUSH, BLACK_PEN, NULL_BRUSH, DEFAULT_GUI_FONT, SYSTEM_FONT}) {
        SCOPED_TRACE(index);
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(nullptr, stock);
        // Deleting a stock object reports success but does nothing, so the same handle has to keep
        // its type.
        EXPECT_TRUE(DeleteObject(stock));
        EXPECT_NE(0u, GetObjectType(stock));
    }
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_TRUE(DeleteObject(face));
    LOGBRUSH lb{};
    // The system colour brush follows the same rule: it can still be described, with its colour
    // intact, after the deletion.
    ASSERT_EQ(static_cast<int>(sizeof lb), GetObjectA(face, sizeof lb, &lb));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), lb.lbColor);
}

TEST_F(Objects, DescriptionsOfObjects) {
    HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
    LOGPEN lp{};
    EXPECT_EQ(static_cast<int>(sizeof lp), GetObjectA(pen, sizeof lp, &lp));
    EXPECT_EQ(static_cast<UINT>(PS_DASH), lp.lopnStyle);
    EXPECT_EQ(3, lp.lopnWidth.x);
    EXPECT_EQ(RGB(1, 2, 3), lp.lopnColor);
    // A null buffer asks only for the size that a full description needs.
    EXPECT_EQ(static_cast<int>(sizeof lp), GetObjectA(pen, 0, nullptr));

    HBITMAP bitmap = CreateBitmap(5, 3, 1, 1, nullptr);
    BITMAP bm{};
    EXPECT_EQ(static_cast<int>(sizeof bm), GetObjectA(bitmap, sizeof bm, &bm));
    EXPECT_EQ(5, bm.bmWidth);
    EXPECT_EQ(3, bm.bmHeight);
    EXPECT_EQ(1, bm.bmBitsPixel);
    // Rows are padded to whole 16-bit words: 5 pixels at 1 bit each need 5 bits, which become 2
    // bytes.
    EXPECT_EQ(2, bm.bmWidthBytes);

    // A short buffer gets only what fits.
    BYTE small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(2, GetObjectA(bitmap, 2, small));
    // The third byte keeps its filler, which shows that nothing was written past the 2 bytes asked
    // for.
    EXPECT_EQ(0xEE, small[2]);
    EXPECT_EQ(0, GetObjectA(reinterpret_cast<HANDLE>(0x1234), sizeof bm, &bm));
    DeleteObject(pen);
    DeleteObject(bitmap);
}

TEST_F(Objects, SavedStatesComeBack) {
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    SetTextColor(m_dc, RGB(1, 1, 1));
    const int level = SaveDC(m_dc);
    // The answer is the depth of the save stack, so the first save gives 1.
    EXPECT_EQ(1, level);
    SelectObject(m_dc, brush);
    SetTextColor(m_dc, RGB(2, 2, 2));
    SetBkMode(m_dc, TRANSPARENT);
    // Minus one means the most recent save. Restoring also removes it from the stack, which is why
    // the same call fails at the end of the test.
    EXPECT_TRUE(RestoreDC(m_dc, -1));
    EXPECT_EQ(RGB(1, 1, 1), GetTextColor(m_dc));
    EXPECT_EQ(OPAQUE, GetBkMode(m_dc));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetCurrentObject(m_dc, OBJ_BRUSH));
    // The restore brought the white brush back, so this one is no longer selected and can be
    // deleted.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(RestoreDC(m_dc, -1));
}

TEST_F(Objects, ClassicColoursAndDeviceFacts) {
    struct Case {
        int index;
        COLORREF colour;
    } cases[] = {{COLOR_BTNFACE, RGB(192, 192, 192)},  {COLOR_BTNSHADOW, RGB(128, 128, 128)},
                 {COLOR_WINDOW, RGB(255, 255, 255)},   {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                 {COLOR_HIGHLIGHT, RGB(0, 0, 128)},    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
                 {COLOR_ACTIVECAPTION, RGB(0, 0, 128)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.colour, GetSysColor(c.index));
    }
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(96, GetDeviceCaps(screen, LOGPIXELSY));
    EXPECT_EQ(96, GetDeviceCaps(screen, LOGPIXELSX));
    EXPECT_EQ(32, GetDeviceCaps(screen, BITSPIXEL));
    EXPECT_EQ(OBJ_DC, GetObjectType(screen));
    EXPECT_EQ(OBJ_MEMDC, GetObjectType(m_dc));
    DeleteDC(screen);
    // Only the display can be opened by this call; a printer context is refused with null.
    EXPECT_EQ(nullptr, CreateDCA("PRINTER", nullptr, nullptr, nullptr));
}

} // namespace
