/*
 * Checks CompareStringA by its result and, on failure, by the last error. The ordering cases are
 * written in UTF-8, converted by Sjis and run under three locale ids in both directions, with Name
 * turning results into words for the failure message. The failure cases pass their bytes
 * unconverted, since some of them need malformed CP932.
 */
#include <gtest/gtest.h>
#include <string>

#include "platform/base/LastError.h"
#include "platform/nls/Nls.h"
#include "platform/text/Cp932.h"

namespace {

// A literal that CP932 cannot hold is reported here, so it is not mistaken for a wrong ordering.
std::string Sjis(const char* utf8) {
    quillon::ConversionResult r = quillon::Utf8ToCp932(utf8);
    EXPECT_TRUE(r.ok) << utf8;
    return r.text;
}

const char* Name(int result) {
    switch (result) {
    case CSTR_LESS_THAN:
        return "less";
    case CSTR_EQUAL:
        return "equal";
    case CSTR_GREATER_THAN:
        return "greater";
    default:
        return "failed";
    }
}

// The values for less and greater, 1 and 3, add up to 4, so subtracting either from 4 gives the
// other.
int Reverse(int result) {
    return result == CSTR_EQUAL ? result : CSTR_LESS_THAN + CSTR_GREATER_THAN - result;
}

} // namespace

TEST(CompareStringA, OrdersAsTheJapaneseLocale) {
    struct Case {
        const char* a; // UTF-8 here, CP932 in the call
        const char* b;
        DWORD flags;
        int expected;
    };
    const Case cases[] = {
        {"Printer A", "Printer B", 0, CSTR_LESS_THAN},
        {"printer", "printer", 0, CSTR_EQUAL},
        {"a", "A", 0, CSTR_LESS_THAN}, // lower case first when case counts
        {"a", "A", NORM_IGNORECASE, CSTR_EQUAL},
        {"QORDRV", "qordrv", NORM_IGNORECASE, CSTR_EQUAL},
        {"Ａ", "ａ", NORM_IGNORECASE, CSTR_EQUAL},       // full-width letters fold too
        {"Ａ", "A", NORM_IGNORECASE, CSTR_GREATER_THAN}, // width still counts
        {"abc", "ABD", NORM_IGNORECASE, CSTR_LESS_THAN},
        {"10", "9", 0, CSTR_LESS_THAN},    // characters, not numbers
        {"Zeta", "あ", 0, CSTR_LESS_THAN}, // Latin before kana
        {"あ", "い", 0, CSTR_LESS_THAN},
        {"い", "カ", 0, CSTR_LESS_THAN}, // kana in syllable order, whatever the script
        {"あ", "ア", 0, CSTR_LESS_THAN}, // hiragana before katakana, not equal
        {"あ", "ア", NORM_IGNORECASE, CSTR_LESS_THAN},
        {"ソ", "ゾ", 0, CSTR_LESS_THAN},
        {"プリンタ1", "プリンタ2", 0, CSTR_LESS_THAN},
        {"", "a", 0, CSTR_LESS_THAN},
        {"", "", 0, CSTR_EQUAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b + (c.flags ? " ignoring case" : ""));
        std::string a = Sjis(c.a);
        std::string b = Sjis(c.b);
        for (LCID locale : {LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT, LOCALE_JAPANESE}) {
            EXPECT_STREQ(Name(CompareStringA(locale, c.flags, a.c_str(), -1, b.c_str(), -1)),
                         Name(c.expected));
            // Swapping the arguments must mirror the result, so each row also tests the opposite
            // direction.
            EXPECT_STREQ(Name(CompareStringA(locale, c.flags, b.c_str(), -1, a.c_str(), -1)),
                         Name(Reverse(c.expected)));
        }
    }
}

TEST(CompareStringA, ExplicitLengthsBoundTheStrings) {
    // Counting 3 stops before the X and equals the terminated abc; counting all 4 makes the longer
    // string the greater.
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abcX", 3, "abc", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abcX", 4, "abc", 3), CSTR_GREATER_THAN);
    // A length of 0 means an empty string, whatever the pointer leads to.
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "x", 0, "", 0), CSTR_EQUAL);
}

TEST(CompareStringA, FailsWithAReason) {
    struct Case {
        LCID locale;
        DWORD flags;
        const char* a;
        int lengthA;
        DWORD error;
    };
    // The second string is a plain "a" throughout, so the failure comes from the row. The last row
    // holds a whole two-byte character that its length of 1 cuts after the lead byte: the length
    // must decide, not the terminator.
    const Case cases[] = {
        {LOCALE_USER_DEFAULT, 0, nullptr, -1, ERROR_INVALID_PARAMETER},
        {LOCALE_USER_DEFAULT, 0, "a", -2, ERROR_INVALID_PARAMETER},
        {0x0409, 0, "a", -1, ERROR_INVALID_PARAMETER},
        {LOCALE_USER_DEFAULT, 0x00020000, "a", -1, ERROR_INVALID_FLAGS},
        {LOCALE_USER_DEFAULT, 0, "a\x82", -1, ERROR_NO_UNICODE_TRANSLATION}, // cut character
        {LOCALE_USER_DEFAULT, 0, "\x83\x5C", 1, ERROR_NO_UNICODE_TRANSLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Cleared so that the code left by the previous row cannot satisfy the check below.
        SetLastError(0);
        EXPECT_EQ(CompareStringA(c.locale, c.flags, c.a, c.lengthA, "a", -1), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
}
