/*
 * Checks named mutexes within one process, between threads and between processes. For the last,
 * Holder starts the helper program, which creates the mutex, writes what it found to a ready file
 * and then blocks on its input. The test compares that text and its own last error after
 * CreateMutexA, then ends the helper either by closing the pipe or by a kill. Most checks read the
 * last error straight after the create call, before another call can replace it.
 */
#include <csignal>
#include <dirent.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/base/MachineRoot.h"
#include "platform/system/System.h"
#include "platform/system/tests/TestSupport.h"
#include "platform/testing/TempRoot.h"

extern char** environ;

namespace {

// Another process holding a named mutex until told to stop (its input closes) or killed.
class Holder {
public:
    // Returns only after waiting for the ready file, so the helper's CreateMutexA comes before
    // whatever the test does next. Each Holder needs a ready file of its own, or an earlier
    // helper's answer could be taken for the new one.
    Holder(const std::string& name, const std::string& readyFile) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        // The child must not keep the write end: it would hold its own input open and never see it
        // close.
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::string program = QUILLON_TEST_HELPER;
        std::vector<char*> argv{program.data(), const_cast<char*>("hold"),
                                const_cast<char*>(name.c_str()),
                                const_cast<char*>(readyFile.c_str()), nullptr};
        EXPECT_EQ(posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent keeps just the write end, whose closing ends the helper.
        close(fds[0]);
        m_input = fds[1];
        m_state = quillon::testing::WaitForFile(readyFile);
    }
    ~Holder() { Stop(); }

    const std::string& State() const { return m_state; }
    // The pipe is closed before the wait, since the helper ends only when its input does; the
    // other order would hang. Once waitpid returns, the helper's handle is gone and the name can
    // be tested. A second call, such as the destructor's, does nothing.
    void Stop() {
        if (m_input >= 0) {
            close(m_input);
            m_input = -1;
            waitpid(m_pid, nullptr, 0);
        }
    }
    // SIGKILL leaves the helper no chance to call CloseHandle, so the name has to be released by
    // the death itself. Setting m_input to -1 keeps the destructor from waiting for a child
    // already reaped.
    void Kill() {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        close(m_input);
        m_input = -1;
    }

private:
    pid_t m_pid = 0;
    // Write end of the helper's input, and also the mark that it still has to be stopped: -1 means
    // there is nothing to close or wait for.
    int m_input = -1;
    std::string m_state;
};

class MutexTest : public ::testing::Test {
protected:
    std::string Ready(const char* tag) { return m_root.Path() + "/ready-" + tag; }
    quillon::testing::TempRoot m_root;
};

} // namespace

TEST_F(MutexTest, SecondCreateInTheSameProcessFindsTheFirst) {
    // A leftover error is planted first, to show that a fresh creation resets it to ERROR_SUCCESS
    // rather than leaving it alone.
    SetLastError(ERROR_ACCESS_DENIED);
    HANDLE first = CreateMutexA(nullptr, FALSE, "VELLUM Instance");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutexA(nullptr, FALSE, "VELLUM Instance");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(first, second);
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(first));

    // With both handles closed the object is gone, so the same name counts as new.
    HANDLE again = CreateMutexA(nullptr, FALSE, "VELLUM Instance");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);
}

TEST_F(MutexTest, NamesAreCaseSensitiveAndUnnamedMutexesNeverExist) {
    HANDLE upper = CreateMutexA(nullptr, FALSE, "Name");
    HANDLE lower = CreateMutexA(nullptr, FALSE, "name");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE unnamed1 = CreateMutexA(nullptr, FALSE, nullptr);
    HANDLE unnamed2 = CreateMutexA(nullptr, FALSE, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    for (HANDLE h : {upper, lower, unnamed1, unnamed2}) {
        ASSERT_NE(h, nullptr);
        CloseHandle(h);
    }
}

TEST_F(MutexTest, AHolderInAnotherProcessMakesTheNameExist) {
    Holder holder("VELLUM Instance", Ready("a"));
    ASSERT_EQ(holder.State(), "created\n");
    HANDLE mine = CreateMutexA(nullptr, FALSE, "VELLUM Instance");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(mine);

    holder.Stop(); // closes its handle and ends
    mine = CreateMutexA(nullptr, FALSE, "VELLUM Instance");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(mine);
}

TEST_F(MutexTest, AnotherProcessSeesOurMutex) {
    HANDLE mine = CreateMutexA(nullptr, FALSE, "GANTRY");
    ASSERT_NE(mine, nullptr);
    Holder holder("GANTRY", Ready("b"));
    EXPECT_EQ(holder.State(), "exists\n");
    holder.Stop();
    CloseHandle(mine);

    // The name is free only because both the first helper and this process have let go of it.
    Holder after("GANTRY", Ready("c"));
    EXPECT_EQ(after.State(), "created\n");
}

TEST_F(MutexTest, AHolderThatDiesReleasesTheName) {
    Holder holder("Crashing", Ready("d"));
    ASSERT_EQ(holder.State(), "created\n");
    holder.Kill();
    HANDLE mine = CreateMutexA(nullptr, FALSE, "Crashing");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(mine);
}

TEST_F(MutexTest, NamesNeverReachTheFileSystemAsPaths) {
    // These would do harm as raw file names. "a/b" and "a%2Fb" would meet if a slash were escaped
    // but the percent sign were not, and the second byte of the last name equals an ASCII
    // backslash.
    const char* names[] = {"..", "../../escape", "a/b",     "a%2Fb", "/etc/passwd",
                           ".",  "a\\b",         "\x83\x5C"};
    // The handles stay open until the directory has been read, as a mutex lasts only while someone
    // holds it.
    std::vector<HANDLE> handles;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        HANDLE h = CreateMutexA(nullptr, FALSE, name);
        ASSERT_NE(h, nullptr);
        // Each is a name of its own: none collides with another after encoding.
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        handles.push_back(h);
    }
    std::string run = quillon::RuntimeDir();
    DIR* dir = opendir(run.c_str());
    ASSERT_NE(dir, nullptr);
    int entries = 0;
    while (dirent* e = readdir(dir)) {
        std::string file = e->d_name;
        if (file == "." || file == "..") {
            continue;
        }
        ++entries;
        EXPECT_EQ(file.find('/'), std::string::npos);
        // A fixed prefix means that even "." and ".." become ordinary entries.
        EXPECT_TRUE(file.rfind("mutex", 0) == 0) << file;
        EXPECT_NE(e->d_type, DT_DIR) << file;
    }
    closedir(dir);
    // Eight names were created, so fewer entries would mean two of them share a file. More are
    // allowed.
    EXPECT_GE(entries, 8);
    // Two places where "../../escape" could have landed had it been used as a path.
    EXPECT_NE(access((m_root.Path() + "/escape").c_str(), F_OK), 0);
    EXPECT_NE(access((run + "/../escape").c_str(), F_OK), 0);
    for (HANDLE h : handles) {
        CloseHandle(h);
    }
}

