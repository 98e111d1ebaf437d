/*
 * Paints the keys, panels, frames, lamps and icons of a copier-like control panel onto Picture
 * objects, each of which owns a cairo surface and the context that draws on it. The painters share
 * small helpers for mixing colours, building rounded outlines, setting gradients and fitting text.
 * Apart from the program icon, they first cover the picture with an opaque colour, then work from
 * back to front, since later strokes overlay earlier ones. Line width, source colour and any
 * leftover path live in the cairo context and carry over between helpers, so the order of calls
 * matters.
 */
#include "reprint/art/Artwork.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace vellum::art {

namespace {

constexpr char kFace[] = "IPAPGothic";
constexpr Rgb kFocusRing = 0xFF9A00;
constexpr Rgb kLampGreen = 0x2CE04A;

double R(Rgb c) {
    return ((c >> 16) & 0xFF) / 255.0;
}
double G(Rgb c) {
    return ((c >> 8) & 0xFF) / 255.0;
}
double B(Rgb c) {
    return (c & 0xFF) / 255.0;
}

// Blends channel by channel: t = 0 gives a, t = 1 gives b. Lighter(0x404040, 0.25) computes 64 *
// 0.75 + 255 * 0.25 = 111.75 for a channel, rounded to 112, so the result is 0x707070.
Rgb Mix(Rgb a, Rgb b, double t) {
    auto ch = [&](int shift) {
        double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return static_cast<Rgb>(std::clamp(std::lround(x), 0L, 255L)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}
Rgb Lighter(Rgb c, double t) {
    return Mix(c, 0xFFFFFF, t);
}
Rgb Darker(Rgb c, double t) {
    return Mix(c, 0x000000, t);
}

void Colour(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, R(c), G(c), B(c), alpha);
}

// Only builds the path; the caller fills or strokes it. The four arcs run clockwise from the top
// right corner, and cairo joins them with the straight sides.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap, so it is cut back.
    // At exactly half the height the shape becomes a pill, as in PaintToggle.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Fill(cairo_t* cr, Rgb c) {
    Colour(cr, c);
    cairo_paint(cr);
}

// Sets the source only and leaves the current path alone, so it can be called between building an
// outline and filling it. The y values are in the context's coordinates, not relative to the
// shape.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, R(top), G(top), B(top));
    cairo_pattern_add_color_stop_rgb(g, 1, R(bottom), G(bottom), B(bottom));
    cairo_set_source(cr, g);
    // The context holds its own reference to the pattern, so this gives up only ours.
    cairo_pattern_destroy(g);
}

// One line of text centred in the box, the font made smaller until it fits the width.
void Text(cairo_t* cr, const std::string& text, double x, double y, double w, double h, double px,
          Rgb colour, bool bold = false, double alpha = 1) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    // Grey smoothing, because subpixel smoothing would leave coloured fringes in the saved
    // pictures.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // Unrounded glyph advances let the measured width shrink smoothly as the size steps down.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink{}, logical{};
    // From px = 12 this tries 12, 11.5, 11 and so on down to 5. If even 5 is too wide, the text
    // stays at that size and runs past the box. A px below 5 would skip the loop, leaving the
    // layout with neither the font nor any measurements.
    for (double size = px; size >= 5; size -= 0.5) {
        PangoFontDescription* font = pango_font_description_from_string(kFace);
        // An absolute size is in pixels, times PANGO_SCALE, so the result doesn't depend on a
        // resolution setting as points would.
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        // Leaves a pixel free on either side. Only the width is tested, so the caller picks a px
        // that suits the height.
        if (ink.width <= w - 2)
            break;
    }
    // Centred on the ink, so that captions without descenders sit in the middle of the key.
    double left = x + (w - ink.width) / 2 - ink.x;
    double top = y + (h - ink.height) / 2 - ink.y;
    // Whole-pixel origins keep the glyphs from being smeared by a fractional offset.
    cairo_move_to(cr, std::round(left), std::round(top));
    Colour(cr, colour, alpha);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// Strokes a ring 2 pixels wide centred on the given outline, so it reaches 1 pixel to either side.
