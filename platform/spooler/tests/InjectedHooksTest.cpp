/*
 * Checks when an action armed with RunAfterNextSizeQuery fires: once, on a call without a buffer,
 * and not on a fill. The fixture installs printers and makes level 5 size queries, while the
 * actions count their runs in a local of the test, so each step shows whether one fired.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/Testing.h"
#include "platform/testing/TempRoot.h"

namespace {

using quillon::spooler::AddPrinter;
using quillon::spooler::Result;
namespace hooks = quillon::spooler::testing;

class InjectedHooksTest : public ::testing::Test {
protected:
    // An action still armed would hold references to locals of a finished test, so it is dropped
    // before a later query can run it.
    void TearDown() override { hooks::ClearHooks(); }

    static void Install(const std::string& name) {
        ASSERT_EQ(AddPrinter(name, "Driver", "LPT1:", "WinPrint", ""), Result::Ok);
    }
    // Passes no buffer, so it also sets off an armed action.
    static DWORD SizeQuery() {
        DWORD needed = 0;
        DWORD returned = 0;
        EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &needed, &returned);
        return needed;
    }

    quillon::testing::TempRoot m_root;
};

TEST_F(InjectedHooksTest, ActionRunsOnceAfterASizeQueryThatKeepsItsAnswer) {
    Install("First");
    int runs = 0;
    hooks::RunAfterNextSizeQuery([&] {
        ++runs;
        Install("Second");
    });
    DWORD needed = 0;
    // Starting from 7 shows that the failing call itself resets the count to 0.
    DWORD returned = 7;
    SetLastError(0);
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(runs, 1);

    // The answer was worked out before the printer came, so a fill of that size is short now.
    std::vector<BYTE> buffer(needed);
    DWORD grown = 0;
    EXPECT_FALSE(
        EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, buffer.data(), needed, &grown, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_GT(grown, needed);
    EXPECT_EQ(SizeQuery(), grown);
    EXPECT_EQ(runs, 1);
}

TEST_F(InjectedHooksTest, FillsDoNotTriggerTheAction) {
    Install("Only");
    int runs = 0;
    hooks::RunAfterNextSizeQuery([&] { ++runs; });
    DWORD needed = SizeQuery();
    EXPECT_EQ(runs, 1);
    // Armed again: the fill below must leave runs at 1, and so must a size query once ClearHooks
    // has disarmed it.
    hooks::RunAfterNextSizeQuery([&] { ++runs; });
    std::vector<BYTE> buffer(needed);
    DWORD returned = 0;
    EXPECT_TRUE(
        EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, buffer.data(), needed, &needed, &returned));
    EXPECT_EQ(returned, 1u);
    EXPECT_EQ(runs, 1);
    hooks::ClearHooks();
    SizeQuery();
    EXPECT_EQ(runs, 1);
}

} // namespace
