/*
 * Answers a request for a fixed page by name from lantern's own page table.
 */
#include "webext/common/HtmlPages.h"
#include "webext/status/Extension.h"
#include "webext/status/PageTable.h"

namespace quillon::webext {

void CVkmExtension::CallHTML(RequestContext* context, LPCSTR pageName) {
    WriteFixedPage(this, context, kLanternPages, pageName);
}

} // namespace quillon::webext
