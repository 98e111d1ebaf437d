#pragma once
// lanternx's status table, in row order.

#include "webext/common/StatusRule.h"

namespace quillon::webext {

inline constexpr std::size_t kLanternxStatusRuleCount = 34;
extern const StatusRule kLanternxStatusRules[kLanternxStatusRuleCount];

} // namespace quillon::webext
