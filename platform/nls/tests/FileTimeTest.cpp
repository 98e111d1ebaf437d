/*
 * Checks the FILETIME conversions against fixed calendar dates, time zones and range limits. Ft
 * and Value carry a 64-bit tick count into the two-word structure and back, so the tables can hold
 * plain numbers. In the calendar and zone tables each result is also converted back and must give
 * the starting value exactly. The zone tests change TZ, which belongs to the whole process, so
 * they run in a fixture that restores it.
 */
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "platform/base/LastError.h"
#include "platform/nls/Nls.h"
#include "platform/testing/EnvironmentGuard.h"

namespace {

FILETIME Ft(unsigned long long v) {
    return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}

// The high word is widened before the shift, since shifting a 32-bit DWORD by 32 bits is
// undefined.
unsigned long long Value(const FILETIME& f) {
    return (static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}

// One tick is 100 ns, so an hour is 3600 * 10,000,000 ticks.
constexpr unsigned long long kHour = 36'000'000'000ull;

// Sets TZ for the test; the guard gives the next test of the process the zone it started with.
class ZoneTest : public ::testing::Test {
protected:
    // A POSIX TZ string counts hours west of Greenwich as positive: "JST-9" is nine hours ahead of
    // UTC and "EST5" five hours behind. tzset makes the C library take up the new value.
    void Zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    quillon::testing::EnvironmentGuard m_environment;
};

} // namespace

TEST(FileTimeToSystemTime, CalendarDatesIncludingAfter2038) {
    struct Case {
        unsigned long long ticks;
        WORD year, month, day, hour, minute, second, ms, dayOfWeek;
    };
    // Ticks count from 1601-01-01 UTC, and dayOfWeek counts from Sunday as 0. Each tick count is a
    // multiple of 10,000, a whole millisecond; SYSTEMTIME holds nothing finer, so other values
    // would not survive the way back.
    const Case cases[] = {
        {0, 1601, 1, 1, 0, 0, 0, 0, 1},
        {116444736000000000ull, 1970, 1, 1, 0, 0, 0, 0, 4},
        {137919572480000000ull, 2038, 1, 19, 3, 14, 8, 0, 2}, // one second past 32-bit time_t
        {138586052967890000ull, 2040, 2, 29, 12, 34, 56, 789, 3},
        {157520160000000000ull, 2100, 3, 1, 0, 0, 0, 0, 1},
        {2650467743999990000ull, 9999, 12, 31, 23, 59, 59, 999, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        FILETIME f = Ft(c.ticks);
        SYSTEMTIME t{};
        ASSERT_TRUE(FileTimeToSystemTime(&f, &t));
        EXPECT_EQ(t.wYear, c.year);
        EXPECT_EQ(t.wMonth, c.month);
        EXPECT_EQ(t.wDay, c.day);
        EXPECT_EQ(t.wHour, c.hour);
        EXPECT_EQ(t.wMinute, c.minute);
        EXPECT_EQ(t.wSecond, c.second);
        EXPECT_EQ(t.wMilliseconds, c.ms);
        EXPECT_EQ(t.wDayOfWeek, c.dayOfWeek);
        FILETIME back{};
        ASSERT_TRUE(SystemTimeToFileTime(&t, &back));
        EXPECT_EQ(Value(back), c.ticks);
    }
}

TEST(FileTimeToSystemTime, RefusesValuesBeyondTheRange) {
    // The first value with the top bit set is refused, while the one just below it, tested next,
    // still converts.
    FILETIME f = Ft(0x8000000000000000ull);
    SYSTEMTIME t{};
    SetLastError(0);
    EXPECT_FALSE(FileTimeToSystemTime(&f, &t));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    f = Ft(0x7FFFFFFFFFFFFFFFull);
    ASSERT_TRUE(FileTimeToSystemTime(&f, &t));
    EXPECT_EQ(t.wYear, 30828);
}

TEST(SystemTimeToFileTime, RefusesInvalidFields) {
    // The third field is the day of the week, not the day. It is 0 here although 2024-02-29 was a
    // Thursday, so the conversion must ignore it.
    SYSTEMTIME base{2024, 2, 0, 29, 12, 0, 0, 0};
    FILETIME f{};
    ASSERT_TRUE(SystemTimeToFileTime(&base, &f));
    struct Case {
        SYSTEMTIME t;
        const char* what;
    };
    // The base date shows that 29 February passes in a leap year, so the first case fails for its
    // year alone. Year 30828 is refused here although the largest FILETIME converts to it in the
    // other direction.
    const Case cases[] = {
        {{2023, 2, 0, 29, 12, 0, 0, 0}, "no leap day"}, {{2024, 0, 0, 1, 0, 0, 0, 0}, "month 0"},
        {{1600, 12, 0, 31, 0, 0, 0, 0}, "before 1601"}, {{2024, 1, 0, 1, 24, 0, 0, 0}, "hour"},
        {{2024, 1, 0, 1, 0, 0, 0, 1000}, "ms"},         {{30828, 1, 0, 1, 0, 0, 0, 0}, "year"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each round, so that an error left by the case before cannot satisfy the
        // check.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&c.t, &f));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST_F(ZoneTest, LocalTimeFollowsTheZoneOfTheOs) {
    SYSTEMTIME utcJuly{2040, 7, 0, 1, 12, 0, 0, 0};
    SYSTEMTIME utcJanuary{2040, 1, 0, 15, 12, 0, 0, 0};
    FILETIME july{};
    FILETIME january{};
    ASSERT_TRUE(SystemTimeToFileTime(&utcJuly, &july));
    ASSERT_TRUE(SystemTimeToFileTime(&utcJanuary, &january));
    struct Case {
        const char* tz;
        FILETIME utc;
        long long offsetHours;
    };
    const Case cases[] = {
        {"JST-9", july, 9},
        {"Asia/Tokyo", january, 9},
        {"UTC0", july, 0},
        {"EST5EDT,M3.2.0,M11.1.0", january, -5},
        {"EST5EDT,M3.2.0,M11.1.0", july, -4}, // the offset of that date, summer time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.offsetHours));
        Zone(c.tz);
        FILETIME local{};
        ASSERT_TRUE(FileTimeToLocalFileTime(&c.utc, &local));
        // The unsigned difference wraps when local time is behind UTC, and the cast turns it into
        // a negative number: -5 hours gives -180,000,000,000.
        EXPECT_EQ(static_cast<long long>(Value(local) - Value(c.utc)),
                  c.offsetHours * static_cast<long long>(kHour));
        FILETIME back{};
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(Value(back), Value(c.utc));
    }
}

// The zone is kept between conversions; a TZ changed by setenv alone, without tzset, is still
// the one the next conversion uses, however soon it comes.
TEST_F(ZoneTest, AChangeOfTzIsSeenAtTheNextConversion) {
    SYSTEMTIME utcJanuary{2040, 1, 0, 15, 12, 0, 0, 0};
    FILETIME utc{};
    ASSERT_TRUE(SystemTimeToFileTime(&utcJanuary, &utc));
    const struct {
        const char* tz;
        long long offsetHours;
    } zones[] = {{"JST-9", 9}, {"JST-9", 9}, {"UTC0", 0}, {"EST5", -5}, {"JST-9", 9}, {"UTC0", 0}};
    // Further rounds return to zones used before, including the step from the last entry to the
    // first.
    for (int round = 0; round < 3; ++round) {
        for (const auto& zone : zones) {
            SCOPED_TRACE(zone.tz);
            setenv("TZ", zone.tz, 1);
            FILETIME local{};
            ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
            EXPECT_EQ(static_cast<long long>(Value(local) - Value(utc)),
                      zone.offsetHours * static_cast<long long>(kHour));
            FILETIME back{};
            ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
            EXPECT_EQ(Value(back), Value(utc));
        }
    }
}

TEST_F(ZoneTest, ShiftsThatLeaveTheRangeFail) {
    // Nine hours added to the largest value would pass the upper limit; below, five hours taken
    // from 0 would fall before 1601.
    Zone("JST-9");
    FILETIME top = Ft(0x7FFFFFFFFFFFFFFFull);
    FILETIME out{};
    EXPECT_FALSE(FileTimeToLocalFileTime(&top, &out));
    Zone("EST5");
    FILETIME bottom = Ft(0);
    EXPECT_FALSE(FileTimeToLocalFileTime(&bottom, &out));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ZoneTest, LocalClockAgreesWithTheSystemClock) {
    Zone("JST-9");
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    FILETIME a{};
    FILETIME b{};
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &a));
    ASSERT_TRUE(SystemTimeToFileTime(&local, &b));
    long long difference = static_cast<long long>(Value(b) - Value(a));
    // The two clocks are read one after the other, so the difference may miss nine hours by up to
    // two seconds.
    EXPECT_NEAR(static_cast<double>(difference), 9.0 * kHour, 2.0 * 10'000'000);

    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    std::time_t unixNow = std::time(nullptr);
    // 11644473600 is the number of seconds from 1601 to 1970, the 116444736000000000 ticks of the
    // calendar table divided by 10,000,000.
    long long unixFromFileTime = static_cast<long long>(Value(now) / 10'000'000) - 11644473600ll;
    EXPECT_NEAR(static_cast<double>(unixFromFileTime), static_cast<double>(unixNow), 2.0);
}

TEST(CompareFileTime, OrdersBothWords) {
    struct Case {
        unsigned long long a, b;
        LONG expected;
    };
    // In the last two cases the low words alone would give the opposite order: 0 against
    // 0xFFFFFFFF, and the reverse.
    const Case cases[] = {
        {1, 2, -1},
        {2, 1, 1},
        {5, 5, 0},
        {0x100000000ull, 0xFFFFFFFFull, 1}, // the high word decides
        {0x1FFFFFFFFull, 0x200000000ull, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        FILETIME a = Ft(c.a);
        FILETIME b = Ft(c.b);
        EXPECT_EQ(CompareFileTime(&a, &b), c.expected);
    }
}
