// DrawTextA: prefixes, line breaking, ellipses, alignment and measuring in a rectangle.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/text/Cp932.h"
#include "platform/ui/gdi/FontEngine.h"

using namespace quillon::gdi::detail;

namespace {

// Lays out text in a rectangle and then measures or draws it. The text passes through fixed
// stages: prefix marks are removed, paragraphs are split, long ones are wrapped if asked, and
// lines still too wide are shortened with an ellipsis. Only then are widths taken, so both
// measuring and alignment see the final lines. Text stays in code page 932 bytes until a line is
// drawn, and each stage that cuts it must also move or clear the underline offset.
constexpr char kEllipsis[] = "...";

struct Line {
    std::string text;
    int underline = -1; // byte offset of the character marked by '&', or -1
};

// A lead byte at the very end of the string counts as one byte, so callers never step past the
// end.
std::size_t CharLength(const std::string& s, std::size_t i) {
    auto b = static_cast<BYTE>(s[i]);
    return quillon::IsCp932LeadByte(b) && i + 1 < s.size() ? 2 : 1;
}

// Removes the '&' marks: "&&" stands for one '&', and a single one marks the next character.
Line StripPrefixes(const std::string& in, bool keepMark) {
    Line out;
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                out.text += '&';
                i += 2;
                continue;
            }
            ++i;
            if (i < in.size() && keepMark) {
                out.underline = static_cast<int>(out.text.size());
            }
            continue;
        }
        std::size_t n = CharLength(in, i);
        out.text.append(in, i, n);
        i += n;
    }
    return out;
}

// Always returns at least one line, even for empty text. "\r\n" counts as one break; in
// single-line mode breaks are dropped and the text is joined, so "a\r\nb" becomes "ab". The
// underline offset is rebased to the paragraph it falls in.
std::vector<Line> SplitParagraphs(const Line& all, bool singleLine) {
    std::vector<Line> out(1);
    for (std::size_t i = 0; i < all.text.size();) {
        if (static_cast<int>(i) == all.underline) {
            out.back().underline = static_cast<int>(out.back().text.size());
        }
        const char c = all.text[i];
        if (c == '\r' || c == '\n') {
            const std::size_t n =
                (c == '\r' && i + 1 < all.text.size() && all.text[i + 1] == '\n') ? 2 : 1;
            if (!singleLine) {
                out.emplace_back();
            }
            i += n;
            continue;
        }
        std::size_t n = CharLength(all.text, i);
        out.back().text.append(all.text, i, n);
        i += n;
    }
    return out;
}

// Greedy breaking at blanks and around double-byte characters; a word longer than the width
// keeps its line whole.
std::vector<Line> Wrap(const LOGFONTA& lf, const Line& para, int width) {
    std::vector<Line> out;
    const std::string& s = para.text;
    std::size_t start = 0;
    do {
        std::size_t cutEnd = std::string::npos;
        std::size_t cutNext = std::string::npos;
        std::size_t lastEnd = std::string::npos;
        std::size_t lastNext = std::string::npos;
        bool previousWide = false;
        for (std::size_t i = start; i < s.size();) {
            const std::size_t n = CharLength(s, i);
            const bool wide = n == 2;
            // A break at a blank swallows it, so the next line starts after it; a break beside a
            // double-byte character loses nothing, so both offsets are the same.
            if (i > start && s[i] == ' ') {
                lastEnd = i;
                lastNext = i + 1;
            } else if (i > start && (wide || previousWide)) {
                lastEnd = i;
                lastNext = i;
            }
            // Blanks never trigger a cut, so they may hang over the edge. Since breaks are only
            // recorded past start, each cut moves forward and the outer loop ends.
            if (i > start && s[i] != ' ' && lastEnd != std::string::npos &&
                WidthOf(lf, std::string_view(s).substr(start, i + n - start)) > width) {
                cutEnd = lastEnd;
                cutNext = lastNext;
                break;
            }
            previousWide = wide;
            i += n;
        }
        std::size_t end = cutEnd == std::string::npos ? s.size() : cutEnd;
        // Only a line that was cut loses its trailing blanks; the last line of a paragraph keeps
        // them.
        while (end > start && s[end - 1] == ' ' && cutEnd != std::string::npos) {
            --end;
        }
        Line line;
        line.text = s.substr(start, end - start);
        if (para.underline >= static_cast<int>(start) && para.underline < static_cast<int>(end)) {
            line.underline = para.underline - static_cast<int>(start);
        }
        out.push_back(std::move(line));
        if (cutEnd == std::string::npos) {
            break;
        }
        start = cutNext;
        while (start < s.size() && s[start] == ' ') {
            ++start;
        }
    } while (start < s.size());
    return out;
}

// The longest prefix (whole characters) that fits with the ellipsis and the tail after it.
std::string CutToFit(const LOGFONTA& lf, const std::string& s, const std::string& tail, int width) {
    // Holds the byte offsets at which the text may be cut, beginning with 0 for the empty prefix,
    // so a double-byte character is never split.
    std::vector<std::size_t> ends{0};
    for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
        ends.push_back(i + CharLength(s, i));
    }
    auto candidate = [&](std::size_t k) { return s.substr(0, ends[k]) + kEllipsis + tail; };
    auto fits = [&](std::size_t k) { return WidthOf(lf, candidate(k)) <= width; };
    // A longer prefix is never narrower, so the longest that fits is found by halving: a long
    // text tried prefix by prefix cost a measure of the whole text per character.
    std::size_t lo = 0; // the empty prefix is taken even when the ellipsis alone is too wide
    std::size_t hi = ends.size() - 1;
    while (lo < hi) {
        // Rounds up: with lo 2 and hi 3, rounding down would test 2 again and never finish. For
        // four characters of which two fit, mid is 2, then 3, and the search ends at 2.
        const std::size_t mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return candidate(lo);
}

