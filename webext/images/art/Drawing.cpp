// How each kind of picture is drawn. One palette for all: the navy of the pages' table headers,
// a lighter blue beside it, greys for the machines and a few signal colours.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "webext/images/art/Pictures.h"
#include "webext/images/art/Quantize.h"

namespace quillon::art {

namespace {

constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kBlue = 0x3C5FB4;
constexpr std::uint32_t kDeepNavy = 0x0B1A66;
constexpr std::uint32_t kPale = 0xE4EAF6;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBarGrey = 0xC0C0C0; // LOOKOUTINFO2's background colour
constexpr std::uint32_t kRed = 0xD0302A;
constexpr std::uint32_t kAmber = 0xE8A317;
constexpr std::uint32_t kGreen = 0x2E9E4F;
constexpr std::uint32_t kTeal = 0x2B8A9E;
constexpr std::uint32_t kOrange = 0xE8742A;
// Labels include Japanese text. If this family is not installed, Pango picks a substitute, and
// text widths and shrunken sizes change with it.
constexpr const char* kFont = "IPAPGothic";

// Sets the source and draws nothing, so the colour holds for later fills and strokes until another
// source replaces it. kBlue, 0x3C5FB4, splits into 60, 95 and 180, each divided by 255 for cairo.
void Rgb(cairo_t* cr, std::uint32_t rgb, double alpha = 1) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                          (rgb & 0xFF) / 255.0, alpha);
}

void Stop(cairo_pattern_t* p, double at, std::uint32_t rgb, double alpha = 1) {
    cairo_pattern_add_color_stop_rgba(p, at, ((rgb >> 16) & 0xFF) / 255.0,
                                      ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// Makes a gradient the current source for the caller's next fill. The context takes its own
// reference to the pattern, so it can be released here already. Above y0 and below y1 the end
// colours simply continue.
void VerticalGradient(cairo_t* cr, double y0, double y1, std::uint32_t top, std::uint32_t bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    Stop(p, 0, top);
    Stop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Adds to the path and leaves filling or stroking to the caller. The new sub-path keeps cairo from
// joining an earlier current point to the first arc; the straight sides appear by themselves
// between the arcs. r should not exceed half of w or h.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

enum class Align { Left, Centre };

// Draws text in the box, vertically centred, shrinking the type until it fits the width.
void Text(cairo_t* cr, const std::string& text, double size, bool bold, std::uint32_t colour,
          double x, double y, double w, double h, Align align = Align::Left) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_text(layout, text.c_str(), -1);
    int width = 0, height = 0;
    // Half-pixel steps end at the first size that fits, or at 7 even if the text is still too
    // wide, so a very long label can overrun its box. Starting from 12 that is at most 11 layouts:
    // 12, 11.5 and so on down to 7.
    for (;; size -= 0.5) {
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, kFont);
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        // An absolute size counts in pixels rather than points, so the result does not depend on a
        // screen resolution.
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        width = logical.width;
        height = logical.height;
        if (width <= w || size <= 7)
            break;
    }
    double left = align == Align::Centre ? x + (w - width) / 2 : x;
    Rgb(cr, colour);
    cairo_move_to(cr, std::round(left), std::round(y + (h - height) / 2));
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// Measures without drawing or shrinking, using the same font settings as Text. Keep both in step,
// or text placed behind a measured word, as in Title, will not meet it.
double TextWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kFont);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width;
}

