#pragma once
// Byte-for-byte comparison with a golden page, with a readable diff when they differ.

#include <string>

namespace quillon::webext::testing {

// The file's bytes; fails the test when it cannot be read.
std::string ReadGolden(const std::string& path);

// EXPECTs that actual equals the golden file; on a difference reports the first differing line
// of both, as UTF-8. With QUILLON_UPDATE_GOLDEN=1 in the environment it writes the golden file
// instead.
void ExpectMatchesGolden(const std::string& actual, const std::string& path);

} // namespace quillon::webext::testing
