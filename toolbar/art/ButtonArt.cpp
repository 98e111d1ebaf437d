// gantry-art: draws the bar's button bitmaps, caption icons, grippers and program icon in the
// classic 16-colour tool-bar look and writes them as .bmp and .ico files.
//
//   gantry-art <output folder>
//
// Every picture is drawn without anti-aliasing in the 16 standard colours, so that the files
// hold exactly what is drawn.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its pattern caches for the life of the process and never frees them.
extern "C" [[gnu::used]] const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
// Keeps the leak checker from listing the suppressions it matched at exit.
extern "C" [[gnu::used]] const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

namespace {

// The position in this table is the pixel value written to the files: PaletteIndex looks it up and
// Dib writes the table in the same order. Index 7, silver, is the button background.
constexpr std::uint32_t kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr std::uint32_t kBlack = 0x000000, kMaroon = 0x800000, kNavy = 0x000080, kOlive = 0x808000,
                        kTeal = 0x008080, kSilver = 0xC0C0C0, kGrey = 0x808080, kRed = 0xFF0000,
                        kYellow = 0xFFFF00, kBlue = 0x0000FF, kCyan = 0x00FFFF, kWhite = 0xFFFFFF,
                        kGreen = 0x008000;

// The first five are drawn by DrawMotif in a scaled box; Taskbar and Menu go to DrawGlyph, which
// works in whole pixels of the final picture.
enum class Motif { Reprint, Settings, StatusOne, StatusSeveral, Help, Taskbar, Menu };
enum class State { Normal, Pressed, Focus, Disabled };

// Pixels run row by row from the top, so the one at x, y is at y * width + x.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB; 0xFF000000 marks a transparent pixel
};

void SetColour(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// Strokes with whatever line width is current. The fill keeps the path so that the same rectangle
// can be outlined; the stroke then clears it.
void Box(cairo_t* cr, double x, double y, double w, double h, std::uint32_t fill,
         std::uint32_t line) {
    cairo_rectangle(cr, x, y, w, h);
    SetColour(cr, fill);
    cairo_fill_preserve(cr);
    SetColour(cr, line);
    cairo_stroke(cr);
}

// Leaves its width set on the context, so a later Box or stroke uses it unless the width is set
// again.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, std::uint32_t colour,
          double width) {
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColour(cr, colour);
    cairo_stroke(cr);
}

