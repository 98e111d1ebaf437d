#pragma once
// Sending one of lanternguide's fixed pages.

#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

// Sends RT_HTML number of module whole, after "Pragma: no-cache" and the content type; a missing
// module or page gives lanternguide's error page instead.
void WriteHelpPage(ExtensionServer* server, RequestContext* context, HMODULE module, UINT number);

// lanternguide's own error page: English, no cache headers, status 200.
void WriteHelpErrorPage(ExtensionServer* server, RequestContext* context, LPCSTR message);

} // namespace quillon::webext
