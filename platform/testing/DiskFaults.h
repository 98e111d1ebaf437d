#pragma once
// Tests of what survives a full disk or a killed writer: SQLite's own verdict on a database,
// and a writer in a child process whose files may hardly grow.

#include <sys/types.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace quillon::testing {

// "ok" for a sound database, else what PRAGMA integrity_check or the opening says. Opened
// read-write, as the next program opens it, so that a crashed writer's log is recovered first.
std::string SqliteIntegrity(const std::string& path);

// From now on no file of this process grows beyond the largest of `files` (paths below `root`)
// plus `room` bytes; a write past that fails with EFBIG, as one on a full disk fails with ENOSPC,
// in the same write calls. No root is needed, unlike a small file system.
void LimitFileGrowth(const std::string& root, std::initializer_list<const char*> files, off_t room);

// Runs `body` in a forked child, so that no database connection of the parent's crosses the fork,
// and returns the bytes it produced; empty when the child died before reporting.
std::string RunInChild(const std::function<std::string()>& body);

// The same for a plain report record.
template <class Report> Report RunInChildFor(const std::function<void(Report&)>& body) {
    static_assert(std::is_trivially_copyable_v<Report>);
    std::string bytes = RunInChild([&] {
        Report report{};
        body(report);
        return std::string(reinterpret_cast<const char*>(&report), sizeof report);
    });
    Report report{};
    if (bytes.size() == sizeof report)
        std::memcpy(&report, bytes.data(), sizeof report);
    return report;
}

} // namespace quillon::testing
