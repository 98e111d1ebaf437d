/*
 * Declares the model's texts for the shared status page writer.
 */
#pragma once

#include "webext/common/StatusPage.h"

namespace quillon::webext {

extern const StatusPageVariant kLanternxStatusPage;

} // namespace quillon::webext
