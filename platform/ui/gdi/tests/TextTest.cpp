/*
 * Checks text measuring, layout and drawing with fixed pixel sizes for two Japanese fonts. The
 * fixture holds a 200 by 100 surface and one current font; tests measure with Extent, draw with
 * DrawTextA or TextOutA, and then scan the surface with InkOf to see where a colour landed.
 * Because ink stays on the surface, a test that draws more than once usually wipes it white in
 * between. Text is CP932, so lengths are in bytes and a character may take two of them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Cp932.h"

#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gdi/Surface.h"

namespace {

const char kUiGothic[] = "MS UI Gothic";
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
// "Japanese text" and "printer" in CP932.
const char kNihongo[] = "\x93\xFA\x96\x7B\x8C\xEA";
const char kPrinter[] = "\x83\x76\x83\x8A\x83\x93\x83\x5E";

// Owns the surface context and the font selected into it. Tests start with the 12 pixel
// proportional font and change it through Use, so that m_font stays the one to free.
class Text : public testing::Test {
protected:
    void SetUp() override {
        m_dc = quillon::gdi::CreateSurfaceDC(200, 100);
        Use(kUiGothic, -12);
    }
    void TearDown() override {
        // The font must leave the context before it can be deleted, so a stock font takes its
        // place first.
        SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(m_font);
        DeleteDC(m_dc);
    }
    void Use(const char* face, int height) {
        HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0,
                                 VARIABLE_PITCH | FF_SWISS, face);
        // The new font goes in before the old one is deleted, since a selected font refuses
        // deletion. On the first call from SetUp there is no old font yet.
        SelectObject(m_dc, font);
        if (m_font != nullptr) {
            DeleteObject(m_font);
        }
        m_font = font;
    }
    // Measures up to the terminating zero with the current font, and takes an ampersand as an
    // ordinary character. Tests use it as the yardstick for DrawTextA.
    SIZE Extent(const char* text) {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32A(m_dc, text, static_cast<int>(std::strlen(text)), &size));
        return size;
    }
    // Columns and rows holding any pixel of the colour.
    RECT InkOf(COLORREF colour) {
        SIZE size = quillon::gdi::SurfaceSize(m_dc);
        // Starts inside out so that the first hit sets every side. If no pixel matches, right
        // stays -1, which callers use as the sign that nothing was drawn.
        RECT ink{size.cx, size.cy, -1, -1};
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                // Only exact matches count; a blended shade at the edge of a glyph would be passed
                // over.
                if (GetPixel(m_dc, x, y) == colour) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    // Right and bottom are one past the last hit, as usual for a RECT, so the
                    // width is right minus left.
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
            }
        }
        return ink;
    }
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST_F(Text, ExtentsOfJapaneseTextAreStable) {
    struct Case {
        const char* face;
        int height;
        const char* text;
        int count;
        SIZE expected;
    } cases[] = {
        {kUiGothic, -12, kNihongo, -1, {36, 12}},  {kUiGothic, -12, kPrinter, -1, {40, 12}},
        {kUiGothic, -12, "Printer", -1, {36, 12}}, {kUiGothic, -12, kNihongo, 2, {12, 12}},
        {kUiGothic, -12, "", 0, {0, 12}},          {kGothic, -29, kNihongo, -1, {87, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Use(c.face, c.height);
        // The count is in bytes. The three characters of kNihongo take six bytes and measure 3 *
        // 12 = 36, while a count of 2 covers one character and gives 12. Even empty text has the
        // height of the font.
        const int count = c.count < 0 ? static_cast<int>(std::strlen(c.text)) : c.count;
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(m_dc, c.text, count, &size));
        EXPECT_EQ(c.expected.cx, size.cx);
        EXPECT_EQ(c.expected.cy, size.cy);
    }
}

TEST_F(Text, MetricsFollowTheRequestedHeight) {
    struct Case {
        const char* face;
        int height;
        LONG cell;
        LONG ascent;
        LONG aveCharWidth;
    } cases[] = {
        {kUiGothic, -12, 12, 11, 6}, // character height
        {kUiGothic, 16, 16, 14, 8},  // cell height
        {kGothic, -29, 29, 26, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Use(c.face, c.height);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(m_dc, &tm));
        EXPECT_EQ(c.cell, tm.tmHeight);
        EXPECT_EQ(c.ascent, tm.tmAscent);
        // Ascent and descent together fill the cell: for the 16 pixel cell, 16 - 14 leaves 2 below
        // the baseline.
        EXPECT_EQ(c.cell - c.ascent, tm.tmDescent);
        EXPECT_EQ(c.aveCharWidth, tm.tmAveCharWidth);
        EXPECT_EQ(SHIFTJIS_CHARSET, tm.tmCharSet);
    }
}

TEST_F(Text, CalcRectMeasuresWithoutDrawing) {
    // The expected sides are absolute, hence the 10 added to each. Calls to Extent in the table
    // use the font chosen in SetUp.
    struct Case {
        const char* name;
        const char* text;
        UINT format;
        int width;
        LONG right;
        LONG bottom;
    } cases[] = {
        {"one line", "Printer", DT_SINGLELINE, 0, 10 + 36, 10 + 12},
        {"two paragraphs", "abc\r\ndef", 0, 100, 10 + Extent("abc").cx, 10 + 24},
        {"broken at the blank", "abc def", DT_WORDBREAK, 30, 10 + Extent("abc").cx, 10 + 24},
        {"broken between wide characters", kNihongo, DT_WORDBREAK, 25, 10 + 24, 10 + 24},
        {"a long word stays whole", "Printer", DT_WORDBREAK, 10, 10 + 36, 10 + 12},
        {"empty", "", DT_SINGLELINE, 50, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has no height to begin with; the call sets right and bottom to fit the text. With a
        // width of 25, two characters of 12 fit and the third wraps, giving 24 by 24. An
        // unbreakable word of 36 pushes right out past a width of 10.
        RECT r{10, 10, 10 + c.width, 10};
        const int height = DrawTextA(m_dc, c.text, -1, &r, c.format | DT_CALCRECT | DT_NOPREFIX);
        EXPECT_EQ(c.right, r.right);
        EXPECT_EQ(c.bottom, r.bottom);
        // The return value is the height of the text, not its bottom edge.
        EXPECT_EQ(c.bottom - 10, height);
    }
    EXPECT_EQ(-1, InkOf(kBlack).right) << "measuring drew something";
}

TEST_F(Text, EndEllipsisKeepsTheLongestPrefixThatFits) {
    struct Case {
        const char* text;
        int width;
    } cases[] = {{"Printer status", 40}, {kPrinter, 25}, {"abcdefgh", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RECT r{0, 0, c.width, 20};
        DrawTextA(m_dc, c.text, -1, &r,
                  DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_CALCRECT);
        // With DT_CALCRECT the right side comes back as the width of the shortened text, from
        // which the test works out where it was cut.
        const int shown = r.right;
        EXPECT_LE(shown, c.width);
        // Some prefix of whole characters plus "..." has exactly that width, and one more
        // character would not fit.
        const std::string text = c.text;
        // Byte offsets at which a character ends. The leading 0 allows for a result that is the
        // ellipsis alone.
        std::vector<std::size_t> ends{0};
        for (std::size_t i = 0; i < text.size();) {
            // A lead byte takes its trail byte along, so no candidate prefix ends in the middle of
            // a character.
            i += quillon::IsCp932LeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
            ends.push_back(i);
        }
        bool matched = false;
        // Stops before the full length, so a match means the text really was cut and ends[k + 1]
        // is always valid.
        for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
            if (Extent((text.substr(0, ends[k]) + "...").c_str()).cx == shown) {
                matched = true;
                EXPECT_GT(Extent((text.substr(0, ends[k + 1]) + "...").c_str()).cx, c.width);
                break;
            }
        }
        EXPECT_TRUE(matched);
    }
}

TEST_F(Text, AVeryLongTextIsCutInAMomentAtTheLongestPrefixThatFits) {
    // A caption another program sets may be megabytes long; cutting it must not measure the
    // whole text once for every character.
    const std::string text(200000, 'w');
    RECT r{0, 0, 120, 20};
    const auto start = std::chrono::steady_clock::now();
    DrawTextA(m_dc, text.c_str(), -1, &r,
              DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_CALCRECT);
    // The limit is generous, so it catches cost that explodes with the length rather than small
    // differences in speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    std::size_t k = 0;
    // Finds the answer independently by growing the prefix from nothing. It stops at the first one
    // too wide for 120, so the strings measured stay short however long the text is.
    while (Extent((text.substr(0, k + 1) + "...").c_str()).cx <= 120) {
        ++k;
    }
    EXPECT_EQ(Extent((text.substr(0, k) + "...").c_str()).cx, r.right);
}

TEST_F(Text, TextThatFitsKeepsItsEnd) {
    RECT r{0, 0, 100, 20};
    DrawTextA(m_dc, "Printer", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    // The text needs 36 of the 100 pixels, so no ellipsis is added and right shrinks to the text
    // itself.
    EXPECT_EQ(36, r.right);
}

TEST_F(Text, EllipsisAndClippingKeepInkInsideTheRectangle) {
    RECT r{10, 10, 50, 30};
    DrawTextA(m_dc, "Printer status text", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    RECT ink = InkOf(kBlack);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 50);
    EXPECT_GT(ink.right, 40) << "the ellipsis reaches the end";

    SelectObject(m_dc, GetStockObject(WHITE_BRUSH));
    RECT all{0, 0, 200, 100};
    // Wipes the earlier ink, which InkOf would otherwise count along with the new.
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawTextA(m_dc, "Printer status text", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    // Without an ellipsis the text runs on past the rectangle, and only clipping holds it at 50.
    EXPECT_LE(InkOf(kBlack).right, 50);
    // No wipe is needed before this one: it draws the same text at the same place, and the check
    // only looks for ink further right.
    DrawTextA(m_dc, "Printer status text", -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    EXPECT_GT(InkOf(kBlack).right, 80);
}

TEST_F(Text, PrefixesAreStrippedUnlessToldOtherwise) {
    struct Case {
        const char* text;
        UINT format;
        const char* measuredAs;
    } cases[] = {{"&File", 0, "File"},
                 {"&File", DT_NOPREFIX, "&File"},
                 {"A&&B", 0, "A&B"},
                 {"&File", DT_HIDEPREFIX, "File"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RECT r{0, 0, 200, 0};
        DrawTextA(m_dc, c.text, -1, &r, c.format | DT_SINGLELINE | DT_CALCRECT);
        // Extent does not interpret ampersands, so measuring the text expected on screen gives the
        // right width: "A&&B" must be as wide as "A&B".
        EXPECT_EQ(Extent(c.measuredAs).cx, r.right);
    }
}

TEST_F(Text, AlignmentPlacesTheLineInTheRectangle) {
    SetTextColor(m_dc, kBlack);
    RECT r{0, 0, 100, 40};
    const int answer = DrawTextA(m_dc, kNihongo, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // The line is 12 high in a rectangle of 40, so it starts at (40 - 12) / 2 = 14 and the answer
    // is 26.
    EXPECT_EQ(14 + 12, answer); // offset of the line plus its height
    RECT ink = InkOf(kBlack);
    // Centred, 36 pixels in 100 leave 32 on each side, so ink lies between 32 and 68. Glyphs need
    // not fill their cells, hence bounds instead of exact values.
    EXPECT_GE(ink.left, 32);
    EXPECT_LE(ink.right, 68);
    EXPECT_GE(ink.top, 14);
    EXPECT_LE(ink.bottom, 26);

    RECT all{0, 0, 200, 100};
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT right{0, 50, 150, 70};
    DrawTextA(m_dc, kNihongo, -1, &right, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    ink = InkOf(kBlack);
    // The cell ends at the right and bottom sides, so it covers 114 to 150 across and starts at 58
    // down.
    EXPECT_LE(ink.right, 150);
    EXPECT_GE(ink.left, 150 - 36);
    EXPECT_GE(ink.top, 70 - 12);
}

TEST_F(Text, OpaqueModeFillsTheCellWithTheBackgroundColour) {
    struct Case {
        int mode;
        COLORREF corner;
    } cases[] = {{OPAQUE, kRed}, {TRANSPARENT, kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RECT all{0, 0, 200, 100};
        // Without this the red cell from the opaque pass would still be there when the transparent
        // one is checked.
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(m_dc, c.mode);
        SetBkColor(m_dc, kRed);
        EXPECT_TRUE(TextOutA(m_dc, 20, 20, "ab", 2));
        EXPECT_EQ(c.corner, GetPixel(m_dc, 20, 20 + 11)); // bottom left of the cell
        // The first column after the cell stays white in both modes, so the background is no wider
        // than the measured text.
        EXPECT_EQ(kWhite, GetPixel(m_dc, 20 + Extent("ab").cx, 20));
        // The glyphs themselves have to appear whatever the background mode is.
        EXPECT_NE(-1, InkOf(kBlack).right);
    }
}

TEST_F(Text, BadArgumentsAreRefused) {
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(0, DrawTextA(nullptr, "a", 1, &r, 0));
    EXPECT_EQ(0, DrawTextA(m_dc, "a", 1, nullptr, 0));
    SIZE size;
    EXPECT_FALSE(GetTextExtentPoint32A(m_dc, "a", 1, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32A(m_dc, nullptr, 1, &size));
    // DrawTextA takes -1 to mean text up to its terminating zero, but TextOutA needs a real count
    // and refuses it.
    EXPECT_FALSE(TextOutA(m_dc, 0, 0, "a", -1));
}

TEST_F(Text, TextOutAlignsToThePoint) {
    const int width = Extent(kNihongo).cx;
    // Each case gives the top left corner of the cell when the reference point is (50, 50). With a
    // width of 36, right alignment starts at 14 and centring at 32. The baseline lies 11 below the
    // top, so that cell starts at 39.
    struct Case {
        const char* name;
        UINT align;
        LONG left;
        LONG top;
    } cases[] = {
        {"left top", TA_LEFT | TA_TOP, 50, 50},
        {"right", TA_RIGHT | TA_TOP, 50 - width, 50},
        {"centre", TA_CENTER | TA_TOP, 50 - width / 2, 50},
        {"bottom", TA_LEFT | TA_BOTTOM, 50, 50 - 12},
        {"baseline", TA_LEFT | TA_BASELINE, 50, 50 - 11},
    };
    // Opaque red makes the whole cell visible, so its edges can be compared exactly, which the ink
    // of the glyphs would not allow.
    SetBkMode(m_dc, OPAQUE);
    SetBkColor(m_dc, kRed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT all{0, 0, 200, 100};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The alignment stays set on the context until the next case replaces it, and it changes
        // what the point given to TextOutA means.
        SetTextAlign(m_dc, c.align);
        ASSERT_TRUE(TextOutA(m_dc, 50, 50, kNihongo, static_cast<int>(std::strlen(kNihongo))));
        RECT cell = InkOf(kRed); // the background shows the cell
        EXPECT_EQ(c.left, cell.left);
        EXPECT_EQ(c.top, cell.top);
        EXPECT_EQ(c.left + width, cell.right);
        EXPECT_EQ(c.top + 12, cell.bottom);
    }
}

} // namespace
