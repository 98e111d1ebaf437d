#pragma once
#include <string>

#include "platform/testing/EnvironmentGuard.h"

namespace quillon::testing {

// A machine root of the test's own: a fresh temporary folder, made the process's QUILLON_ROOT
// for the object's lifetime and removed with everything in it afterwards. The whole environment
// is put back as it was when the root was made, so a test that also points QUILLON_LIBDIR or
// another variable elsewhere leaves nothing behind for the next test of the process.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& Path() const { return m_path; }

private:
    EnvironmentGuard m_environment;
    std::string m_path;
};

// Removes a folder tree; used by TempRoot and by tests that break a root on purpose.
void RemoveTree(const std::string& path);

} // namespace quillon::testing
