/*
 * Checks the registry key wrapper against real keys below HKEY_CURRENT_USER. Each test first
 * writes what it needs with the fixture's helpers, then opens the key through CRegistryKey and
 * compares results, sizes and buffers. Reading is tested for where a value ends up, which depends
 * on its length, and for what the caller's variables hold after a failure. Writing is tested by
 * reading the value back with the fixture, so a mistake shared by the wrapper's reading and
 * writing would not hide.
 */
#include <cstring>

#include "platform/registry/Registry.h"
#include "reprint/RegistryKey.h"
#include "reprint/tests/VellumFixture.h"

namespace vellum::testing {
namespace {

constexpr char kKey[] = "Software\\Qor\\Quillon\\VELLUM";

class RegistryKeyTest : public VellumTest {};

TEST_F(RegistryKeyTest, QueryWithoutKeyOrNameGivesMinusOneAndZeroSize) {
    CRegistryKey key;
    // A start value other than zero, so the zero found later must have been written by the failing
    // call.
    DWORD size = 77;
    EXPECT_EQ(key.QueryValue("x", REG_DWORD, nullptr, &size), -1);
    EXPECT_EQ(size, 0u);
    WriteDword(HKEY_CURRENT_USER, kKey, "One", 1);
    ASSERT_EQ(key.OpenKey(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    size = 77;
    EXPECT_EQ(key.QueryValue(nullptr, REG_DWORD, nullptr, &size), -1);
    EXPECT_EQ(size, 0u);
}

TEST_F(RegistryKeyTest, ValuesLandInTheSlotOfTheirSize) {
    struct Case {
        std::string bytes;
        DWORD expectedOut; // as the caller's DWORD holds it, starting from 0
        bool inBuffer;
    };
    // Values of 1, 2 and 4 bytes arrive in the caller's DWORD, low byte first. Other lengths go to
    // the key's own buffer, and the DWORD ends with its lowest byte cleared: 01 02 03 is loaded
    // beforehand as 0x00030201 and becomes 0x00030200.
    const Case cases[] = {
        {std::string("\x5A", 1), 0x5A, false},
        {std::string("\x34\x12", 2), 0x1234, false},
        {std::string("\x78\x56\x34\x12", 4), 0x12345678, false},
        {std::string("\x01\x02\x03", 3), 0x00030200, true},
        {std::string(8, '\x7F'), 0x7F7F7F00, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        std::string name = "V" + std::to_string(index++);
        WriteString(HKEY_CURRENT_USER, kKey, name, c.bytes, REG_BINARY);
        // A new key object for each case, so a buffer left by an earlier value cannot be taken for
        // this one's.
        CRegistryKey key;
        ASSERT_EQ(key.OpenKey(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
        DWORD out = 0;
        if (c.inBuffer)
            std::memcpy(&out, c.bytes.data(), std::min<size_t>(4, c.bytes.size()));
        DWORD size = 0;
        // Stored as REG_BINARY but asked for as REG_NONE: the call still succeeds, and the length
        // alone separates the cases.
        ASSERT_EQ(key.QueryValue(name.c_str(), REG_NONE, &out, &size), 0);
        EXPECT_EQ(size, c.bytes.size());
        EXPECT_EQ(out, c.expectedOut);
        if (c.inBuffer) {
            ASSERT_NE(key.GetValueBuffer(), nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.GetValueBuffer()),
                                  key.GetValueBufferSize()),
                      c.bytes);
        } else {
            EXPECT_EQ(key.GetValueBuffer(), nullptr);
        }
    }
}

TEST_F(RegistryKeyTest, MissingValueGivesTheRegistryError) {
    WriteDword(HKEY_CURRENT_USER, kKey, "One", 1);
    CRegistryKey key;
    ASSERT_EQ(key.OpenKey(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    DWORD out = 99;
    EXPECT_EQ(key.QueryValue("Missing", REG_DWORD, &out, nullptr),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // A failed lookup must leave the caller's value as it was, so a default set beforehand
    // survives.
    EXPECT_EQ(out, 99u);
}

TEST_F(RegistryKeyTest, CreateWithoutDataOnlyCreatesTheSubkey) {
    // Writing the marker creates the parent key that is opened next, while VELLUM below it does
    // not exist yet.
    WriteDword(HKEY_CURRENT_USER, "Software\\Qor\\Quillon", "Marker", 1);
    CRegistryKey key;
    ASSERT_EQ(key.OpenKey(HKEY_CURRENT_USER, "Software\\Qor\\Quillon", 0x2001F), ERROR_SUCCESS);
    EXPECT_EQ(key.CreateKeyAndSetValue("VELLUM", "Name", 0x2001F, REG_SZ, nullptr, 4), 0);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kKey, "Name"));

    DWORD value = 5;
    // Data with a size of 0 counts as no data, just like a null pointer with a size of 4 above.
    // Both calls succeed and write no value.
    EXPECT_EQ(key.CreateKeyAndSetValue("VELLUM", "Name", 0x2001F, REG_DWORD, &value, 0), 0);
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kKey, "Name"));
    EXPECT_EQ(key.CreateKeyAndSetValue("VELLUM", "Name", 0x2001F, REG_DWORD, &value, 4), 0);
    // The explicit length 4 keeps the three zero bytes; without it the expected string would end
    // after the 05.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kKey, "Name"), std::string("\x05\0\0\0", 4));
}

TEST_F(RegistryKeyTest, TypeNamesFollowTheTypeNumbers) {
    EXPECT_STREQ(RegistryTypeName(0), "REG_NONE");
    EXPECT_STREQ(RegistryTypeName(4), "REG_DWORD");
    EXPECT_STREQ(RegistryTypeName(8), "REG_RESOURCE_LIST");
    // A number without a name gives null, so callers have to check before printing it.
    EXPECT_EQ(RegistryTypeName(9), nullptr);
}

} // namespace
} // namespace vellum::testing
