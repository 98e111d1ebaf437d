#pragma once
// Pages every extension answers with the same bytes.

#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

// The default command's page.
void WriteDefaultPage(ExtensionServer* server, RequestContext* context);

// The answer of a command whose page is not built yet: a plain marked page, status 200, so that
// the frames around it keep working.
void WriteNotYetBuiltPage(ExtensionServer* server, RequestContext* context, LPCSTR command);

} // namespace quillon::webext
