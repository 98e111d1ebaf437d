#pragma once
#include <string>

namespace quillon::testing {

// A machine root of the test's own: a fresh temporary folder, made the process's QUILLON_ROOT
// for the object's lifetime and removed with everything in it afterwards.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Removes a folder tree; used by TempRoot and by tests that break a root on purpose.
void RemoveTree(const std::string& path);

} // namespace quillon::testing
