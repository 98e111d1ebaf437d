#pragma once

#include "webext/common/RequestContext.h"

namespace quillon::webext {

// The SELECT element of the list page: the printers the pages can show, the one selected.
void WritePrinterSelect(RequestContext* context, LPCSTR selection);

} // namespace quillon::webext
