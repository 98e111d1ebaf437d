/*
 * Lets other sources refer to lantern's one set of page texts.
 */
#pragma once

#include "webext/common/StatusPage.h"

namespace quillon::webext {

extern const StatusPageVariant kLanternStatusPage;

} // namespace quillon::webext