// The pictures, drawn in a 32 x 32 box.
void DrawMotif(cairo_t* cr, Motif motif) {
    cairo_set_line_width(cr, 1.2);
    switch (motif) {
    case Motif::Reprint:
        // Three sheets from back to front, each 4 to the left of and 4 below the last, so the
        // later ones cover the earlier.
        Box(cr, 12.5, 2.5, 15, 19, kWhite, kBlack);
        Box(cr, 8.5, 6.5, 15, 19, kWhite, kBlack);
        Box(cr, 4.5, 10.5, 15, 19, kWhite, kBlack);
        for (int i = 0; i < 4; ++i) {
            // The lines lie at 14.5, 17.5, 20.5 and 23.5; the last stops at 13 like the short end
            // of a paragraph.
            Line(cr, 7, 14.5 + 3 * i, i == 3 ? 13 : 17, 14.5 + 3 * i, kNavy, 1.2);
        }
        // The "once more" arrow.
        cairo_set_line_width(cr, 2.2);
        // From 162 to 378 degrees, which runs over the top because y grows downwards, and ends on
        // the right where the arrowhead is filled. The path is empty after the last stroke, so no
        // joining line is drawn to the arc's start.
        cairo_arc(cr, 25, 24, 4, M_PI * 0.9, M_PI * 2.1);
        SetColour(cr, kGreen);
        cairo_stroke(cr);
        cairo_move_to(cr, 26.5, 24);
        cairo_line_to(cr, 31.5, 24);
        cairo_line_to(cr, 29, 28);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case Motif::Settings:
        // A spanner lying from lower left to upper right.
        cairo_set_line_width(cr, 5);
        cairo_move_to(cr, 9, 23);
        cairo_line_to(cr, 20, 12);
        SetColour(cr, kGrey);
        cairo_stroke(cr);
        // The head is filled with the grey still set from the handle, then outlined in black
        // further down, after the highlight.
        cairo_arc(cr, 22.5, 9.5, 6, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.2);
        Line(cr, 8, 22, 19, 11, kWhite, 1.2);
        cairo_arc(cr, 22.5, 9.5, 6, 0, 2 * M_PI);
        SetColour(cr, kBlack);
        cairo_stroke(cr);
        // The jaw's opening.
        cairo_rectangle(cr, 22, 1, 7, 7);
        // Silver is also the background Render fills in, so this square looks like a gap cut out
        // of the head.
        SetColour(cr, kSilver);
        cairo_fill(cr);
        cairo_arc(cr, 9, 23, 3, 0, 2 * M_PI);
        SetColour(cr, kGrey);
        cairo_fill(cr);
        break;
    // Both share one drawing; the several-entries picture differs only in the pop-up mark that
    // Picture adds.
    case Motif::StatusOne:
    case Motif::StatusSeveral:
        // A printer ...
        Box(cr, 6.5, 4.5, 12, 8, kWhite, kBlack);
        Box(cr, 2.5, 11.5, 20, 10, kSilver, kBlack);
        Line(cr, 3, 12, 22, 12, kWhite, 1);
        Box(cr, 5.5, 21.5, 14, 4, kGrey, kBlack);
        cairo_rectangle(cr, 17, 14, 3, 2);
        SetColour(cr, kGreen);
        cairo_fill(cr);
        // ... under a magnifying glass.
        cairo_set_line_width(cr, 3.5);
        Line(cr, 25, 22, 30, 28, kMaroon, 3.5);
        // Filled before it is outlined, so the glass hides the part of the printer behind it and
        // the navy rim stays whole.
        cairo_arc(cr, 20.5, 16.5, 6.5, 0, 2 * M_PI);
        SetColour(cr, kCyan);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        SetColour(cr, kNavy);
        cairo_stroke(cr);
        Line(cr, 17.5, 14, 19, 12.5, kWhite, 1.5);
        break;
    case Motif::Help: {
        // A book ...
        Box(cr, 3.5, 5.5, 13, 22, kNavy, kBlack);
        Line(cr, 16.5, 7, 16.5, 28, kWhite, 1);
        Line(cr, 6, 5.5, 6, 27.5, kBlue, 1);
        Box(cr, 8.5, 9.5, 6, 3, kYellow, kYellow);
        // ... and a question mark beside it.
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold 19px");
        // Replaces the 19px named in the font string. The 24 counts in units of the 32-unit box,
        // so the mark shrinks and grows with the rest of the drawing.
        pango_font_description_set_absolute_size(font, 24 * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, "?", -1);
        SetColour(cr, kRed);
        cairo_move_to(cr, 17, 1);
        pango_cairo_show_layout(cr, layout);
        // The layout keeps its own copy of the description, so both are released here, each by its
        // own call.
        pango_font_description_free(font);
        g_object_unref(layout);
        break;
    }
    case Motif::Taskbar:
    case Motif::Menu:
        break;
    }
}

// The caller must destroy the returned options.
cairo_font_options_t* CrispFont() {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    return options;
}

// Shapes and text have separate anti-aliasing settings in cairo, so both must be turned off. The
// context copies the font options, which can be destroyed at once; the context itself belongs to
// the caller.
cairo_t* Crisp(cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* options = CrispFont();
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    return cr;
}

// The small glyphs of the task-bar and menu buttons, in pixels of a w x h picture.
void DrawGlyph(cairo_t* cr, Motif motif, int w, int h) {
    SetColour(cr, kBlack);
    if (motif == Motif::Taskbar) {
        // In a 17 x 14 picture the bar is 17 / 2 - 1 = 7 wide, starts at x = 5 and takes up rows 9
        // and 10, leaving three rows clear below it.
        const int bw = std::max(4, w / 2 - 1), bh = h >= 14 ? 2 : 2;
        cairo_rectangle(cr, (w - bw) / 2, h - bh - 3, bw, bh);
        cairo_fill(cr);
    } else {
        // One rectangle a row makes a triangle pointing down without sloping edges. In a 17 x 33
        // picture the size is 4 and the rows, from y = 14, are 7, 5, 3 and 1 pixels wide.
        const int size = std::min(w, h) >= 14 ? 4 : 3;
        const int cx = w / 2, top = (h - size) / 2;
        for (int i = 0; i < size; ++i) {
            cairo_rectangle(cr, cx - (size - i), top + i, 2 * (size - i) - 1, 1);
        }
        cairo_fill(cr);
    }
}