// A small line drawing in a square of side s at (x, y), in the current colour.
void Glyph(cairo_t* cr, Sign sign, double x, double y, double s) {
    // The shapes are laid out in a 14 by 14 square and scaled to s, line widths included: at s =
    // 13 a 1.6 line becomes about 1.5 pixels. Save and restore confine the transform and line
    // settings to the glyph.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s / 14.0, s / 14.0);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (sign) {
    case Sign::Home:
        cairo_move_to(cr, 1, 7.5);
        cairo_line_to(cr, 7, 1.5);
        cairo_line_to(cr, 13, 7.5);
        cairo_stroke(cr);
        cairo_rectangle(cr, 3, 7, 8, 6);
        cairo_stroke(cr);
        cairo_rectangle(cr, 6, 9, 2, 4);
        cairo_fill(cr);
        break;
    case Sign::Status: // a printer
        cairo_rectangle(cr, 4, 1, 6, 4);
        cairo_stroke(cr);
        RoundRect(cr, 1, 5, 12, 6, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, 4, 9, 6, 4);
        cairo_fill(cr);
        break;
    case Sign::Setup: { // a gear
        // Eight spokes from radius 4.2 to 6.4 form the teeth. cairo_stroke applies the width set
        // at that moment, so 2.4 thickens just these before the ring is drawn at 1.6.
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4;
            cairo_move_to(cr, 7 + 4.2 * std::cos(a), 7 + 4.2 * std::sin(a));
            cairo_line_to(cr, 7 + 6.4 * std::cos(a), 7 + 6.4 * std::sin(a));
        }
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 1.6);
        cairo_arc(cr, 7, 7, 4.2, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, 7, 7, 1.6, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    }
    case Sign::Help:
        cairo_arc(cr, 7, 7, 6, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, 7, 5.5, 2.2, M_PI, 2.2 * M_PI);
        cairo_line_to(cr, 7, 8.6);
        cairo_stroke(cr);
        cairo_arc(cr, 7, 10.8, 0.9, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    case Sign::Topics:
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 2.5, 3 + 4 * i, 1.1, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_move_to(cr, 5.5, 3 + 4 * i);
            cairo_line_to(cr, 13, 3 + 4 * i);
            cairo_stroke(cr);
        }
        break;
    case Sign::Back:
    case Sign::Forward:
    case Sign::Up:
        if (sign == Sign::Forward) {
            // Mirrors the left-pointing triangle within the square: x becomes 14 - x, so its tip
            // moves from 4 to 10.
            cairo_translate(cr, 14, 0);
            cairo_scale(cr, -1, 1);
        } else if (sign == Sign::Up) {
            cairo_translate(cr, 0, 14);
            cairo_rotate(cr, M_PI / 2);
        }
        cairo_move_to(cr, 10, 2);
        cairo_line_to(cr, 4, 7);
        cairo_line_to(cr, 10, 12);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case Sign::Close:
        cairo_move_to(cr, 3, 3);
        cairo_line_to(cr, 11, 11);
        cairo_move_to(cr, 11, 3);
        cairo_line_to(cr, 3, 11);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        break;
    default:
        break;
    }
    cairo_restore(cr);
}

// Buttons keep a little room at their sides, as the pages set them edge to edge.
void NavyButton(cairo_t* cr, const Picture& p, bool pressed, double inset) {
    // The shift is not undone, which works because Render makes a fresh context for each picture.
    // A 100 pixel picture with inset 2 gets a button from x = 2 to 98, and the strips beside it
    // stay transparent.
    cairo_translate(cr, inset, 0);
    double w = p.width - 2 * inset, h = p.height;
    // The half-pixel shift centres the one-pixel border on a row or column of pixels; on whole
    // coordinates it would smear over two.
    RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
    if (pressed)
        VerticalGradient(cr, 0, h, kPale, 0xC9D5EE);
    else
        VerticalGradient(cr, 0, h, kBlue, kDeepNavy);
    cairo_fill_preserve(cr);
    Rgb(cr, pressed ? kNavy : 0x081450);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!pressed) {
        // A light edge along the top makes it read as raised.
        cairo_move_to(cr, 4, 1.5);
        cairo_line_to(cr, w - 4, 1.5);
        Rgb(cr, kWhite, 0.35);
        cairo_stroke(cr);
    }
    std::uint32_t ink = pressed ? kNavy : kWhite;
    // Without a glyph the label has 4 pixels free on each side. With one, the glyph covers x = 6
    // to 19, the label starts at 22, and w - 26 again leaves 4 on the right.
    double left = 4, room = w - 8;
    if (p.sign != Sign::None) {
        Rgb(cr, ink);
        Glyph(cr, p.sign, 6, (h - 13) / 2, 13);
        left = 22;
        room = w - 26;
    }
    Text(cr, p.label, 12, true, ink, left, pressed ? 1 : 0, room, h, Align::Centre);
}

