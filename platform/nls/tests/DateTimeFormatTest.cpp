/*
 * Runs the date and time formatters over fixed inputs and compares the CP932 text, the returned
 * size and the last error. Make builds the inputs; Date and Time wrap calls that should succeed
 * and report a failure themselves. Calls that should fail therefore go to the functions directly.
 * Only the last test depends on the real clock.
 */
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "platform/base/LastError.h"
#include "platform/nls/Nls.h"
#include "platform/text/Cp932.h"

namespace {

SYSTEMTIME Make(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    // If this field were used, ddd would give 土 for 2024-01-05 instead of the expected 金.
    t.wDayOfWeek = 6; // deliberately wrong: the formats work it out themselves
    return t;
}

std::string Sjis(const char* utf8) {
    return quillon::Utf8ToCp932(utf8).text;
}

std::string Date(const SYSTEMTIME& t, DWORD flags, const char* picture = nullptr) {
    char buffer[128];
    int n = GetDateFormatA(LOCALE_USER_DEFAULT, flags, &t, picture, buffer, sizeof buffer);
    EXPECT_GT(n, 0) << GetLastError();
    // The returned size must be exactly the text and one terminator. On failure the buffer may be
    // unfilled, so strlen is not called then.
    EXPECT_EQ(n, n > 0 ? static_cast<int>(std::strlen(buffer)) + 1 : 0);
    return n > 0 ? buffer : "(failed)";
}

std::string Time(const SYSTEMTIME& t, DWORD flags, const char* picture = nullptr) {
    char buffer[128];
    int n = GetTimeFormatA(LOCALE_USER_DEFAULT, flags, &t, picture, buffer, sizeof buffer);
    EXPECT_GT(n, 0) << GetLastError();
    return n > 0 ? buffer : "(failed)";
}

} // namespace

TEST(GetDateFormatA, ShortAndLongDatesOfTheJapaneseLocale) {
    struct Case {
        SYSTEMTIME date;
        DWORD flags;
        const char* picture;
        // A string rather than a pointer, because Sjis makes the Japanese results at run time and
        // the row must own them.
        std::string expected;
    };
    // The year 30827 shows that yyyy is a minimum width and not a limit. In 'day' d ''y'' the
    // quoted letters stay text, while the y between doubled quotes is still a field and gives
    // '24'.
    const Case cases[] = {
        {Make(2024, 1, 5), DATE_SHORTDATE, nullptr, "2024/01/05"},
        {Make(2024, 1, 5), 0, nullptr, "2024/01/05"},
        {Make(2024, 12, 31), DATE_SHORTDATE | LOCALE_NOUSEROVERRIDE, nullptr, "2024/12/31"},
        {Make(2040, 2, 29), DATE_SHORTDATE, nullptr, "2040/02/29"}, // after 2038
        {Make(30827, 12, 31), DATE_SHORTDATE, nullptr, "30827/12/31"},
        {Make(1601, 1, 1), DATE_SHORTDATE, nullptr, "1601/01/01"},
        {Make(2024, 1, 5), DATE_LONGDATE, nullptr, Sjis("2024年1月5日")},
        {Make(2024, 1, 5), 0, "d/M/yy", "5/1/24"},
        {Make(2024, 1, 5), 0, "dd.MM.yyyy", "05.01.2024"},
        {Make(2024, 1, 5), 0, "'day' d ''y''", "day 5 '24'"},
        {Make(2024, 1, 5), 0, "ddd", Sjis("金")}, // a Friday
        {Make(2040, 2, 29), 0, "dddd", Sjis("水曜日")},
        {Make(2024, 3, 5), 0, "MMMM", Sjis("3月")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Date(c.date, c.flags, c.picture), c.expected);
    }
}

TEST(GetDateFormatA, SizeQueryAndTooSmallBuffer) {
    SYSTEMTIME t = Make(2024, 1, 5);
    // Ten characters and the terminator make 11, and a null buffer is accepted because the size is
    // 0.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, nullptr, 0), 11);
    char buffer[11];
    SetLastError(0);
    // 10 bytes would hold the characters but not the terminator, so this is the largest size that
    // must be refused.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, buffer, 10), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, buffer, 11), 11);
    EXPECT_STREQ(buffer, "2024/01/05");
}

