#pragma once
// The page of the default command, the same bytes in every extension.

#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

// The default command's page.
void WriteDefaultPage(ExtensionServer* server, RequestContext* context);

} // namespace quillon::webext
