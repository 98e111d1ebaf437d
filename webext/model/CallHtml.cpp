/*
 * Answers a request for a fixed page by name, choosing it from this model's page table.
 */
#include "webext/common/HtmlPages.h"
#include "webext/model/Extension.h"
#include "webext/model/PageTable.h"

namespace quillon::webext {

void CVkmExtension::CallHTML(RequestContext* context, LPCSTR pageName) {
    WriteFixedPage(this, context, kLanternxPages, pageName);
}

} // namespace quillon::webext