TEST(GetDateFormatA, RefusesBadDatesAndFlags) {
    struct Case {
        SYSTEMTIME date;
        DWORD flags;
        const char* picture;
        DWORD error;
    };
    // In each row either the date or the flags are wrong, not both, so the expected error does not
    // depend on which is checked first.
    const Case cases[] = {
        {Make(2023, 2, 29), DATE_SHORTDATE, nullptr, ERROR_INVALID_PARAMETER},
        {Make(2024, 13, 1), DATE_SHORTDATE, nullptr, ERROR_INVALID_PARAMETER},
        {Make(2024, 4, 31), DATE_SHORTDATE, nullptr, ERROR_INVALID_PARAMETER},
        {Make(1600, 12, 31), DATE_SHORTDATE, nullptr, ERROR_INVALID_PARAMETER},
        {Make(2024, 1, 0), DATE_SHORTDATE, nullptr, ERROR_INVALID_PARAMETER},
        {Make(2024, 1, 5), DATE_SHORTDATE | DATE_LONGDATE, nullptr, ERROR_INVALID_FLAGS},
        {Make(2024, 1, 5), DATE_SHORTDATE, "yyyy", ERROR_INVALID_FLAGS},
        {Make(2024, 1, 5), 0x100, nullptr, ERROR_INVALID_FLAGS},
    };
    for (const Case& c : cases) {
        // Labels the row with its date as one number, 20230229 for 2023-02-29. The last three rows
        // share 20240105 and differ in flags or picture.
        SCOPED_TRACE(c.date.wYear * 10000 + c.date.wMonth * 100 + c.date.wDay);
        char buffer[64];
        SetLastError(0);
        EXPECT_EQ(
            GetDateFormatA(LOCALE_USER_DEFAULT, c.flags, &c.date, c.picture, buffer, sizeof buffer),
            0);
        EXPECT_EQ(GetLastError(), c.error);
    }
    SYSTEMTIME t = Make(2024, 1, 5);
    char buffer[64];
    // An unaccepted locale, a null buffer with a size above 0, and a negative size are each
    // refused although the date and flags are good.
    EXPECT_EQ(GetDateFormatA(0x0409, DATE_SHORTDATE, &t, nullptr, buffer, 64), 0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, nullptr, 64), 0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, buffer, -1), 0);
}

TEST(GetTimeFormatA, JapaneseTimeAndItsFlags) {
    struct Case {
        SYSTEMTIME time;
        DWORD flags;
        const char* picture;
        std::string expected;
    };
    // Dropping the seconds takes the colon before them along, and dropping the marker takes its
    // space. At hour 0 the h field gives 12, not 0. In the last row the quoted h and s are text,
    // while the same letters outside quotes are fields.
    const Case cases[] = {
        {Make(2024, 1, 5, 9, 5, 7), 0, nullptr, "9:05:07"},
        {Make(2024, 1, 5, 9, 5, 7), LOCALE_NOUSEROVERRIDE, nullptr, "9:05:07"},
        {Make(2024, 1, 5, 0, 0, 0), 0, nullptr, "0:00:00"},
        {Make(2024, 1, 5, 23, 59, 59), 0, nullptr, "23:59:59"},
        {Make(2024, 1, 5, 9, 5, 7), TIME_NOSECONDS, nullptr, "9:05"},
        {Make(2024, 1, 5, 9, 5, 7), TIME_NOMINUTESORSECONDS, nullptr, "9"},
        {Make(2024, 1, 5, 13, 5, 7), TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, nullptr,
         "13:05:07"},
        {Make(2024, 1, 5, 13, 5, 7), 0, "hh:mm tt", "01:05 " + Sjis("午後")},
        {Make(2024, 1, 5, 0, 5, 7), 0, "tt h:mm", Sjis("午前") + " 12:05"},
        {Make(2024, 1, 5, 13, 5, 7), TIME_NOTIMEMARKER, "h:mm tt", "1:05"},
        {Make(2024, 1, 5, 13, 5, 7), TIME_FORCE24HOURFORMAT, "h:mm", "13:05"},
        {Make(2024, 1, 5, 7, 8, 9), 0, "HH'h'mm's'ss", "07h08s09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Time(c.time, c.flags, c.picture), c.expected);
    }
}

TEST(GetTimeFormatA, RefusesBadTimesAndFlags) {
    char buffer[64];
    // Each time has one field just past its largest value: 23 for the hour, 59 for the minute and
    // the second.
    for (SYSTEMTIME t :
         {Make(2024, 1, 5, 24, 0, 0), Make(2024, 1, 5, 1, 60, 0), Make(2024, 1, 5, 1, 0, 60)}) {
        SetLastError(0);
        EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, buffer, 64), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    SYSTEMTIME t = Make(2024, 1, 5, 1, 2, 3);
    SetLastError(0);
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0x40, &t, nullptr, buffer, 64), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    // 1:02:03 is 7 characters, so 8 with the terminator, and a buffer of 7 is one byte short.
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, buffer, 0), 8);
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, buffer, 7), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(GetDateFormatA, NoDateMeansToday) {
    // Read the clock around the call, so that a change of day in between is seen and retried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SYSTEMTIME before;
        GetLocalTime(&before);
        char buffer[32];
        ASSERT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer,
                                 sizeof buffer),
                  0);
        SYSTEMTIME after;
        GetLocalTime(&after);
        if (before.wDay != after.wDay) {
            continue;
        }
        char expected[32];
        std::snprintf(expected, sizeof expected, "%04u/%02u/%02u", before.wYear, before.wMonth,
                      before.wDay);
        EXPECT_STREQ(buffer, expected);
        // One attempt without a change of day settles the test; the failure below is reached only
        // when all three attempts saw the day change.
        return;
    }
    FAIL() << "the day kept changing";
}
