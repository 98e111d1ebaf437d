#pragma once
#include <string>
#include <vector>

namespace quillon::registry {

// The comparison form of a key or value name: ASCII letters folded to upper case, except the
// second byte of a double-byte character, which is kept as it is.
std::string FoldName(const std::string& name);

// Splits a key path at backslashes that are characters of their own (a trail byte may be 0x5C).
// Empty components (doubled, leading or trailing backslashes) are dropped.
std::vector<std::string> SplitKeyPath(const char* path);

// The number of characters, a double-byte character counting as one.
size_t CharacterCount(const std::string& name);

} // namespace quillon::registry
