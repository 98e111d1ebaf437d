/*
 * Checks string and resource lookups against the tables of the test program and of two loadable
 * modules, ALPHA.DLL and beta.dll. A null module stands for the program, and Resource runs the
 * whole chain of find, load, lock and size for it. Japanese expectations pass through Sjis, so the
 * comparison is made on CP932 bytes. The module tests point QUILLON_LIBDIR at the test modules
 * before they call LoadLibraryA, then compare what a module finds for itself through its exported
 * functions with what the caller finds through the handle.
 */
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/resources/tests/TestText.h"
#include "platform/testing/EnvironmentGuard.h"

namespace {

// Entry points come back as FARPROC; the detour through void (*)() is the sanctioned cast.
template <class Function> Function Proc(FARPROC entry) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry));
}

// Builds the string from pointer and size, so zero bytes inside a resource survive. A failed
// lookup gives the text "<missing>", which then shows up in the failed comparison instead of a
// crash on a null handle.
std::string Resource(LPCSTR name, LPCSTR type) {
    HRSRC found = FindResourceA(nullptr, name, type);
    if (!found)
        return "<missing>";
    HGLOBAL loaded = LoadResource(nullptr, found);
    return Bytes(LockResource(loaded), SizeofResource(nullptr, found));
}

TEST(LoadStringA, CopiesWholeStringsWithTerminator) {
    struct Case {
        UINT id;
        std::string expected;
    } cases[] = {
        {128, Sjis("Quillon リプリント2")},
        {7001, "lantern.dll?Icon1"},
        {7002, "tab\there \"quoted\" back\\slash\r\n"},
        {17, Sjis("ｷｬﾝｾﾙ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        char buffer[256];
        // With the buffer full of 'x', the zero that ends the string below can only have been
        // written by LoadStringA.
        std::memset(buffer, 'x', sizeof buffer);
        int length = LoadStringA(GetModuleHandleA(nullptr), c.id, buffer, sizeof buffer);
        // The length counts bytes without the terminator, and a two-byte CP932 character counts as
        // two.
        EXPECT_EQ(length, static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::string(buffer), c.expected);
    }
}

// One byte of the buffer goes to the terminator. With size 10 there are 9 bytes for text: 8 for
// "Quillon " and one that could hold only half of リ, so the result stays at 8. With size 11 there
// are 10, and the whole character fits.
TEST(LoadStringA, TruncatesToTheBufferWithoutSplittingACharacter) {
    // "Quillon " is 8 bytes, then リ is 2 bytes.
    struct Case {
        int bufferSize;
        std::string expected;
    } cases[] = {
        {1, ""},
        {2, "Q"},
        {9, "Quillon "},
        {10, "Quillon "}, // the lead byte of リ alone would be half a character
        {11, Sjis("Quillon リ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bufferSize);
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        int length = LoadStringA(nullptr, 128, buffer, c.bufferSize);
        EXPECT_EQ(length, static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::string(buffer), c.expected);
        // The real buffer is larger than the size passed, so this byte, the first one beyond that
        // size, can be read and must still hold the fill.
        EXPECT_EQ(buffer[c.bufferSize], 'x') << "wrote past the buffer";
    }
}

// 0x10080 is 128 in its low 16 bits, and string 128 exists; an id cut down to 16 bits would
// wrongly find it.
TEST(LoadStringA, MissingStringsGiveZeroAndAnEmptyBuffer) {
    // 129 shares a block with 128; 7003 shares one with 7001; 40000 has no block at all.
    for (UINT id : {0u, 129u, 7003u, 40000u, 0x10080u}) {
        SCOPED_TRACE(id);
        char buffer[16] = "untouched";
        EXPECT_EQ(LoadStringA(nullptr, id, buffer, sizeof buffer), 0);
        EXPECT_EQ(buffer[0], '\0');
    }
    // With size 0 there is no room even for a terminator, so the buffer must keep its old text,
    // unlike in the cases above.
    char buffer[4] = "abc";
    EXPECT_EQ(LoadStringA(nullptr, 128, buffer, 0), 0);
    EXPECT_EQ(std::string(buffer), "abc");
}

// A name can be a number packed in a pointer, the same number as text ("#115"), or a real name
// ("toppage"). The binary expectations carry an explicit length because they contain zero bytes,
// at which a plain C string would end.
TEST(FindResourceA, HtmlAndRawDataComeOutByteForByte) {
    struct Case {
        LPCSTR name;
        LPCSTR type;
        std::string expected;
    } cases[] = {
        {MAKEINTRESOURCEA(115), RT_HTML,
         "<html><body>\x81\x60 " + Sjis("波ダッシュ") +
             "\n<!--insert port name--->\n</body></html>\n"},
        {"#115", RT_HTML, Resource(MAKEINTRESOURCEA(115), RT_HTML)},
        {"toppage", RT_HTML, "named page\n"},
        {MAKEINTRESOURCEA(7), RT_RCDATA, std::string("\x00\x01\xff\xfeRAW\x81\x60", 9)},
        {MAKEINTRESOURCEA(140), RT_BITMAP, std::string("BM\x10\x00\x00\x00", 6)},
        {MAKEINTRESOURCEA(128), RT_GROUP_ICON, std::string("\x00\x00\x01\x00", 4)},
    };
    for (const Case& c : cases) {
        // A numeric name is no address, so it is told apart first; building a string from it would
        // read memory at address 115.
        SCOPED_TRACE(IS_INTRESOURCE(c.name)
                         ? std::to_string(LOWORD(reinterpret_cast<ULONG_PTR>(c.name)))
                         : std::string(c.name));
        EXPECT_EQ(Resource(c.name, c.type), c.expected);
    }
    // The wave dash must be CP932's 0x8160, not another code page's form.
    std::string page = Resource(MAKEINTRESOURCEA(115), RT_HTML);
    // "<html><body>" takes 12 bytes, so the wave dash is at offsets 12 and 13.
    EXPECT_EQ(page.substr(12, 2), "\x81\x60");
}

// Two errors are told apart. If the module has no resource of the type, the type is missing; if it
// has the type but not this name, the name is. So 7, present as RCDATA, is a missing name under
// RT_HTML, and the text "HTML" is a missing type because it differs from the numeric RT_HTML. An
// address that is no module's handle is refused as a handle.
TEST(FindResourceA, MissingResourcesSayWhatIsMissing) {
    struct Case {
        HMODULE module;
        LPCSTR name;
        LPCSTR type;
        DWORD error;
    } cases[] = {
        {nullptr, MAKEINTRESOURCEA(116), RT_HTML, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEA(7), RT_HTML, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEA(115), RT_CURSOR, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {nullptr, "#x", RT_HTML, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEA(115), "HTML", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {reinterpret_cast<HMODULE>(&cases), MAKEINTRESOURCEA(115), RT_HTML, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Clears the code left by the previous case, which might equal the one expected now.
        SetLastError(0);
        EXPECT_EQ(FindResourceA(c.module, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The null handle of a failed lookup can be passed on: it gives no data and size 0.
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

// Both modules use the same numbers, page 115 and string 1, with different contents, so a lookup
// that strays into the other module's table shows up as the wrong text or length.
TEST(FindResourceA, EachModuleFindsItsOwnResources) {
    quillon::testing::EnvironmentGuard environment;
    setenv("QUILLON_LIBDIR", QUILLON_TEST_MODULES, 1);
    struct Case {
        const char* module;
        std::string page;
        std::string string;
    } cases[] = {
        {"ALPHA.DLL", "<p>alpha page</p>\n", "alpha string"},
        {"beta.dll", "<p>beta page, longer</p>\n", "beta string"},
    };
    using PageFn = const BYTE* (*)(DWORD*);
    using StringFn = int (*)(UINT, char*, int);
    using ModuleFn = HINSTANCE (*)();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        HMODULE module = LoadLibraryA(c.module);
        ASSERT_NE(module, nullptr);
        auto page = Proc<PageFn>(GetProcAddress(module, "OwnPage"));
        auto string = Proc<StringFn>(GetProcAddress(module, "OwnString"));
        auto self = Proc<ModuleFn>(GetProcAddress(module, "OwnModule"));
        // Stops here if an export is absent, since a call through a null pointer would crash the
        // whole test program.
        ASSERT_TRUE(page && string && self);
        // Inside a module, ThisModule must give the handle that LoadLibraryA gave the caller.
        EXPECT_EQ(self(), module);
        DWORD size = 0;
        const BYTE* data = page(&size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Bytes(data, size), c.page);
        char buffer[64];
        EXPECT_EQ(string(1, buffer, sizeof buffer), static_cast<int>(c.string.size()));
        EXPECT_EQ(std::string(buffer), c.string);
        // The same lookups through the handle from outside the module agree.
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(115), RT_HTML);
        // The handle is used in the next statement, so a failed lookup has to end the test here.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(Bytes(LockResource(LoadResource(module, found)), SizeofResource(module, found)),
                  c.page);
        // A resource handle of one module is not another module's.
        EXPECT_EQ(SizeofResource(nullptr, found), 0u);
    }
}

// After a free and a second load, page 115 must be found through the new handle with its full
// contents. The lookup is made afresh, as a handle found before FreeLibrary must not be used after
// it.
TEST(FindResourceA, TablesGoAwayWithTheirModule) {
    quillon::testing::EnvironmentGuard environment;
    setenv("QUILLON_LIBDIR", QUILLON_TEST_MODULES, 1);
    HMODULE module = LoadLibraryA("ALPHA.DLL");
    ASSERT_NE(module, nullptr);
    ASSERT_NE(FindResourceA(module, MAKEINTRESOURCEA(115), RT_HTML), nullptr);
    ASSERT_TRUE(FreeLibrary(module));
    HMODULE again = LoadLibraryA("ALPHA.DLL");
    ASSERT_NE(again, nullptr);
    HRSRC found = FindResourceA(again, MAKEINTRESOURCEA(115), RT_HTML);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Bytes(LockResource(LoadResource(again, found)), SizeofResource(again, found)),
              "<p>alpha page</p>\n");
    FreeLibrary(again);
}

TEST(ThisModule, IsTheCurrentLoadAfterAReload) {
    quillon::testing::EnvironmentGuard environment;
    setenv("QUILLON_LIBDIR", QUILLON_TEST_MODULES, 1);
    using ModuleFn = HINSTANCE (*)();
    HMODULE first = LoadLibraryA("ALPHA.DLL");
    ASSERT_NE(first, nullptr);
    auto self = Proc<ModuleFn>(GetProcAddress(first, "OwnModule"));
    ASSERT_TRUE(self);
    EXPECT_EQ(self(), first);
    ASSERT_TRUE(FreeLibrary(first));
    // Another object loaded meanwhile moves the next load of alpha to other places.
    HMODULE other = LoadLibraryA("beta.dll");
    ASSERT_NE(other, nullptr);
    HMODULE again = LoadLibraryA("ALPHA.DLL");
    ASSERT_NE(again, nullptr);
    // The entry point is fetched again because the pointer from the first load is no longer valid
    // to call once that load has been freed.
    self = Proc<ModuleFn>(GetProcAddress(again, "OwnModule"));
    ASSERT_TRUE(self);
    EXPECT_EQ(self(), again);
    char buffer[64];
    auto string = Proc<int (*)(UINT, char*, int)>(GetProcAddress(again, "OwnString"));
    ASSERT_TRUE(string);
    // "alpha string" has 12 characters.
    EXPECT_EQ(string(1, buffer, sizeof buffer), 12);
    EXPECT_EQ(std::string(buffer), "alpha string");
    FreeLibrary(again);
    FreeLibrary(other);
}

// The counterpart of the module tests: called from the program's own code, ThisModule gives the
// program's handle.
TEST(ThisModule, IsTheProgramInTheProgram) {
    EXPECT_EQ(quillon::ThisModule(), GetModuleHandleA(nullptr));
}

} // namespace
