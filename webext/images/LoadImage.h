#pragma once
// Serving one GIF picture from a library's RCDATA resources (lanternpix and lanternx alike).

#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

// Sends RCDATA (offset + number) modulo 65536 of module unchanged, after "Pragma: no-cache" and
// "Content-Type: image/gif". A missing module or picture writes nothing at all: the answer is
// then an empty 200.
void LoadImg(ExtensionServer* server, RequestContext* context, HMODULE module, WORD offset,
             WORD number);

} // namespace quillon::webext
