/*
 * Checks process start, waiting and exit codes against real programs. Run starts one, waits for
 * its end and returns its code, with HELPER_OUT telling the helper where to write its report; the
 * tests then read the argument count, arguments and folder from that file. The failure test and
 * the two about waiting call CreateProcessA directly, because they need the error or a program
 * that is still running. Those two end their program with SIGKILL, as it would never end by
 * itself.
 */
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/system/System.h"
#include "platform/system/tests/TestSupport.h"
#include "platform/testing/TempRoot.h"

namespace {

class ProcessTest : public ::testing::Test {
protected:
    // Runs to the end and returns its exit code; FALSE from CreateProcessA fails the test.
    DWORD Run(const char* application, const char* commandLine, const char* folder = nullptr) {
        // An environment block is a row of NUL-ended entries closed by one more NUL. The string
        // keeps both, and HELPER_OUT is the only variable the program is given.
        std::string environment = "HELPER_OUT=" + Out() + '\0';
        environment += '\0';
        // The command line is passed as a writable buffer, so the constant text is copied, with
        // its terminator.
        std::vector<char> line;
        if (commandLine != nullptr) {
            line.assign(commandLine, commandLine + std::strlen(commandLine) + 1);
        }
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        BOOL ok = CreateProcessA(application, commandLine ? line.data() : nullptr, nullptr, nullptr,
                                 FALSE, 0, environment.data(), folder, &startup, &info);
        EXPECT_TRUE(ok) << GetLastError();
        if (!ok) {
            // Matches none of the codes the tests expect, so the caller's comparison fails too.
            return 0xDEAD;
        }
        EXPECT_NE(info.dwProcessId, 0u);
        // The exit code is asked for only after the end, as before that it would be STILL_ACTIVE.
        // Ten seconds keep a hung program from blocking the run.
        EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        EXPECT_TRUE(CloseHandle(info.hThread));
        EXPECT_TRUE(CloseHandle(info.hProcess));
        return code;
    }
    std::string Out() const { return m_root.Path() + "/helper-out"; }
    quillon::testing::TempRoot m_root;
};

} // namespace

TEST_F(ProcessTest, CommandLineAloneIsTheProgramPath) {
    EXPECT_EQ(Run(nullptr, "/bin/true"), 0u);
    EXPECT_EQ(Run(nullptr, "/bin/false"), 1u);
    EXPECT_EQ(Run(nullptr, QUILLON_TEST_HELPER), 7u);
    // The first line of the report is argc, and 1 means the program got nothing besides its own
    // name.
    EXPECT_EQ(quillon::testing::ReadWholeFile(Out()).substr(0, 2), "1\n");
}

TEST_F(ProcessTest, AProgramPathWithBlanksIsNotSplit) {
    std::string link = m_root.Path() + "/my reprint tool";
    // The link gives the helper a path with blanks. Splitting it would look for "/my" under the
    // root and fail to start.
    ASSERT_EQ(symlink(QUILLON_TEST_HELPER, link.c_str()), 0);
    EXPECT_EQ(Run(nullptr, link.c_str()), 7u);
    EXPECT_EQ(quillon::testing::ReadWholeFile(Out()).substr(0, 2), "1\n");
}

TEST_F(ProcessTest, WithAnApplicationTheCommandLineIsOneArgument) {
    EXPECT_EQ(Run(QUILLON_TEST_HELPER, "a b  \"c\" ; rm -rf x"), 7u);
    std::string report = quillon::testing::ReadWholeFile(Out());
    // Here argc is 2, the program and one argument. The double blank, quotes and semicolon arrive
    // unchanged, which a shell would not have allowed. The folder line is cut off before
    // comparing.
    EXPECT_EQ(report.substr(0, report.find("cwd=")), "2\na b  \"c\" ; rm -rf x\n");
}

