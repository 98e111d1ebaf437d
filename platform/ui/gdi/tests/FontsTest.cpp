/*
 * Checks which faces are enumerated, what a created font reports about itself, and what happens
 * once a face is removed. The fixture opens a display context for each test, and its Enumerate
 * helper passes a Found through the callback's LPARAM to gather the results. Removing faces
 * affects the whole process, so TearDown installs them all again, even after a failed assertion.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gdi/Testing.h"

namespace {

// The three Japanese face names, in CP932.
const char kUiGothic[] = "MS UI Gothic";
const char kPGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// The pitch and character set are those of the last call, so they describe one face only when
// calls is 1.
struct Found {
    int calls = 0;
    std::set<std::string> faces;
    BYTE pitchAndFamily = 0;
    BYTE charSet = 0;
};

// Returning nonzero asks for the next face; zero would end the enumeration.
int CALLBACK Collect(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM lParam) {
    auto* found = reinterpret_cast<Found*>(lParam);
    ++found->calls;
    found->faces.insert(lf->lfFaceName);
    found->pitchAndFamily = lf->lfPitchAndFamily;
    found->charSet = lf->lfCharSet;
    EXPECT_EQ(TRUETYPE_FONTTYPE, type);
    return 1;
}

int CALLBACK StopAtFirst(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return 0;
}

class Fonts : public testing::Test {
protected:
    void SetUp() override { m_dc = CreateDCA("DISPLAY", "", "", nullptr); }
    void TearDown() override {
        DeleteDC(m_dc);
        quillon::gdi::testing::RestoreFaces();
    }
    // A null face enumerates the installed families instead of looking for one by name.
    Found Enumerate(const char* face) {
        Found found;
        EnumFontFamiliesA(m_dc, face, Collect, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    HDC m_dc = nullptr;
};

// The lower-case entry shows that names are matched without regard to case.
TEST_F(Fonts, TheJapaneseFacesAreInstalled) {
    struct Case {
        const char* face;
        BYTE pitchAndFamily;
    } cases[] = {{kUiGothic, VARIABLE_PITCH | FF_SWISS},
                 {kPGothic, VARIABLE_PITCH | FF_SWISS},
                 {kGothic, FIXED_PITCH | FF_MODERN},
                 {"ms ui gothic", VARIABLE_PITCH | FF_SWISS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Found found = Enumerate(c.face);
        EXPECT_EQ(1, found.calls);
        EXPECT_EQ(c.pitchAndFamily, found.pitchAndFamily);
        EXPECT_EQ(SHIFTJIS_CHARSET, found.charSet);
    }
    EXPECT_EQ(0, Enumerate("No Such Face").calls);
}

TEST_F(Fonts, EnumerationStopsWhenTheCallbackSaysSo) {
    int calls = 0;
    // The result is the callback's last return value, hence 0 here.
    EXPECT_EQ(0, EnumFontFamiliesA(m_dc, nullptr, StopAtFirst, reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(1, calls);
}

TEST_F(Fonts, ARemovedFaceIsNoLongerFound) {
    quillon::gdi::testing::RemoveFace(kPGothic);
    EXPECT_EQ(0, Enumerate(kPGothic).calls);
    EXPECT_EQ(1, Enumerate(kGothic).calls);
    EXPECT_EQ(1, Enumerate(kUiGothic).calls);
    // The removed face must also be gone from the full list, not just from a search by name.
    Found all = Enumerate(nullptr);
    EXPECT_EQ(0u, all.faces.count(kPGothic));
    EXPECT_EQ(1u, all.faces.count(kGothic));

    quillon::gdi::testing::RestoreFaces();
    EXPECT_EQ(1, Enumerate(kPGothic).calls);
}

// The Japanese names stand on installed families. Removing this one takes kGothic with it, while
// kPGothic stays because it does not depend on that family.
TEST_F(Fonts, RemovingTheInstalledFamilyTakesItsFacesAway) {
    quillon::gdi::testing::RemoveFace("IPAGothic");
    EXPECT_EQ(0, Enumerate(kGothic).calls);
    EXPECT_EQ(1, Enumerate(kPGothic).calls);
}

// Creation succeeds for a face that is not there, and measuring then uses the fallback face. The
// test asks for a width above zero, since the exact figure depends on that face.
TEST_F(Fonts, AFontOfAMissingFaceStillDraws) {
    quillon::gdi::testing::RemoveFace(kUiGothic);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0,
                             VARIABLE_PITCH | FF_SWISS, kUiGothic);
    ASSERT_NE(nullptr, font);
    HGDIOBJ old = SelectObject(m_dc, font);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(m_dc, "abc", 3, &size));
    EXPECT_GT(size.cx, 0);
    SelectObject(m_dc, old);
    DeleteObject(font);
}

TEST_F(Fonts, TheFontKeepsItsDescription) {
    LOGFONTA in{};
    in.lfHeight = -29;
    in.lfWeight = FW_NORMAL;
    in.lfCharSet = SHIFTJIS_CHARSET;
    // This deliberately differs from the FF_MODERN that enumeration reports for the face: the font
    // must give back what was asked for, not what was matched.
    in.lfPitchAndFamily = FIXED_PITCH | FF_SWISS;
    std::strcpy(in.lfFaceName, kGothic);
    HFONT font = CreateFontIndirectA(&in);
    LOGFONTA out{};
    ASSERT_EQ(static_cast<int>(sizeof out), GetObjectA(font, sizeof out, &out));
    EXPECT_EQ(-29, out.lfHeight);
    EXPECT_STREQ(kGothic, out.lfFaceName);
    EXPECT_EQ(FIXED_PITCH | FF_SWISS, out.lfPitchAndFamily);
    DeleteObject(font);
    EXPECT_EQ(nullptr, CreateFontIndirectA(nullptr));
}

TEST_F(Fonts, AnOverlongFaceNameIsCutWithinItsField) {
    LOGFONTA in{};
    in.lfHeight = -12;
    // All LF_FACESIZE bytes are filled, so the copy has to stop by length. One byte goes to the
    // terminator, leaving LF_FACESIZE - 1 characters.
    std::memset(in.lfFaceName, 'x', sizeof in.lfFaceName); // no terminator at all
    HFONT font = CreateFontIndirectA(&in);
    ASSERT_NE(nullptr, font);
    LOGFONTA out{};
    GetObjectA(font, sizeof out, &out);
    EXPECT_EQ(static_cast<std::size_t>(LF_FACESIZE - 1), std::strlen(out.lfFaceName));
    DeleteObject(font);
}

} // namespace
