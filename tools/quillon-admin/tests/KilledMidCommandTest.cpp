// quillon-admin killed halfway through a command that writes both databases (the registry and
// the status store): whatever it had done, a printer the registry lists is a whole printer, both
// databases stay sound, and the next command works.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/spooler/Spooler.h"
#include "platform/statmon/StatusStore.h"
#include "platform/testing/DiskFaults.h"
#include "platform/text/Cp932.h"
#include "tools/quillon-admin/tests/AdminFixture.h"

extern char** environ;

namespace quillon::admin::testing {
namespace {

const char kPrinter[] = "経理部 LP";

std::string Sjis(const std::string& utf8) {
    return Utf8ToCp932(utf8).text;
}

struct PrinterState {
    bool inRegistry = false;
    bool inStore = false;
    bool operator==(const PrinterState&) const = default;
};

PrinterState StateOf(const std::string& utf8) {
    PrinterState state;
    std::string name = Sjis(utf8);
    HANDLE printer = nullptr;
    if (OpenPrinterA(name.data(), &printer, nullptr)) {
        state.inRegistry = true;
        ClosePrinter(printer);
    }
    statmon::StatusStore store;
    if (statmon::StatusStore::Open(&store, false) == 0)
        store.PrinterExists(name, &state.inStore);
    return state;
}

// Another program holding a database's write lock, so that a command writing it waits there.
class WriteLock {
public:
    explicit WriteLock(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }

private:
    sqlite3* m_db = nullptr;
};

class KilledMidCommand : public AdminTest {
protected:
    void SetUp() override {
        Ok({"model", "add", "Scribeline 742V"});
        Ok({"printer", "add", "総務部 LP", "--model", "Scribeline 742V"});
    }

    // Starts the program on the command and kills it once it has written one of the two
    // databases (or after a while, if it never gets that far); whether it was killed.
    bool KillOnceHalfDone(std::vector<std::string> args) {
        std::string program = QUILLON_ADMIN_PROGRAM;
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        PrinterState before = StateOf(kPrinter);
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        // Below the status store's own wait for a lock (a second), so the kill comes while the
        // command waits rather than after it gave up.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
        int status = 0;
        while (StateOf(kPrinter) == before && std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status);
    }

    void ExpectSoundDatabases() {
        EXPECT_EQ(quillon::testing::SqliteIntegrity(m_root.Path() + "/registry.db"), "ok");
        EXPECT_EQ(quillon::testing::SqliteIntegrity(m_root.Path() + "/statmon.db"), "ok");
        // A printer the registry lists has its status, as the pages and vellum expect.
        PrinterState state = StateOf(kPrinter);
        EXPECT_TRUE(!state.inRegistry || state.inStore) << "a printer without its status";
        EXPECT_EQ(StateOf("総務部 LP"), (PrinterState{true, true})) << "the other printer is kept";
    }
};

// Whichever database a command writes first, the other one is the one held, so the kill falls
// between the two writes.
TEST_F(KilledMidCommand, PrinterAddOrRemoveKilledBetweenItsWritesLeavesNoHalfPrinter) {
    struct Case {
        const char* what;
        bool add;
        const char* held;
    };
    const Case cases[] = {
        {"add, registry held", true, "registry.db"},
        {"add, store held", true, "statmon.db"},
        {"remove, registry held", false, "registry.db"},
        {"remove, store held", false, "statmon.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (StateOf(kPrinter).inRegistry)
            Ok({"printer", "remove", kPrinter});
        if (!c.add)
            Ok({"printer", "add", kPrinter, "--model", "Scribeline 742V"});
        bool killed = false;
        {
            WriteLock lock(m_root.Path() + "/" + c.held);
            killed =
                c.add ? KillOnceHalfDone({"printer", "add", kPrinter, "--model", "Scribeline 742V"})
                      : KillOnceHalfDone({"printer", "remove", kPrinter});
        }
        // A command that met the held database first may have given up by itself.
        if (!killed)
            std::printf("[ note ] %s: the command ended before it was killed\n", c.what);
        ExpectSoundDatabases();

        // The next command works: the printer can be had whole, and taken away again.
        if (StateOf(kPrinter).inRegistry)
            Ok({"printer", "remove", kPrinter});
        Ok({"printer", "add", kPrinter, "--model", "Scribeline 742V"});
        EXPECT_EQ(StateOf(kPrinter), (PrinterState{true, true}));
        Ok({"status", "set", kPrinter, "PrinterMemory", "4096"});
        EXPECT_NE(Ok({"status", "list", kPrinter}).find("4096"), std::string::npos);
        Ok({"printer", "remove", kPrinter});
        EXPECT_FALSE(StateOf(kPrinter).inRegistry);
    }
}

// SIGKILL at any moment of a run of many writes: each database is whole and the next command
// works. The moments are spread over the run; SQLite's journal is what makes each one safe.
TEST_F(KilledMidCommand, KilledAtAnyMomentOfManyWritesLeavesSoundDatabases) {
    for (int delayMs : {0, 5, 10, 20, 40, 80}) {
        SCOPED_TRACE(delayMs);
        quillon::testing::TempRoot root;
        std::string program = QUILLON_ADMIN_PROGRAM;
        std::string verb = "demo";
        char* argv[] = {program.data(), verb.data(), nullptr};
        pid_t pid = -1;
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&quiet);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        for (const char* db : {"/registry.db", "/statmon.db"}) {
            if (access((root.Path() + db).c_str(), F_OK) == 0) {
                EXPECT_EQ(quillon::testing::SqliteIntegrity(root.Path() + db), "ok") << db;
            }
        }
        Ok({"model", "add", "Scribeline 100"});
        Ok({"printer", "add", "新しい LP", "--model", "Scribeline 100"});
        EXPECT_EQ(StateOf("新しい LP"), (PrinterState{true, true}));
    }
}

} // namespace
} // namespace quillon::admin::testing
