#pragma once
#include <map>
#include <string>

namespace quillon::testing {

// Holds the process environment as it was at construction and puts it back at destruction:
// variables set meanwhile are removed, changed or removed ones get their values again. Tests
// that point QUILLON_LIBDIR, TZ or the like elsewhere hold one, so that the next test of the
// same process starts from the environment the binary started with.
class EnvironmentGuard {
public:
    EnvironmentGuard();
    ~EnvironmentGuard();
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    // Puts the environment back now; the guard keeps guarding.
    void Restore() const;

private:
    std::map<std::string, std::string> m_saved;
};

} // namespace quillon::testing