void Heading(cairo_t* cr, const Picture& p) {
    double w = p.width, h = p.height;
    cairo_rectangle(cr, 0, 3, 5, h - 7);
    VerticalGradient(cr, 3, h - 4, kBlue, kNavy);
    cairo_fill(cr);
    Text(cr, p.label, 18, true, kNavy, 13, 0, w - 14, h - 3);
}

void SubHeading(cairo_t* cr, const Picture& p) {
    double w = p.width, h = p.height;
    cairo_rectangle(cr, 1, h / 2 - 4, 8, 8);
    Rgb(cr, kBlue);
    cairo_fill(cr);
    Text(cr, p.label, 15, true, kNavy, 14, -1, w - 15, h - 1);
    // Both stops carry the same blue and just the opacity falls from 1 to 0, so the rule fades
    // into the background without changing hue.
    cairo_pattern_t* rule = cairo_pattern_create_linear(0, 0, w, 0);
    Stop(rule, 0, kBlue);
    Stop(rule, 1, kBlue, 0);
    cairo_set_source(cr, rule);
    cairo_rectangle(cr, 0, h - 1, w, 1);
    cairo_fill(cr);
    cairo_pattern_destroy(rule);
}

void LabelBar(cairo_t* cr, const Picture& p) {
    cairo_rectangle(cr, 0, 0, p.width, p.height);
    VerticalGradient(cr, 0, p.height, 0x1A2F8A, kNavy);
    cairo_fill(cr);
    Text(cr, p.label, 12, true, kWhite, 6, 0, p.width - 8, p.height);
}

void Title(cairo_t* cr, const Picture& p) {
    // The maker's tag fills the map area 0,0,48,13; the product name the area below it.
    RoundRect(cr, 0, 0, 48, 13, 2);
    Rgb(cr, kNavy);
    cairo_fill(cr);
    Text(cr, "Qor", 10, true, kWhite, 0, 0, 48, 13, Align::Centre);
    Text(cr, "プリンタの状態表示と設定", 11, false, kBlue, 54, 0, p.width - 56, 13);
    // The second word is placed by the measured width of the first, trailing space included. That
    // holds only while the first fits its 100 pixel box at size 28; if Text shrank it, a gap would
    // open between them.
    double web = TextWidth(cr, "Web ", 28, true);
    Text(cr, "Web ", 28, true, kBlue, 1, 12, 100, 32);
    Text(cr, "Quillon", 28, true, kNavy, 1 + web, 12, p.width - web - 2, 32);
    cairo_pattern_t* rule = cairo_pattern_create_linear(0, 0, p.width, 0);
    Stop(rule, 0, kNavy);
    Stop(rule, 1, kBlue, 0);
    cairo_set_source(cr, rule);
    cairo_rectangle(cr, 0, p.height - 2, p.width, 2);
    cairo_fill(cr);
    cairo_pattern_destroy(rule);
}

void ListHeader(cairo_t* cr, const Picture& p) {
    // The printer in the map area 0,0,20,16 links to the maker's printer pages.
    RoundRect(cr, 0, 1, 20, 16, 3);
    Rgb(cr, kNavy);
    cairo_fill(cr);
    Rgb(cr, kWhite);
    Glyph(cr, Sign::Status, 3, 2, 14);
    Text(cr, p.label, 13, true, kNavy, 25, 0, p.width - 26, p.height);
}

void Separator(cairo_t* cr, const Picture& p) {
    cairo_pattern_t* rule = cairo_pattern_create_linear(0, 0, p.width, 0);
    Stop(rule, 0, kNavy);
    Stop(rule, 0.5, kBlue);
    Stop(rule, 1, kPale);
    cairo_set_source(cr, rule);
    cairo_rectangle(cr, 0, 2, p.width, 2);
    cairo_fill(cr);
    cairo_pattern_destroy(rule);
}

