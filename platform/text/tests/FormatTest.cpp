/*
 * Runs wsprintfA over a table of format strings and then over output at and beyond its length
 * limit. The limit tests fill a larger buffer with 'Z' first, so a byte written past the limit
 * shows up as a changed 'Z'. The last test covers a string argument that has no terminator.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform/text/Text.h"

namespace {

template <typename... Args> std::string Format(const char* format, Args... args) {
    char buffer[WSPRINTF_LIMIT];
    int n = wsprintfA(buffer, format, args...);
    // The returned count has to equal the length of the text, terminator not counted.
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

} // namespace

TEST(wsprintfA, FormsTheCallersUse) {
    struct Case {
        std::string actual;
        const char* expected;
    };
    const char page[] = " %d \x83\x79\x81\x5B\x83\x57"; // " %d ページ"
    // A width is a minimum, so 0xABC with "%02x" keeps three digits, and zero padding goes after
    // the sign: -42 with "%05d" is "-0042". An unknown conversion yields its letter, and a lone
    // percent sign at the end yields nothing.
    const Case cases[] = {
        {Format("%s%s", "Quillon", " "), "Quillon "},
        {Format("%d", -42), "-42"},
        {Format("%d", 0), "0"},
        {Format("%d", -2147483647 - 1), "-2147483648"},
        {Format("%u", 4294967295u), "4294967295"},
        {Format("%x", 255u), "ff"},
        {Format("%X", 0xBEEFu), "BEEF"},
        {Format("%02x", 5u), "05"},
        {Format("%02x", 0xABCu), "abc"},
        {Format("%08X", 0xBEEFu), "0000BEEF"},
        {Format("%c%c", 'o', 'k'), "ok"},
        {Format("%5d|%-5d|", 42, 42), "   42|42   |"},
        {Format("%05d", -42), "-0042"},
        {Format("%ld %lu %lx", 7, 8u, 9u), "7 8 9"},
        {Format("%#x", 255u), "0xff"},
        {Format("%.3s", "abcdef"), "abc"},
        {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {Format("100%%"), "100%"},
        {Format("Version %d.%d", 2, 100 / 100), "Version 2.1"},
        {Format(page, 12), " 12 \x83\x79\x81\x5B\x83\x57"},
        {Format("%I64u", 18446744073709551615ull), "18446744073709551615"},
        {Format("%q"), "q"},
        {Format("end%"), "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(wsprintfA, OutputStopsAt1024BytesWithTheTerminator) {
    std::string big(3000, 'x');
    char buffer[2048];
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(wsprintfA(buffer, "%s", big.c_str()), WSPRINTF_LIMIT - 1);
    EXPECT_EQ(buffer[WSPRINTF_LIMIT - 1], '\0');
    EXPECT_EQ(buffer[WSPRINTF_LIMIT], 'Z');
    EXPECT_EQ(std::strlen(buffer), 1023u);

    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(wsprintfA(buffer, "%2000d", 1), WSPRINTF_LIMIT - 1);
    EXPECT_EQ(buffer[WSPRINTF_LIMIT], 'Z');
    // Padding comes first: the digit of a 2000-wide field would be at index 1999, so the last byte
    // kept is a space.
    EXPECT_EQ(buffer[1022], ' ');
}

TEST(wsprintfA, PlainTextOfExactlyTheLimitIsCut) {
    std::string text(1024, 'y');
    char buffer[1100];
    std::memset(buffer, 'Z', sizeof buffer);
    // The text is the format itself, so the limit must hold for literal characters too; the last
    // of the 1024 is dropped to fit the terminator.
    EXPECT_EQ(wsprintfA(buffer, text.c_str()), 1023);
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], 'Z');
}

TEST(wsprintfA, APrecisionReadsNoFurtherThanItAllows) {
    // A fixed field filled to its end has no terminator; the precision is what bounds it.
    auto field = std::make_unique<char[]>(3);
    // The heap block has exactly three bytes, so reading a fourth would leave the allocation,
    // which a memory checker can catch.
    std::memcpy(field.get(), "abc", 3);
    EXPECT_EQ(Format("[%.3s]", field.get()), "[abc]");
}
