/*
 * Loads bitmaps, icons and cursors from resources, files and raw bitmaps, then draws them and
 * compares pixels. The fixture supplies a white 64 x 64 canvas, and Show copies a bitmap onto its
 * origin, so pixels left untouched read as white. The later tests work on files, including
 * malformed ones built byte by byte by small helpers. Much of what is checked is ownership: which
 * handles the caller must release and which are shared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/resources/Resources.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/gdi/Gdi.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

class Images : public testing::Test {
protected:
    // The canvas is painted white because a new bitmap's contents are not to be relied on and many
    // checks read white as "nothing drawn". It has to be larger than the biggest icon drawn, 48,
    // since the pixel just past the icon is read too.
    void SetUp() override {
        m_module = quillon::ThisModule();
        m_dc = CreateCompatibleDC(nullptr);
        m_canvas = CreateBitmap(64, 64, 1, 32, nullptr);
        m_previous = SelectObject(m_dc, m_canvas);
        RECT all{0, 0, 64, 64};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The canvas must leave the context before it can be deleted.
    void TearDown() override {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_canvas);
        DeleteDC(m_dc);
    }
    static SIZE SizeOf(HBITMAP bitmap) {
        // Zeroed first, so a handle that GetObjectA refuses gives a size of 0 x 0.
        BITMAP bm{};
        GetObjectA(bitmap, sizeof bm, &bm);
        return SIZE{bm.bmWidth, bm.bmHeight};
    }
    // Draws the bitmap at the canvas's origin.
    void Show(HBITMAP bitmap) {
        // A bitmap can be selected into one context at a time, so the temporary context lets go of
        // it before returning and the caller is free to delete it. A monochrome bitmap comes out
        // in the canvas's text and background colours, which are black and white by default.
        HDC mem = CreateCompatibleDC(m_dc);
        HGDIOBJ old = SelectObject(mem, bitmap);
        SIZE size = SizeOf(bitmap);
        BitBlt(m_dc, 0, 0, size.cx, size.cy, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    HINSTANCE m_module = nullptr;
    HDC m_dc = nullptr;
    HBITMAP m_canvas = nullptr;
    HGDIOBJ m_previous = nullptr;
};

TEST_F(Images, ABitmapResourceKeepsItsSizeAndColours) {
    HBITMAP bitmap = LoadBitmapA(m_module, MAKEINTRESOURCEA(140));
    ASSERT_NE(nullptr, bitmap);
    SIZE size = SizeOf(bitmap);
    EXPECT_EQ(4, size.cx);
    EXPECT_EQ(3, size.cy);
    Show(bitmap);
    // Coordinates count from the top left. The last probe, (4, 0), is one past the bitmap's width
    // of 4 and must still show the canvas.
    struct Case {
        int x, y;
        COLORREF colour;
    } cases[] = {{0, 0, RGB(255, 0, 0)},
                 {1, 0, RGB(0, 255, 0)},
                 {2, 0, RGB(0, 0, 255)},
                 {3, 1, RGB(255, 255, 0)},
                 {1, 1, RGB(128, 128, 128)},
                 {0, 2, RGB(0, 0, 128)},
                 {4, 0, kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.colour, GetPixel(m_dc, c.x, c.y));
    }
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(Images, APaletteBitmapWithAGapBeforeItsRows) {
    HBITMAP bitmap = LoadBitmapA(m_module, MAKEINTRESOURCEA(141));
    ASSERT_NE(nullptr, bitmap);
    Show(bitmap);
    // Two colours alternate like a chessboard, so a wrong starting point for the rows or a swapped
    // row order changes what is read here.
    EXPECT_EQ(RGB(255, 0, 255), GetPixel(m_dc, 0, 0));
    EXPECT_EQ(RGB(0, 128, 0), GetPixel(m_dc, 1, 0));
    EXPECT_EQ(RGB(0, 128, 0), GetPixel(m_dc, 0, 1));
    EXPECT_EQ(RGB(255, 0, 255), GetPixel(m_dc, 1, 1));
    DeleteObject(bitmap);
}

// An absent id and unusable data both give null, never an empty bitmap, and both loading functions
// agree on that.
TEST_F(Images, MissingAndBrokenBitmapsLoadNothing) {
    EXPECT_EQ(nullptr, LoadBitmapA(m_module, MAKEINTRESOURCEA(999)));
    EXPECT_EQ(nullptr, LoadBitmapA(m_module, MAKEINTRESOURCEA(142)));
    EXPECT_EQ(nullptr, LoadImageA(m_module, MAKEINTRESOURCEA(142), IMAGE_BITMAP, 0, 0, 0));
}

TEST_F(Images, LoadImageScalesABitmapToTheSizeAsked) {
    // Going from 4 x 3 to 8 x 6 turns each source pixel into a 2 x 2 block: (1, 1) comes from
    // source (0, 0) and (7, 5) from (3, 2).
    HANDLE image = LoadImageA(m_module, MAKEINTRESOURCEA(140), IMAGE_BITMAP, 8, 6, 0);
    ASSERT_NE(nullptr, image);
    auto bitmap = static_cast<HBITMAP>(image);
    SIZE size = SizeOf(bitmap);
    EXPECT_EQ(8, size.cx);
    EXPECT_EQ(6, size.cy);
    Show(bitmap);
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(m_dc, 1, 1));
    EXPECT_EQ(RGB(0, 0, 128), GetPixel(m_dc, 7, 5));
    DeleteObject(bitmap);
}

// Each image in the icon has its own opaque colour, so the colour drawn tells which image was
// picked. At 48 the 32-pixel image is scaled by 1.5, so its points (2, 2) and (20, 20) are read at
// (3, 3) and (30, 30).
TEST_F(Images, AnIconIsChosenByTheSizeAsked) {
    struct Case {
        int size;
        COLORREF opaque; // colour of the image picked
        POINT transparentAt;
        POINT opaqueAt;
    } cases[] = {
        {16, RGB(0, 255, 0), {2, 2}, {12, 2}},
        {32, RGB(0, 0, 255), {2, 2}, {20, 20}},
        {48, RGB(0, 0, 255), {3, 3}, {30, 30}}, // the larger image, scaled up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        RECT all{0, 0, 64, 64};
        // Repainted for each case, because transparent pixels would otherwise show the icon drawn
        // before.
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        auto icon = static_cast<HICON>(
            LoadImageA(m_module, MAKEINTRESOURCEA(128), IMAGE_ICON, c.size, c.size, 0));
        ASSERT_NE(nullptr, icon);
        ASSERT_TRUE(DrawIconEx(m_dc, 0, 0, icon, c.size, c.size, 0, nullptr, DI_NORMAL));
        EXPECT_EQ(kWhite, GetPixel(m_dc, c.transparentAt.x, c.transparentAt.y));
        EXPECT_EQ(c.opaque, GetPixel(m_dc, c.opaqueAt.x, c.opaqueAt.y));
        // Pixels run from 0 to size - 1, so this is the first one diagonally past the icon.
        EXPECT_EQ(kWhite, GetPixel(m_dc, c.size, c.size)); // nothing beyond its size
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

TEST_F(Images, TheIconsImagesAndMask) {
    HICON icon = LoadIconA(m_module, MAKEINTRESOURCEA(128));
    ASSERT_NE(nullptr, icon);
    ICONINFO info{};
    // GetIconInfo hands out bitmaps that belong to the caller, so both are deleted below. The icon
    // does not depend on them and is drawn again afterwards.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ((SIZE{32, 32}).cx, SizeOf(info.hbmColor).cx);
    // The mask is as tall as the icon: for an icon with a colour image it is not the double-height
    // form.
    EXPECT_EQ(32, SizeOf(info.hbmMask).cy);
    BITMAP bm{};
    GetObjectA(info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(1, bm.bmBitsPixel);
    // In the mask a white bit means transparent and a black bit means opaque.
    Show(info.hbmMask);
    EXPECT_EQ(kWhite, GetPixel(m_dc, 1, 1));         // transparent corner
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(m_dc, 20, 20)); // opaque
    EXPECT_TRUE(DeleteObject(info.hbmColor));
    EXPECT_TRUE(DeleteObject(info.hbmMask));

    // The mask alone blackens the opaque part and leaves the rest.
    RECT all{0, 0, 64, 64};
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A width and height of 0 without DI_DEFAULTSIZE draw the icon at its own size. The mask is
    // ANDed onto the canvas: white bits keep what is there and black bits clear it.
    DrawIconEx(m_dc, 0, 0, icon, 0, 0, 0, nullptr, DI_MASK);
    EXPECT_EQ(kWhite, GetPixel(m_dc, 1, 1));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(m_dc, 20, 20));
}

// LoadIconA returns the same handle for the same resource. Destroying it reports success but
// leaves it usable, so one holder cannot take it from another. Icons from LoadImageA without
// LR_SHARED, or from CreateIconIndirect, do belong to the caller.
TEST_F(Images, LoadIconSharesItsIcon) {
    HICON first = LoadIconA(m_module, MAKEINTRESOURCEA(128));
    HICON second = LoadIconA(m_module, MAKEINTRESOURCEA(128));
    EXPECT_EQ(first, second);
    EXPECT_TRUE(DestroyIcon(first));
    EXPECT_TRUE(DrawIcon(m_dc, 0, 0, second)); // still usable
    EXPECT_EQ(nullptr, LoadIconA(m_module, MAKEINTRESOURCEA(999)));
}

TEST_F(Images, TheSystemsOwnIconsAndCursors) {
    for (LPCSTR name : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
        // These names are small integers carried in a pointer, so they are traced as numbers;
        // printing them as text would read from an invalid address.
        SCOPED_TRACE(reinterpret_cast<ULONG_PTR>(name));
        HICON icon = LoadIconA(nullptr, name);
        ASSERT_NE(nullptr, icon);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        EXPECT_EQ(32, SizeOf(info.hbmColor).cx);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(nullptr, arrow);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(arrow, &info));
    // ICONINFO describes cursors as well; fIcon is false for them and the hotspot then counts. The
    // arrow's hotspot is in its leftmost column.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(0u, info.xHotspot);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

// The system's message icons carry their marks: each probe is a pixel of the mark, of the shape
// around it and of the window behind.
TEST_F(Images, TheSystemsMessageIconsShowTheirMarks) {
    // This grey is not used by any probe of a mark or shape, so a transparent corner cannot be
    // mistaken for the icon's own white.
    constexpr COLORREF kFace = RGB(192, 192, 192);
    constexpr COLORREF kBlack = RGB(0, 0, 0);
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr COLORREF kYellow = RGB(255, 255, 0);
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    struct Probe {
        int x;
        int y;
        COLORREF colour;
    };
    // The probes also cover gaps within a mark. In the question mark, (16, 15) and (16, 19) are
    // blue but (16, 17) between them is white, so the stem and the dot must stay apart.
    struct Case {
        const char* what;
        LPCSTR name;
        std::vector<Probe> probes;
    } cases[] = {
        {"error",
         IDI_HAND,
         {{16, 16, kWhite},
          {11, 11, kWhite},
          {21, 11, kWhite},
          {16, 5, kRed},
          {5, 16, kRed},
          {16, 2, RGB(128, 0, 0)},
          {1, 1, kFace}}},
        {"warning",
         IDI_EXCLAMATION,
         {{16, 12, kBlack},
          {16, 24, kBlack},
          {16, 22, kYellow},
          {9, 26, kYellow},
          {16, 3, kBlack},
          {16, 29, kBlack},
          {3, 5, kFace}}},
        {"information",
         IDI_ASTERISK,
         {{16, 5, kBlue},
          {16, 14, kBlue},
          {13, 19, kBlue},
          {16, 8, kWhite},
          {24, 12, kWhite},
          {16, 1, kBlack},
          {1, 1, kFace}}},
        {"question",
         IDI_QUESTION,
         {{16, 19, kBlue},
          {16, 15, kBlue},
          {12, 7, kBlue},
          {20, 7, kBlue},
          {16, 9, kWhite},
          {16, 17, kWhite},
          {24, 12, kWhite},
          {16, 1, kBlack},
          {1, 1, kFace}}},
        {"application",
         IDI_APPLICATION,
         {{10, 6, RGB(0, 0, 128)}, {10, 15, kWhite}, {2, 10, kBlack}, {1, 1, kFace}}},
    };
    HBRUSH face = CreateSolidBrush(kFace);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECT all{0, 0, 64, 64};
        FillRect(m_dc, &all, face);
        // A shared system icon, so it is not destroyed after use.
        HICON icon = LoadIconA(nullptr, c.name);
        ASSERT_NE(nullptr, icon);
        ASSERT_TRUE(DrawIcon(m_dc, 0, 0, icon));
        // Written only when the variable names a folder, and before the probes are compared, so a
        // picture is there to look at when one of them fails.
        if (const char* dir = std::getenv("QUILLON_TEST_PICTURES")) {
            // Enlarged eight times, for a person to look at.
            std::string path = std::string(dir) + "/" + c.what + ".ppm";
            std::ofstream out(path, std::ios::binary);
            // The header gives width, height and the largest channel value. 256 is the icon's 32
            // pixels times eight, and the pixel bytes follow directly, so the stream must be
            // binary.
            out << "P6 256 256 255\n";
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    // Integer division repeats each pixel eight times in both directions; the last
                    // position, 255, reads pixel 31.
                    const COLORREF p = GetPixel(m_dc, x / 8, y / 8);
                    // The format wants red, green, blue, one byte each, so the channels are taken
                    // out one by one instead of writing the COLORREF's own bytes.
                    out.put(static_cast<char>(GetRValue(p)));
                    out.put(static_cast<char>(GetGValue(p)));
                    out.put(static_cast<char>(GetBValue(p)));
                }
            }
        }
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(probe.colour, GetPixel(m_dc, probe.x, probe.y))
                << "at " << probe.x << "," << probe.y;
        }
    }
    DeleteObject(face);
}

TEST_F(Images, AnIconMadeFromBitmaps) {
    HBITMAP colour = CreateBitmap(2, 1, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
    {
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, colour);
        SetPixel(mem, 0, 0, RGB(255, 0, 0));
        SetPixel(mem, 1, 0, RGB(0, 255, 0));
        // Selecting the mask releases the colour bitmap. The context's first bitmap, kept in old,
        // goes back in last, which leaves both bitmaps free for use in the icon.
        SelectObject(mem, mask);
        SetPixel(mem, 1, 0, kWhite); // the second pixel is transparent
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    // The order is icon flag, hotspot x and y, mask, then colour. The hotspot has no meaning when
    // the flag is TRUE.
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(nullptr, icon);
    DrawIconEx(m_dc, 0, 0, icon, 2, 1, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(m_dc, 0, 0));
    // The colour bitmap holds green here, but the mask marks the pixel transparent, so the canvas
    // shows through.
    EXPECT_EQ(kWhite, GetPixel(m_dc, 1, 0));
    EXPECT_TRUE(DestroyIcon(icon));
    // This icon is not shared, so the first call really ends it and a second one fails. The icon
    // was made from copies, so the two source bitmaps still have to be deleted separately.
    EXPECT_FALSE(DestroyIcon(icon));
    DeleteObject(colour);
    DeleteObject(mask);
}

} // namespace

namespace {

TEST(ImageFiles, LoadedFromAPathAtTheDefaultSize) {
    HDC dc = CreateCompatibleDC(nullptr);
    const std::string folder = QUILLON_GDI_TEST_DATA;
    // With both sizes 0, LR_DEFAULTSIZE asks for the system's icon size, which picks the 32-pixel
    // image. An icon loaded from a file here is the caller's to destroy.
    auto icon = static_cast<HICON>(LoadImageA(nullptr, (folder + "/two.ico").c_str(), IMAGE_ICON, 0,
                                              0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    ASSERT_NE(nullptr, icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectA(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(32, bm.bmWidth);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);

    // Without a size the first image keeps its own.
    icon = static_cast<HICON>(
        LoadImageA(nullptr, (folder + "/two.ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(nullptr, icon);
    ASSERT_TRUE(GetIconInfo(icon, &info));
    GetObjectA(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(16, bm.bmWidth);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);

    // Cleared first, so the code read below must have been set by this load.
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadImageA(nullptr, (folder + "/absent.bmp").c_str(), IMAGE_BITMAP, 0, 0,
                                  LR_LOADFROMFILE));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
    DeleteDC(dc);
}

} // namespace

namespace {

// Low byte first, as these file formats store numbers: 0x1234 becomes 34 12. The string is built
// from two chars, so zero bytes are kept.
std::string Le16(unsigned v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// Low half first: 0x00012345 becomes 45 23 01 00.
std::string Le32(unsigned v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// The fields add up to the 40 bytes announced in the first one: three of 4 bytes, two of 2 and six
// more of 4. The image size and resolution fields are left at zero.
std::string InfoHeader(int width, int height, unsigned bits, unsigned compression,
                       unsigned coloursUsed) {
    return Le32(40) + Le32(static_cast<unsigned>(width)) + Le32(static_cast<unsigned>(height)) +
           Le16(1) + Le16(bits) + Le32(compression) + Le32(0) + Le32(0) + Le32(0) +
           Le32(coloursUsed) + Le32(0);
}

// The file header is 14 bytes, so rows that directly follow a 40-byte info header start at offset
// 54.
std::string BmpFile(const std::string& dib, unsigned bitsOffset) {
    return "BM" + Le32(static_cast<unsigned>(14 + dib.size())) + Le32(0) + Le32(bitsOffset) + dib;
}

// A 6-byte directory and one 16-byte entry, so data passed in rest starts at offset 22. The count
// is written as given while a single entry follows, which lets a case claim more entries than
// there are. The literal needs its explicit length because it contains zero bytes.
std::string IcoFile(unsigned count, unsigned length, unsigned offset, const std::string& rest) {
    return Le16(0) + Le16(1) + Le16(count) + std::string("\x20\x20\x00\x00", 4) + Le16(1) +
           Le16(24) + Le32(length) + Le32(offset) + rest;
}

TEST(ImageFiles, MalformedFilesLoadNothing) {
    quillon::testing::TempRoot root;
    // Most cases break one thing. A 100 x 100 bitmap at 24 bits needs 30000 bytes of rows and gets
    // 3. A colour count of 0x7FFFFFFF times 4 bytes does not fit in a signed 32-bit number. The
    // icon cut short has an entry that fits the file exactly, 22 + 44 = 66 bytes, so the fault
    // shows only when its rows are measured. The text passed as an icon is 24 bytes, longer than
    // the 22 of a directory with one entry, so it must be refused by content.
    struct Case {
        const char* name;
        UINT type;
        std::string bytes;
    } cases[] = {
        {"empty bitmap", IMAGE_BITMAP, ""},
        {"rows cut short", IMAGE_BITMAP, BmpFile(InfoHeader(100, 100, 24, 0, 0) + "abc", 54)},
        {"huge colour count", IMAGE_BITMAP,
         BmpFile(InfoHeader(2, 2, 8, 0, 0x7FFFFFFF) + std::string(8, '\0'), 54)},
        {"run-length rows", IMAGE_BITMAP,
         BmpFile(InfoHeader(1, 1, 8, 1, 0) + std::string(8, 0), 54)},
        {"no width", IMAGE_BITMAP, BmpFile(InfoHeader(0, 1, 24, 0, 0) + std::string(4, 0), 54)},
        {"bad depth", IMAGE_BITMAP, BmpFile(InfoHeader(1, 1, 7, 0, 0) + std::string(4, 0), 54)},
        {"icon entries missing", IMAGE_ICON, IcoFile(5, 0, 0, "")},
        {"icon image past the end", IMAGE_ICON, IcoFile(1, 40, 1000, "")},
        {"icon image cut short", IMAGE_ICON,
         IcoFile(1, 44, 22, InfoHeader(32, 64, 24, 0, 0) + "abcd")},
        {"not an icon", IMAGE_ICON, "hello world, not an icon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = root.Path() + "/picture";
        {
            // The inner block closes the stream, so the bytes are on disk before the load. All
            // cases reuse one path, and truncating keeps the tail of a longer earlier file from
            // staying behind.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        EXPECT_EQ(nullptr, LoadImageA(nullptr, path.c_str(), c.type, 0, 0, LR_LOADFROMFILE));
    }
}

} // namespace
