#pragma once
// How the reads of a status handler came out, and the page a handler answers when they did not
// happen.

#include "webext/common/PageHelpers.h"
#include "webext/common/RequestContext.h"

namespace quillon::webext {

enum class StatusRead {
    SessionFailed, // no session: the error page
    NetworkPort,   // a queue of another computer: the library's WHELM_PORT page
    Read,
};

// Writes the answer of a handler whose records were not read and returns true; false when they
// were, and the handler writes its own page. lanternx's page table has no WHELM_PORT, so there
// it is the default page.
template <class Extension>
bool WriteUnreadAnswer(Extension* extension, RequestContext* context, StatusRead read) {
    switch (read) {
    case StatusRead::SessionFailed:
        WriteErrorPage(context, "プリンタとの通信に失敗しました");
        return true;
    case StatusRead::NetworkPort:
        extension->CallHTML(context, "WHELM_PORT");
        return true;
    case StatusRead::Read:
        break;
    }
    return false;
}

} // namespace quillon::webext
