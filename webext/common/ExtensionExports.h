#pragma once
// The two entry points every extension exports, forwarded to its one server object. Each
// library defines them in its own source with QUILLON_EXTENSION_EXPORTS, so that only they
// leave the library.

#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

BOOL ForwardGetExtensionVersion(HSE_VERSION_INFO* version);
DWORD ForwardHttpExtensionProc(EXTENSION_CONTROL_BLOCK* ecb);

} // namespace quillon::webext

#define QUILLON_EXTENSION_EXPORTS                                                                  \
    extern "C" [[gnu::visibility("default")]] BOOL GetExtensionVersion(HSE_VERSION_INFO* v) {      \
        return quillon::webext::ForwardGetExtensionVersion(v);                                     \
    }                                                                                              \
    extern "C" [[gnu::visibility("default")]] DWORD HttpExtensionProc(                             \
        EXTENSION_CONTROL_BLOCK* ecb) {                                                            \
        return quillon::webext::ForwardHttpExtensionProc(ecb);                                     \
    }
