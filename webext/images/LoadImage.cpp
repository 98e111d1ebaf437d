/*
 * Finds a picture among a module's resources and writes it straight from the module's memory,
 * finishing the lookups before the first header so that a failed one leaves the response
 * untouched.
 */
#include "webext/images/LoadImage.h"

#include "platform/resources/Resources.h"
#include "webext/common/PageHelpers.h"

namespace quillon::webext {

void LoadImg(ExtensionServer* server, RequestContext* context, HMODULE module, WORD offset,
             WORD number) {
    if (!module)
        return;
    // The sum is cut to 16 bits: 65000 + 1000 becomes 464.
    WORD id = static_cast<WORD>(offset + number);
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), RT_RCDATA);
    if (!info)
        return;
    const void* bytes = LockResource(LoadResource(module, info));
    if (!bytes)
        return;
    server->AppendHeader(context, kPragmaHeader);
    server->AppendHeader(context, "Content-Type: image/gif\r\n");
    context->WriteBytes(bytes, SizeofResource(module, info));
}

} // namespace quillon::webext
