/*
 * Checks the byte-string functions on ASCII, double-byte characters and half-width katakana. Many
 * rows use characters whose second byte is an ASCII letter or a backslash, because a function that
 * works byte by byte would change or split them. A lead byte right before the terminator is the
 * other recurring case: it has to count as one byte, so that no scan runs past the end.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "platform/text/Text.h"

namespace {
// Reduces a comparison result to -1, 0 or 1, so the tests depend only on its sign.
int Sign(int v) {
    return (v > 0) - (v < 0);
}
} // namespace

TEST(IsDBCSLeadByte, MatchesTheCp932LeadRanges) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(b)), expected ? TRUE : FALSE);
    }
}

TEST(lstrlenA, CountsBytesAndAcceptsNull) {
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // "\x5Ca" would be read as one escape.
    EXPECT_EQ(lstrlenA("\x83\x5C"
                       "a"),
              3);
    EXPECT_EQ(lstrlenA(""), 0);
    EXPECT_EQ(lstrlenA(nullptr), 0);
}

TEST(lstrcmpA, OrdersByBytes) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Bytes compare as unsigned values, so 0x83 sorts after 'a' (0x61). A null pointer sorts
    // before an empty string and equals another null.
    const Case cases[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1},   {"b", "a", 1},     {"ab", "abc", -1},
        {"A", "a", -1},    {"\x83\x5C", "a", 1}, {nullptr, "", -1}, {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
        EXPECT_EQ(Sign(lstrcmpA(c.a, c.b)), c.sign);
    }
}

TEST(lstrcmpiA, FoldsAsciiLettersAndKeepsDoubleByteCharactersWhole) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"QORDRV", "qordrv", 0},
        {"devices", "DEVICES", 0},
        {"abc", "ABD", -1},
        {"abcd", "ABC", 1},
        // ア is 0x83 0x41: its second byte is 'A' and must not fold to 'a' (0x83 0x61 is ヂ).
        {"\x83\x41", "\x83\x61", -1},
        {"\x83\x41"
         "B",
         "\x83\x41"
         "b",
         0},
        // ソ ends in '\', ポ (0x83 0x7C) in '|', ー ... '@' trail in 0x83 0x40 (ァ).
        {"\x83\x5C"
         "x",
         "\x83\x5C"
         "X",
         0},
        {"\x83\x7C", "\x83\x7C", 0},
        {"\x83\x40", "\x83\x60", -1},
        // A lead byte as the last byte is compared as a single byte and stops there.
        {"a\x83", "A\x83", 0},
        {"a\x83", "a\x83\x41", -1},
        {"a\x83\x41", "a\x83", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Sign(lstrcmpiA(c.a, c.b)), c.sign);
        // Swapping the arguments must flip the sign. The last two rows take different ways out of
        // lstrcmpiA: with the stray lead byte first, the widths differ and the result is -1; with
        // the whole character first, its second byte 0x41 is compared with the terminator and
        // gives 1.
        EXPECT_EQ(Sign(lstrcmpiA(c.b, c.a)), -c.sign);
    }
}

TEST(lstrcpynA, CopiesAtMostOneLessThanTheSizeAndTerminates) {
    struct Case {
        const char* source;
        int max;
        const char* expected;
    };
    const Case cases[] = {
        {"printer", 8, "printer"},
        {"printer", 4, "pri"},
        {"printer", 1, ""},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.max));
        char buffer[16];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(lstrcpynA(buffer, c.source, c.max), buffer);
        EXPECT_STREQ(buffer, c.expected);
        // The byte at index max is the first one outside the allowed size: "printer" with 8 fills
        // 0 to 6, puts the terminator at 7 and leaves 8 alone.
        EXPECT_EQ(buffer[c.max], 'Z');
    }
    std::string longName(600, 'n');
    char name[512];
    lstrcpynA(name, longName.c_str(), 512);
    EXPECT_EQ(std::strlen(name), 511u);
}

TEST(lstrcpynA, ZeroSizeWritesNothing) {
    char buffer[2] = {'Z', 'Z'};
    // Size 0 has no room even for a terminator, so the function returns before it writes.
    lstrcpynA(buffer, "abc", 0);
    EXPECT_EQ(buffer[0], 'Z');
}

TEST(lstrcatA, AppendsAfterTheTerminator) {
    char buffer[16] = "ab";
    // The terminator of "ab" at index 2 is overwritten by the first appended byte.
    EXPECT_EQ(lstrcatA(buffer, "\x83\x5C"), buffer);
    EXPECT_STREQ(buffer, "ab\x83\x5C");
    EXPECT_STREQ(lstrcpyA(buffer, "x"), "x");
}

TEST(CharLowerA, ConvertsSingleByteLettersOnly) {
    struct Case {
        const char* in;
        const char* lower;
        const char* upper;
    };
    const Case cases[] = {
        {"QorDRV", "qordrv", "QORDRV"},
        {"\x83\x41Z", "\x83\x41z", "\x83\x41Z"}, // ア then Z
        {"\x83\x61z", "\x83\x61z", "\x83\x61Z"}, // ヂ keeps its 'a' trail byte
        {"\xB1\xC1", "\xB1\xC1", "\xB1\xC1"},    // half-width katakana are not letters
        {"A\x83", "a\x83", "A\x83"},             // a stray lead byte at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The conversion writes in place, so each direction gets its own copy of the literal.
        std::string lower = c.in;
        EXPECT_EQ(CharLowerA(lower.data()), lower.data());
        EXPECT_EQ(lower, c.lower);
        std::string upper = c.in;
        CharUpperA(upper.data());
        EXPECT_EQ(upper, c.upper);
    }
}

TEST(CharLowerA, SingleCharacterInTheLowWord) {
    // The argument is a character value in a pointer type with a zero high word, so it is never
    // dereferenced, and the result is read back as a number.
    auto asChar = [](LPSTR p) { return static_cast<int>(reinterpret_cast<ULONG_PTR>(p)); };
    EXPECT_EQ(asChar(CharLowerA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>('Q')))), 'q');
    EXPECT_EQ(asChar(CharUpperA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>('q')))), 'Q');
    EXPECT_EQ(asChar(CharLowerA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>('1')))), '1');
}

TEST(CharNextA, StepsOverWholeCharactersAndStopsAtTheEnd) {
    // The characters start at 0, 1, 3 and 4, with the terminator at 5. The literal is split so
    // that 'b' is not taken into the hex escape.
    const char text[] = "a\x83\x5C"
                        "b\x83";
    const char* p = text;
    p = CharNextA(p);
    EXPECT_EQ(p, text + 1);
    p = CharNextA(p);
    EXPECT_EQ(p, text + 3);
    p = CharNextA(p);
    EXPECT_EQ(p, text + 4);
    p = CharNextA(p); // the lead byte before the terminator is one byte
    EXPECT_EQ(p, text + 5);
    // At the terminator the pointer comes back unchanged.
    EXPECT_EQ(CharNextA(p), text + 5);
}
