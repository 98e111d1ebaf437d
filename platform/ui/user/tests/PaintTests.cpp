/*
 * Checks what windows draw and when they are asked to. Drawing is read back in two ways: a window
 * is written to a PNG file that the Png type decodes through cairo, or pixels are taken from a
 * live window's device context. The painter window classes registered in SetUp give known colours
 * or count WM_PAINT, using global counters that a test must reset just before the step it
 * measures. PNG pixels have red in the high byte and COLORREF has it in the low byte, so system
 * colours pass through Rgb before they meet a PNG pixel.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <set>
#include <string>

#include "TestControls.h"
#include "platform/resources/Templates.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/Testing.h"
#include "platform/ui/user/User.h"

namespace {

namespace ui = quillon::ui;

// An image decoded into rows without padding. If the file can't be read, both sizes stay 0 and the
// pixels are empty, so a test checks a size before it relies on At.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB

    explicit Png(const std::string& path) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            // Cairo requires a flush before the pixel memory is read directly.
            cairo_surface_flush(s);
            width = cairo_image_surface_get_width(s);
            height = cairo_image_surface_get_height(s);
            int stride = cairo_image_surface_get_stride(s);
            const unsigned char* data = cairo_image_surface_get_data(s);
            for (int y = 0; y < height; ++y) {
                // Rows are found by the stride, which may be larger than the width times four.
                auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
                for (int x = 0; x < width; ++x) {
                    // Drops the top byte, which holds alpha or nothing defined, so 0xFFFF0000
                    // compares equal to 0xFF0000.
                    pixels.push_back(row[x] & 0xFFFFFF);
                }
            }
        }
        // Cairo returns a surface object even when loading fails, so it is released on both paths.
        cairo_surface_destroy(s);
    }
    // There is no range check; the point must lie inside the image. In a picture 570 wide, (200,
    // 10) is index 5900.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Swaps the byte order: RGB(255, 0, 0) is 0x0000FF as a COLORREF and becomes 0xFF0000.
std::uint32_t Rgb(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Paints just a 20 by 10 corner, so the rest of the client area shows the class background that
// BeginPaint has erased to. A test can thus tell painting from erasing.
LRESULT CALLBACK RedPainter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r{0, 0, 20, 10};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &r, red);
        DeleteObject(red);
        // The BeginPaint and EndPaint pair validates the window; without it WM_PAINT would be
        // produced again and again.
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Shared by the windows of this class, so a test sets it to 0 once the first paint is over.
int g_paints = 0;
LRESULT CALLBACK CountingPainter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++g_paints;
    }
    // The default handling validates the window, so a counted paint isn't asked for twice.
    return DefWindowProcA(window, message, wParam, lParam);
}

// Fills its whole client area with the colour in its GWLP_USERDATA, as a picture does, and
// notes the order in which the windows were painted.
std::vector<HWND> g_painted;
LRESULT CALLBACK SolidPainter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // Noted on arrival, before any drawing, so the list is the order of the WM_PAINT messages.
        g_painted.push_back(window);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r{};
        GetClientRect(window, &r);
        // The colour must be stored before the first paint; until then the user data is 0, which
        // is black.
        HBRUSH brush =
            CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(window, GWLP_USERDATA)));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class Painting : public ::testing::Test {
protected:
    void SetUp() override {
        ui::tests::RegisterTestControls();
        WNDCLASSA red{};
        red.lpfnWndProc = RedPainter;
        red.lpszClassName = "RedPainter";
        // A system colour used as a class brush is passed as its index plus one, so that index 0
        // isn't taken for no brush.
        red.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
        RegisterClassA(&red);
        // This class and the next have no background brush, so what shows in their client areas
        // comes from painting.
        WNDCLASSA counting{};
        counting.lpfnWndProc = CountingPainter;
        counting.lpszClassName = "CountingPainter";
        RegisterClassA(&counting);
        WNDCLASSA solid{};
        solid.lpfnWndProc = SolidPainter;
        solid.lpszClassName = "SolidPainter";
        RegisterClassA(&solid);
    }
    std::string PathFor(const char* name) const { return m_root.Path() + "/" + name; }
    quillon::testing::TempRoot m_root;
};

// TRUE for WM_INITDIALOG accepts the default focus; FALSE otherwise leaves the message to the
// dialog's own handling.
INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(Painting, ADialogWrittenAsPngHasItsExactSizeAndAFrameCaptionAndFace) {
    quillon::res::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 322;
    t.cy = 217;
    t.title = "Picture";
    quillon::res::DialogItemTemplate painter;
    painter.className = "RedPainter";
    painter.style = WS_CHILD | WS_VISIBLE;
    painter.x = 20;
    painter.y = 20;
    painter.cx = 40;
    painter.cy = 40;
    t.items.push_back(painter);
    HWND dialog = ui::CreateDialogFromTemplate(nullptr, t, nullptr, PlainDialog, 0);
    ASSERT_NE(dialog, nullptr);
    std::string path = PathFor("dialog.png");
    ASSERT_TRUE(ui::WriteWindowPng(dialog, path.c_str()));
    Png png(path);
    // Dialog units are scaled by 7/4 across and 12/8 down, as for the child, where 20 becomes 35
    // and 30. The client area is thus 563.5 by 325.5, rounded to 564 by 326. A 3-pixel frame on
    // both sides and an 18-pixel caption make 570 by 350.
    EXPECT_EQ(png.width, 570);
    EXPECT_EQ(png.height, 350);
    ASSERT_EQ(png.pixels.size(), 570u * 350u);
    std::set<std::uint32_t> colours(png.pixels.begin(), png.pixels.end());
    EXPECT_GT(colours.size(), 4u) << "not blank";
    EXPECT_EQ(png.At(200, 300), Rgb(GetSysColor(COLOR_BTNFACE))) << "dialog face";
    // Row 10 lies inside the caption, below the 3-pixel frame. Either caption colour is accepted,
    // since the test doesn't settle whether the dialog is active.
    std::uint32_t caption = png.At(200, 10);
    EXPECT_TRUE(caption == Rgb(GetSysColor(COLOR_ACTIVECAPTION)) ||
                caption == Rgb(GetSysColor(COLOR_INACTIVECAPTION)));
    // The child at (35, 30) in pixels paints a red corner over its window-coloured background.
    int childLeft = 3 + 35, childTop = 3 + 18 + 30;
    // Two pixels into the child is inside its 20 by 10 red corner. The next probe, 40 across and
    // 30 down, is past the corner but still inside the child, which is 70 by 60 pixels.
    EXPECT_EQ(png.At(childLeft + 2, childTop + 2), 0xFF0000u);
    EXPECT_EQ(png.At(childLeft + 40, childTop + 30), Rgb(GetSysColor(COLOR_WINDOW)));
    DestroyWindow(dialog);
}

TEST_F(Painting, InvalidationLeadsToOnePaintAndValidationToNone) {
    HWND w = CreateWindowExA(0, "CountingPainter", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                             nullptr, nullptr, nullptr);
    // Uses up the paint owed from showing the window, so the counting starts from a window with
    // nothing to paint.
    UpdateWindow(w);
    g_paints = 0;
    InvalidateRect(w, nullptr, TRUE);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.right, 50);
    // UpdateWindow sends WM_PAINT straight to the window if something is invalid and does nothing
    // otherwise, which is why the second call leaves the count at 1.
    UpdateWindow(w);
    EXPECT_EQ(g_paints, 1);
    UpdateWindow(w);
    EXPECT_EQ(g_paints, 1) << "nothing left to paint";
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, nullptr);
    MSG msg;
    // WM_PAINT is made from the window's invalid area when the queue is looked at, so validating
    // the window is enough to make it vanish.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    InvalidateRect(w, nullptr, FALSE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, w);
    // Removing WM_PAINT from the queue doesn't validate the window; it is the handling during this
    // dispatch that makes the next peek come back empty.
    DispatchMessageA(&msg);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    DestroyWindow(w);
}

// Overlapping children, none clipping its siblings: whichever way the first paint is made, the
// lower is painted first, so what shows is the z-order.
TEST_F(Painting, OverlappingChildrenArePaintedBottomFirstSoTheUpperOneShows) {
    // The lambdas capture nothing, so they convert to plain function pointers.
    const struct {
        const char* way;
        void (*paint)(HWND);
    } ways[] = {
        {"the message loop",
         [](HWND) {
             MSG msg;
             while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                 DispatchMessageA(&msg);
             }
         }},
        {"UpdateWindow", [](HWND parent) { UpdateWindow(parent); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // The parent starts hidden, so the children aren't painted until their colours are set and
        // the list is cleared.
        HWND parent = CreateWindowExA(0, "CountingPainter", "", WS_POPUP, 0, 0, 100, 80, nullptr,
                                      nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        // A key in front of the picture it stands on; the picture is also wider.
        HWND upper = CreateWindowExA(0, "SolidPainter", "", WS_CHILD | WS_VISIBLE, 20, 20, 30, 20,
                                     parent, nullptr, nullptr, nullptr);
        HWND lower = CreateWindowExA(0, "SolidPainter", "", WS_CHILD | WS_VISIBLE, 10, 10, 70, 50,
                                     parent, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(upper, GWLP_USERDATA, RGB(0, 0, 255));
        SetWindowLongPtrA(lower, GWLP_USERDATA, RGB(255, 0, 0));
        ASSERT_EQ(GetWindow(parent, GW_CHILD), upper) << "the first child created is the top";
        g_painted.clear();
        ShowWindow(parent, SW_SHOW);
        // Showing the window may just mark it invalid. Had it painted here, the list would no
        // longer tell which order the tested route gives.
        ASSERT_TRUE(g_painted.empty()) << "painted before the paint pass";
        way.paint(parent);
        // The parent's class doesn't write to this list, so it holds the two children alone, one
        // paint each.
        EXPECT_EQ(g_painted, (std::vector<HWND>{lower, upper}));
        HDC dc = GetDC(parent);
        // In the parent's coordinates the upper child covers 20 to 50 by 20 to 40 and the lower 10
        // to 80 by 10 to 60. So (30, 30) lies in both and (70, 50) in the lower alone. GetPixel
        // returns a COLORREF, so no conversion is needed.
        EXPECT_EQ(GetPixel(dc, 30, 30), RGB(0, 0, 255)) << "the upper child where both stand";
        EXPECT_EQ(GetPixel(dc, 70, 50), RGB(255, 0, 0)) << "the lower child beside it";
        ReleaseDC(parent, dc);
        DestroyWindow(parent);
    }
}

// A paint is held neither to what was invalidated nor away from the windows in front, so
// whatever it covers is painted again after it: a picture painted again under its key, or a
// window painted again for a corner, leaves the screen showing every window in front.
TEST_F(Painting, WhatAPaintCoversIsPaintedAgainAfterIt) {
    auto pump = [] {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
    };
    HWND parent = CreateWindowExA(0, "RedPainter", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND upper = CreateWindowExA(0, "SolidPainter", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20,
                                 30, 20, parent, nullptr, nullptr, nullptr);
    HWND lower = CreateWindowExA(0, "SolidPainter", "", WS_CHILD | WS_VISIBLE, 10, 10, 70, 50,
                                 parent, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(upper, GWLP_USERDATA, RGB(0, 0, 255));
    SetWindowLongPtrA(lower, GWLP_USERDATA, RGB(0, 255, 0));
    pump();
    HDC dc = GetDC(parent);
    // The border is one pixel outside the client area, so (20, 30) lies on it and (30, 30) inside.
    // Its colour is sampled after the first paint and serves as the reference for the later
    // checks.
    const COLORREF border = GetPixel(dc, 20, 30);
    ASSERT_EQ(GetPixel(dc, 30, 30), RGB(0, 0, 255));
    // If the border were as green as the lower child, painting over it would go unnoticed.
    ASSERT_NE(border, RGB(0, 255, 0)) << "the key's border";

    // The upper child isn't invalidated by the test; it must be repainted because the lower one's
    // paint ran over it.
    InvalidateRect(lower, nullptr, TRUE);
    pump();
    EXPECT_EQ(GetPixel(dc, 30, 30), RGB(0, 0, 255)) << "the key in front of its picture";
    EXPECT_EQ(GetPixel(dc, 20, 30), border) << "the key's border in front of its picture";

    // This corner touches neither child, since the lower one ends at (80, 60). The children are
    // therefore repainted just because the parent's paint covers them.
    const RECT corner{100, 60, 120, 80};
    InvalidateRect(parent, &corner, TRUE);
    pump();
    EXPECT_EQ(GetPixel(dc, 30, 30), RGB(0, 0, 255)) << "the key after its parent's paint";
    EXPECT_EQ(GetPixel(dc, 20, 30), border) << "the key's border after its parent's paint";
    EXPECT_EQ(GetPixel(dc, 70, 50), RGB(0, 255, 0)) << "the picture after its parent's paint";
    ReleaseDC(parent, dc);
    DestroyWindow(parent);
}

// An icon of one colour, for finding it in a picture.
HICON SolidIcon(COLORREF colour, int size) {
    // The screen's context gives the bitmap a colour format; one made from a fresh memory context
    // would be monochrome.
    HDC screen = GetDC(nullptr);
    HBITMAP image = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, image);
    RECT all{0, 0, size, size};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap must be out of the context before the icon is made from it and before the context
    // is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr); // all opaque
    ICONINFO info{TRUE, 0, 0, mask, image};
    // The icon gets its own copies of both bitmaps, so they can be deleted straight away. The
    // caller must destroy the icon.
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(image);
    return icon;
}

TEST_F(Painting, CaptionShowsTheSmallIconAndGreysTheBoxTheStyleLacks) {
    HWND w = CreateWindowExA(0, "CountingPainter", "Boxes",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 0,
                             0, 240, 100, nullptr, nullptr, nullptr, nullptr);
    HICON icon = SolidIcon(RGB(0, 160, 0), 16);
    ASSERT_NE(icon, nullptr);
    SendMessageA(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    std::string path = PathFor("boxes.png");
    ASSERT_TRUE(ui::WriteWindowPng(w, path.c_str()));
    Png png(path);
    // Stops the test if the picture didn't load, before pixels are looked up.
    ASSERT_EQ(png.width, 240);
    // The colours inside the part of the caption that answers `code`, its edges left out.
    auto coloursAt = [&](LRESULT code) {
        POINT at{};
        // Samples the 7 by 7 block around the point found. The window stands at (0, 0), so screen
        // and window coordinates agree and the point can be used in the picture as it is.
        EXPECT_TRUE(ui::testing::FindHitPoint(w, code, &at)) << code;
        std::set<std::uint32_t> colours;
        for (int y = at.y - 3; y <= at.y + 3; ++y) {
            for (int x = at.x - 3; x <= at.x + 3; ++x) {
                colours.insert(png.At(x, y));
            }
        }
        return colours;
    };
    const std::uint32_t text = Rgb(GetSysColor(COLOR_BTNTEXT));
    const std::uint32_t grey = Rgb(GetSysColor(COLOR_GRAYTEXT));
    const auto minimise = coloursAt(HTMINBUTTON);
    EXPECT_TRUE(minimise.count(text)) << "the box the style has is drawn in the text colour";
    const auto maximise = coloursAt(HTMAXBUTTON);
    // Both checks are needed: a missing text colour alone would also be true of a box that isn't
    // drawn.
    EXPECT_FALSE(maximise.count(text)) << "the box the style lacks";
    EXPECT_TRUE(maximise.count(grey)) << "the box the style lacks";
    // 160 is 0xA0, so this is the green of the icon, the same in either byte order.
    EXPECT_TRUE(coloursAt(HTSYSMENU).count(0x00A000u)) << "the small icon";
    DestroyWindow(w);
    // WM_SETICON doesn't pass ownership to the window, so the icon is destroyed here, once the
    // window no longer uses it.
    DestroyIcon(icon);
}

TEST_F(Painting, OnlyADialogFrameWithoutAnIconShowsNoIconAtTheCaptionsLeft) {
    // The slot field says whether a point answering HTSYSMENU should exist. It is missing just
    // where the dialog frame style meets no icon.
    const struct {
        const char* name;
        DWORD exStyle;
        bool icon;
        bool slot;
    } cases[] = {
        {"plain frame, no icon: the application's", 0, false, true},
        {"dialog frame, no icon", WS_EX_DLGMODALFRAME, false, false},
        {"dialog frame with an icon", WS_EX_DLGMODALFRAME, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = CreateWindowExA(c.exStyle, "CountingPainter", "icon", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 100, 100, 240, 120, nullptr, nullptr, nullptr, nullptr);
        if (c.icon) {
            // A stock icon is shared by the system, so it isn't destroyed afterwards.
            SendMessageA(w, WM_SETICON, ICON_SMALL,
                         reinterpret_cast<LPARAM>(LoadIconA(nullptr, IDI_APPLICATION)));
        }
        POINT at{};
        EXPECT_EQ(ui::testing::FindHitPoint(w, HTSYSMENU, &at), c.slot);
        DestroyWindow(w);
    }
}

TEST_F(Painting, HiddenWindowsAreNotAskedToPaint) {
    HWND w = CreateWindowExA(0, "CountingPainter", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
    // The window lacks WS_VISIBLE, so invalidating it must not produce a WM_PAINT.
    InvalidateRect(w, nullptr, TRUE);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    DestroyWindow(w);
}

TEST_F(Painting, AWindowWithItsTrackedPopupIsWrittenAsTheScreenShowsThem) {
    HWND w = CreateWindowExA(0, "CountingPainter", "", WS_POPUP | WS_VISIBLE, 100, 200, 60, 30,
                             nullptr, nullptr, nullptr, nullptr);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "&Open");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_CHECKED | MF_GRAYED, 2, "Checked");
    std::string path = PathFor("menu.png");
    bool written = false;
    // The picture has to be written inside the answerer, while the menu counts as open. Returning
    // 0 dismisses it without a choice.
    ui::testing::SetMenuAnswerer([&](const ui::testing::MenuCall& call) -> UINT {
        written = ui::testing::WriteWindowWithMenuPng(w, call, path.c_str());
        return 0;
    });
    // The point (100, 230) is the window's lower left corner, so the pop-up hangs directly below
    // it.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, 100, 230, 0, w, nullptr);
    // The answerer captures locals of this test and the fixture has no TearDown to remove it, so
    // it is taken away here.
    ui::testing::SetMenuAnswerer(nullptr);
    ASSERT_TRUE(written);
    const RECT popup = ui::testing::MenuCalls().back().rect;
    Png png(path);
    // The image spans the window and the pop-up below it.
    EXPECT_EQ(png.width, std::max(160, static_cast<int>(popup.right)) - 100);
    EXPECT_EQ(png.height, popup.bottom - 200);
    EXPECT_EQ(png.At(popup.right - 100 - 8, popup.bottom - 200 - 8), Rgb(GetSysColor(COLOR_MENU)));
    // The area right of the window exists in the picture just when the pop-up is the wider one.
    if (popup.right > 160) {
        EXPECT_EQ(png.At(popup.right - 100 - 1, 5), Rgb(GetSysColor(COLOR_BACKGROUND)))
            << "the desktop where neither stands";
    }
    std::set<std::uint32_t> colours;
    // Covers 17 rows starting 3 below the pop-up's top edge, which fall on the first item. A
    // second colour there means something was drawn on the menu's background.
    for (int y = popup.top - 200 + 3; y < popup.top - 200 + 20; ++y) {
        for (int x = 20; x < 60; ++x) {
            colours.insert(png.At(x, y));
        }
    }
    EXPECT_GT(colours.size(), 1u) << "the first item's text is drawn";
    DestroyMenu(menu);
    DestroyWindow(w);
}

} // namespace