// Nothing varies along x, so copies set side by side join without a seam. The grey row with a
// white one under it reads as an etched line along the top.
void Backdrop(cairo_t* cr, const Picture& p) {
    Rgb(cr, kBarGrey);
    cairo_paint(cr);
    cairo_rectangle(cr, 0, 0, p.width, 1);
    Rgb(cr, 0x808080);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 1, p.width, 1);
    Rgb(cr, kWhite);
    cairo_fill(cr);
}

// A printer seen from the front, in the box (x, y, w, h).
void Printer(cairo_t* cr, const ModelLook& look, double x, double y, double w, double h,
             bool paperOut) {
    // Parts are drawn back to front, later ones covering the edges of earlier ones. DotMatrix and
    // Thermal end in an early return, so trays, sorter and paperOut affect just the laser layout
    // at the end.
    const std::uint32_t shell = 0xF1F2F5, shade = 0xC6CAD3, edge = 0x70768A;
    cairo_set_line_width(cr, 1);
    auto box = [&](double bx, double by, double bw, double bh, double r, std::uint32_t top,
                   std::uint32_t bottom) {
        RoundRect(cr, bx + 0.5, by + 0.5, bw - 1, bh - 1, r);
        VerticalGradient(cr, by, by + bh, top, bottom);
        cairo_fill_preserve(cr);
        Rgb(cr, edge);
        cairo_stroke(cr);
    };
    auto sheet = [&](double sx, double sy, double sw, double sh) {
        cairo_rectangle(cr, sx + 0.5, sy + 0.5, sw - 1, sh - 1);
        Rgb(cr, kWhite);
        cairo_fill_preserve(cr);
        Rgb(cr, 0x9AA0B0);
        cairo_stroke(cr);
        Rgb(cr, 0xB8C2DA);
        // Lines of writing every 3 pixels. The step is odd, so the parity of ly alternates and
        // every other line ends 4 pixels short: at ly 10, 13 and 16 the cuts are 0, 4 and 0.
        for (double ly = sy + 4; ly < sy + sh - 2; ly += 3) {
            cairo_move_to(cr, sx + 3, ly + 0.5);
            cairo_line_to(cr, sx + sw - 3 - (static_cast<int>(ly) % 2) * 4, ly + 0.5);
        }
        cairo_stroke(cr);
    };
    // Floor shadow.
    cairo_save(cr);
    // A unit circle scaled to w / 2 by 3 gives a flat ellipse. The path keeps its shape after the
    // restore, which only brings back the old transform for the code below.
    cairo_translate(cr, x + w / 2, y + h - 2);
    cairo_scale(cr, w / 2, 3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Rgb(cr, 0x000000, 0.12);
    cairo_fill(cr);

    if (look.body == ModelLook::DotMatrix) {
        double by = y + h * 0.45, bh = h * 0.5;
        // Continuous paper rising from the back, with its tractor holes.
        double px = x + w * 0.15, pw = w * 0.7;
        // The sheet reaches 4 pixels below the body's top edge; the body, drawn later, hides that
        // end so no gap shows.
        cairo_rectangle(cr, px, y, pw, by - y + 4);
        Rgb(cr, 0xFAFAF2);
        cairo_fill_preserve(cr);
        Rgb(cr, 0x9AA0B0);
        cairo_stroke(cr);
        // The holes take the outline's grey, still the current source. cairo joins the two circles
        // of a pair with a straight line, but that encloses no area, so the fill shows just the
        // dots.
        for (double hy = y + 3; hy < by; hy += 5) {
            cairo_arc(cr, px + 3, hy, 1, 0, 2 * M_PI);
            cairo_arc(cr, px + pw - 3, hy, 1, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        Rgb(cr, 0xB8C2DA);
        for (double ly = y + 6; ly < by - 2; ly += 4) {
            cairo_move_to(cr, px + 8, ly + 0.5);
            cairo_line_to(cr, px + pw - 8, ly + 0.5);
        }
        cairo_stroke(cr);
        box(x, by, w, bh, 4, 0x8A90A0, 0x5A6070);
        box(x + 4, by + bh * 0.35, w - 8, bh * 0.6, 3, shell, shade);
        // Platen knob on the right, panel on the left.
        cairo_arc(cr, x + w - 2, by + bh * 0.25, 4, 0, 2 * M_PI);
        Rgb(cr, 0x3A3F4C);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 10, by + bh * 0.55, w * 0.25, 4);
        Rgb(cr, look.accent);
        cairo_fill(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, x + w * 0.55 + i * 9, by + bh * 0.62, 2.5, 0, 2 * M_PI);
            Rgb(cr, i == 0 ? kGreen : 0x8A90A0);
            cairo_fill(cr);
        }
        return;
    }
    if (look.body == ModelLook::Thermal) {
        double bx = x + w * 0.18, bw = w * 0.64, by = y + h * 0.3, bh = h * 0.65;
        box(bx, by, bw, bh, 8, shell, shade);
        // The roll's paper coming out of the front slot.
        cairo_move_to(cr, bx + bw * 0.2, by + bh * 0.22);
        cairo_line_to(cr, bx + bw * 0.8, by + bh * 0.22);
        cairo_line_to(cr, bx + bw * 0.86, y + h * 0.08);
        cairo_line_to(cr, bx + bw * 0.14, y + h * 0.08);
        cairo_close_path(cr);
        Rgb(cr, kWhite);
        cairo_fill_preserve(cr);
        Rgb(cr, 0x9AA0B0);
        cairo_stroke(cr);
        // Comes after the paper, so the slot covers the sheet's lower edge.
        cairo_rectangle(cr, bx + 6, by + bh * 0.2, bw - 12, 3);
        Rgb(cr, 0x3A3F4C);
        cairo_fill(cr);
        cairo_rectangle(cr, bx + 6, by + bh * 0.55, bw - 12, 4);
        Rgb(cr, look.accent);
        cairo_fill(cr);
        cairo_arc(cr, bx + bw - 12, by + bh * 0.78, 3, 0, 2 * M_PI);
        Rgb(cr, kGreen);
        cairo_fill(cr);
        return;
    }
    bool large = look.body == ModelLook::LargeLaser;
    double trayH = large ? h * 0.13 : h * 0.12;
    double trays = look.trays;
    double bodyTop = y + h * (large ? 0.16 : 0.24);
    // Body and trays together end 4 pixels above the bottom of the box; each tray takes its height
    // from the body. For a Laser with 2 trays in Model's box, y = 24 and h = 124, trayH is 14.88,
    // bodyTop 53.76 and bodyH 60.48, and with 29.76 for the trays the stack ends at 144.
    double bodyH = (y + h - 4) - bodyTop - trays * trayH;
    double bodyW = look.sorter ? w * 0.78 : w;
    // Drawn before the body, which hides the sheet's lower end: it is h * 0.2 high but starts only
    // h * 0.16 above bodyTop.
    if (paperOut)
        sheet(x + bodyW * 0.28, bodyTop - h * 0.16, bodyW * 0.44, h * 0.2);
    box(x, bodyTop, bodyW, bodyH, 5, shell, shade);
    // Output tray on the top face, front panel at the top right.
    cairo_rectangle(cr, x + bodyW * 0.2, bodyTop + 4, bodyW * 0.6, 3);
    Rgb(cr, 0x4A5060);
    cairo_fill(cr);
    double panelX = x + bodyW * 0.6, panelY = bodyTop + bodyH * 0.3;
    RoundRect(cr, panelX, panelY, bodyW * 0.32, bodyH * 0.26, 2);
    Rgb(cr, 0x3A3F4C);
    cairo_fill(cr);
    cairo_rectangle(cr, panelX + 3, panelY + 3, bodyW * 0.18, bodyH * 0.26 - 6);
    Rgb(cr, 0x7FD39A);
    cairo_fill(cr);
    cairo_arc(cr, panelX + bodyW * 0.27, panelY + bodyH * 0.13, 2.2, 0, 2 * M_PI);
    Rgb(cr, kGreen);
    cairo_fill(cr);
    // The model's colour band.
    cairo_rectangle(cr, x + 6, bodyTop + bodyH * 0.72, bodyW * 0.45, 3);
    Rgb(cr, look.accent);
    cairo_fill(cr);
    for (int i = 0; i < look.trays; ++i) {
        double ty = bodyTop + bodyH + i * trayH;
        box(x + 2, ty, bodyW - 4, trayH, 2, 0xE3E6EC, 0xB9BEC9);
        RoundRect(cr, x + bodyW / 2 - 10, ty + trayH / 2 - 1.5, 20, 3, 1.5);
        Rgb(cr, 0x5A6070);
        cairo_fill(cr);
    }
    if (look.sorter) {
        // Overlaps the body by one pixel so that the two outlines share a column, and still ends
        // at x + w: with w = 100 the body is 78 wide, sx is x + 77 and sw is 23.
        double sx = x + bodyW - 1, sw = w - bodyW + 1;
        box(sx, bodyTop - h * 0.06, sw, bodyH + trays * trayH + h * 0.06, 3, 0xE3E6EC, shade);
        for (int i = 0; i < 4; ++i) {
            double by = bodyTop + i * (bodyH + trays * trayH) / 4.5;
            cairo_move_to(cr, sx + 3, by + 6);
            cairo_line_to(cr, sx + sw - 2, by + 2);
        }
        Rgb(cr, edge);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// Vertical positions are fixed, from the printer at 24 to the end of the label's box at 196, so
// the picture must be at least that high. Only widths follow p.width.
void Model(cairo_t* cr, const Picture& p) {
    Rgb(cr, kWhite);
    cairo_paint(cr);
    Printer(cr, p.look, 14, 24, p.width - 28, 124, true);
    cairo_rectangle(cr, 10, 160, p.width - 20, 1);
    Rgb(cr, kPale);
    cairo_fill(cr);
    Text(cr, "Qor", 10, true, kBlue, 0, 164, p.width, 12, Align::Centre);
    Text(cr, p.label, 14, true, kNavy, 4, 176, p.width - 8, 20, Align::Centre);
}

// A round badge with a sign in white.
void Badge(cairo_t* cr, Sign sign, double cx, double cy, double r) {
    // Red stays for Error, NoPaper and signs the switch does not name.
    std::uint32_t colour = kRed;
    switch (sign) {
    case Sign::Warning:
        colour = kAmber;
        break;
    case Sign::Ready:
        colour = kGreen;
        break;
    case Sign::Printing:
        colour = kBlue;
        break;
    case Sign::PowerSave:
        colour = kTeal;
        break;
    case Sign::WarmingUp:
        colour = kOrange;
        break;
    default:
        break;
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Rgb(cr, colour);
    cairo_fill_preserve(cr);
    Rgb(cr, kWhite);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The signs are drawn for a circle of radius 10. With r = 18 the factor is 1.8, and the 2.6
    // line comes out near 4.7 pixels.
    cairo_scale(cr, r / 10, r / 10);
    cairo_set_line_width(cr, 2.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Rgb(cr, kWhite);
    switch (sign) {
    case Sign::Error:
    case Sign::Warning:
        cairo_move_to(cr, 0, -5.5);
        cairo_line_to(cr, 0, 1.5);
        cairo_stroke(cr);
        cairo_arc(cr, 0, 5, 1.5, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    case Sign::NoPaper:
        cairo_set_line_width(cr, 1.6);
        cairo_rectangle(cr, -4, -5.5, 8, 11);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 2.4);
        cairo_move_to(cr, -6, 6);
        cairo_line_to(cr, 6, -6);
        cairo_stroke(cr);
        break;
    case Sign::Ready:
        cairo_move_to(cr, -5, 0);
        cairo_line_to(cr, -1.5, 4);
        cairo_line_to(cr, 5.5, -4);
        cairo_stroke(cr);
        break;
    case Sign::Printing:
        cairo_move_to(cr, -5, 0);
        cairo_line_to(cr, 4, 0);
        cairo_move_to(cr, 0.5, -4);
        cairo_line_to(cr, 4.5, 0);
        cairo_line_to(cr, 0.5, 4);
        cairo_stroke(cr);
        break;
    case Sign::PowerSave:
        // A crescent: the outer arc climbs the left side from bottom to top, and the inner one,
        // centred 2.4 to the right, returns down the same side. A plain cairo_arc would sweep
        // round the right-hand side instead.
        cairo_arc(cr, 0, 0, 6, 0.5 * M_PI, 1.5 * M_PI);
        cairo_arc_negative(cr, 2.4, 0, 5.2, 1.37 * M_PI, 0.63 * M_PI);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case Sign::WarmingUp:
        cairo_set_line_width(cr, 2);
        for (int i = -1; i <= 1; ++i) {
            double lx = i * 4;
            cairo_move_to(cr, lx, 5.5);
            cairo_curve_to(cr, lx - 2.5, 2.5, lx + 2.5, -1.5, lx, -5.5);
        }
        cairo_stroke(cr);
        break;
    default:
        break;
    }
    cairo_restore(cr);
}

void Status(cairo_t* cr, const Picture& p) {
    Rgb(cr, kWhite);
    cairo_paint(cr);
    ModelLook look = {ModelLook::Laser, p.sign == Sign::NoPaper ? 1 : 2, false, kBlue};
    Printer(cr, look, 10, 14, 96, 98, p.sign == Sign::Printing || p.sign == Sign::Ready);
    // The numbers below match the Printer call above: with h = 98 and one tray, that tray runs
    // from y = 96.24 to 108 and from x = 12 to 104. The drawer covers it and sticks out about 4
    // pixels on both sides. If the box or tray count changes, they must follow.
    if (p.sign == Sign::NoPaper) {
        // The emptied drawer pulled out a little.
        cairo_rectangle(cr, 8.5, 96.5, 100, 11);
        Rgb(cr, 0xE3E6EC);
        cairo_fill_preserve(cr);
        Rgb(cr, 0x70768A);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    Badge(cr, p.sign, p.width - 24, p.height - 30, 18);
}

// The picture's own fields are not consulted: the coordinates are fixed and reach about x = 412
// and y = 160, so a smaller surface would cut the printers off.
void TopPicture(cairo_t* cr, const Picture&) {
    Rgb(cr, kWhite);
    cairo_paint(cr);
    // A browser window showing a status page.
    double bx = 8, by = 10, bw = 190, bh = 140;
    RoundRect(cr, bx + 0.5, by + 0.5, bw, bh, 5);
    Rgb(cr, 0xF4F6FA);
    cairo_fill_preserve(cr);
    Rgb(cr, 0x70768A);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, bx + 1, by + 1, bw - 1, 16);
    VerticalGradient(cr, by, by + 17, kBlue, kNavy);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, bx + bw - 10 - i * 10, by + 9, 3, 0, 2 * M_PI);
        Rgb(cr, kWhite, 0.8);
        cairo_fill(cr);
    }
    Text(cr, "Web Quillon", 10, true, kWhite, bx + 6, by + 1, 100, 16);
    cairo_rectangle(cr, bx + 8, by + 26, 56, 104);
    Rgb(cr, kPale);
    cairo_fill(cr);
    ModelLook small = {ModelLook::Laser, 1, false, kBlue};
    Printer(cr, small, bx + 12, by + 34, 48, 50, false);
    cairo_rectangle(cr, bx + 72, by + 26, 108, 12);
    Rgb(cr, kNavy);
    cairo_fill(cr);
    Text(cr, "ステータス", 9, true, kWhite, bx + 76, by + 26, 100, 12);
    Text(cr, "「印刷できます」", 10, false, 0x000000, bx + 72, by + 42, 108, 14);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, bx + 72, by + 64 + i * 14, 108 - (i % 2) * 30, 6);
        Rgb(cr, i == 0 ? kBlue : 0xC9D0E0);
        cairo_fill(cr);
    }
    Badge(cr, Sign::Ready, bx + 166, by + 44, 9);
    // The network to the printers.
    Rgb(cr, kBlue);
    cairo_set_line_width(cr, 2);
    // Five pixels drawn, four left out. The dash pattern stays on the context, so it is switched
    // off again before the printers are drawn; otherwise their outlines would be dashed as well.
    double dashes[] = {5, 4};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, bx + bw + 6, 80);
    cairo_line_to(cr, 300, 80);
    cairo_move_to(cr, 300, 44);
    cairo_line_to(cr, 300, 126);
    cairo_move_to(cr, 300, 44);
    cairo_line_to(cr, 318, 44);
    cairo_move_to(cr, 300, 126);
    cairo_line_to(cr, 318, 126);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    Printer(cr, {ModelLook::Laser, 2, false, 0x2E8B57}, 322, 8, 80, 72, true);
    Printer(cr, {ModelLook::DotMatrix, 0, false, 0x8B3A3A}, 322, 96, 88, 64, false);
}

} // namespace