// Lines that fit are left alone. The path form keeps everything from the last backslash on and
// shortens what precedes it, as in "C:\d...\file.txt"; if even that is too wide, the end of the
// line is cut instead.
void Ellipsize(const LOGFONTA& lf, Line& line, UINT format, int width) {
    if (WidthOf(lf, line.text) <= width) {
        return;
    }
    if (format & DT_PATH_ELLIPSIS) {
        std::size_t slash = std::string::npos;
        // Steps by whole characters because the second byte of a double-byte character can have
        // the same value as a backslash.
        for (std::size_t i = 0; i < line.text.size(); i += CharLength(line.text, i)) {
            if (line.text[i] == '\\') {
                slash = i;
            }
        }
        if (slash != std::string::npos && slash > 0) {
            const std::string tail = line.text.substr(slash);
            std::string cut = CutToFit(lf, line.text.substr(0, slash), tail, width);
            if (WidthOf(lf, cut) <= width) {
                // The difference is the length of the kept prefix, 3 being the dots. A mark at or
                // beyond it is dropped, even one in the tail, since its offset no longer fits the
                // new text.
                if (line.underline >= static_cast<int>(cut.size() - tail.size() - 3)) {
                    line.underline = -1;
                }
                line.text = cut;
                return;
            }
        }
    }
    std::string cut = CutToFit(lf, line.text, "", width);
    if (line.underline >= static_cast<int>(cut.size()) - 3) {
        line.underline = -1;
    }
    line.text = cut;
}

} // namespace

int DrawTextA(HDC handle, LPCSTR text, int count, LPRECT rect, UINT format) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string source;
    if (text != nullptr) {
        // A negative count means the text ends at its null; otherwise exactly count bytes are
        // taken. Null text is treated as empty.
        source.assign(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
    }
    const LOGFONTA lf = dc->state.font->log;
    const FontMetrics m = MetricsOf(lf);
    const int lineHeight = m.ascent + m.descent;
    const int width = rect->right - rect->left;
    const bool single = (format & DT_SINGLELINE) != 0;

    // Marks are removed before any measuring, so they take up no width.
    Line all = (format & DT_NOPREFIX) ? Line{source, -1}
                                      : StripPrefixes(source, (format & DT_HIDEPREFIX) == 0);
    std::vector<Line> lines;
    for (const Line& para : SplitParagraphs(all, single)) {
        if ((format & DT_WORDBREAK) && !single) {
            for (Line& l : Wrap(lf, para, width)) {
                lines.push_back(std::move(l));
            }
        } else {
            lines.push_back(para);
        }
    }
    // Splitting yields one line even for empty text; clearing it makes the height zero.
    if (source.empty()) {
        lines.clear();
    }
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        for (Line& l : lines) {
            Ellipsize(lf, l, format, width);
        }
    }
    std::vector<int> widths;
    int widest = 0;
    for (const Line& l : lines) {
        widths.push_back(WidthOf(lf, l.text));
        widest = std::max(widest, widths.back());
    }
    const int total = lineHeight * static_cast<int>(lines.size());

    // Measuring draws nothing and moves only the right and bottom edges. The given width still
    // matters, as wrapping and ellipses have already used it.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    // Vertical placement applies to single-line text only. In a rectangle 40 high, a line of 16
    // starts 12 down, and the value returned at the end is 12 + 16 = 28.
    if (single && (format & DT_VCENTER)) {
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    } else if (single && (format & DT_BOTTOM)) {
        top = rect->bottom - lineHeight;
    }
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int y = top + static_cast<int>(i) * lineHeight;
        int x = rect->left;
        if (format & DT_CENTER) {
            x = rect->left + (width - widths[i]) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - widths[i];
        }
        // The background is filled before the text, which it would otherwise cover.
        if (dc->state.bkMode == OPAQUE && dc->target) {
            RECT cell{x, y, x + widths[i], y + lineHeight};
            if (clip != nullptr) {
                IntersectRect(&cell, &cell, clip);
            }
            // Clipping is done in the caller's coordinates, so the shift to image coordinates has
            // to come after it.
            OffsetRect(&cell, dc->origin.x, dc->origin.y);
            FillPixels(*dc->target, ClipOf(*dc), cell,
                       ToPixel(ForTarget(*dc->target, dc->state.bkColour)));
        }
        if (!lines[i].text.empty()) {
            PangoLayout* layout = NewLayout(lf, ToUtf8(lines[i].text));
            DrawLayout(*dc, layout, lf, x, y, dc->state.textColour, clip);
            g_object_unref(layout);
        }
        const Line& l = lines[i];
        // The bar is one pixel high, starts one pixel below the ascent, and spans the marked
        // character. Its edges come from measuring the text before the character and then the text
        // including it, so both bytes of a wide character are covered.
        if (l.underline >= 0 && l.underline < static_cast<int>(l.text.size()) && dc->target) {
            const int from = x + WidthOf(lf, std::string_view(l.text).substr(0, l.underline));
            const int to = x + WidthOf(lf, std::string_view(l.text).substr(
                                               0, l.underline + CharLength(l.text, l.underline)));
            RECT bar{from, y + m.ascent + 1, to, y + m.ascent + 2};
            if (clip != nullptr) {
                IntersectRect(&bar, &bar, clip);
            }
            OffsetRect(&bar, dc->origin.x, dc->origin.y);
            FillPixels(*dc->target, ClipOf(*dc), bar,
                       ToPixel(ForTarget(*dc->target, dc->state.textColour)));
        }
    }
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) {
        return top - rect->top + total;
    }
    return total;
}