// The line width stays at 2 in the context afterwards.
void FocusRing(cairo_t* cr, double x, double y, double w, double h, double r,
               Rgb colour = kFocusRing) {
    // Drops any path left behind, which would otherwise be stroked along with the ring.
    cairo_new_path(cr);
    cairo_set_line_width(cr, 2);
    RoundedRect(cr, x, y, w, h, r);
    Colour(cr, colour);
    cairo_stroke(cr);
}

// A small round lamp, lit or dark, centred at (cx, cy).
void LampDot(cairo_t* cr, double cx, double cy, double radius, Rgb colour, bool lit) {
    // A dark lamp keeps a hint of its colour: kLampGreen, 0x2CE04A, mixed 0.8 towards 0x303830
    // becomes 0x2F5A35.
    Rgb core = lit ? colour : Mix(colour, 0x303830, 0.8);
    // The inner circle is a point shifted up and left, which puts the highlight where light from
    // above would strike a round lens.
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - radius / 3, cy - radius / 3, 0, cx, cy, radius);
    Rgb high = lit ? Lighter(core, 0.7) : Lighter(core, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, R(high), G(high), B(high));
    cairo_pattern_add_color_stop_rgb(g, 0.6, R(core), G(core), B(core));
    Rgb edge = Darker(core, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 1, R(edge), G(edge), B(edge));
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    // The path is kept so that the thin dark rim follows the same circle.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 0.8);
    Colour(cr, 0x202020, 0.8);
    cairo_stroke(cr);
}

} // namespace

// The context is created from the surface, so m_surface must stay declared before m_cr: members
// are initialised in declaration order.
Picture::Picture(int width, int height)
    : m_width(width), m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {}

// Both handles belong to the Picture, which is why copying is deleted: a copy would release them a
// second time.
Picture::~Picture() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

// Flushes so that code reading the pixels directly sees the finished drawing. The surface still
// belongs to the Picture, so the pointer must not be destroyed by the caller or outlive the
// object.
cairo_surface_t* Picture::Surface() const {
    cairo_surface_flush(m_surface);
    return m_surface;
}

// Layers the key as shadow, face, edge shading, lamp, focus ring and caption. The states differ in
// shading: a normal key is lighter at the top and looks raised, a pressed one is darker at the top
// and looks sunken, and a disabled one is flat and faded towards the background.
void PaintPanelKey(Picture& p, const KeyLook& look, KeyState state, const std::string& caption,
                   Lamp lamp) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    Fill(cr, look.background);
    const bool pressed = state == KeyState::Pressed;
    const bool disabled = state == KeyState::Disabled;
    Rgb face = disabled ? Mix(look.face, look.background, 0.45) : look.face;
    Rgb outline =
        disabled ? Mix(Darker(look.face, 0.5), look.background, 0.5) : Darker(look.face, 0.62);

    // The key's drop shadow on the panel, gone when it is pressed in.
    if (!pressed && !disabled) {
        // Reaches the right and bottom borders of the picture, while the face drawn over it stops
        // 1 pixel short, so only a thin edge of the shadow shows there.
        RoundedRect(cr, 1, 1.5, w - 1, h - 1.5, look.radius);
        Colour(cr, 0x000000, 0.28);
        cairo_fill(cr);
    }
    // The path is set before the source is chosen; VerticalGradient doesn't disturb it.
    RoundedRect(cr, 0.5, 0.5, w - 1.5, h - 1.5, look.radius);
    if (disabled)
        Colour(cr, face);
    else if (pressed)
        VerticalGradient(cr, 0, h, Darker(face, 0.24), Darker(face, 0.08));
    else
        VerticalGradient(cr, 0, h, Lighter(face, 0.45), Darker(face, 0.1));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Colour(cr, outline);
    cairo_stroke(cr);

    if (!disabled) {
        cairo_set_line_width(cr, 1);
        if (pressed) {
            // Shade along the top edge of a key pushed in.
            cairo_move_to(cr, 2, 1.5);
            cairo_line_to(cr, w - 3, 1.5);
            Colour(cr, 0x000000, 0.3);
            cairo_stroke(cr);
        } else {
            // Starts and ends half a radius further in, so the highlight doesn't stick out past
            // the rounded corners.
            cairo_move_to(cr, 1.5 + look.radius / 2, 1.5);
            cairo_line_to(cr, w - 2.5 - look.radius / 2, 1.5);
            Colour(cr, 0xFFFFFF, 0.75);
            cairo_stroke(cr);
        }
    }

    double textLeft = 1, textWidth = w - 3;
    if (lamp != Lamp::None) {
        // The lamp is 6 pixels across, or a third of the height on keys lower than 18: a key 15
        // high gets 5.
        const double d = std::min(6.0, h / 3);
        // The lamp moves with the pressed key, like the caption. On a disabled key it is drawn
        // dark even when Lamp::Lit is passed.
        LampDot(cr, 4 + d / 2 + (pressed ? 1 : 0), h / 2 - 0.5 + (pressed ? 1 : 0), d / 2,
                kLampGreen, lamp == Lamp::Lit && !disabled);
        // A 6-pixel lamp covers x = 4 to 10 and the caption box starts at 12. On a key 60 wide
        // that leaves 45 pixels for the text, against 57 without a lamp.
        textLeft = 6 + d;
        textWidth = w - textLeft - 3;
    }
    if (state == KeyState::Focused)
        FocusRing(cr, 2, 2, w - 5, h - 5, std::max(1.0, look.radius - 1), look.focusRing);

    const double shift = pressed ? 1 : 0;
    if (disabled) {
        // A pale copy one pixel down and to the right, then the faded text over it, gives the
        // engraved look of a disabled caption. The order matters: the pale copy must stay
        // underneath.
        Text(cr, caption, textLeft + 1, 1, textWidth, h - 2, look.fontPx, 0xFFFFFF, look.bold,
             0.55);
        Text(cr, caption, textLeft, 0, textWidth, h - 2, look.fontPx, Mix(look.text, face, 0.62),
             look.bold);
    } else {
        Text(cr, caption, textLeft + shift, shift, textWidth, h - 2, look.fontPx, look.text,
             look.bold);
    }
}