// The pop-up mark: a solid down-pointing triangle in whole pixels, `width` wide at its top, with
// a clear pixel all round so that it stands apart from the drawing beside it.
void PopupMark(cairo_t* cr, int left, int bottom, int width) {
    // Each row loses a pixel on both sides: a width of 9 gives 5 rows of 9, 7, 5, 3 and 1, with
    // the tip on the row `bottom`.
    const int rows = (width + 1) / 2;
    const int top = bottom - rows + 1;
    cairo_save(cr);
    // Clearing makes the pixels transparent again, so Render shows its background there. It also
    // wipes any drawing underneath, so the mark must come after the motif; the restore brings back
    // normal painting for the triangle.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, left - 1, top - 1, width + 2, rows + 2);
    cairo_fill(cr);
    cairo_restore(cr);
    SetColour(cr, kBlack);
    for (int i = 0; i < rows; ++i) {
        cairo_rectangle(cr, left + i, top + i, width - 2 * i, 1);
    }
    cairo_fill(cr);
}

// The picture alone on a transparent surface; `box` overrides the size the motif is drawn at.
cairo_surface_t* Picture(Motif motif, int w, int h, const std::string& caption, double box = 0) {
    // A new image surface starts out fully transparent, and Render relies on that to tell drawing
    // from background. The caller destroys the surface returned.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = Crisp(surface);
    if (motif == Motif::Taskbar || motif == Motif::Menu) {
        DrawGlyph(cr, motif, w, h);
    } else {
        const bool captioned = !caption.empty();
        if (box <= 0) {
            // A caption takes the lower part, so the drawing gets 28 pixels; without one it gets
            // 34 in a 48-pixel button and 20 in a 26-pixel one.
            box = captioned ? 28 : (w >= 40 ? 34 : 20);
        }
        const bool marked = motif == Motif::Settings || motif == Motif::StatusSeveral;
        const double x = std::floor((w - box) / 2);
        double y = captioned ? 2 : std::floor((h - box) / 2);
        // The small pictures leave the pop-up mark no room below them unless raised a pixel.
        if (marked && !captioned && box < 28) {
            y -= 1;
        }
        // The scale holds for the motif only. It is undone before the mark and the caption, which
        // are placed in real pixels.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, box / 32, box / 32);
        DrawMotif(cr, motif);
        cairo_restore(cr);
        if (marked) {
            // Below the drawing's lower left, clear of the tool's handle and the printer's foot
            // and of the button's border, and large enough to read as a mark at every size.
            const int left = static_cast<int>(x) - (captioned ? 5 : box >= 34 ? 2 : 1);
            // In a captioned 48 x 48 button x is 10 and y is 2, so the mark starts at 5 and its
            // tip is on row 30. In a 26 x 26 one x is 3 and the raised y is 2, which gives 2 and
            // 22.
            const int bottom = static_cast<int>(y + box) - (box >= 34 ? 1 : 0);
            PopupMark(cr, left, bottom, box >= 28 ? 9 : 7);
        }
        if (captioned) {
            PangoLayout* layout = pango_cairo_create_layout(cr);
            PangoFontDescription* font = pango_font_description_from_string("IPAPGothic");
            pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
            pango_layout_set_font_description(layout, font);
            pango_layout_set_text(layout, caption.c_str(), -1);
            int tw = 0, th = 0;
            pango_layout_get_pixel_size(layout, &tw, &th);
            SetColour(cr, kBlack);
            // Centred on the measured width, with the text's box ending 2 pixels above the lower
            // edge.
            cairo_move_to(cr, (w - tw) / 2, h - th - 2);
            pango_cairo_show_layout(cr, layout);
            pango_font_description_free(font);
            g_object_unref(layout);
        }
    }
    cairo_destroy(cr);
    // Pending drawing must reach the pixel memory before Render reads it directly.
    cairo_surface_flush(surface);
    return surface;
}

