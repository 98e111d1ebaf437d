/*
 * Loads the status manager by its DLL name, looks up its exported functions and calls one through
 * the pointer it got. A second test starts a client program in a process of its own, hands it a
 * printer prepared by the fixture, and judges it by how it ends.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/modules/Modules.h"
#include "platform/statmon/tests/StatusFixture.h"

extern char** environ;

namespace quillon::statmon::testing {
namespace {

TEST(ModuleTest, LoadsByItsPlatformNameWithAllNineOperations) {
    HMODULE module = LoadLibraryA("STATMON.DLL");
    ASSERT_NE(module, nullptr);
    for (const char* name :
         {"OpenManagerExA", "CloseManager", "GetPrinterStatusA", "UpdatePrinterStatusA",
          "SetNotificationMsgA", "KillNotificationMsg", "SetReqPrinterStatusMsgA",
          "ResSetPrinterStatus", "SetPrinterStatusDirectA"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(GetProcAddress(module, name), nullptr);
    }
    // Through void*, as callers of GetProcAddress do, to say the cast is meant.
    auto open = reinterpret_cast<PFN_OpenManagerExA>(
        reinterpret_cast<void*>(GetProcAddress(module, "OpenManagerExA")));
    DWORD handle = 0xCCCC;
    // A fresh root without a created store makes the open fail, so the call can be tried without a
    // printer. The handle starts as 0xCCCC so that the zero checked below must have been written
    // by the call.
    quillon::testing::TempRoot root;
    EXPECT_NE(open("LP1", nullptr, 11, &handle), 0u);
    EXPECT_EQ(handle, 0u);
    FreeLibrary(module);
}

class ExitTest : public StatmonTest {};

TEST_F(ExitTest, ProcessEndingWithoutClosingEndsCleanly) {
    AddPrinter("LP1");
    SetSettings("LP1", 5000, true);
    std::string printer = "LP1";
    std::string program = QUILLON_EXITING_CLIENT;
    char* argv[] = {program.data(), printer.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS means something only after a normal exit; a child ended by a signal must stop
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    // Under the sanitizers a leak or a thread left running would change the exit code.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace quillon::statmon::testing
