#pragma once
// The StatusListBlock that Pulse hands to gantry: a count, one offset per entry from the block's
// start, then the entries' NUL-terminated texts.

#include <string>
#include <vector>

namespace quillon::pulse {

std::string BuildStatusListBlock(const std::vector<std::string>& entries);

} // namespace quillon::pulse