// State and selection combine: pressed colours override selection, a disabled selected key keeps
// only a faint fill, and a focused key takes the normal or selected colours with a ring added.
void PaintScreenKey(Picture& p, KeyState state, bool selected, const std::string& caption,
                    double fontPx) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    Fill(cr, kBlack);
    Rgb fill = kBlack, border = 0x9AA6B4, text = 0xE8EEF4;
    switch (state) {
    case KeyState::Pressed:
        fill = 0x2A6FD0;
        border = 0x8FC0FF;
        text = 0xFFFFFF;
        break;
    case KeyState::Disabled:
        fill = selected ? 0x2A2E34 : kBlack;
        border = 0x4A5058;
        text = 0x6A727C;
        break;
    // Covers Normal and Focused; an unselected key keeps the colours set before the switch.
    default:
        if (selected) {
            fill = 0xDCEBFA;
            border = 0xFFFFFF;
            text = 0x000000;
        }
        break;
    }
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    Colour(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Colour(cr, border);
    cairo_stroke(cr);
    if (state == KeyState::Focused)
        FocusRing(cr, 2, 2, w - 4, h - 4, 2);
    Text(cr, caption, 1, 0, w - 2, h - 1, fontPx, text);
}

// Built like a panel key, with larger corners, a gloss patch and a drawn mark in place of a
// caption.
void PaintStartKey(Picture& p, KeyState state) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    Fill(cr, kPanelFace);
    const bool pressed = state == KeyState::Pressed;
    const bool disabled = state == KeyState::Disabled;
    Rgb face = disabled ? Mix(0x3DAA55, kPanelFace, 0.6) : 0x2FB04E;
    if (!pressed && !disabled) {
        RoundedRect(cr, 1.5, 2.5, w - 2, h - 2.5, 11);
        Colour(cr, 0x000000, 0.3);
        cairo_fill(cr);
    }
    RoundedRect(cr, 0.5, 0.5, w - 2, h - 2, 11);
    if (disabled)
        Colour(cr, face);
    else if (pressed)
        VerticalGradient(cr, 0, h, Darker(face, 0.3), Darker(face, 0.1));
    else
        VerticalGradient(cr, 0, h, Lighter(face, 0.4), Darker(face, 0.2));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Colour(cr, disabled ? Mix(0x1E5A2A, kPanelFace, 0.5) : 0x1B5E2B);
    cairo_stroke(cr);
    if (!pressed && !disabled) {
        // The gloss ends just above mid-height. Pressed and disabled keys go without it, as they
        // do without the shadow.
        RoundedRect(cr, 3.5, 2.5, w - 8, h / 2 - 3, 8);
        Colour(cr, 0xFFFFFF, 0.22);
        cairo_fill(cr);
    }
    // The start mark: a diamond.
    const double cx = (w - 1) / 2 + (pressed ? 1 : 0), cy = (h - 1) / 2 + (pressed ? 1 : 0);
    // On a key 50 wide this is 12, so the diamond measures 24 from point to point.
    const double r = w * 0.24;
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r, cy);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    Colour(cr, disabled ? Mix(0xFFFFFF, face, 0.5) : 0xFFFFFF);
    cairo_stroke(cr);
    if (state == KeyState::Focused)
        FocusRing(cr, 3, 3, w - 7, h - 7, 9);
}

