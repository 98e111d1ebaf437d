/*
 * Checks the version functions, mainly on the test program's own version block. OwnPath finds the
 * program's file, Block asks for the size and then loads the block, and VerQueryValueA looks
 * values up in it. The pointers it hands out lead into the block, so the vector must outlive them.
 * The other tests cover missing entries, unknown files, a buffer that is too small and a module
 * that has no version block.
 */
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/resources/tests/TestText.h"

namespace {

std::string OwnPath() {
    char path[4096];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

std::vector<BYTE> Block(const std::string& file) {
    // Starts at 1 so that the check for 0 shows that the size call wrote the handle.
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    // An empty result stands for both failures, no version data and a failed load; callers assert
    // that it is not empty before they query it.
    if (size == 0 || !GetFileVersionInfoA(file.c_str(), handle, size, block.data()))
        block.clear();
    return block;
}

TEST(VerQueryValueA, ReadsTheProgramsFixedInfoAndStrings) {
    // The same file under a bare Windows-style name: no folder, upper case, with ".EXE" added. A
    // program file called "tests" would be asked for as "TESTS.EXE", and both names must lead to
    // the same version block.
    std::string upperName = std::filesystem::path(OwnPath()).filename().string() + ".EXE";
    for (char& c : upperName)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& file : {OwnPath(), upperName}) {
        SCOPED_TRACE(file);
        std::vector<BYTE> block = Block(file);
        ASSERT_FALSE(block.empty());

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &length));
        EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
        // Each half of the version packs two 16-bit numbers. 0x00020064 is 2 and 100, and
        // 0x00030004 is 3 and 4. Dividing the low word 100 by 100 gives the 1 checked below.
        EXPECT_EQ(fixed->dwFileVersionMS, 0x00020064u);
        EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
        EXPECT_EQ(fixed->dwProductVersionMS, 0x00020064u);
        EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), 2);
        EXPECT_EQ(LOWORD(fixed->dwProductVersionMS) / 100, 1);
        EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
        EXPECT_EQ(fixed->dwFileOS, 0x40004u);
        EXPECT_EQ(fixed->dwFileType, 1u);

        // The first two rows differ only in case, in the hex digits and in the entry name, and
        // must find the same value.
        struct Case {
            const char* path;
            std::string value;
        } cases[] = {
            {"\\StringFileInfo\\041104b0\\InternalName", "VELLUM"},
            {"\\StringFileInfo\\041104B0\\internalname", "VELLUM"},
            {"\\StringFileInfo\\041104b0\\LegalCopyright", Sjis("Copyright (C) 2001 ～")},
            {"\\StringFileInfo\\041104b0\\ProductVersion", "2, 1, 0, 0"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            char* text = nullptr;
            ASSERT_TRUE(
                VerQueryValueA(block.data(), c.path, reinterpret_cast<LPVOID*>(&text), &length));
            EXPECT_EQ(std::string(text), c.value);
            // This length includes the terminator, unlike the one LoadStringA returns.
            EXPECT_EQ(length, c.value.size() + 1);
        }

        DWORD* translation = nullptr;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                                   reinterpret_cast<LPVOID*>(&translation), &length));
        // One language and code page pair takes 4 bytes, with the language in the low word.
        // Written as hex, language first, the pair spells 041104B0, the block name used in the
        // paths above.
        EXPECT_EQ(length, 4u);
        EXPECT_EQ(LOWORD(*translation), 0x0411);
        EXPECT_EQ(HIWORD(*translation), 0x04B0);
    }
}

// The paths fail at different depths: a language that is absent, a string absent from an existing
// block, a node that holds no value of its own, and an unknown top entry.
TEST(VerQueryValueA, MissingEntriesFail) {
    std::vector<BYTE> block = Block(OwnPath());
    ASSERT_FALSE(block.empty());
    for (const char* path :
         {"\\StringFileInfo\\040904b0\\InternalName", "\\StringFileInfo\\041104b0\\Comments",
          "\\StringFileInfo", "\\Elsewhere\\041104b0\\InternalName"}) {
        SCOPED_TRACE(path);
        // Both outputs start with values other than null and 0, so the checks below prove that a
        // failed query clears them.
        LPVOID value = &block;
        UINT length = 99;
        EXPECT_FALSE(VerQueryValueA(block.data(), path, &value, &length));
        EXPECT_EQ(value, nullptr);
        EXPECT_EQ(length, 0u);
    }
}

TEST(GetFileVersionInfoA, UnknownFilesAndShortBuffersFail) {
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeA("NOSUCH.EXE", nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    DWORD size = GetFileVersionInfoSizeA(OwnPath().c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    SetLastError(0);
    // One byte less than the reported size must already be refused.
    EXPECT_FALSE(GetFileVersionInfoA(OwnPath().c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // A module without a version block: the resources library itself.
    char path[4096];
    // The library is found through the address of one of its own functions, so the test needs no
    // file name for it.
    HMODULE library = quillon::ModuleOfAddress(reinterpret_cast<const void*>(&LoadStringA));
    ASSERT_GT(GetModuleFileNameA(library, path, sizeof path), 0u);
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeA(path, nullptr), 0u);
    // The file is known here but has no version resource, hence a different error from the unknown
    // file above.
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

} // namespace
