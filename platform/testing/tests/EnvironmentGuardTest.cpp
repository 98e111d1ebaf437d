/*
 * Checks that EnvironmentGuard and TempRoot undo changes when their scope ends. Each test sets its
 * starting state first, changes it inside an inner block, and looks at the result after the block.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/testing/EnvironmentGuard.h"
#include "platform/testing/TempRoot.h"

namespace quillon::testing {
namespace {

// The value of a variable, or "(unset)".
std::string Value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "(unset)";
}

// Covers the three kinds of difference a restore must handle, one variable for each.
TEST(EnvironmentGuard, PutsBackWhatWasAddedChangedAndRemoved) {
    setenv("QUILLON_GUARD_KEPT", "before", 1);
    setenv("QUILLON_GUARD_REMOVED", "there", 1);
    unsetenv("QUILLON_GUARD_ADDED");
    {
        EnvironmentGuard guard;
        setenv("QUILLON_GUARD_KEPT", "after", 1);
        unsetenv("QUILLON_GUARD_REMOVED");
        setenv("QUILLON_GUARD_ADDED", "new", 1);
    }
    EXPECT_EQ(Value("QUILLON_GUARD_KEPT"), "before");
    EXPECT_EQ(Value("QUILLON_GUARD_REMOVED"), "there");
    EXPECT_EQ(Value("QUILLON_GUARD_ADDED"), "(unset)");
    unsetenv("QUILLON_GUARD_KEPT");
    unsetenv("QUILLON_GUARD_REMOVED");
}

TEST(EnvironmentGuard, ATimeZoneChangeIsUndoneForTheClockToo) {
    setenv("TZ", "UTC0", 1);
    tzset();
    // 43200 seconds is 12:00 UTC, which is 21:00 nine hours ahead. POSIX zone strings count west
    // as positive, so JST-9 lies east.
    const std::time_t noon = 43200;
    {
        EnvironmentGuard guard;
        setenv("TZ", "JST-9", 1);
        tzset();
        std::tm local{};
        localtime_r(&noon, &local);
        EXPECT_EQ(local.tm_hour, 21);
    }
    std::tm local{};
    // localtime_r need not reread TZ, so 12 here depends on the guard having called tzset.
    localtime_r(&noon, &local);
    EXPECT_EQ(local.tm_hour, 12);
    unsetenv("TZ");
    tzset();
}

TEST(TempRoot, LeavesTheEnvironmentAsItFoundIt) {
    unsetenv("QUILLON_ROOT");
    unsetenv("QUILLON_LIBDIR");
    std::string path;
    {
        TempRoot root;
        path = root.Path();
        EXPECT_EQ(Value("QUILLON_ROOT"), path);
        // Set after the root was made, to show that more than QUILLON_ROOT is put back.
        setenv("QUILLON_LIBDIR", "/nowhere", 1);
    }
    EXPECT_EQ(Value("QUILLON_ROOT"), "(unset)");
    EXPECT_EQ(Value("QUILLON_LIBDIR"), "(unset)");
}

} // namespace
} // namespace quillon::testing