// The radius comes from the width alone, so the picture should be square. Outside the circle the
// panel colour stays visible, letting a rectangular picture pass for a round key.
void PaintRoundKey(Picture& p, KeyState state, RoundSymbol symbol) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    Fill(cr, kPanelFace);
    const bool pressed = state == KeyState::Pressed;
    const bool disabled = state == KeyState::Disabled;
    Rgb base = symbol == RoundSymbol::Help ? 0x2F6FC8 : 0x4E545C;
    Rgb face = disabled ? Mix(base, kPanelFace, 0.6) : base;
    // For a width of 32 the centre is 15.5 and the radius 14.5, so the disc spans 1 to 30 and
    // leaves room for the offset shadow.
    const double cx = (w - 1) / 2, cy = (h - 1) / 2, r = w / 2 - 1.5;
    if (!pressed && !disabled) {
        cairo_arc(cr, cx + 0.8, cy + 1.2, r, 0, 2 * M_PI);
        Colour(cr, 0x000000, 0.3);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    if (disabled)
        Colour(cr, face);
    else if (pressed)
        VerticalGradient(cr, 0, h, Darker(face, 0.3), Darker(face, 0.05));
    else
        VerticalGradient(cr, 0, h, Lighter(face, 0.4), Darker(face, 0.2));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Colour(cr, Darker(face, 0.5));
    cairo_stroke(cr);
    Rgb mark = disabled ? Mix(0xFFFFFF, face, 0.45) : 0xFFFFFF;
    const double shift = pressed ? 1 : 0;
    if (symbol == RoundSymbol::Help) {
        Text(cr, "?", shift, shift, w - 1, h - 1, 17, mark, true);
    } else {
        // The power mark: an open ring with a bar through its gap.
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Angles run clockwise from the right because y grows downwards. The arc leaves out 0.7
        // radians on either side of the top, a gap of about 80 degrees for the bar.
        cairo_arc(cr, cx + shift, cy + 1 + shift, r * 0.5, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
        Colour(cr, mark);
        cairo_stroke(cr);
        // With r = 14.5 the ring's radius is 7.25, while the bar starts about 9 above the centre,
        // so it stands out through the gap. The stroke above cleared the path but kept width, cap
        // and colour for this one.
        cairo_move_to(cr, cx + shift, cy - r * 0.62 + shift);
        cairo_line_to(cr, cx + shift, cy + 1 + shift);
        cairo_stroke(cr);
    }
    if (state == KeyState::Focused) {
        // Text leaves its current point behind, and without this the ring would begin with a line
        // from the question mark.
        cairo_new_path(cr);
        cairo_set_line_width(cr, 2);
        cairo_arc(cr, cx, cy, r - 2.5, 0, 2 * M_PI);
        Colour(cr, kFocusRing);
        cairo_stroke(cr);
    }
}

// The caption and switch sit at fixed heights, the text at 4 to 20 and the pill at 24 to 42, so
// the picture must be taller than 42; the pill stretches with the width.
void PaintToggle(Picture& p, KeyState state, bool on, const std::string& caption) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    Fill(cr, kBlack);
    const bool pressed = state == KeyState::Pressed;
    const bool disabled = state == KeyState::Disabled;
    Rgb tile = pressed ? 0x2A6FD0 : 0x0E1218;
    Rgb border = disabled ? 0x3E444C : (pressed ? 0x8FC0FF : 0x8894A4);
    Rgb text = disabled ? 0x646C76 : 0xF0F4F8;
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    Colour(cr, tile);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Colour(cr, border);
    cairo_stroke(cr);
    if (state == KeyState::Focused)
        FocusRing(cr, 2, 2, w - 4, h - 4, 4);
    Text(cr, caption, 4, 4, w - 8, 16, 12, text);

    // The switch: a pill with its knob at the ON (right) or OFF (left) end.
    const double px = 18, py = 24, pw = w - 36, ph = 18;
    Rgb track = on ? 0x28B850 : 0x5A626C;
    if (disabled)
        track = Mix(track, kBlack, 0.55);
    RoundedRect(cr, px, py, pw, ph, ph / 2);
    Colour(cr, track);
    cairo_fill_preserve(cr);
    Colour(cr, disabled ? 0x30343A : 0xD0D6DE);
    cairo_stroke(cr);
    // Two pixels less than the pill's half height, so a rim of the track shows round the knob.
    const double knob = ph / 2 - 2;
    // With w = 80 the pill spans 18 to 62 and the knob's centre is at 53 for ON and 27 for OFF.
    const double kx = on ? px + pw - ph / 2 : px + ph / 2;
    cairo_arc(cr, kx, py + ph / 2, knob, 0, 2 * M_PI);
    Colour(cr, disabled ? 0x7A8088 : 0xFFFFFF);
    cairo_fill(cr);
    Rgb label = disabled ? 0x8A9098 : 0xFFFFFF;
    if (on)
        Text(cr, "ON", px + 3, py, pw - ph - 2, ph, 11, label, true);
    else
        Text(cr, "OFF", px + ph - 1, py, pw - ph - 2, ph, 11, label, true);
}

