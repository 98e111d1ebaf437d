/*
 * Checks the conversion between CP932 and UTF-8, the byte class functions and the bounded copy and
 * cut helpers. IconvConvert calls iconv directly and serves as the reference for the double-byte
 * codes, so the expected values there come from the library and not from a table kept here. The
 * other tests use small tables or loops that pin down single rules: which code maps to which
 * character, where a failed conversion stops, and where a cut may fall.
 */
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <iconv.h>
#include <optional>
#include <string>

#include "platform/text/Cp932.h"

using namespace quillon;

namespace {

// The oracle: iconv itself, called directly.
std::optional<std::string> IconvConvert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure as the value -1 cast to iconv_t, not as a null handle.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // A full output buffer would also make iconv return -1 and look like an invalid code, so the
    // buffer is oversized: 24 bytes for a two-byte code.
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // Only -1 is an error; any other result counts irreversible conversions and is accepted.
    if (rc == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    // dstLeft is the unused room: a code that becomes three UTF-8 bytes leaves 21 of 24, and the
    // string shrinks to 3.
    out.resize(out.size() - dstLeft);
    return out;
}

} // namespace

TEST(Cp932, EveryDoubleByteCodeAgreesWithIconvBothWays) {
    int valid = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsCp932LeadByte(static_cast<BYTE>(lead))) {
            continue;
        }
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!IsCp932TrailByte(static_cast<BYTE>(trail))) {
                continue;
            }
            std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            SCOPED_TRACE(testing::Message() << std::hex << lead << ' ' << trail);
            std::optional<std::string> expected = IconvConvert("UTF-8", "CP932", code);
            ConversionResult ours = Cp932ToUtf8(code);
            // Validity has to match in both directions: a code iconv rejects must be rejected here
            // too.
            ASSERT_EQ(ours.ok, expected.has_value());
            if (!expected) {
                continue;
            }
            ++valid;
            EXPECT_EQ(ours.text, *expected);
            ConversionResult back = Utf8ToCp932(ours.text);
            ASSERT_TRUE(back.ok);
            // Compared with iconv's own choice of code and not with the starting code, since a
            // character with two codes can return to only one.
            EXPECT_EQ(back.text, IconvConvert("CP932", "UTF-8", ours.text).value());
            // Codes with duplicates come back as the preferred code of the same character.
            EXPECT_EQ(Cp932ToUtf8(back.text).text, ours.text);
        }
    }
    // JIS X 0208 alone has 6879 characters; the CP932 extensions add several hundred more.
    EXPECT_GT(valid, 7000);
}

TEST(Cp932, CodesThatDifferFromShiftJisMapAsCp932) {
    struct Case {
        const char* cp932;
        const char* utf8;
    };
    const Case cases[] = {
        {"\x81\x60", "\xEF\xBD\x9E"},                             // fullwidth tilde U+FF5E
        {"\x81\x7C", "\xEF\xBC\x8D"},                             // fullwidth hyphen-minus U+FF0D
        {"\x81\xCA", "\xEF\xBF\xA2"},                             // fullwidth not sign U+FFE2
        {"\x83\x5C", "\xE3\x82\xBD"},                             // katakana so, trail byte '\'
        {"\xB7\xAC\xDD", "\xEF\xBD\xB7\xEF\xBD\xAC\xEF\xBE\x9D"}, // half-width katakana
        {"a\\b", "a\\b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        ConversionResult toUtf8 = Cp932ToUtf8(c.cp932);
        ASSERT_TRUE(toUtf8.ok);
        EXPECT_EQ(toUtf8.text, c.utf8);
        ConversionResult toCp932 = Utf8ToCp932(c.utf8);
        ASSERT_TRUE(toCp932.ok);
        EXPECT_EQ(toCp932.text, c.cp932);
    }
}

TEST(Cp932, BadInputReportsWhereItStops) {
    struct Case {
        std::string input;
        bool fromCp932;
        std::size_t offset;
    };
    const Case cases[] = {
        {"\x82", true, 0},          // lead byte as the last byte
        {"ab\x83", true, 2},        // same, after text
        {"\x83\x5C\x82", true, 2},  // after a whole character
        {"\xC3", false, 0},         // truncated UTF-8
        {"ok\xFF", false, 2},       // never valid in UTF-8
        {"\xE2\x82\xAC", false, 0}, // the euro sign has no CP932 code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ConversionResult r = c.fromCp932 ? Cp932ToUtf8(c.input) : Utf8ToCp932(c.input);
        EXPECT_FALSE(r.ok);
        // The offset is where the bad character starts, and the text stays empty even if earlier
        // characters were good: "ab\x83" gives offset 2 and no "ab".
        EXPECT_EQ(r.errorOffset, c.offset);
        EXPECT_TRUE(r.text.empty());
    }
}

TEST(Cp932, EmptyAndLongInputConvert) {
    EXPECT_TRUE(Cp932ToUtf8("").ok);
    std::string longText;
    for (int i = 0; i < 5000; ++i) {
        longText += "\x83\x5C";
    }
    ConversionResult r = Cp932ToUtf8(longText);
    ASSERT_TRUE(r.ok);
    // Each two-byte character becomes three bytes, so 10000 bytes grow to 15000 and the output
    // outgrows its input.
    EXPECT_EQ(r.text.size(), 15000u);
    EXPECT_EQ(Utf8ToCp932(r.text).text, longText);
}

TEST(Cp932, TrailByteTable) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // The trail range has a hole at 0x7F and ends before 0xFD.
        bool expected = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
        EXPECT_EQ(IsCp932TrailByte(static_cast<BYTE>(b)), expected);
    }
}

TEST(Cp932, TruncationNeverSplitsADoubleByteCharacter) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"\x83\x41\x83\x43", 3, "\x83\x41"}, // two katakana, cut inside the second
        {"\x83\x41\x83\x43", 4, "\x83\x41\x83\x43"},
        {"a\x83\x41", 2, "a"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"a\x83", 5, "a\x83"}, // a stray lead byte at the end is kept as one byte
        {"\x83\x5C\x5C", 2, "\x83\x5C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.max));
        EXPECT_EQ(Cp932Truncate(c.text, c.max), c.expected);
    }
}

TEST(Cp932, BoundedCopyTerminatesWithinTheBuffer) {
    char buffer[6];
    std::memset(buffer, 'Z', sizeof buffer);
    // Size 4 leaves three bytes for text: 'a' and one whole character, with the terminator at
    // index 3.
    EXPECT_EQ(Cp932CopyBounded(buffer, 4, "a\x83\x41\x83\x43"), 3u);
    EXPECT_STREQ(buffer, "a\x83\x41");
    EXPECT_EQ(buffer[4], 'Z');
    // Two bytes of room would split the character after 'a', so the copy ends after one byte.
    EXPECT_EQ(Cp932CopyBounded(buffer, 3, "a\x83\x41"), 1u);
    EXPECT_STREQ(buffer, "a");
    // With size 0 not even a terminator is written, so the 'a' of the previous call remains.
    EXPECT_EQ(Cp932CopyBounded(buffer, 0, "abc"), 0u);
    EXPECT_EQ(buffer[0], 'a');
}