// Picks the smallest sum of squared channel differences; on a tie the earlier palette entry stays.
// 0x909090 is 768 from grey and 6912 from silver, so it becomes grey. A palette colour maps to
// itself, and -1 means that nothing has been compared yet.
std::uint32_t Nearest(std::uint32_t rgb) {
    std::uint32_t best = kPalette[0];
    long bestDistance = -1;
    for (std::uint32_t p : kPalette) {
        long d = 0;
        for (int shift : {16, 8, 0}) {
            const long a = (rgb >> shift) & 0xFF, b = (p >> shift) & 0xFF;
            d += (a - b) * (a - b);
        }
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

// Draws the motif once and derives the state from its pixels: shifted for Pressed, embossed for
// Disabled, with a border for Pressed and Focus. Every pixel starts silver, so whatever the
// picture leaves transparent is background, and the result holds palette colours only.
Image Render(Motif motif, State state, int w, int h, const std::string& caption = "",
             double box = 0) {
    Image image{w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h, kSilver)};
    cairo_surface_t* picture = Picture(motif, w, h, caption, box);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    // Points outside count as transparent, because the shifted and shadow lookups ask for column
    // or row -1. In ARGB32 the alpha is the top byte of each native 32-bit pixel.
    auto alphaAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            return 0u;
        }
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] >> 24;
    };
    // Has no bounds check of its own, so it may be called only where alphaAt has given at least
    // 128.
    auto colourAt = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
    };
    auto darkAt = [&](int x, int y) {
        if (alphaAt(x, y) < 128) {
            return false;
        }
        const std::uint32_t c = Nearest(colourAt(x, y));
        // A weighted brightness from 0 to 255. Dark green gives 75 and grey 128, so both count as
        // dark; silver at 192 and cyan at 178 count as light and vanish when disabled.
        const int luminance =
            (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
        return luminance < 160;
    };
    // A pressed picture moves one pixel right and down, which makes the button look pushed in.
    const int shift = state == State::Pressed ? 1 : 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t& out = image.pixels[static_cast<size_t>(y) * w + x];
            if (state == State::Disabled) {
                // Embossed as the system greys a picture: its dark parts in grey with a white
                // shadow below and right; its light parts vanish into the background.
                if (darkAt(x, y)) {
                    out = kGrey;
                } else if (darkAt(x - 1, y - 1)) {
                    out = kWhite;
                }
            } else if (alphaAt(x - shift, y - shift) >= 128) {
                out = Nearest(colourAt(x - shift, y - shift));
            }
        }
    }
    cairo_surface_destroy(picture);
    auto set = [&](int x, int y, std::uint32_t c) {
        image.pixels[static_cast<size_t>(y) * w + x] = c;
    };
    if (state == State::Pressed || state == State::Focus) {
        // Light comes from the upper left: Focus has white above and grey below and looks raised,
        // while Pressed swaps them and looks sunken.
        const std::uint32_t light = state == State::Focus ? kWhite : kGrey;
        const std::uint32_t dark = state == State::Focus ? kGrey : kWhite;
        for (int x = 0; x < w; ++x) {
            set(x, 0, light);
            set(x, h - 1, dark);
        }
        // The columns come after the rows and so decide the corners: lower left takes the
        // upper-left colour, upper right the lower-right one.
        for (int y = 0; y < h; ++y) {
            set(0, y, light);
            set(w - 1, y, dark);
        }
    }
    return image;
}

// Parallel horizontal grooves across the strip.
Image Gripper(int w, int h) {
    Image image{w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h, kSilver)};
    const bool tall = h > w;
    const int left = tall ? 3 : 3, right = w - (tall ? 3 : 3);
    const int top = tall ? 3 : 3, bottom = h - 3;
    // Each groove is a white row over a grey one, followed by a clear row. The y + 1 test keeps
    // both rows inside the margin: at a height of 14 the grooves start at 3, 6 and 9, and the last
    // ends on row 10.
    for (int y = top; y + 1 < bottom; y += 3) {
        for (int x = left; x < right; ++x) {
            image.pixels[static_cast<size_t>(y) * w + x] = kWhite;
            image.pixels[static_cast<size_t>(y + 1) * w + x] = kGrey;
        }
    }
    return image;
}

// Bytes are taken out by shifting, lowest first, so the files come out the same whatever the byte
// order of the machine.
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

void Put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// A colour outside the palette falls back to silver, the background.
int PaletteIndex(std::uint32_t rgb) {
    for (int i = 0; i < 16; ++i) {
        if (kPalette[i] == (rgb & 0xFFFFFF)) {
            return i;
        }
    }
    return 7;
}

