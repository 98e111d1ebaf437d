#pragma once
// lantern's status table, in row order.

#include "webext/common/StatusRule.h"

namespace quillon::webext {

inline constexpr std::size_t kLanternStatusRuleCount = 38;
extern const StatusRule kLanternStatusRules[kLanternStatusRuleCount];

} // namespace quillon::webext
