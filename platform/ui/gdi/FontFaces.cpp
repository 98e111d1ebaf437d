// Which faces are installed: the face names callers ask for, the families they resolve to, the
// enumeration of them and the test switch that removes one.

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/text/Cp932.h"
#include "platform/ui/gdi/FontEngine.h"
#include "platform/ui/gdi/Testing.h"

namespace quillon::gdi::detail {

namespace {

// The pitch sits in the low two bits and the family in the high four: 0x02 | 0x20 gives 0x22 here,
// 0x01 | 0x30 gives 0x31 below. EnumFontFamiliesA and GetTextMetricsA take them apart with the
// masks 0x03 and 0xF0.
constexpr BYTE kProportional = VARIABLE_PITCH | FF_SWISS;
constexpr BYTE kFixed = FIXED_PITCH | FF_MODERN;
constexpr const char* kProportionalFamily = "IPAPGothic";
constexpr const char* kFixedFamily = "IPAGothic";

// Face names in CP932; the Japanese ones are the full-width "MS P Gothic" and "MS Gothic".
const std::vector<FaceInfo>& KnownFaces() {
    // The row order is the order of enumeration. The last two rows let a caller ask for the
    // families by their own names.
    static const std::vector<FaceInfo> faces = {
        {"MS UI Gothic", kProportionalFamily, kProportional, SHIFTJIS_CHARSET},
        {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", kProportionalFamily,
         kProportional, SHIFTJIS_CHARSET},
        {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", kFixedFamily, kFixed,
         SHIFTJIS_CHARSET},
        {"MS Shell Dlg", kProportionalFamily, kProportional, SHIFTJIS_CHARSET},
        {"System", kProportionalFamily, kProportional, SHIFTJIS_CHARSET},
        {kProportionalFamily, kProportionalFamily, kProportional, SHIFTJIS_CHARSET},
        {kFixedFamily, kFixedFamily, kFixed, SHIFTJIS_CHARSET},
    };
    return faces;
}

// Holds lower-cased names of faces and families alike, so a name must be lowered before it is
// looked up. The set is never destroyed, which keeps it usable while other statics are torn down
// at exit.
std::set<std::string>& Removed() {
    static auto* removed = new std::set<std::string>;
    return *removed;
}

// Asks pango for its families once, on the first call, and keeps the names. Removals are looked up
// afresh each time, so RemoveFace still works after that first call.
bool FamilyInstalled(const std::string& family) {
    static const std::set<std::string> installed = [] {
        std::set<std::string> names;
        PangoFontMap* map = pango_context_get_font_map(SharedContext());
        PangoFontFamily** families = nullptr;
        int count = 0;
        pango_font_map_list_families(map, &families, &count);
        for (int i = 0; i < count; ++i) {
            names.insert(Lower(pango_font_family_get_name(families[i])));
        }
        // The caller owns the array but the families in it belong to the map, so just the array is
        // freed.
        g_free(families);
        return names;
    }();
    return installed.count(Lower(family)) != 0 && Removed().count(Lower(family)) == 0;
}

// A face goes by its own name or with its family: removing "MS UI Gothic" hides that row alone,
// while removing "IPAPGothic" hides each row drawn with that family.
bool Available(const FaceInfo& f) {
    return Removed().count(Lower(f.face)) == 0 && FamilyInstalled(f.family);
}

} // namespace

std::vector<FaceInfo> AvailableFaces() {
    Guard g(Lock());
    std::vector<FaceInfo> out;
    for (const FaceInfo& f : KnownFaces()) {
        if (Available(f)) {
            out.push_back(f);
        }
    }
    return out;
}

// info is filled on success alone and may be null when the caller just wants to know whether the
// face is there.
bool FindFace(const char* faceName, FaceInfo* info) {
    if (faceName == nullptr || faceName[0] == '\0') {
        return false;
    }
    Guard g(Lock());
    const std::string wanted = Lower(faceName);
    for (const FaceInfo& f : KnownFaces()) {
        if (Lower(f.face) == wanted && Available(f)) {
            if (info != nullptr) {
                *info = f;
            }
            return true;
        }
    }
    return false;
}

std::string FaceNameOf(const LOGFONTA& log) {
    const char* name = log.lfFaceName;
    return std::string(name, strnlen(name, LF_FACESIZE));
}

std::string FamilyOf(const LOGFONTA& log) {
    FaceInfo info;
    // A known face wins over the requested pitch. For an unknown one, 0x31 & 0x03 is 1 and gives
    // IPAGothic, while a pitch of 0 or 2 gives IPAPGothic.
    if (FindFace(FaceNameOf(log).c_str(), &info)) {
        return info.family;
    }
    // Without a face of its own a fixed-pitch request gets the fixed family.
    return (log.lfPitchAndFamily & 0x03) == FIXED_PITCH ? kFixedFamily : kProportionalFamily;
}

} // namespace quillon::gdi::detail

