// Measures EnumPrintersA as a web page calls it: the size query, then the fill, of the local
// printers at level 2, with the demo's three printers installed.
// Usage: spooler_bench [iterations] [threads]  (makes a registry of its own in a temporary root)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/spooler/Spooler.h"

using namespace quillon::spooler;

int main(int argc, char** argv) {
    int iterations = argc > 1 ? std::atoi(argv[1]) : 20000;
    int threads = argc > 2 ? std::atoi(argv[2]) : 1;
    char root[] = "/tmp/spooler-bench-XXXXXX";
    if (mkdtemp(root) == nullptr)
        return 1;
    setenv("QUILLON_ROOT", root, 1);
    const char* names[] = {"Accounts 742V", "Design 9100", "Front Desk 310"};
    for (const char* name : names)
        if (AddPrinter(name, "Scribeline Driver", "LPT1:", "QORDRV", "Floor 2",
                       PRINTER_ATTRIBUTE_LOCAL) != Result::Ok)
            return 1;

    auto run = [](int count) {
        std::vector<BYTE> buffer;
        for (int i = 0; i < count; ++i) {
            DWORD needed = 0, returned = 0;
            EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
            buffer.resize(needed);
            if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed,
                               &returned) ||
                returned != 3)
                std::abort();
        }
    };
    run(200); // warm: connections and statements
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(run, iterations);
    for (std::thread& thread : pool)
        thread.join();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double calls = 2.0 * iterations * threads;
    std::printf("%d thread(s): %.2f us per EnumPrintersA call (%.0f calls per second)\n", threads,
                seconds * 1e6 / calls * threads, calls / seconds);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
