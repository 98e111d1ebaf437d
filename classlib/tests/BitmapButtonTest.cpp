/*
 * Checks which bitmap an owner-drawn button shows for each item state, how it falls back when
 * bitmaps are missing, and how it takes its size from the normal one. The fixture makes a parent
 * window with one key in it. DrawnColour sends the parent a drawing request for that key and reads
 * back one pixel, so a test tells the bitmaps apart by colour alone.
 */
#include "classlib/Afx.h"
#include "classlib/tests/TestApp.h"
#include "platform/testing/TempRoot.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kNormal = 301, kPressed = 302, kFocused = 303, kDisabled = 304;
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kGrey = RGB(128, 128, 128);

class BitmapButton : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "keys", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_key.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(5, 5, 50, 30),
                                 &m_parent, 10));
    }
    // Destroying the parent destroys the key's window too, while both C++ objects are still alive.
    void TearDown() override { m_parent.DestroyWindow(); }

    // Draws the key in the given state into a fresh image and answers the colour it shows.
    COLORREF DrawnColour(UINT itemState) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP image = CreateCompatibleBitmap(screen, 20, 20);
        ReleaseDC(nullptr, screen);
        HGDIOBJ previous = SelectObject(dc, image);
        RECT white{0, 0, 20, 20};
        // None of the bitmaps is expected to be white, so a white pixel in the answer means that
        // nothing was drawn.
        FillRect(dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_BUTTON;
        draw.CtlID = 10;
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = itemState;
        draw.hwndItem = m_key.m_hWnd;
        draw.hDC = dc;
        draw.rcItem = {0, 0, 6, 4};
        // The parent reflects the drawing to the key.
        SendMessageA(m_parent.m_hWnd, WM_DRAWITEM, 10, reinterpret_cast<LPARAM>(&draw));
        // The point (2, 2) lies inside the 6 by 4 item rectangle.
        COLORREF colour = GetPixel(dc, 2, 2);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, previous);
        DeleteObject(image);
        DeleteDC(dc);
        return colour;
    }

    quillon::testing::TempRoot m_root;
    classlib_test::CTestApp m_app;
    CWnd m_parent;
    CBitmapButton m_key;
};

TEST_F(BitmapButton, DrawsTheBitmapOfItsState) {
    ASSERT_TRUE(m_key.LoadBitmaps(kNormal, kPressed, kFocused, kDisabled));
    struct Case {
        const char* name;
        UINT state;
        COLORREF colour;
    };
    // The combined states fix the order of precedence: pressed, then focused, then disabled, then
    // normal. With ODS_FOCUS | ODS_DISABLED, for example, the answer is blue and not grey.
    const Case cases[] = {
        {"normal", 0, kRed},
        {"pressed", ODS_SELECTED, kGreen},
        {"pressed wins over focused", ODS_SELECTED | ODS_FOCUS, kGreen},
        {"focused", ODS_FOCUS, kBlue},
        {"focused wins over disabled", ODS_FOCUS | ODS_DISABLED, kBlue},
        {"disabled", ODS_DISABLED, kGrey},
        {"pressed wins over disabled", ODS_SELECTED | ODS_DISABLED, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawnColour(c.state), c.colour);
    }
}

TEST_F(BitmapButton, MissingBitmapsFallBackToTheNormalOne) {
    EXPECT_TRUE(m_key.LoadBitmaps(kNormal));
    for (UINT state : {0u, static_cast<UINT>(ODS_SELECTED), static_cast<UINT>(ODS_FOCUS),
                       static_cast<UINT>(ODS_DISABLED)}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(DrawnColour(state), kRed);
    }
}

TEST_F(BitmapButton, LoadingReportsMissingBitmaps) {
    EXPECT_FALSE(m_key.LoadBitmaps(999));
    EXPECT_EQ(m_key.BitmapForState(0), nullptr);
    // A missing optional bitmap is reported, the others still load.
    EXPECT_FALSE(m_key.LoadBitmaps(kNormal, 999, kFocused));
    // The pressed bitmap is the one that failed to load, so this state falls back to the red
    // normal one.
    EXPECT_EQ(DrawnColour(ODS_SELECTED), kRed);
    EXPECT_EQ(DrawnColour(ODS_FOCUS), kBlue);
    // Loading again replaces every bitmap: the focused one is gone now.
    EXPECT_TRUE(m_key.LoadBitmaps(kPressed));
    EXPECT_EQ(DrawnColour(ODS_FOCUS), kGreen);
}

TEST_F(BitmapButton, SizeToContentTakesTheNormalBitmapsSize) {
    ASSERT_TRUE(m_key.LoadBitmaps(kNormal, kPressed));
    m_key.SizeToContent();
    CRect rect;
    m_key.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 6);
    EXPECT_EQ(rect.Height(), 4);
    CRect client;
    m_key.GetClientRect(&client);
    CPoint corner(client.left, client.top);
    m_key.ClientToScreen(&corner);
    CPoint parentCorner(5, 5);
    m_parent.ClientToScreen(&parentCorner);
    // Only the size changes, from 45 by 25 to 6 by 4. The top left corner stays at (5, 5) in the
    // parent, compared here in screen coordinates.
    EXPECT_EQ(corner, parentCorner);
}

} // namespace