namespace quillon::gdi::testing {

void RemoveFace(const char* faceName) {
    if (faceName == nullptr) {
        return;
    }
    detail::Guard g(detail::Lock());
    detail::Removed().insert(detail::Lower(faceName));
}

void RestoreFaces() {
    detail::Guard g(detail::Lock());
    detail::Removed().clear();
}

} // namespace quillon::gdi::testing

using namespace quillon::gdi::detail;

// The faces are copied out first and no lock is taken around the callbacks, so a callback may
// remove faces without upsetting the loop.
int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA callback, LPARAM lParam) {
    if (callback == nullptr || FindDc(dc) == nullptr) {
        return 0;
    }
    std::vector<FaceInfo> faces;
    if (family == nullptr) {
        faces = AvailableFaces();
    } else {
        FaceInfo info;
        if (FindFace(family, &info)) {
            faces.push_back(info);
        }
    }
    // Stays 1 when there is nothing to list, which keeps that case apart from the 0 for a null
    // callback or an unknown context.
    int answer = 1;
    for (const FaceInfo& f : faces) {
        ENUMLOGFONTA elf{};
        LOGFONTA& lf = elf.elfLogFont;
        // A positive height is the cell's, so MetricsOf derives the em from it: with 0.88 up and
        // 0.12 down per em, 16 gives em 16, ascent 14 and descent 2.
        lf.lfHeight = 16;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = f.charSet;
        lf.lfOutPrecision = 3; // stroke precision, as outline faces report
        lf.lfClipPrecision = 2;
        lf.lfQuality = 1;
        lf.lfPitchAndFamily = f.pitchAndFamily;
        quillon::Cp932CopyBounded(lf.lfFaceName, LF_FACESIZE, f.face);
        quillon::Cp932CopyBounded(reinterpret_cast<char*>(elf.elfFullName), LF_FULLFACESIZE,
                                  f.face);
        quillon::Cp932CopyBounded(reinterpret_cast<char*>(elf.elfStyle), LF_FACESIZE, "Regular");

        const FontMetrics m = MetricsOf(lf);
        NEWTEXTMETRICA tm{};
        tm.tmHeight = m.ascent + m.descent;
        tm.tmAscent = m.ascent;
        tm.tmDescent = m.descent;
        tm.tmInternalLeading = m.internalLeading;
        tm.tmAveCharWidth = m.aveCharWidth;
        tm.tmMaxCharWidth = m.maxCharWidth;
        tm.tmWeight = FW_NORMAL;
        tm.tmDigitizedAspectX = 96;
        tm.tmDigitizedAspectY = 96;
        tm.tmFirstChar = 0x20;
        tm.tmLastChar = 0xFC;
        tm.tmDefaultChar = 0x1F;
        tm.tmBreakChar = 0x20;
        // 0x22 becomes 0x20 | 0x04 | 0x02 | 0x01 = 0x27, and 0x31 becomes 0x36: the lowest bit is
        // clear for a fixed pitch.
        tm.tmPitchAndFamily =
            static_cast<BYTE>((f.pitchAndFamily & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR |
                              ((f.pitchAndFamily & 0x03) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH));
        tm.tmCharSet = f.charSet;
        tm.ntmSizeEM = 2048;
        tm.ntmCellHeight = static_cast<UINT>(tm.tmHeight);
        tm.ntmAvgWidth = static_cast<UINT>(tm.tmAveCharWidth);
        // The cast relies on NEWTEXTMETRICA starting with TEXTMETRICA's fields in the same order.
        // Both records live for one turn of the loop, so a callback must copy what it wants to
        // keep.
        answer =
            callback(&lf, reinterpret_cast<const TEXTMETRICA*>(&tm), TRUETYPE_FONTTYPE, lParam);
        if (answer == 0) {
            break;
        }
    }
    return answer;
}