// BITMAPINFOHEADER, palette and 4-bit rows (bottom-up); an icon adds its AND mask and doubles
// the height.
std::string Dib(const Image& image, bool icon) {
    std::string s;
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(image.width));
    Put32(s, static_cast<std::uint32_t>(icon ? image.height * 2 : image.height));
    Put16(s, 1);
    Put16(s, 4);
    Put32(s, 0);
    // Rows are padded to whole 4-byte units. A width of 17 needs 68 bits and so gets 12 bytes, and
    // its one-bit mask row gets 4.
    const int stride = ((image.width * 4 + 31) / 32) * 4;
    const int maskStride = ((image.width + 31) / 32) * 4;
    Put32(s, static_cast<std::uint32_t>(stride * image.height +
                                        (icon ? maskStride * image.height : 0)));
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 16);
    Put32(s, 0);
    for (std::uint32_t c : kPalette) {
        // Palette entries are stored as blue, green, red and a zero byte, the reverse of how the
        // constants read.
        s += static_cast<char>(c & 0xFF);
        s += static_cast<char>((c >> 8) & 0xFF);
        s += static_cast<char>((c >> 16) & 0xFF);
        s += '\0';
    }
    for (int y = image.height - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(stride), '\0');
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
            // A transparent pixel is black in the colour part: where the mask bit is set, an
            // icon's colour is combined with the screen by XOR, and black leaves the screen as it
            // is.
            const int index = (p & 0xFF000000u) ? 0 : PaletteIndex(p);
            // Two pixels share a byte, the left one in the high half: indexes 15 and 7 side by
            // side give 0xF7.
            row[static_cast<size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? index << 4 : index);
        }
        s += row;
    }
    if (icon) {
        for (int y = image.height - 1; y >= 0; --y) {
            std::string row(static_cast<size_t>(maskStride), '\0');
            for (int x = 0; x < image.width; ++x) {
                if (image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFF000000u) {
                    // A set mask bit means transparent, and the leftmost pixel is the highest bit,
                    // so x = 10 sets 0x20 in the second byte.
                    row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
                }
            }
            s += row;
        }
    }
    return s;
}

// Binary mode keeps line-end bytes from being translated. The flush comes before the test, so an
// error that shows only on writing out is reported as well as a failed open.
bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

bool WriteBmp(const std::string& path, const Image& image) {
    const std::string dib = Dib(image, false);
    std::string s = "BM";
    Put32(s, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(s, 0);
    // The pixels begin after the 14-byte file header, the 40-byte info header and 16 palette
    // entries of 4 bytes, at 118.
    Put32(s, 14 + 40 + 64);
    return WriteFile(path, s + dib);
}

bool WriteIco(const std::string& path, const std::vector<Image>& images) {
    std::string head, body;
    Put16(head, 0);
    Put16(head, 1);
    Put16(head, static_cast<std::uint32_t>(images.size()));
    // The directory comes before all the pictures, so the first one starts right behind it: with
    // two images at 6 + 32 = 38. Each entry then moves the offset on by its picture's size.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const Image& image : images) {
        const std::string dib = Dib(image, true);
        // The size fields are single bytes, in which 0 stands for 256.
        head += static_cast<char>(image.width >= 256 ? 0 : image.width);
        head += static_cast<char>(image.height >= 256 ? 0 : image.height);
        head += static_cast<char>(16);
        head += '\0';
        Put16(head, 1);
        Put16(head, 4);
        Put32(head, static_cast<std::uint32_t>(dib.size()));
        Put32(head, offset);
        offset += static_cast<std::uint32_t>(dib.size());
        body += dib;
    }
    return WriteFile(path, head + body);
}

// The numbers become the file names, and 0 means that no file is written for that state.
struct Set {
    int normal, pressed, focus, disabled;
};

} // namespace

