#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace quillon::rc {

// The documented value of a window, dialog or control style name (WS_, WS_EX_, DS_, BS_, SS_,
// ES_, CBS_, LBS_, LVS_, UDS_); nothing for an unknown name.
std::optional<std::uint32_t> StyleValue(const std::string& name);

} // namespace quillon::rc
