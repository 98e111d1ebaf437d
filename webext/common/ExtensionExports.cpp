/*
 * Hands the host's two calls to the current ExtensionServer; with none, the version call fails and
 * a request ends in error.
 */
#include "webext/common/ExtensionExports.h"

namespace quillon::webext {

BOOL ForwardGetExtensionVersion(HSE_VERSION_INFO* version) {
    ExtensionServer* server = ExtensionServer::Current();
    if (!server || !version)
        return FALSE;
    // An exception must not leave through the C entry point into the host.
    try {
        return server->GetExtensionVersion(version);
    } catch (...) {
        return FALSE;
    }
}

DWORD ForwardHttpExtensionProc(EXTENSION_CONTROL_BLOCK* ecb) {
    ExtensionServer* server = ExtensionServer::Current();
    if (!server) {
        if (ecb)
            ecb->dwHttpStatusCode = 500;
        return HSE_STATUS_ERROR;
    }
    return server->HttpExtensionProc(ecb);
}

} // namespace quillon::webext
