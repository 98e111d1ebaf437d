#pragma once
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace quillon::testing {

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits (at most a few seconds) for a file another process writes in one step.
inline std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(path);
        if (in) {
            return ReadWholeFile(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

} // namespace quillon::testing
