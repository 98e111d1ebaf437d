#pragma once
// Message sequences for tests: a window class that records what its windows receive, marked
// sent or posted, and a comparison against a table of expected entries.

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/user/User.h"

namespace quillon::ui::tests {

enum Flags : unsigned {
    kSent = 0x1,
    kPosted = 0x2,
    kOptional = 0x4,
    kCheckW = 0x8,
    kCheckL = 0x10,
};

struct Entry {
    HWND window = nullptr;
    UINT message = 0;
    unsigned flags = kSent;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct Expected {
    UINT message;
    unsigned flags;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    HWND window = nullptr; // nullptr: any window of the log
};

class MessageLog {
public:
    static MessageLog& Instance();

    void Add(const Entry& entry);
    std::vector<Entry> Take();
    void Clear();
    // Messages not worth listing in a sequence (painting, cursor, ...).
    static bool IsNoise(UINT message);

    // The class "LoggedWindow" (and "LoggedChild"), whose procedure records and then answers
    // with DefWindowProcA, or with `answer` where set for a message.
    static void RegisterClasses();
    static thread_local const MSG* t_dispatching;
    static thread_local int t_depth;

private:
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// Pumps the calling thread's queue, marking dispatched messages as posted.
void Pump();

// Compares what was logged with the table; optional entries may be missing.
void ExpectSequence(const std::vector<Entry>& actual, const std::vector<Expected>& expected,
                    const char* what);

std::string MessageName(UINT message);

} // namespace quillon::ui::tests
