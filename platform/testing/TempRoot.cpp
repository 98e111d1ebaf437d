/*
 * Makes the temporary root and takes it down again. The environment member is built before the
 * constructor body runs, so its copy predates the change to QUILLON_ROOT.
 */
#include "platform/testing/TempRoot.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace quillon::testing {

TempRoot::TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillon-test-XXXXXX";
    // mkdtemp writes the final name over the X characters in place.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary machine root");
    m_path = pattern;
    setenv("QUILLON_ROOT", m_path.c_str(), 1);
}

TempRoot::~TempRoot() {
    m_environment.Restore();
    RemoveTree(m_path);
}

void RemoveTree(const std::string& path) {
    // With an error code, file system failures do not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace quillon::testing
