/*
 * Sets one Windows version after another and checks what the detector makes of it. The version has
 * to be set before DetectWindows runs, because until then a detector holds only zeroes. A new
 * detector is used for each version, so nothing carries over from the last. The service pack takes
 * a separate road, through a registry value written before detection.
 */
#include "reprint/OsVersion.h"
#include "platform/registry/Registry.h"
#include "reprint/tests/VellumFixture.h"
#include "shared/RegistryNames.h"

namespace vellum::testing {
namespace {

using quillon::KnownWindows;

class OsVersionTest : public VellumTest {};

TEST_F(OsVersionTest, KnownVersionsDecodeAndAnswerThePredicates) {
    struct Case {
        KnownWindows which;
        const char* name;
        DWORD platform;
        BOOL win9x, win98, nt351, nt4, nt5, supported;
    };
    // Being recognised and being supported are separate answers: NT 3.51 passes IsNT351OrLater and
    // is still not supported. IsNT4 is true for NT 4 alone, while IsNT351OrLater holds for NT 4
    // and NT 5 too.
    const Case cases[] = {
        // Win32s reports through GetVersion alone: the high bit set with a major below 4.
        {KnownWindows::Win32s, "Win32s", 0, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE},
        {KnownWindows::Win95, "95", 1, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE},
        {KnownWindows::Win98, "98", 1, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE},
        {KnownWindows::WinMe, "ME", 1, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE},
        {KnownWindows::Nt351, "NT 3.51", 2, FALSE, FALSE, TRUE, FALSE, FALSE, FALSE},
        {KnownWindows::Nt4, "NT 4", 2, FALSE, FALSE, TRUE, TRUE, FALSE, TRUE},
        {KnownWindows::Nt5, "NT 5", 2, FALSE, FALSE, TRUE, FALSE, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(quillon::SetWindowsVersion(c.which));
        quillon::WindowsVersion known = quillon::KnownWindowsVersion(c.which);
        COsVersion version;
        version.DetectWindows();
        EXPECT_EQ(version.GetPlatform(), c.platform);
        EXPECT_EQ(version.GetMajor(), known.major);
        EXPECT_EQ(version.GetMinor(), known.minor);
        // On Windows 95, 98 and ME the high word of the build repeats the major and minor numbers.
        // Masking 0x040003B6 leaves 0x03B6, which is 950.
        EXPECT_EQ(version.GetBuild(), known.build & 0xFFFF);
        EXPECT_EQ(version.HasExtendedRead(), c.platform != 0 ? TRUE : FALSE);
        EXPECT_EQ(version.IsWin9x(), c.win9x);
        EXPECT_EQ(version.IsWin98(), c.win98);
        EXPECT_EQ(version.IsNT351OrLater(), c.nt351);
        EXPECT_EQ(version.IsNT4(), c.nt4);
        EXPECT_EQ(version.IsNT5OrLater(), c.nt5);
        EXPECT_EQ(version.IsSupportedWindows(), c.supported);
    }
}

TEST_F(OsVersionTest, Nt351PassesOnlyThroughItsMinorNumber) {
    // 3.51 reports minor 51, which the test takes as "above 5"; 3.5 itself does not pass.
    struct Case {
        DWORD minor;
        BOOL expected;
    };
    // Minor 10 passes and minor 5 does not, so the comparison is strictly above 5. Support is
    // refused in all three cases.
    for (Case c : {Case{51, TRUE}, Case{5, FALSE}, Case{10, TRUE}}) {
        SCOPED_TRACE(c.minor);
        quillon::WindowsVersion version{3, c.minor, 1057, VER_PLATFORM_WIN32_NT, ""};
        ASSERT_TRUE(quillon::SetWindowsVersion(version));
        COsVersion detector;
        detector.DetectWindows();
        EXPECT_EQ(detector.IsNT351OrLater(), c.expected);
        EXPECT_FALSE(detector.IsSupportedWindows());
    }
}

TEST_F(OsVersionTest, ServicePackIsTheLowWordOfCsdVersionOnNtOnly) {
    // The low word of 0x00020300 is 0x0300; the 2 in the high word must not show up in the service
    // pack.
    WriteDword(HKEY_LOCAL_MACHINE, quillon::names::kWindowsControlKey, quillon::names::kCsdVersion,
               0x00020300);
    ASSERT_TRUE(quillon::SetWindowsVersion(KnownWindows::Nt5));
    COsVersion nt;
    nt.DetectWindows();
    EXPECT_EQ(nt.GetServicePack(), 0x0300u);

    // The registry value is still there, so the 0 below comes from the platform and not from a
    // missing value.
    ASSERT_TRUE(quillon::SetWindowsVersion(KnownWindows::Win98));
    COsVersion win98;
    win98.DetectWindows();
    EXPECT_EQ(win98.GetServicePack(), 0u);
}

TEST_F(OsVersionTest, FreshDetectorIsAllZero) {
    COsVersion version;
    EXPECT_EQ(version.GetPlatform(), 0u);
    EXPECT_EQ(version.GetRawVersion(), 0u);
    EXPECT_FALSE(version.IsSupportedWindows());
}

} // namespace
} // namespace vellum::testing
