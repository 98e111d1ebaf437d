// Logical fonts and their metrics, measured and drawn through pango with fixed options so that
// every run and every machine with the same fonts gives the same pixels.

#include <cmath>
#include <cstring>
#include <map>

#include "platform/base/LastError.h"
#include "platform/text/Cp932.h"
#include "platform/ui/gdi/FontEngine.h"

namespace quillon::gdi::detail {

namespace {

// The em of a font whose lfHeight is 0, which leaves the size open.
constexpr int kDefaultEmPixels = 12;

} // namespace

// Built on the first call and kept for the rest of the run. Layouts and metrics both come from
// this one context, so measured widths agree with what is drawn.
PangoContext* SharedContext() {
    static PangoContext* context = [] {
        // A font map of our own, so that nobody else's settings reach it.
        PangoFontMap* map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 96.0);
        PangoContext* c = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        // Without antialiasing a glyph pixel is either on or off, and without hinting the advances
        // scale with the size instead of being fitted to the pixel grid.
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(c, 96.0);
        // Puts glyphs on whole pixels, so that advances add up to the integer widths callers
        // receive.
        pango_context_set_round_glyph_positions(c, TRUE);
        PangoLanguage* japanese = pango_language_from_string("ja");
        // Set explicitly because pango would otherwise take the language from the locale, and the
        // language steers which font and glyph forms are picked for characters that Japanese
        // shares with Chinese.
        pango_context_set_language(c, japanese);
        return c;
    }();
    return context;
}

