/*
 * Checks how the configured Windows version reaches callers, through the GetVersionExA record and
 * the packed GetVersion value. Each test makes a TempRoot first, because the version belongs to
 * the machine root and a fresh root starts with the default. SetWindowsVersion then changes it for
 * that root, and ReadVersion fetches the record back for comparison.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "platform/system/System.h"
#include "platform/testing/TempRoot.h"

using quillon::KnownWindows;

namespace {

// Fills the record with 0x5A before the call, so a field that GetVersionExA leaves unwritten shows
// up as a wrong value and not as a lucky zero. The size goes in after the fill, since the call
// refuses a record without the right one.
OSVERSIONINFOA ReadVersion() {
    OSVERSIONINFOA info;
    std::memset(&info, 0x5A, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    EXPECT_TRUE(GetVersionExA(&info));
    return info;
}

} // namespace

TEST(GetVersionExA, DefaultsToNt5) {
    quillon::testing::TempRoot root;
    OSVERSIONINFOA info = ReadVersion();
    // Five 4-byte fields and 128 characters of text: 20 + 128 = 148.
    EXPECT_EQ(sizeof info, 148u);
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwBuildNumber, 2195u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_STREQ(info.szCSDVersion, "");
    // The low byte is the major version, the next byte the minor, and the high word the build:
    // 0x0893 is 2195.
    EXPECT_EQ(GetVersion(), 0x08930005u);
}

TEST(GetVersionExA, ReportsTheVersionSetForTheMachine) {
    struct Case {
        KnownWindows which;
        DWORD major, minor, build, platform;
        DWORD buildField; // the 95 family carries the version in the high word
        DWORD getVersion;
    };
    // For Win98, minor 10 is 0x0A and build 1998 is 0x07CE. The build field is then 0x040A07CE,
    // and GetVersion has 0x0A04 low and 0x07CE with the top bit set, 0x87CE, high. Win32s has a
    // zero build field, without the version in its high word.
    const Case cases[] = {
        {KnownWindows::Win32s, 3, 10, 0, VER_PLATFORM_WIN32s, 0, 0x80000A03},
        {KnownWindows::Win95, 4, 0, 950, VER_PLATFORM_WIN32_WINDOWS, 0x040003B6, 0x83B60004},
        {KnownWindows::Win98, 4, 10, 1998, VER_PLATFORM_WIN32_WINDOWS, 0x040A07CE, 0x87CE0A04},
        {KnownWindows::WinMe, 4, 90, 3000, VER_PLATFORM_WIN32_WINDOWS, 0x045A0BB8, 0x8BB85A04},
        {KnownWindows::Nt351, 3, 51, 1057, VER_PLATFORM_WIN32_NT, 1057, 0x04213303},
        {KnownWindows::Nt4, 4, 0, 1381, VER_PLATFORM_WIN32_NT, 1381, 0x05650004},
        {KnownWindows::Nt5, 5, 0, 2195, VER_PLATFORM_WIN32_NT, 2195, 0x08930005},
    };
    // One root serves all the cases, so each SetWindowsVersion must replace the version before it.
    quillon::testing::TempRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.major * 100 + c.minor);
        ASSERT_TRUE(quillon::SetWindowsVersion(c.which));
        OSVERSIONINFOA info = ReadVersion();
        EXPECT_EQ(info.dwMajorVersion, c.major);
        EXPECT_EQ(info.dwMinorVersion, c.minor);
        EXPECT_EQ(info.dwPlatformId, c.platform);
        EXPECT_EQ(info.dwBuildNumber, c.buildField);
        EXPECT_EQ(info.dwBuildNumber & 0xFFFF, c.build);
        EXPECT_EQ(GetVersion(), c.getVersion);
        // The high bit of GetVersion marks the platforms outside the NT family.
        EXPECT_EQ((GetVersion() & 0x80000000) != 0, c.platform != VER_PLATFORM_WIN32_NT);
    }
}

TEST(GetVersionExA, ExplicitVersionWithServicePack) {
    quillon::testing::TempRoot root;
    quillon::WindowsVersion custom{5, 1, 2600, VER_PLATFORM_WIN32_NT, "Service Pack 2"};
    ASSERT_TRUE(quillon::SetWindowsVersion(custom));
    OSVERSIONINFOA info = ReadVersion();
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwBuildNumber, 2600u);
    EXPECT_STREQ(info.szCSDVersion, "Service Pack 2");
    // ReadVersion put 0x5A here, so a zero shows that the field is filled beyond the end of the
    // short text.
    EXPECT_EQ(info.szCSDVersion[127], '\0');

    quillon::WindowsVersion tooLong = custom;
    // The field holds 128 characters with the terminator, so 127 is the longest text that fits.
    tooLong.csdVersion = std::string(128, 'x');
    EXPECT_FALSE(quillon::SetWindowsVersion(tooLong));
    tooLong.csdVersion = "two\nlines";
    EXPECT_FALSE(quillon::SetWindowsVersion(tooLong));
    // Refused versions must leave the one set earlier in force.
    EXPECT_STREQ(ReadVersion().szCSDVersion, "Service Pack 2");
}

// The first root is gone before the second is made. A version remembered by the process and not by
// the root would still say Win95 here.
TEST(GetVersionExA, EachMachineRootHasItsOwnVersion) {
    {
        quillon::testing::TempRoot first;
        ASSERT_TRUE(quillon::SetWindowsVersion(KnownWindows::Win95));
        EXPECT_EQ(ReadVersion().dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    }
    quillon::testing::TempRoot second;
    EXPECT_EQ(ReadVersion().dwPlatformId, VER_PLATFORM_WIN32_NT);
}

TEST(GetVersionExA, WrongRecordSizeIsRefused) {
    quillon::testing::TempRoot root;
    // The size must match 148 exactly: one byte less, one more, and a larger record are all
    // refused.
    for (DWORD size : {0u, 147u, 149u, 156u}) {
        SCOPED_TRACE(size);
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = size;
        SetLastError(0);
        EXPECT_FALSE(GetVersionExA(&info));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        // Still the zero from initialization, so the refused call did not fill in the major
        // version.
        EXPECT_EQ(info.dwMajorVersion, 0u);
    }
    EXPECT_FALSE(GetVersionExA(nullptr));
}
