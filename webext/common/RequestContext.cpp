/*
 * Passes a handler's output on to the request's ResponseBuffer; without a buffer, or given a null
 * pointer, a write is silently dropped.
 */
#include "webext/common/RequestContext.h"

#include <cstring>

namespace quillon::webext {

void RequestContext::Write(LPCSTR text) {
    if (m_pResponse && text)
        m_pResponse->Append(text, std::strlen(text));
}

void RequestContext::WriteBytes(const void* bytes, std::size_t length) {
    if (m_pResponse && bytes)
        m_pResponse->Append(bytes, length);
}

} // namespace quillon::webext
