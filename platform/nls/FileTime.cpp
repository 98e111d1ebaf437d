#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/base/LastError.h"
#include "platform/nls/Calendar.h"
#include "platform/nls/Nls.h"

using namespace quillon::nls;

namespace {

// Seconds since 1970 of a FILETIME, rounded down.
std::int64_t UnixSeconds(std::uint64_t ticks) {
    return static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochDifferenceSeconds;
}

// tzset reads the zone afresh (the zone file's status at the least) on every call, a cost a
// long list pays once per row. So it runs when TZ differs from what it was last given, which
// a change of zone by setenv always makes it, and otherwise at most once a second, which is
// how soon a change of the system's zone file is followed. A tzset of someone else's (a test's
// restored environment) shows in the zone it left, which is checked too.
void RefreshZone() {
    struct Given {
        bool valid = false;
        bool set = false;
        std::string tz;
        std::time_t second = 0;
        long timezone = 0;
        int daylight = 0;
        std::string name;
    };
    static std::mutex mutex;
    static Given given;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    std::lock_guard lock(mutex);
    const char* tz = std::getenv("TZ");
    if (given.valid && given.second == now.tv_sec && given.set == (tz != nullptr) &&
        (tz == nullptr || given.tz == tz) && given.timezone == ::timezone &&
        given.daylight == ::daylight && given.name == ::tzname[0]) {
        return;
    }
    tzset();
    given.valid = true;
    given.set = tz != nullptr;
    given.tz = tz != nullptr ? tz : "";
    given.second = now.tv_sec;
    given.timezone = ::timezone;
    given.daylight = ::daylight;
    given.name = ::tzname[0];
}

// The zone's offset from UTC at a moment, in seconds east, by the TZ in force.
bool OffsetAt(std::int64_t unixSeconds, long& offset) {
    RefreshZone();
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return false;
    }
    offset = local.tm_gmtoff;
    return true;
}

bool Shift(std::uint64_t ticks, long offsetSeconds, std::uint64_t& out) {
    std::int64_t delta = static_cast<std::int64_t>(offsetSeconds) * kTicksPerSecond;
    if (ticks > kMaxFileTime) {
        return false;
    }
    if (delta >= 0) {
        if (ticks > kMaxFileTime - static_cast<std::uint64_t>(delta)) {
            return false;
        }
        out = ticks + static_cast<std::uint64_t>(delta);
    } else {
        if (ticks < static_cast<std::uint64_t>(-delta)) {
            return false;
        }
        out = ticks - static_cast<std::uint64_t>(-delta);
    }
    return true;
}

SYSTEMTIME FromTicks(std::uint64_t ticks) {
    std::int64_t days = static_cast<std::int64_t>(ticks / kTicksPerDay);
    std::uint64_t rest = ticks % kTicksPerDay;
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days + DaysFromCivil(1601, 1, 1), year, month, day);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wDayOfWeek = DayOfWeek(static_cast<unsigned>(year), month, day);
    std::uint64_t ms = rest / 10'000;
    t.wMilliseconds = static_cast<WORD>(ms % 1000);
    std::uint64_t seconds = ms / 1000;
    t.wSecond = static_cast<WORD>(seconds % 60);
    t.wMinute = static_cast<WORD>((seconds / 60) % 60);
    t.wHour = static_cast<WORD>(seconds / 3600);
    return t;
}

std::uint64_t NowTicks() {
    std::timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec + kEpochDifferenceSeconds) * kTicksPerSecond +
           static_cast<std::uint64_t>(now.tv_nsec / 100);
}

} // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    if (fileTime == nullptr || localFileTime == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uint64_t ticks = ToUint64(*fileTime);
    long offset = 0;
    std::uint64_t local = 0;
    if (ticks > kMaxFileTime || !OffsetAt(UnixSeconds(ticks), offset) ||
        !Shift(ticks, offset, local)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *localFileTime = FromUint64(local);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    if (localFileTime == nullptr || fileTime == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uint64_t ticks = ToUint64(*localFileTime);
    if (ticks > kMaxFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The offset that applies at the UTC moment this local time names: guess with the offset at
    // the local value read as UTC, then correct once for a change of offset in between.
    long guess = 0;
    long offset = 0;
    std::uint64_t utc = 0;
    if (!OffsetAt(UnixSeconds(ticks), guess) || !Shift(ticks, -guess, utc) ||
        !OffsetAt(UnixSeconds(utc), offset) || !Shift(ticks, -offset, utc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = FromUint64(utc);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
    if (fileTime == nullptr || systemTime == nullptr || ToUint64(*fileTime) > kMaxFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *systemTime = FromTicks(ToUint64(*fileTime));
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
    if (systemTime == nullptr || fileTime == nullptr || !IsValidDate(*systemTime) ||
        !IsValidTime(*systemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& t = *systemTime;
    std::int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) - DaysFromCivil(1601, 1, 1);
    std::int64_t ms =
        ((static_cast<std::int64_t>(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * 1000 +
        t.wMilliseconds;
    *fileTime = FromUint64(static_cast<std::uint64_t>(days * kTicksPerDay + ms * 10'000));
    return TRUE;
}

LONG CompareFileTime(const FILETIME* fileTime1, const FILETIME* fileTime2) {
    if (fileTime1 == nullptr || fileTime2 == nullptr) {
        return 0;
    }
    std::uint64_t a = ToUint64(*fileTime1);
    std::uint64_t b = ToUint64(*fileTime2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

void GetSystemTimeAsFileTime(LPFILETIME fileTime) {
    if (fileTime != nullptr) {
        *fileTime = FromUint64(NowTicks());
    }
}

void GetSystemTime(LPSYSTEMTIME systemTime) {
    if (systemTime != nullptr) {
        *systemTime = FromTicks(NowTicks());
    }
}

void GetLocalTime(LPSYSTEMTIME systemTime) {
    if (systemTime == nullptr) {
        return;
    }
    std::uint64_t now = NowTicks();
    long offset = 0;
    std::uint64_t local = now;
    if (OffsetAt(UnixSeconds(now), offset)) {
        Shift(now, offset, local);
    }
    *systemTime = FromTicks(local);
}
