// The status store's write lock held by another program while pages are asked for: the host
// answers each within a bounded time with the status it reads, and pages are the same once the
// lock goes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/testing/TempRoot.h"
#include "platform/text/Cp932.h"
#include "tools/quillon-web/tests/HostProcess.h"

namespace quillon::web::testing {
namespace {

std::string Utf8(const std::string& cp932) {
    ConversionResult r = Cp932ToUtf8(cp932);
    return r.ok ? r.text : cp932;
}

// Another process that takes the store's write lock and holds it until it is killed (readers of
// a write-ahead-log store go on; every writer waits for it); -1 when it could not.
pid_t HoldStoreWriteLock(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        sqlite3* db = nullptr;
        char ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    if (read(ready[0], &ok, 1) != 1 || !ok) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    close(ready[0]);
    return pid;
}

TEST(StoreLocked, PagesAnswerInBoundedTimeWhileAnotherProgramHoldsTheStore) {
    quillon::testing::TempRoot root;
    ASSERT_EQ(std::system(QUILLON_ADMIN " demo > /dev/null"), 0);
    HostProcess host(root.Path());
    ASSERT_TRUE(host.Started()) << host.Errors();
    const std::string printer = QueryEncode(Utf8ToCp932("経理部 Scribeline 742V").text);
    const std::string slow = QueryEncode(Utf8ToCp932("開発部 Scribeline 761N").text);
    const std::string pages[] = {
        "lantern.dll?PrinterInfo?" + printer, "lanternx.dll?PrinterInfo?" + slow,
        "lantern.dll?SendingJob?" + printer, "lantern.dll?PrinterConfiguration?" + printer,
        "lantern.dll?PrinterList?noselect!!"};
    std::string before[5];
    for (int i = 0; i < 5; ++i)
        before[i] = Fetch(host.Url("/quillon/" + pages[i])).body;

    pid_t holder = HoldStoreWriteLock(root.Path() + "/statmon.db");
    ASSERT_GT(holder, 0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(pages[i]);
        HttpAnswer answer = Fetch(host.Url("/quillon/" + pages[i]));
        EXPECT_EQ(answer.status, 200) << answer.statusLine;
        EXPECT_EQ(answer.headers["content-length"], std::to_string(answer.body.size()));
        // The refresh of the slow library gives up its write after the store's wait (a second)
        // and shows what it read; nothing waits on the lock for good.
        EXPECT_LT(answer.seconds, 10.0);
        // What is read goes on being read: the same page as before the lock.
        EXPECT_EQ(Utf8(answer.body), Utf8(before[i]));
    }
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(pages[i]);
        EXPECT_EQ(Fetch(host.Url("/quillon/" + pages[i])).body, before[i]);
    }
    EXPECT_EQ(host.Stop(), 0) << host.Errors();
}

} // namespace
} // namespace quillon::web::testing