// The recess and groove have fixed positions that must match the controls placed on the panel. The
// picture has to be more than 555 wide and 120 high to hold them; only the slab's outline, its
// rims and the groove's length follow the actual size.
void PaintLowerPanel(Picture& p) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    Fill(cr, kSilver);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
    Colour(cr, kPanelFace);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Colour(cr, Darker(kPanelFace, 0.45));
    cairo_stroke(cr);
    // A light rim along the top and a darker one along the bottom give the slab its depth.
    cairo_move_to(cr, 8, 1.5);
    cairo_line_to(cr, w - 8, 1.5);
    Colour(cr, 0xFFFFFF, 0.65);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, h - 1.5);
    cairo_line_to(cr, w - 8, h - 1.5);
    Colour(cr, 0x000000, 0.22);
    cairo_stroke(cr);
    // The keypad's recess, well clear of the keys it holds: shade above and left, light below
    // and right.
    RoundedRect(cr, 274.5, 5.5, 280, 114, 6);
    Colour(cr, kKeypadWell);
    cairo_fill_preserve(cr);
    Colour(cr, Darker(kPanelFace, 0.35));
    cairo_stroke(cr);
    // Goes over the recess's bottom border at the same y, between its rounded corners.
    cairo_move_to(cr, 281, 119.5);
    cairo_line_to(cr, 548, 119.5);
    Colour(cr, 0xFFFFFF, 0.55);
    cairo_stroke(cr);
    // The groove between the display and the keypad.
    cairo_move_to(cr, 269.5, 10);
    cairo_line_to(cr, 269.5, h - 10);
    Colour(cr, Darker(kPanelFace, 0.3));
    cairo_stroke(cr);
    cairo_move_to(cr, 270.5, 10);
    cairo_line_to(cr, 270.5, h - 10);
    Colour(cr, Lighter(kPanelFace, 0.45));
    cairo_stroke(cr);
}