TEST_F(ProcessTest, CurrentDirectoryIsHonoured) {
    EXPECT_EQ(Run(QUILLON_TEST_HELPER, nullptr, m_root.Path().c_str()), 7u);
    char real[4096];
    // getcwd reports the resolved folder, so the expected path is resolved as well, in case the
    // root lies behind a symbolic link.
    ASSERT_NE(realpath(m_root.Path().c_str(), real), nullptr);
    EXPECT_NE(quillon::testing::ReadWholeFile(Out()).find(std::string("cwd=") + real + "\n"),
              std::string::npos);
}

TEST_F(ProcessTest, FailuresAreReported) {
    std::string plainFile = m_root.Path() + "/plain";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything tries to start it.
    std::ofstream(plainFile) << "not a program";
    struct Case {
        const char* application;
        const char* commandLine;
        const char* folder;
        DWORD error;
    };
    // The third case names a program that does exist as its command line, to show that a missing
    // application is not replaced by it. The last shows that empty strings count as no program at
    // all.
    const Case cases[] = {
        {nullptr, "/no/such/program", nullptr, ERROR_FILE_NOT_FOUND},
        {nullptr, "/bin/true --flag", nullptr, ERROR_FILE_NOT_FOUND}, // never split at blanks
        {"/no/such/program", "/bin/true", nullptr, ERROR_FILE_NOT_FOUND},
        {nullptr, plainFile.c_str(), nullptr, ERROR_ACCESS_DENIED}, // not executable
        {nullptr, "/bin/true", "/no/such/folder", 267},
        {nullptr, nullptr, nullptr, ERROR_INVALID_PARAMETER},
        {"", "", nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.commandLine ? c.commandLine : "(null)"));
        std::vector<char> line;
        if (c.commandLine != nullptr) {
            line.assign(c.commandLine, c.commandLine + std::strlen(c.commandLine) + 1);
        }
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        // Cleared so that an error left by the case before cannot satisfy this one, as several
        // expect the same code.
        SetLastError(0);
        EXPECT_FALSE(CreateProcessA(c.application, c.commandLine ? line.data() : nullptr, nullptr,
                                    nullptr, FALSE, 0, nullptr, c.folder, &startup, &info));
        EXPECT_EQ(GetLastError(), c.error);
        // A failed start must leave no handle behind that a caller might try to close.
        EXPECT_EQ(info.hProcess, nullptr);
    }
}

TEST_F(ProcessTest, WaitTimesOutWhileTheProgramRuns) {
    std::string program = "/bin/sleep";
    std::string argument = "infinity";
    PROCESS_INFORMATION info{};
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessA(program.c_str(), argument.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &info));
    // The program sleeps without end, so this short wait can only time out.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 20), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    kill(static_cast<pid_t>(info.dwProcessId), SIGKILL);
    // The thread handle is waited on here and the exit code read through the process handle, so
    // both must notice the end. SIGKILL is 9 on Linux, which makes the code 137.
    EXPECT_EQ(WaitForSingleObject(info.hThread, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 128u + SIGKILL);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

TEST_F(ProcessTest, AnEndlessWaitDoesNotHoldUpOtherQuestions) {
    std::string argument = "infinity";
    PROCESS_INFORMATION info{};
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessA("/bin/sleep", argument.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &info));
    std::promise<void> waiting;
    std::thread waiter([&] {
        // Set just before the wait begins, as nothing can be signalled from inside it. The 50 ms
        // pause below gives the thread time to get there.
        waiting.set_value();
        EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    });
    waiting.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Asked on a thread of its own, so that a blocked call shows as a timeout instead of hanging
    // the test.
    auto question = std::async(std::launch::async, [&] {
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        return code;
    });
    bool answered = question.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    // The kill and the join come before the first ASSERT that follows, because a failed ASSERT
    // leaves the function and destroying a joinable thread ends the whole test program. The kill
    // also frees a question that is stuck behind the endless wait.
    kill(static_cast<pid_t>(info.dwProcessId), SIGKILL);
    waiter.join();
    ASSERT_TRUE(answered) << "GetExitCodeProcess waited for the program to end";
    // The answer was ready before the kill, so it must still say the program was running.
    EXPECT_EQ(question.get(), STILL_ACTIVE);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 128u + SIGKILL);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}
