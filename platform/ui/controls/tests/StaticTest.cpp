/*
 * Sends image, mouse and print messages to static controls and checks the size they take, the
 * handles they give back and what their parent hears. The fixture's Parent hosts the controls and
 * lives for the whole test, so anything it is given, such as an answer that captures locals, has
 * to be withdrawn before those locals go. Geometry is compared in the parent's client coordinates,
 * the same ones AddControl takes.
 */
#include "platform/ui/controls/tests/MessageLog.h"

namespace quillon::controls::testing {
namespace {

class StaticTest : public ControlTest {
protected:
    Parent m_parent;

    RECT RectInParent(HWND hwnd) {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen to
        // client coordinates.
        MapWindowPoints(nullptr, m_parent.Window(), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }

    // CreateIconIndirect makes its own copies of the two bitmaps, so both are deleted here and the
    // caller is left with just the icon.
    static HICON MakeIcon(int cx, int cy) {
        ICONINFO info{};
        info.fIcon = TRUE;
        info.hbmColor = CreateBitmap(cx, cy, 1, 32, nullptr);
        info.hbmMask = CreateBitmap(cx, cy, 1, 1, nullptr);
        HICON icon = CreateIconIndirect(&info);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return icon;
    }
};

TEST_F(StaticTest, SettingAnImageGivesTheControlItsSize) {
    struct Case {
        const char* name;
        DWORD style;
        bool icon;
        int cx, cy;
        RECT expected;
    };
    // Each control starts at (20, 30) with size 30 by 20, so its lower right corner is (50, 50). A
    // 560 by 184 bitmap gives 20 + 560 = 580 and 30 + 184 = 214. With SS_RIGHTJUST the far corner
    // stays fixed instead: a 28 by 11 icon gives 50 - 28 = 22 and 50 - 11 = 39.
    const Case cases[] = {
        {"bitmap keeps its upper left corner", SS_BITMAP, false, 560, 184, {20, 30, 580, 214}},
        {"icon keeps its upper left corner", SS_ICON, true, 34, 11, {20, 30, 54, 41}},
        {"right-justified icon keeps its lower right corner",
         SS_ICON | SS_RIGHTJUST,
         true,
         28,
         11,
         {22, 39, 50, 50}},
        {"real-size control keeps its own size",
         SS_BITMAP | SS_REALSIZECONTROL,
         false,
         60,
         60,
         {20, 30, 50, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND picture = m_parent.AddControl(WC_STATICA, "", c.style, 1003, 20, 30, 30, 20);
        HANDLE image = c.icon ? static_cast<HANDLE>(MakeIcon(c.cx, c.cy))
                              : static_cast<HANDLE>(CreateBitmap(c.cx, c.cy, 1, 32, nullptr));
        const LRESULT previous =
            SendMessageA(picture, STM_SETIMAGE, c.icon ? IMAGE_ICON : IMAGE_BITMAP,
                         reinterpret_cast<LPARAM>(image));
        // A control that has just been created holds no image, so there is no previous handle to
        // return.
        EXPECT_EQ(previous, 0);
        const RECT rc = RectInParent(picture);
        EXPECT_EQ(rc.left, c.expected.left);
        EXPECT_EQ(rc.top, c.expected.top);
        EXPECT_EQ(rc.right, c.expected.right);
        EXPECT_EQ(rc.bottom, c.expected.bottom);
        EXPECT_EQ(SendMessageA(picture, STM_GETIMAGE, c.icon ? IMAGE_ICON : IMAGE_BITMAP, 0),
                  reinterpret_cast<LRESULT>(image));
        // The next case creates a control with the same id in the same place.
        DestroyWindow(picture);
    }
}

TEST_F(StaticTest, SetIconAnswersThePreviousIconAndResizes) {
    HWND lamp = m_parent.AddControl(WC_STATICA, "", SS_ICON, 1082, 0, 0, 20, 20);
    HICON first = MakeIcon(12, 16);
    HICON second = MakeIcon(16, 16);

    EXPECT_EQ(SendMessageA(lamp, STM_SETICON, reinterpret_cast<WPARAM>(first), 0), 0);
    // Setting an icon hands back the one it replaces, here the first.
    EXPECT_EQ(SendMessageA(lamp, STM_SETICON, reinterpret_cast<WPARAM>(second), 0),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessageA(lamp, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(second));
    const RECT rc = RectInParent(lamp);
    // The control started at 20 by 20 and takes the size of the second icon, 16 by 16.
    EXPECT_EQ(rc.right - rc.left, 16);
    EXPECT_EQ(rc.bottom - rc.top, 16);
}

// Two mismatches: a bitmap given to a text control, and a bitmap control told that its image is an
// icon. Both return 0, which is also the reply for no previous image, so the text control is read
// back and its width checked as well.
TEST_F(StaticTest, ImageOfTheWrongKindIsRefused) {
    HWND text = m_parent.AddControl(WC_STATICA, "label", SS_LEFT, 1302, 0, 0, 50, 12);
    HWND picture = m_parent.AddControl(WC_STATICA, "", SS_BITMAP, 1003, 0, 20, 50, 12);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);

    EXPECT_EQ(SendMessageA(text, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
    EXPECT_EQ(SendMessageA(text, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_EQ(SendMessageA(picture, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(bitmap)), 0);
    const RECT rc = RectInParent(text);
    EXPECT_EQ(rc.right - rc.left, 50);
}

TEST_F(StaticTest, ClicksAreReportedOnlyWithNotifyStyle) {
    struct Case {
        const char* name;
        DWORD style;
        LRESULT hit;
        size_t clicks;
    };
    const Case cases[] = {
        {"plain static lets the mouse through", SS_LEFT, HTTRANSPARENT, 0},
        {"notifying static reports the click", SS_LEFT | SS_NOTIFY, HTCLIENT, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND label = m_parent.AddControl(WC_STATICA, "text", c.style, 1012, 0, 0, 50, 12);
        // Each case counts its own clicks, so what the parent heard while the label was being
        // created is dropped first.
        m_parent.Clear();
        EXPECT_EQ(SendMessageA(label, WM_NCHITTEST, 0, 0), c.hit);
        // The mouse messages go straight to the label and bypass hit testing. The plain static
        // therefore has to stay silent by itself, not merely because the mouse would pass through
        // it.
        SendMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        EXPECT_EQ(OnlyOf(m_parent.Log(), WM_COMMAND, STN_CLICKED, false).size(), c.clicks);
        DestroyWindow(label);
    }
}

TEST_F(StaticTest, TextStaticAsksItsParentForColours) {
    HWND label =
        m_parent.AddControl(WC_STATICA, "TXT_STATUS", SS_LEFT | SS_NOPREFIX, 1302, 0, 0, 80, 14);
    // Messages still waiting from creation are handled before recording starts, so the single
    // record expected below comes from WM_PRINTCLIENT.
    Pump();
    m_parent.Listen({WM_CTLCOLORSTATIC});
    m_parent.Clear();
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    m_parent.SetAnswer([&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message == WM_CTLCOLORSTATIC) {
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            // Transparent mode keeps the text output from painting a background box over the
            // brush's fill.
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            result = reinterpret_cast<LRESULT>(black);
            return true;
        }
        return false;
    });

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateBitmap(80, 14, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, surface);
    SendMessageA(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);

    EXPECT_EQ(m_parent.Log().size(), 1u);
    // The corner is background, filled with the parent's brush.
    EXPECT_EQ(GetPixel(dc, 79, 13), RGB(0, 0, 0));
    // The exact glyph pixels depend on the font, so one pure white pixel anywhere is enough to
    // show that the text colour was used.
    bool anyWhite = false;
    for (int x = 0; x < 80 && !anyWhite; ++x) {
        for (int y = 0; y < 14 && !anyWhite; ++y) {
            anyWhite = GetPixel(dc, x, y) == RGB(255, 255, 255);
        }
    }
    EXPECT_TRUE(anyWhite);
    // A bitmap should not be deleted while it is selected into a device context, so the old one
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
    // The answer captures black by reference and m_parent outlives this function, so it is removed
    // before the brush is deleted.
    m_parent.SetAnswer(nullptr);
    DeleteObject(black);
}

} // namespace
} // namespace quillon::controls::testing