void PaintDisplayFrame(Picture& p) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    Fill(cr, kPanelFace);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
    VerticalGradient(cr, 0, h, 0x4A5058, 0x2C3036);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Colour(cr, 0x1C1E22);
    cairo_stroke(cr);
    cairo_move_to(cr, 6, 1.5);
    cairo_line_to(cr, w - 6, 1.5);
    Colour(cr, 0xFFFFFF, 0.35);
    cairo_stroke(cr);
    // The glass sits sunk in the bezel: shade above and left, light below and right.
    cairo_rectangle(cr, 9.5, 9.5, w - 19, h - 19);
    Colour(cr, 0x8A929C);
    cairo_stroke(cr);
    cairo_move_to(cr, 9.5, h - 9.5);
    cairo_line_to(cr, 9.5, 9.5);
    cairo_line_to(cr, w - 9.5, 9.5);
    Colour(cr, 0x101214);
    cairo_stroke(cr);
    // Starts at 10, just inside the border that covers pixel 9, so the black doesn't eat into the
    // bevel.
    cairo_rectangle(cr, 10, 10, w - 20, h - 20);
    Colour(cr, kBlack);
    cairo_fill(cr);
}

void PaintSettingsWindow(Picture& p) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    Fill(cr, kBlack);
    cairo_rectangle(cr, 0, 0, w, 12);
    Colour(cr, 0x24405E);
    cairo_fill(cr);
    Text(cr, "設定", 2, 0, 30, 12, 10, 0xE6EEF6);
    // The border comes last so that it also runs round the title strip.
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_set_line_width(cr, 1);
    Colour(cr, 0x5E7EA4);
    cairo_stroke(cr);
}

void PaintListFrame(Picture& p) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    Fill(cr, kSilver);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
    VerticalGradient(cr, 0, h, Lighter(kFrameFace, 0.12), Darker(kFrameFace, 0.08));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Colour(cr, Darker(kFrameFace, 0.45));
    cairo_stroke(cr);
    cairo_move_to(cr, 4, 1.5);
    cairo_line_to(cr, w - 4, 1.5);
    Colour(cr, 0xFFFFFF, 0.4);
    cairo_stroke(cr);
    // The list's window: a dark edge round the hole the list fills (9, 6)-(446, 82).
    cairo_rectangle(cr, 8.5, 5.5, 438, 77);
    Colour(cr, 0x202328);
    cairo_stroke(cr);
}

void PaintCheckStates(Picture& p) {
    cairo_t* cr = p.Cr();
    Fill(cr, 0xFF0000);
    // A 10-pixel box with a clear edge round it, so that boxes in rows of 12 pixels stay apart.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int image = 0; image < 2; ++image) {
        const double x = image * 14;
        // In its 14-pixel cell the box covers 2 to 12, so 2 clear pixels remain on each side; the
        // second box starts at 16.
        cairo_rectangle(cr, x + 2, 2, 10, 10);
        Colour(cr, 0x404040);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 3, 3, 8, 8);
        Colour(cr, 0xFFFFFF);
        cairo_fill(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // The tick stays inside the white box, so its soft edges never touch the transparent red.
    cairo_move_to(cr, 14 + 4.6, 6.8);
    cairo_line_to(cr, 14 + 6.4, 8.8);
    cairo_line_to(cr, 14 + 9.6, 4.8);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    Colour(cr, 0x000000);
    cairo_stroke(cr);
}

void PaintLamp(Picture& p, Rgb colour, bool lit) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    // Opaque: the lamps stand on the black display, and an icon static paints the dialog's
    // silver behind whatever an icon leaves clear.
    Fill(cr, kBlack);
    if (lit) {
        // Must come before the dot, which hides its bright middle. At 16 wide the dot has radius
        // 6.5, where the glow is down to an alpha of about 0.11, and it fades out at 8.
        cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h / 2, 1, w / 2, h / 2, w / 2);
        cairo_pattern_add_color_stop_rgba(glow, 0, R(colour), G(colour), B(colour), 0.5);
        cairo_pattern_add_color_stop_rgba(glow, 1, R(colour), G(colour), B(colour), 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
    LampDot(cr, w / 2, h / 2, w / 2 - 1.5, colour, lit);
}

