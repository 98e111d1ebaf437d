/*
 * Drives the session calls from many threads at once, checking that a reader gets the values of
 * the printer it opened and that simultaneous requests on one printer are all applied. Workers
 * report through an atomic failure counter, and the main thread joins them before it checks the
 * counter, the sessions left and the stored lists.
 */
#include "platform/statmon/tests/StatusFixture.h"

#include <atomic>
#include <set>
#include <thread>

#include "platform/statmon/SessionManager.h"

namespace quillon::statmon::testing {
namespace {

class ConcurrencyTest : public StatmonTest {};

TEST_F(ConcurrencyTest, ManyThreadsOpenReadAndCloseAtOnce) {
    for (int p = 0; p < 4; ++p) {
        AddPrinter("LP" + std::to_string(p));
        // The values 1000 to 1003 differ by printer, so a handle mixed up with another thread's
        // shows as a wrong value.
        SetDword("LP" + std::to_string(p), kPrinterMemory, 1000 + p);
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 150; ++i) {
                // Spreads the threads over the printers and moves each on every pass: thread 5
                // opens LP1, LP2, LP3, LP0 and so on.
                int p = (t + i) % 4;
                std::string printer = "LP" + std::to_string(p);
                DWORD handle = 0;
                if (OpenManagerExA(printer.c_str(), "web", 10, &handle) != 0 || handle == 0) {
                    ++failures;
                    continue;
                }
                DWORD value = 0, needed = 0;
                if (GetPrinterStatusA(handle, kPrinterMemory, reinterpret_cast<BYTE*>(&value), 4,
                                      &needed) != 0 ||
                    value != static_cast<DWORD>(1000 + p))
                    ++failures;
                if (CloseManager(handle) != 0)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Each successful open was paired with a close, so a session still counted here was not
    // released.
    EXPECT_EQ(SessionManager::Instance().SessionCount(), 0u);
}

TEST_F(ConcurrencyTest, RequestsFromManyThreadsAreAllApplied) {
    AddPrinter("LP1");
    std::vector<SpoolInfoEntry> documents;
    for (DWORD id = 1; id <= 32; ++id)
        documents.push_back(Document(id, "doc" + std::to_string(id), Me()));
    SetDocuments("LP1", documents);
    // The documents belong to the user sending the requests, so authority over one's own documents
    // is enough.
    SetDword("LP1", kUserAuthority, kAuthorityOwn);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (DWORD t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            DWORD handle = 0;
            if (OpenManagerExA("LP1", nullptr, 11, &handle) != 0) {
                ++failures;
                return;
            }
            for (DWORD k = 0; k < 4; ++k) {
                // Gives each thread its own four ids: thread 0 takes 1 to 4 and thread 7 takes 29
                // to 32, covering all 32 documents once.
                DWORD id = t * 4 + k + 1;
                // Both codes reprint, so 32 jobs are expected; the even ids also delete, which
                // leaves 16 documents.
                DWORD code = id % 2 ? kRequestReprint : kRequestReprintThenDelete;
                if (Send(handle, Request(id, code)) != 0)
                    ++failures;
            }
            CloseManager(handle);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    std::vector<JobEntry> queue = Queue("LP1");
    ASSERT_EQ(queue.size(), 32u);
    std::set<DWORD> ids;
    for (const JobEntry& job : queue)
        ids.insert(job.jobId);
    // The set drops duplicates, so 32 here means no job number was given out twice.
    EXPECT_EQ(ids.size(), 32u);
    EXPECT_EQ(Documents("LP1").size(), 16u);
    std::vector<RequestRecord> log;
    ASSERT_EQ(m_store.ListRequests("LP1", &log), 0u);
    EXPECT_EQ(log.size(), 32u);
}

} // namespace
} // namespace quillon::statmon::testing