namespace {

PangoContext* Context() {
    return SharedContext();
}

// The caller frees the result. The size is absolute, in device units times PANGO_SCALE: 12 pixels
// become 12 * 1024 = 12288, and no dots-per-inch conversion takes part.
PangoFontDescription* Description(const std::string& family, int emPixels, const LOGFONTA& log) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_absolute_size(d, emPixels * static_cast<double>(PANGO_SCALE));
    // Two weights are drawn: 600 and up is bold, anything less is normal, so 500 looks like 400.
    pango_font_description_set_weight(d, log.lfWeight >= FW_SEMIBOLD ? PANGO_WEIGHT_BOLD
                                                                     : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, log.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

struct RawMetrics {
    double ascent;
    double descent;
};

// Ascent and descent at one pixel per em, by family.
RawMetrics UnitMetrics(const std::string& family) {
    // Keyed by family alone, so bold and italic fonts share the plain upright metrics. The map has
    // no lock of its own; MetricsOf and NewLayout hold the lock when they get here.
    static std::map<std::string, RawMetrics> cache;
    auto it = cache.find(family);
    if (it != cache.end()) {
        return it->second;
    }
    // Measuring at a large size keeps rounding small once it is divided out: an ascent of 880
    // pixels at this size becomes 0.88.
    constexpr int kProbe = 1000;
    LOGFONTA plain{};
    PangoFontDescription* d = Description(family, kProbe, plain);
    PangoFontMetrics* m = pango_context_get_metrics(Context(), d, nullptr);
    RawMetrics raw{pango_font_metrics_get_ascent(m) / double(PANGO_SCALE) / kProbe,
                   pango_font_metrics_get_descent(m) / double(PANGO_SCALE) / kProbe};
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    // Covers a family for which pango reports no usable height. The two shares add up to 1, so
    // EmPixels never divides by zero.
    if (raw.ascent + raw.descent <= 0) {
        raw = RawMetrics{0.88, 0.12};
    }
    cache.emplace(family, raw);
    return raw;
}

// Negative heights are the character height, positive ones the cell height, in pixels.
int EmPixels(const LOGFONTA& log, const std::string& family) {
    if (log.lfHeight < 0) {
        return -log.lfHeight;
    }
    if (log.lfHeight == 0) {
        return kDefaultEmPixels;
    }
    // Solves cell = em * (ascent + descent) for the em: a height of 16 with a sum of 1.17 gives
    // 13.68, rounded to 14.
    RawMetrics raw = UnitMetrics(family);
    int em = static_cast<int>(std::lround(log.lfHeight / (raw.ascent + raw.descent)));
    // A small cell may round to 0, as 1 / 2.5 does; one pixel is the least size used.
    return em < 1 ? 1 : em;
}

// Takes the logical extents rather than the ink, so leading and trailing spaces count towards the
// width.
int PixelWidth(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return logical.width;
}

} // namespace

// Holds the lock while FamilyOf, WidthOf and NewLayout take it again, so the lock must allow
// re-entry by the same thread.
FontMetrics MetricsOf(const LOGFONTA& log) {
    Guard g(Lock());
    const std::string family = FamilyOf(log);
    FontMetrics out;
    out.emPixels = EmPixels(log, family);
    RawMetrics raw = UnitMetrics(family);
    out.ascent = static_cast<int>(std::lround(raw.ascent * out.emPixels));
    // The whole height is rounded once and the ascent taken off it, so the two parts add up to the
    // rounded cell. With shares 0.85 and 0.25 at em 10 that is 11 - 9 = 2; rounding each part
    // alone would give 9 + 3 = 12.
    out.descent =
        static_cast<int>(std::lround((raw.ascent + raw.descent) * out.emPixels)) - out.ascent;
    // The part of the cell beyond the em, held at 0 for a family whose cell is smaller than its
    // em.
    out.internalLeading = std::max(0, out.ascent + out.descent - out.emPixels);
    // Adding 13, half of 26, rounds to nearest: a width of 170 gives 183 / 26 = 7, where plain
    // division would give 6.
    out.aveCharWidth = (WidthOf(log, "abcdefghijklmnopqrstuvwxyz") + 13) / 26;
    out.maxCharWidth = std::max(WidthOf(log, "W"), WidthOf(log, "\x82\x6C")); // full-width M
    return out;
}

// Converts the good run before each error, adds "?" for the one byte at the error and carries on
// after it. With an error at offset 1 of three bytes, the first byte is converted, two bytes are
// dropped and the third is tried next.
std::string ToUtf8(std::string_view cp932) {
    std::string out;
    while (!cp932.empty()) {
        ConversionResult r = Cp932ToUtf8(cp932);
        if (r.ok) {
            out += r.text;
            break;
        }
        ConversionResult head = Cp932ToUtf8(cp932.substr(0, r.errorOffset));
        out += head.text;
        out += '?';
        // At least one byte goes each round, so the loop ends. The min keeps the count within the
        // view, since remove_prefix must not be asked for more than is left.
        cp932.remove_prefix(std::min(cp932.size(), r.errorOffset + 1));
    }
    return out;
}

PangoLayout* NewLayout(const LOGFONTA& log, const std::string& utf8) {
    Guard g(Lock());
    const std::string family = FamilyOf(log);
    PangoLayout* layout = pango_layout_new(Context());
    // The layout keeps its own copy of the description, so this one can be freed as soon as it is
    // set.
    PangoFontDescription* d = Description(family, EmPixels(log, family), log);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    // Line breaks in the text start no new line in this mode, which keeps the layout to one line.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    // A font description has no field for these two, so they go in as attributes, which cover the
    // whole text by default. The list takes over each attribute and the layout holds its own
    // reference to the list.
    if (log.lfUnderline || log.lfStrikeOut) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (log.lfUnderline) {
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
        if (log.lfStrikeOut) {
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        }
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    return layout;
}

// Measures through ToUtf8 and NewLayout, so a byte that cannot be converted counts with the width
// of "?".
int WidthOf(const LOGFONTA& log, std::string_view cp932) {
    if (cp932.empty()) {
        return 0;
    }
    Guard g(Lock());
    PangoLayout* layout = NewLayout(log, ToUtf8(cp932));
    int width = PixelWidth(layout);
    g_object_unref(layout);
    return width;
}

// log must be the font the layout was made with, because the ascent that places the baseline comes
// from it. Nothing is drawn when BeginCairo gives no context.
void DrawLayout(Dc& dc, PangoLayout* layout, const LOGFONTA& log, int x, int y, COLORREF colour,
                const RECT* clip) {
    Guard g(Lock());
    cairo_t* cr = BeginCairo(dc);
    if (cr == nullptr) {
        return;
    }
    if (clip != nullptr) {
        // cairo_clip intersects with the clip already in force, so this rectangle can narrow the
        // drawing area but not widen it.
        cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left,
                        clip->bottom - clip->top);
        cairo_clip(cr);
    }
    const FontMetrics m = MetricsOf(log);
    // The baseline goes exactly ascent pixels below the top, whatever pango's own line height.
    const double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    SetSource(cr, *dc.target, colour);
    // Pango places the layout by its top, hence the shift: with y 10, ascent 14 and a pango
    // baseline of 15.5 the layout starts at 8.5 and its baseline lands on 24.
    cairo_move_to(cr, x, y + m.ascent - baseline);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
}

namespace {

// Forces a terminator into the last byte of the stored name, whatever the caller filled in, before
// the object is registered.
Font* MakeFont(const LOGFONTA& log, bool stock) {
    auto* f = new Font;
    f->log = log;
    f->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    f->stock = stock;
    Register(f);
    return f;
}

} // namespace

// Creates each stock font on first use and answers the same object from then on, so callers share
// it.
Object* StockFont(int index) {
    Guard g(Lock());
    static std::map<int, Font*> fonts;
    // Leans on the font indices lying between 10 and 17; 15 falls inside that range but is no font
    // in Gdi.h.
    if (index < OEM_FIXED_FONT || index > DEFAULT_GUI_FONT || index == 15) {
        return nullptr;
    }
    auto it = fonts.find(index);
    if (it != fonts.end()) {
        return it->second;
    }
    LOGFONTA lf{};
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    const bool fixed =
        index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT;
    lf.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
    if (index == SYSTEM_FONT || index == SYSTEM_FIXED_FONT) {
        // Positive, a 16-pixel cell, while the branches below ask for a 12-pixel em with -12.
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        std::strcpy(lf.lfFaceName, "System");
    } else if (fixed) {
        lf.lfHeight = -12;
        std::strcpy(lf.lfFaceName, "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
    } else {
        lf.lfHeight = -12;
        std::strcpy(lf.lfFaceName, "MS UI Gothic");
    }
    Font* f = MakeFont(lf, true);
    fonts[index] = f;
    return f;
}

// SYSTEM_FONT is one of the indices StockFont accepts, so the answer is not null.
Font* DefaultFont() {
    return static_cast<Font*>(StockFont(SYSTEM_FONT));
}

} // namespace quillon::gdi::detail

using namespace quillon::gdi::detail;

HFONT CreateFontIndirectA(const LOGFONTA* logFont) {
    if (logFont == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard g(Lock());
    LOGFONTA lf = *logFont;
    // The face name may arrive unterminated; keep it within its field and whole characters.
    const std::string face = FaceNameOf(lf);
    // The name is taken out before the field is cleared. Clearing also wipes bytes that followed a
    // terminator, so the stored field holds nothing but the name.
    std::memset(lf.lfFaceName, 0, LF_FACESIZE);
    quillon::Cp932CopyBounded(lf.lfFaceName, LF_FACESIZE, face);
    // Handles stand for Object pointers, so the cast goes through the base class before it becomes
    // opaque.
    return reinterpret_cast<HFONT>(static_cast<Object*>(MakeFont(lf, false)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Compared with 0 before narrowing: 0x100 cast straight to a byte would turn into 0 and lose
    // the flag.
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // Without a name the field stays empty, and FamilyOf then chooses by pitch.
    if (faceName != nullptr) {
        quillon::Cp932CopyBounded(lf.lfFaceName, LF_FACESIZE, faceName);
    }
    return CreateFontIndirectA(&lf);
}

BOOL GetTextMetricsA(HDC handle, LPTEXTMETRICA metrics) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr || metrics == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const LOGFONTA& lf = dc->state.font->log;
    const FontMetrics m = MetricsOf(lf);
    FaceInfo face;
    const bool known = FindFace(FaceNameOf(lf).c_str(), &face);
    // An installed face reports its own pitch even if the font asked for another, as the face
    // decides what is drawn. An unknown face reports the request, which is also what FamilyOf goes
    // by.
    const BYTE pitch = known ? face.pitchAndFamily : lf.lfPitchAndFamily;
    *metrics = TEXTMETRICA{};
    metrics->tmHeight = m.ascent + m.descent;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = m.internalLeading;
    metrics->tmAveCharWidth = m.aveCharWidth;
    metrics->tmMaxCharWidth = m.maxCharWidth;
    // FW_DONTCARE is reported as 400; other weights come back as requested, though drawing knows
    // just normal and bold.
    metrics->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFC;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    metrics->tmItalic = lf.lfItalic;
    metrics->tmUnderlined = lf.lfUnderline;
    metrics->tmStruckOut = lf.lfStrikeOut;
    // The pitch bit is set for variable-pitch fonts, as the platform defines it.
    metrics->tmPitchAndFamily =
        static_cast<BYTE>((pitch & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR |
                          ((pitch & 0x03) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH));
    metrics->tmCharSet = known ? face.charSet : SHIFTJIS_CHARSET;
    return TRUE;
}

int GetTextFaceA(HDC handle, int count, LPSTR faceName) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        return 0;
    }
    const LOGFONTA& lf = dc->state.font->log;
    FaceInfo face;
    // A known face answers with the table's spelling, so a font made as "ms ui gothic" reports "MS
    // UI Gothic"; an unknown one reports the family that replaces it.
    std::string actual = FindFace(FaceNameOf(lf).c_str(), &face) ? face.face : FamilyOf(lf);
    if (faceName == nullptr) {
        // A null buffer asks for the size, terminator included, and count is ignored: "System"
        // answers 7.
        return static_cast<int>(actual.size()) + 1;
    }
    if (count <= 0) {
        return 0;
    }
    return static_cast<int>(
        quillon::Cp932CopyBounded(faceName, static_cast<std::size_t>(count), actual));
}