void PaintCaption(Picture& p, const std::string& text) {
    // Opaque on the lower panel's face, for the same reason as the lamps.
    Fill(p.Cr(), kPanelFace);
    // The font size starts from the picture's height: a picture 16 high begins at 15 pixels, and
    // Text makes it smaller if the width demands it.
    Text(p.Cr(), text, 0, 0, p.Width(), p.Height(), p.Height() - 1, 0x14181E);
}

void PaintStartMark(Picture& p) {
    cairo_t* cr = p.Cr();
    const double w = p.Width();
    Fill(cr, kPanelFace);
    // The diamond takes rows 1 to 11 and the word starts below it at 12, so only the text area
    // grows with the height.
    const double cx = w / 2, cy = 6, r = 5;
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r, cy);
    cairo_close_path(cr);
    Colour(cr, 0x1F8A3A);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    Text(cr, "スタート", 0, 12, w, p.Height() - 12, 10, 0x14181E);
}

// Drawn in a 48-unit square scaled by the width, so one set of coordinates serves icons of
// different sizes. No background is painted, so what the shapes leave free stays transparent. The
// scale remains on the Picture's context, so anything drawn there later is scaled too.
void PaintProgramIcon(Picture& p) {
    cairo_t* cr = p.Cr();
    const double s = p.Width() / 48.0;
    // Lines stay at least one pixel wide at the small sizes.
    auto line = [&](double units) { return std::max(units, 1.0 / s); };
    cairo_scale(cr, s, s);
    // The sheet going in.
    cairo_rectangle(cr, 14, 3, 20, 16);
    Colour(cr, 0xFFFFFF);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, line(1.2));
    Colour(cr, 0x50565E);
    cairo_stroke(cr);
    // The printer.
    RoundedRect(cr, 4, 14, 40, 20, 4);
    VerticalGradient(cr, 14, 34, 0xE8ECF0, 0x9AA2AE);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, line(1.4));
    Colour(cr, 0x3A3F46);
    cairo_stroke(cr);
    cairo_rectangle(cr, 11, 27, 26, 4);
    Colour(cr, 0x2A2E34);
    cairo_fill(cr);
    cairo_arc(cr, 38, 20, 2, 0, 2 * M_PI);
    Colour(cr, kLampGreen);
    cairo_fill(cr);
    // The sheet coming out again, the reprint.
    cairo_rectangle(cr, 13, 29, 22, 16);
    Colour(cr, 0xFFFFFF);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, line(1.2));
    Colour(cr, 0x50565E);
    cairo_stroke(cr);
    cairo_set_line_width(cr, line(1.2));
    // Gives three lines, at 34, 37.5 and 41. These steps are exact in floating point, so the last
    // one isn't lost to rounding.
    for (double y = 34; y <= 41; y += 3.5) {
        cairo_move_to(cr, 17, y);
        cairo_line_to(cr, 28, y);
    }
    Colour(cr, 0x8A929C);
    cairo_stroke(cr);
    // The circular arrow.
    cairo_set_line_width(cr, line(3.6));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Runs from -27 to 243 degrees, three quarters of a circle, with the gap at the top right.
    cairo_arc(cr, 36, 37, 7.5, -M_PI * 0.15, M_PI * 1.35);
    Colour(cr, 0x1F9A45);
    cairo_stroke(cr);
    // The point where the arc starts, about (42.7, 33.6); the arrowhead is placed round it and
    // filled with the arc's green, which is still the source.
    const double ax = 36 + 7.5 * std::cos(-M_PI * 0.15), ay = 37 + 7.5 * std::sin(-M_PI * 0.15);
    cairo_move_to(cr, ax + 4.5, ay + 0.5);
    cairo_line_to(cr, ax - 1.5, ay - 5.5);
    cairo_line_to(cr, ax - 2.5, ay + 3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The size copied is that of the target picture. Target pixels that fall outside the source become
// transparent.
void CopyPart(const Picture& from, Picture& to, int x, int y) {
    cairo_t* cr = to.Cr();
    cairo_save(cr);
    // Replaces the target's pixels, alpha included, where the default operator would blend over
    // what was there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Shifts the source back by the offset: with x = 9 and y = 6, its pixel (9, 6) lands on (0,
    // 0).
    cairo_set_source_surface(cr, from.Surface(), -x, -y);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace vellum::art
