/*
 * Helpers for checking a database after its writer ran out of space or died. The size limit and
 * the ignored signal apply to the whole process, so LimitFileGrowth belongs inside a RunInChild
 * body, where they end with the child.
 */
#include "platform/testing/DiskFaults.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace quillon::testing {

std::string SqliteIntegrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // The message belongs to the connection, so it is read before the close.
    if (result.empty())
        result = std::string("(cannot check: ") + sqlite3_errmsg(db) + ")";
    sqlite3_close(db);
    return result;
}

void LimitFileGrowth(const std::string& root, std::initializer_list<const char*> files,
                     off_t room) {
    // Files that do not exist count as 0. Sizes 4096 and 12288 with room 1000 give a limit of
    // 13288.
    off_t largest = 0;
    for (const char* file : files) {
        struct stat info {};
        if (stat((root + "/" + file).c_str(), &info) == 0)
            largest = std::max(largest, info.st_size);
    }
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(largest + room);
    // By default SIGXFSZ kills the process; ignored, it lets the write return its error.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
}

std::string RunInChild(const std::function<std::string()>& body) {
    int report[2];
    if (pipe(report) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        std::string bytes = body();
        (void)!write(report[1], bytes.data(), bytes.size());
        // Skips exit handlers and the flushing of stdio buffers copied from the parent.
        _exit(0);
    }
    // Until the parent's own write end is closed, read would never see the end of the data.
    close(report[1]);
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    // Drained before waitpid, because a child blocked on a full pipe would never exit.
    while (pid > 0 && (n = read(report[0], buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
    if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return bytes;
}

} // namespace quillon::testing
