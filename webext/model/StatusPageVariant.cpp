/*
 * Supplies the title, heading and caption that set this model's status page apart.
 */
#include "webext/model/StatusPageVariant.h"

namespace quillon::webext {

const StatusPageVariant kLanternxStatusPage = {
    "<html><head><title>"
    "Qor Web Quillon - Printer Information(SX761N)"
    "</title>\n",
    "ステータス",
    "選択プリンタのステータスです",
};

} // namespace quillon::webext
