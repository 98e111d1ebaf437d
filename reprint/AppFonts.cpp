// The application fonts: which of the three faces the display has, and the 9- and 22-point
// fonts made from the first face that works.

#include <cstring>

#include "platform/text/Text.h"
#include "reprint/ReprintApp.h"

namespace {

// `bit` is the face's flag in m_settings.fontFaces, so each entry needs a bit of its own.
struct FaceEntry {
    DWORD bit;
    const char* name;
    BYTE pitchAndFamily;
};

// In the order the faces are tried.
const FaceEntry kFaces[] = {
    {kFaceUiGothic, "MS UI Gothic", 0x32},
    {kFacePGothic, "ＭＳ Ｐゴシック", 0x32},
    {kFaceGothic, "ＭＳ ゴシック", 0x31},
};

const FaceEntry* FindFace(DWORD bit) {
    for (const FaceEntry& face : kFaces)
        if (face.bit == bit)
            return &face;
    return nullptr;
}

int MarkPresent(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lParam) {
    *reinterpret_cast<bool*>(lParam) = true;
    // Zero stops the enumeration, as one match is enough to prove that the face exists.
    return 0;
}

} // namespace

// Must run before CreateFonts, which tries only the faces marked here. Without a display context
// no face is marked.
void CReprintApp::DetectFonts() {
    m_settings.fontFaces = 0;
    HDC dc = CreateDCA("DISPLAY", "", "", nullptr);
    if (dc == nullptr)
        return;
    for (const FaceEntry& face : kFaces) {
        bool present = false;
        EnumFontFamiliesA(dc, face.name, MarkPresent, reinterpret_cast<LPARAM>(&present));
        if (present)
            m_settings.fontFaces |= face.bit;
    }
    DeleteDC(dc);
}

void CReprintApp::CreateFonts() {
    if (m_pNormalFont != nullptr)
        m_pNormalFont->DeleteObject();
    if (m_pLargeFont != nullptr)
        m_pLargeFont->DeleteObject();
    // Null pointers mean that no font is available; they are set again only when one face has
    // yielded both sizes.
    m_pNormalFont = nullptr;
    m_pLargeFont = nullptr;
    m_settings.fontFace = 0;
    for (const FaceEntry& face : kFaces) {
        if ((m_settings.fontFaces & face.bit) == 0)
            continue;
        // Sizes are in tenths of a point, so 90 is 9 points.
        if (CreateFaceFont(&m_normalFont, 90, face.bit) &&
            CreateFaceFont(&m_largeFont, 220, face.bit)) {
            m_pNormalFont = &m_normalFont;
            m_pLargeFont = &m_largeFont;
            m_settings.fontFace = face.bit;
            return;
        }
        // The normal font may have been made before the large one failed; it is dropped so that
        // the two never come from different faces.
        m_normalFont.DeleteObject();
    }
}

BOOL CReprintApp::CreateFaceFont(CFont* font, int tenths, DWORD bit) {
    const FaceEntry* face = FindFace(bit);
    if (font == nullptr || face == nullptr || (m_settings.fontFaces & bit) == 0)
        return FALSE;
    LOGFONTA logFont;
    std::memset(&logFont, 0, sizeof logFont);
    logFont.lfHeight = tenths;
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = SHIFTJIS_CHARSET;
    logFont.lfPitchAndFamily = face->pitchAndFamily;
    lstrcpynA(logFont.lfFaceName, face->name, sizeof logFont.lfFaceName);
    // Frees what the object held from an earlier call before a new font is attached.
    font->DeleteObject();
    if (!font->CreatePointFontIndirect(&logFont, nullptr)) {
        // A face that fails is unmarked, so it is not tried again until DetectFonts marks it anew.
        m_settings.fontFaces &= ~bit;
        return FALSE;
    }
    return TRUE;
}
