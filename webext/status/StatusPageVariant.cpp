/*
 * Holds the HTML opening and two Japanese texts for lantern's status page.
 */
#include "webext/status/StatusPageVariant.h"

namespace quillon::webext {

const StatusPageVariant kLanternStatusPage = {
    "<HTML>\n"
    "<HEAD>\n"
    "<TITLE>Qor Web Quillon - Printer Information</TITLE>\n",
    "プリンタの状態です",
    "プリンタ情報",
};

} // namespace quillon::webext
