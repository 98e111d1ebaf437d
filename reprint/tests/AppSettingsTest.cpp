/*
 * Checks how vellum's settings are read from and saved to the registry, and how print options and
 * feature flags follow from the printer's capabilities. The registry tests write values under the
 * user's key, or the machine's key for the help path, then call Load and compare the fields of the
 * structure. The five user values stand or fall together: with one missing, none is taken. The
 * last three tests touch no registry values themselves; they fill a structure by hand and call one
 * function on it.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/modules/Modules.h"
#include "platform/registry/Registry.h"
#include "reprint/AppSettings.h"
#include "reprint/tests/VellumFixture.h"
#include "shared/RegistryNames.h"

namespace vellum::testing {
namespace {

using namespace quillon::reprint;
namespace names = quillon::names;

class AppSettingsTest : public VellumTest {
protected:
    // Every value differs from the zeroed default, so a value that was not taken shows. The
    // default name has an explicit length because its NUL is part of the stored data.
    void WriteAllFive(const std::string& printer = std::string("P1\0", 3)) {
        WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosX, 120);
        WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosY, 45);
        WriteString(HKEY_CURRENT_USER, names::kVellumKey, names::kPrinterName, printer);
        WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kAlwaysOnTop, 1);
        WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kDeleteFile, 1);
    }
    // Clears the structure first, so a field that LoadSettings leaves alone reads as zero and not
    // as whatever was in memory.
    AppSettings Load() {
        AppSettings settings;
        ZeroSettings(settings);
        LoadSettings(settings);
        return settings;
    }
};

TEST_F(AppSettingsTest, FirstRunTakesDefaultsAndFirstSaveBuildsTheWholeChain) {
    AppSettings settings = Load();
    EXPECT_FALSE(settings.storedPosition);
    EXPECT_EQ(settings.storedPos.x, 0);
    EXPECT_STREQ(settings.printerName, "");
    EXPECT_FALSE(settings.alwaysOnTop);
    EXPECT_STREQ(settings.helpPath, "");
    // Loading alone does not create the suite's key; here it appears only with the save further
    // down.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, names::kQuillonKey));

    // Only currentPos is set; the save is expected to write it and to carry it over to storedPos.
    settings.currentPos = {33, 44};
    std::strcpy(settings.printerName, "Office");
    SaveSettings(settings);
    EXPECT_TRUE(settings.saved);
    EXPECT_EQ(settings.storedPos.x, 33);
    // A DWORD is stored with its low byte first: 33 is 0x21 and 44 is 0x2C.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosX),
              std::string("\x21\0\0\0", 4));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosY),
              std::string("\x2C\0\0\0", 4));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, names::kVellumKey, names::kAlwaysOnTop),
              std::string(4, '\0'));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, names::kVellumKey, names::kDeleteFile),
              std::string(4, '\0'));
    // A fresh structure, so these values can only have come from the registry.
    AppSettings again = Load();
    EXPECT_TRUE(again.storedPosition);
    EXPECT_EQ(again.currentPos.x, 33);
    EXPECT_STREQ(again.printerName, "Office");
}

TEST_F(AppSettingsTest, LoadCreatesTheSettingsKeyWhenTheSuiteKeyExists) {
    // The value itself does not matter; writing it makes the suite's key exist, which is the
    // condition for Load to create vellum's key below it.
    WriteDword(HKEY_CURRENT_USER, names::kQuillonKey, "Marker", 1);
    Load();
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, names::kVellumKey));
}

TEST_F(AppSettingsTest, AllFiveValuesAreTaken) {
    WriteAllFive();
    AppSettings settings = Load();
    EXPECT_TRUE(settings.storedPosition);
    EXPECT_EQ(settings.storedPos.x, 120);
    EXPECT_EQ(settings.currentPos.y, 45);
    EXPECT_STREQ(settings.printerName, "P1");
    EXPECT_TRUE(settings.alwaysOnTop);
    EXPECT_TRUE(settings.deleteFile);
}

TEST_F(AppSettingsTest, OneMissingValueDropsAllFive) {
    const char* const values[] = {names::kWindowPosX, names::kWindowPosY, names::kPrinterName,
                                  names::kAlwaysOnTop, names::kDeleteFile};
    for (const char* missing : values) {
        SCOPED_TRACE(missing);
        // Writes all five again in every round, so only the value deleted below is missing and not
        // those of earlier rounds.
        WriteAllFive();
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, names::kVellumKey, 0, KEY_ALL_ACCESS, &key), 0);
        ASSERT_EQ(RegDeleteValueA(key, missing), 0);
        RegCloseKey(key);
        AppSettings settings = Load();
        EXPECT_FALSE(settings.storedPosition);
        // The position was 120 in the registry unless it was the value deleted, yet it is 0 in
        // every round: the values still present are dropped too.
        EXPECT_EQ(settings.storedPos.x, 0);
        EXPECT_EQ(settings.currentPos.y, 0);
        EXPECT_STREQ(settings.printerName, "");
        EXPECT_FALSE(settings.alwaysOnTop);
        EXPECT_FALSE(settings.deleteFile);
    }
}

TEST_F(AppSettingsTest, PrinterNameValuesAreBoundedAndTerminated) {
    struct Case {
        const char* what;
        std::string stored;
        std::string expected;
        bool othersTaken;
    };
    std::string full511(511, 'n');
    // The buffer holds 512 bytes and the last must be the NUL, which leaves room for 511. Cutting
    // there would keep half of the double-byte character, so the whole character goes and 510
    // bytes remain.
    std::string dbcsAtEnd = std::string(510, 'a') + "\x83\x76"; // 512 bytes, no NUL
    // Explicit lengths keep the NULs inside the stored data. Up to 512 bytes the name is taken and
    // cut if need be; at 513 it comes out empty. Even then the other four values are taken, unlike
    // when the name is missing altogether.
    const Case cases[] = {
        {"name, NUL and padding", std::string("Lab\0\0\0\0\0", 8), "Lab", true},
        {"without terminator", std::string("Lab"), "Lab", true},
        {"one byte", std::string("Q"), "Q", true},
        {"two bytes with NUL", std::string("Q\0", 2), "Q", true},
        {"four bytes", std::string("QRS\0", 4), "QRS", true},
        {"512 bytes without NUL", std::string(512, 'x'), std::string(511, 'x'), true},
        {"512 bytes ending in a double-byte character", dbcsAtEnd, std::string(510, 'a'), true},
        {"511 and NUL", full511 + std::string(1, '\0'), full511, true},
        {"513 bytes", std::string(513, 'y'), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAllFive(c.stored);
        AppSettings settings = Load();
        EXPECT_EQ(std::string(settings.printerName), c.expected);
        EXPECT_EQ(settings.printerName[sizeof settings.printerName - 1], '\0');
        EXPECT_EQ(settings.storedPosition != FALSE, c.othersTaken);
        EXPECT_EQ(settings.storedPos.x, 120);
    }
}

TEST_F(AppSettingsTest, PrinterNameIsSavedAsTheWhole512ByteBufferZeroPadded) {
    AppSettings settings;
    ZeroSettings(settings);
    // Fills the buffer with a visible letter, so anything left behind the terminator would turn up
    // in the stored value.
    std::memset(settings.printerName, 'Z', sizeof settings.printerName);
    std::memcpy(settings.printerName, "Short\0", 6);
    SaveSettings(settings);
    auto stored = ReadValue(HKEY_CURRENT_USER, names::kVellumKey, names::kPrinterName);
    ASSERT_TRUE(stored);
    // 5 + 507 = 512 bytes: the rest of the buffer is stored as zeros, not as the Z bytes that were
    // there.
    EXPECT_EQ(*stored, std::string("Short") + std::string(507, '\0'));
}

TEST_F(AppSettingsTest, HelpPathDecidesTheHelpKind) {
    std::string existing = m_root.Path() + "/GUIDE.HLP";
    FILE* file = std::fopen(existing.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // A folder whose name ends in .hlp, so that a .chm file inside it has .hlp in the middle of
    // its path.
    std::string folder = m_root.Path() + "/x.hlp";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::string inFolder = folder + "/guide.chm";
    file = std::fopen(inFolder.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    // A module folder without the HTML Help control library.
    std::string noLibraries = m_root.Path() + "/nolib";
    ASSERT_EQ(mkdir(noLibraries.c_str(), 0700), 0);
    // Points the module search at an empty folder, which makes the HTML Help rows below run
    // without the library.
    setenv("QUILLON_LIBDIR", noLibraries.c_str(), 1);

    struct Case {
        const char* what;
        std::string path;
        std::string expectedPath;
        DWORD expectedKind;
    };
    // The limit counts the terminator: 1 + 514 + 4 + 1 = 520 bytes are still taken, while 1 + 515
    // + 4 + 1 = 521 are not. A missing .hlp file clears the path but leaves the kind at Windows
    // Help.
    const Case cases[] = {
        {"upper-case .HLP that exists", existing, existing, kHelpKindWinHelp},
        {".hlp in a folder name counts as Windows Help", inFolder, inFolder, kHelpKindWinHelp},
        {".hlp file that is missing", m_root.Path() + "/gone.hlp", "", kHelpKindWinHelp},
        {"HTML Help without its library", m_root.Path() + "/guide.chm", "", kHelpKindHtml},
        {"longer than 520 bytes", "/" + std::string(521, 'h') + ".hlp", "", kHelpKindWinHelp},
        // Without the library both paths end empty; the kind shows which one was taken.
        {"520 bytes with the terminator are taken", "/" + std::string(514, 'c') + ".chm", "",
         kHelpKindHtml},
        {"521 bytes with the terminator turn help off", "/" + std::string(515, 'c') + ".chm", "",
         kHelpKindWinHelp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The NUL is written as part of the data, so it counts towards the length of the value.
        WriteString(HKEY_LOCAL_MACHINE, names::kVellumKey, names::kVellumHelp,
                    c.path + std::string(1, '\0'));
        AppSettings settings = Load();
        EXPECT_EQ(std::string(settings.helpPath), c.expectedPath);
        EXPECT_EQ(settings.helpKind, c.expectedKind);
        EXPECT_EQ(settings.htmlHelpModule, nullptr);
        EXPECT_EQ(settings.htmlHelpEntry, nullptr);
    }
}

TEST_F(AppSettingsTest, HtmlHelpPathToAMissingFileStaysOnWithTheLibrary) {
    // Only a probe: the test needs both the library and its entry point, and is skipped where
    // either is absent. The handle is released before Load runs.
    HMODULE library = LoadLibraryA("HHCTRL.OCX");
    if (library == nullptr || GetProcAddress(library, "HtmlHelpA") == nullptr)
        GTEST_SKIP() << "no HTML Help control library in this build";
    FreeLibrary(library);
    std::string path = m_root.Path() + "/missing.chm";
    WriteString(HKEY_LOCAL_MACHINE, names::kVellumKey, names::kVellumHelp,
                path + std::string(1, '\0'));
    AppSettings settings = Load();
    // Unlike a missing .hlp file, a missing .chm file keeps its path as long as the library is
    // there.
    EXPECT_EQ(std::string(settings.helpPath), path);
    EXPECT_EQ(settings.helpKind, kHelpKindHtml);
    EXPECT_EQ(settings.htmlHelpModule, nullptr);
}

TEST_F(AppSettingsTest, ResetPrintOptionsFollowsTheModesCapability) {
    struct Case {
        DWORD standard;
        DWORD jobCombine;
        DWORD mode;
        BOOL collate;
    };
    // In these rows collate comes out TRUE for a value of 1 or 2 and FALSE for 4 or 0. The fourth
    // row shows that only the value of the chosen mode counts: standard is 1, but job combining
    // has 0, so the result is FALSE.
    const Case cases[] = {
        {1, 0, kModeStandard, TRUE},   {4, 0, kModeStandard, FALSE},
        {2, 0, kModeStandard, TRUE},   {1, 0, kModeJobCombine, FALSE},
        {0, 2, kModeJobCombine, TRUE}, {0, 4, kModeJobCombine, FALSE},
    };
    for (const Case& c : cases) {
        // Packs the row into one number for the failure message: the hundreds are the standard
        // value, the tens the job combine value.
        SCOPED_TRACE(c.standard * 100 + c.jobCombine * 10 + c.mode);
        AppSettings settings;
        ZeroSettings(settings);
        // None of 5, 2, 3 and 9 is a value the reset gives, so a field it forgot would fail below.
        settings.printOptions = {5, 2, 3, 9, 0, 0};
        settings.printerCaps.standardValue = c.standard;
        settings.printerCaps.jobCombineValue = c.jobCombine;
        ResetPrintOptions(settings, c.mode);
        EXPECT_EQ(settings.printOptions.documentId, 0xFFFFFFFFu);
        EXPECT_EQ(settings.printOptions.firstPage, 0u);
        EXPECT_EQ(settings.printOptions.lastPage, 0u);
        EXPECT_EQ(settings.printOptions.copies, 1u);
        EXPECT_EQ(settings.printOptions.collate, c.collate);
        EXPECT_EQ(settings.printOptions.jobSeparate, TRUE);
    }
}

TEST_F(AppSettingsTest, DeriveFeaturesReadsModelFlagsAndTheModesValue) {
    struct Case {
        DWORD flags;
        DWORD standard;
        DWORD jobCombine;
        DWORD mode;
        FeatureFlags expected;
    };
    // The first expected flag is set only with model flags 7, not with 1, 3 or 5. The other two
    // follow the value of the current mode: the second is set for 1, 3 and 5, the third for 4 and
    // 5. The last two rows differ only in the mode, which switches the value from 4 to 3 and so
    // swaps those two flags.
    const Case cases[] = {
        {1, 1, 0, kModeStandard, {0, 1, 0, 0}},   {3, 5, 0, kModeStandard, {0, 1, 1, 0}},
        {5, 1, 4, kModeJobCombine, {0, 0, 1, 0}}, {7, 4, 3, kModeStandard, {1, 0, 1, 0}},
        {7, 4, 3, kModeJobCombine, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags * 1000 + c.standard * 100 + c.jobCombine * 10 + c.mode);
        AppSettings settings;
        ZeroSettings(settings);
        // Nines everywhere, so each flag has to be written, to 0 as well as to 1, and the reserved
        // one too.
        settings.featureFlags = {9, 9, 9, 9};
        settings.printerCaps = {c.flags, c.standard, c.jobCombine, 0, 0};
        DeriveFeatures(settings, c.mode);
        EXPECT_EQ(settings.featureFlags.jobCombineOffered, c.expected.jobCombineOffered);
        EXPECT_EQ(settings.featureFlags.collateOffered, c.expected.collateOffered);
        EXPECT_EQ(settings.featureFlags.jobSeparateOffered, c.expected.jobSeparateOffered);
        EXPECT_EQ(settings.featureFlags.reserved, 0u);
    }
}

TEST_F(AppSettingsTest, ResetPrinterCapsKeepsTheJobCombineValue) {
    AppSettings settings;
    ZeroSettings(settings);
    // Every start value differs from the one a reset gives, so the 3 that remains in
    // jobCombineValue was left alone and not written again.
    settings.printerCaps = {7, 5, 3, 9, 9};
    ResetPrinterCaps(settings);
    EXPECT_EQ(settings.printerCaps.modelFlags, 1u);
    EXPECT_EQ(settings.printerCaps.standardValue, 1u);
    EXPECT_EQ(settings.printerCaps.jobCombineValue, 3u);
    EXPECT_EQ(settings.printerCaps.reserved1, 2u);
    EXPECT_EQ(settings.printerCaps.reserved2, 1u);
}

} // namespace
} // namespace vellum::testing
