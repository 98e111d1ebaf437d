#pragma once
// Faces, their resolution to installed families, and the pango side of text. Private to this
// folder.

#include <pango/pangocairo.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/gdi/GdiObjects.h"

namespace quillon::gdi::detail {

struct FaceInfo {
    std::string face;   // CP932, as callers name it
    std::string family; // the installed family it draws with
    BYTE pitchAndFamily;
    BYTE charSet;
};

// The one pango context all text is measured and drawn with (use under Lock()).
PangoContext* SharedContext();

// The faces installed now (removed ones left out), in a fixed order.
std::vector<FaceInfo> AvailableFaces();
// The installed face of that name (compared without case), or false.
bool FindFace(const char* faceName, FaceInfo* info);
// A font's face name, which may fill its field without a terminator.
std::string FaceNameOf(const LOGFONTA& log);
// The family a font draws with: its face's, else the default family.
std::string FamilyOf(const LOGFONTA& log);

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int emPixels = 0;
};
FontMetrics MetricsOf(const LOGFONTA& log);

// CP932 to UTF-8; a byte that is no character becomes "?".
std::string ToUtf8(std::string_view cp932);

// A one-line layout of the text in the font; release with g_object_unref.
PangoLayout* NewLayout(const LOGFONTA& log, const std::string& utf8);
// The advance width of CP932 text in pixels.
int WidthOf(const LOGFONTA& log, std::string_view cp932);
// Draws a layout with its cell's top-left corner at (x, y) in the context's logical coordinates.
void DrawLayout(Dc& dc, PangoLayout* layout, const LOGFONTA& log, int x, int y, COLORREF colour,
                const RECT* clip);

} // namespace quillon::gdi::detail