// Turns a picture's description into palette pixels: draws it on a new surface, which cairo clears
// to transparent, and hands the raw pixels to Quantize together with the matte, if the kind has
// one.
IndexedImage Render(const Picture& p) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    cairo_t* cr = cairo_create(surface);
    // Pictures that lie on the page's own background keep it: what they do not cover is
    // see-through, and their edges are blended with the colour they are meant for.
    std::optional<std::uint32_t> matte;
    // The matte must match the colour the picture is set upon: white for the page, kBarGrey for
    // the buttons. The kinds left without one paint their whole surface themselves.
    switch (p.kind) {
    case Kind::Title:
    case Kind::ListHeader:
    case Kind::Icon:
    case Kind::Heading:
    case Kind::SubHeading:
    case Kind::Separator:
        matte = kWhite;
        break;
    case Kind::Button:
    case Kind::PressedButton:
        matte = kBarGrey;
        break;
    default:
        break;
    }
    switch (p.kind) {
    case Kind::Title:
        Title(cr, p);
        break;
    case Kind::ListHeader:
        ListHeader(cr, p);
        break;
    case Kind::Icon:
        NavyButton(cr, p, false, 1);
        break;
    case Kind::Button:
        NavyButton(cr, p, false, 2);
        break;
    case Kind::PressedButton:
        NavyButton(cr, p, true, 2);
        break;
    case Kind::Heading:
        Heading(cr, p);
        break;
    case Kind::SubHeading:
        SubHeading(cr, p);
        break;
    case Kind::LabelBar:
        LabelBar(cr, p);
        break;
    case Kind::Separator:
        Separator(cr, p);
        break;
    case Kind::Backdrop:
        Backdrop(cr, p);
        break;
    case Kind::Model:
        Model(cr, p);
        break;
    case Kind::Status:
        Status(cr, p);
        break;
    case Kind::TopPicture:
        TopPicture(cr, p);
        break;
    }
    cairo_destroy(cr);
    // Completes any drawing still pending before the memory is read directly.
    cairo_surface_flush(surface);
    // One 32-bit word per pixel in native byte order, with alpha in the top byte and the colours
    // already multiplied by it.
    const auto* data =
        reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    // cairo gives the row length in bytes and may pad rows, so Quantize gets it in pixels beside
    // the width.
    int stride = cairo_image_surface_get_stride(surface) / 4;
    // Has to run before the surface is destroyed, as data points into the surface's own memory.
    IndexedImage image = Quantize(data, p.width, p.height, stride, matte);
    cairo_surface_destroy(surface);
    return image;
}

} // namespace quillon::art
