#pragma once
// One request while HttpExtensionProc runs: the host's record, the answer being written and
// where its header block ends.

#include <memory>
#include <string>

#include "webext/common/HttpExtension.h"
#include "webext/common/ResponseBuffer.h"

namespace quillon::webext {

class RequestContext {
public:
    explicit RequestContext(EXTENSION_CONTROL_BLOCK* ecb) : m_pECB(ecb) {}

    // Appends a NUL-terminated text to the answer; nothing without a buffer or a text.
    void Write(LPCSTR text);
    // Appends raw bytes (pictures); nothing without a buffer.
    void WriteBytes(const void* bytes, std::size_t length);
    RequestContext& operator<<(LPCSTR text) {
        Write(text);
        return *this;
    }

    EXTENSION_CONTROL_BLOCK* m_pECB;
    std::unique_ptr<ResponseBuffer> m_pResponse;
    DWORD m_dwEndOfHeaders = 0;
    // The text an error page echoes, as dispatch left it; the framework's own.
    std::string m_echo;
};

} // namespace quillon::webext
