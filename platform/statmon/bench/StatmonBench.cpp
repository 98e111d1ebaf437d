// Measures one web request's use of the status manager: open a session, read an item, close it.
// Usage: statmon_bench [iterations] [threads]  (makes a store of its own in a temporary root)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/statmon/ItemValues.h"
#include "platform/statmon/StatusStore.h"
#include "shared/StatusItems.h"
#include "shared/StatusManager.h"

using namespace quillon::statmon;

int main(int argc, char** argv) {
    int iterations = argc > 1 ? std::atoi(argv[1]) : 100000;
    int threads = argc > 2 ? std::atoi(argv[2]) : 1;
    char root[] = "/tmp/statmon-bench-XXXXXX";
    if (mkdtemp(root) == nullptr)
        return 1;
    // Set before the store is opened, so that it lands under the temporary root, and before any
    // thread starts, because changing the environment is not thread-safe.
    setenv("QUILLON_ROOT", root, 1);
    StatusStore store;
    if (StatusStore::Open(&store, true) != 0 || store.AddPrinter("LP1") != 0 ||
        store.WriteItem("LP1", *FindItem(quillon::status::kPrinterStatus), "",
                        EncodeRecord(quillon::status::PrinterStatusWords{0, 0, 1})) != 0)
        return 1;

    // Each pass opens a handle of its own, so the cost of opening and closing is part of the
    // figure. The buffer's 12 bytes hold the three status words written above.
    auto run = [](int count) {
        for (int i = 0; i < count; ++i) {
            DWORD handle = 0, needed = 0;
            BYTE status[12];
            OpenManagerExA("LP1", "bench", 10, &handle);
            GetPrinterStatusA(handle, quillon::status::kPrinterStatus, status, sizeof status,
                              &needed);
            CloseManager(handle);
        }
    };
    run(1000); // warm: connections and statements
    // The clock covers starting and joining the threads too.
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(run, iterations);
    for (std::thread& thread : pool)
        thread.join();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double total = static_cast<double>(iterations) * threads;
    // Multiplying by threads turns time per cycle overall into the time one thread waits. Two
    // threads of 100000 passes in 1 second give 10.00 us and 200000 per second.
    std::printf("%d thread(s): %.2f us per open-read-close (%.0f per second)\n", threads,
                seconds * 1e6 / total * threads, total / seconds);
    std::error_code ignored;
    // The error_code overload does not throw, so a failed clean-up leaves the exit code at 0.
    std::filesystem::remove_all(root, ignored);
    return 0;
}