TEST_F(MutexTest, LongNamesWorkAndOverlongNamesFail) {
    // 260 bytes is the longest name accepted, and 261 is refused below. Slashes make it a hard
    // case, as none can stand in a file name as it is.
    std::string longName(260, '/');
    HANDLE h = CreateMutexA(nullptr, FALSE, longName.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    std::string other = longName;
    // Only the last byte differs, so a file name made by just cutting the long name would make the
    // two collide.
    other.back() = '.';
    HANDLE h2 = CreateMutexA(nullptr, FALSE, other.c_str());
    ASSERT_NE(h2, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS); // same head, different hash
    CloseHandle(h);
    CloseHandle(h2);

    std::string tooLong(261, 'x');
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, tooLong.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), 206u);
}

TEST_F(MutexTest, OwnershipIsExclusiveAndRecursive) {
    // The creator starts with one hold and the wait adds a second, so two releases succeed and the
    // third fails. The other thread's refused release in between must not use up either of them.
    HANDLE m = CreateMutexA(nullptr, TRUE, "Owned");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); // recursion for the owner
    DWORD otherWait = 0;
    BOOL otherRelease = TRUE;
    DWORD otherError = 0;
    std::thread([&] {
        otherWait = WaitForSingleObject(m, 30);
        otherRelease = ReleaseMutex(m);
        // Read inside the thread, since on the platform the last error belongs to the thread that
        // made the call.
        otherError = GetLastError();
    }).join();
    EXPECT_EQ(otherWait, WAIT_TIMEOUT);
    EXPECT_FALSE(otherRelease);
    EXPECT_EQ(otherError, ERROR_NOT_OWNER);

    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    // Now that the count is back to zero another thread can take the mutex. It also releases it
    // itself, as ownership goes with the thread.
    std::thread([&] {
        otherWait = WaitForSingleObject(m, 1000);
        otherRelease = ReleaseMutex(m);
    }).join();
    EXPECT_EQ(otherWait, WAIT_OBJECT_0);
    EXPECT_TRUE(otherRelease);
    CloseHandle(m);
}

TEST_F(MutexTest, InitialOwnershipGoesOnlyToTheCreator) {
    HANDLE first = CreateMutexA(nullptr, FALSE, "Shared");
    HANDLE second = nullptr;
    DWORD wait = 0;
    // The name exists already, so TRUE must give this thread nothing. Had it become the owner and
    // then ended, the wait below would not return a plain WAIT_OBJECT_0.
    std::thread([&] { second = CreateMutexA(nullptr, TRUE, "Shared"); }).join();
    ASSERT_NE(second, nullptr);
    std::thread([&] { wait = WaitForSingleObject(first, 0); }).join();
    EXPECT_EQ(wait, WAIT_OBJECT_0);
    CloseHandle(first);
    CloseHandle(second);
}

TEST(Handles, StaleAndUnknownHandlesAreRefused) {
    quillon::testing::TempRoot root;
    HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(m));
    struct Case {
        HANDLE handle;
        const char* what;
    };
    const Case cases[] = {{m, "closed"},
                          {nullptr, "null"},
                          {INVALID_HANDLE_VALUE, "invalid"},
                          {reinterpret_cast<HANDLE>(0x1234567), "never made"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the error of the previous one cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(c.handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(WaitForSingleObject(c.handle, 0), WAIT_FAILED);
        EXPECT_FALSE(ReleaseMutex(c.handle));
    }
}