// Returns 2 for a wrong command line and 1 if a file could not be written. The output folder has
// to exist already, since nothing here creates it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gantry-art <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    auto bitmaps = [&](Motif motif, Set set, int w, int h) {
        const std::pair<int, State> states[] = {{set.normal, State::Normal},
                                                {set.pressed, State::Pressed},
                                                {set.focus, State::Focus},
                                                {set.disabled, State::Disabled}};
        for (const auto& [id, state] : states) {
            if (id != 0) {
                // The &= does not short-circuit, so one failed write does not keep the remaining
                // files from being written, and the failure is still remembered.
                ok &= WriteBmp(folder + "/" + std::to_string(id) + ".bmp",
                               Render(motif, state, w, h));
            }
        }
    };
    auto icons = [&](Motif motif, Set set, int w, int h, const std::string& caption,
                     bool bigDisabled = false) {
        const std::pair<int, State> states[] = {{set.normal, State::Normal},
                                                {set.pressed, State::Pressed},
                                                {set.focus, State::Focus},
                                                {set.disabled, State::Disabled}};
        for (const auto& [id, state] : states) {
            if (id == 0) {
                continue;
            }
            std::vector<Image> images{Render(motif, state, w, h, caption)};
            if (bigDisabled && state == State::Disabled) {
                // The same .ico then holds two sizes, 48 and 64 for the one caller that asks for
                // it, and the caption is drawn afresh at the larger size.
                images.push_back(Render(motif, state, 64, 64, caption));
            }
            ok &= WriteIco(folder + "/" + std::to_string(id) + ".ico", images);
        }
    };

    // Big buttons.
    bitmaps(Motif::Reprint, {174, 180, 181, 230}, 48, 48);
    // The Settings and StatusSeveral buttons have no disabled picture, hence the 0 in last place.
    bitmaps(Motif::Settings, {184, 182, 183, 0}, 48, 48);
    bitmaps(Motif::StatusOne, {284, 283, 285, 231}, 48, 48);
    bitmaps(Motif::StatusSeveral, {187, 185, 186, 0}, 48, 48);
    bitmaps(Motif::Help, {190, 188, 189, 232}, 48, 48);
    bitmaps(Motif::Taskbar, {195, 197, 198, 0}, 17, 14);
    bitmaps(Motif::Menu, {192, 193, 194, 0}, 17, 33);
    bitmaps(Motif::Menu, {245, 246, 247, 0}, 29, 14);
    // Small buttons.
    bitmaps(Motif::Reprint, {218, 219, 200, 233}, 26, 26);
    bitmaps(Motif::Settings, {220, 221, 201, 0}, 26, 26);
    bitmaps(Motif::StatusOne, {288, 286, 287, 234}, 26, 26);
    bitmaps(Motif::StatusSeveral, {222, 223, 202, 0}, 26, 26);
    bitmaps(Motif::Help, {225, 224, 214, 235}, 26, 26);
    bitmaps(Motif::Taskbar, {226, 227, 215, 0}, 15, 11);
    bitmaps(Motif::Taskbar, {239, 241, 240, 0}, 11, 14);
    bitmaps(Motif::Menu, {228, 229, 217, 0}, 15, 14);
    // Grippers.
    ok &= WriteBmp(folder + "/249.bmp", Gripper(17, 50));
    ok &= WriteBmp(folder + "/250.bmp", Gripper(50, 14));
    ok &= WriteBmp(folder + "/251.bmp", Gripper(15, 25));
    ok &= WriteBmp(folder + "/252.bmp", Gripper(27, 14));
    // Buttons with captions.
    icons(Motif::Reprint, {134, 267, 266, 268}, 48, 48, "再印刷", true);
    icons(Motif::Settings, {261, 133, 262, 0}, 48, 48, "設定");
    icons(Motif::StatusOne, {282, 280, 281, 278}, 48, 48, "状態");
    icons(Motif::StatusSeveral, {140, 269, 270, 0}, 48, 48, "状態");
    icons(Motif::Help, {135, 275, 274, 276}, 48, 48, "ヘルプ");
    icons(Motif::Taskbar, {155, 272, 273, 0}, 17, 14, "");
    icons(Motif::Taskbar, {291, 292, 293, 0}, 18, 16, "");
    icons(Motif::Menu, {258, 259, 260, 0}, 17, 33, "");
    icons(Motif::Menu, {263, 264, 265, 0}, 28, 16, "");
    // The program icon: the page stack filling the icon, on a transparent ground.
    {
        std::vector<Image> sizes;
        for (int size : {32, 16}) {
            // Passing the size as the box as well makes the motif fill the icon: drawn at scale 1
            // for 32 pixels and at half scale for 16.
            Image image = Render(Motif::Reprint, State::Normal, size, size, "", size);
            for (auto& p : image.pixels) {
                // This motif itself uses no silver, so only the background becomes transparent. A
                // motif with silver parts, such as the printer, would get holes.
                if (p == kSilver) {
                    p = 0xFF000000u;
                }
            }
            sizes.push_back(image);
        }
        ok &= WriteIco(folder + "/109.ico", sizes);
    }
    if (!ok) {
        std::fprintf(stderr, "gantry-art: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
