/*
 * Reads a printer's two status words in a short session and lets them select the rule that shapes
 * the status page. The inner block ends the session before that page is written.
 */
#include "shared/StatusItems.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/StatusSession.h"
#include "webext/status/Extension.h"
#include "webext/status/StatusPageVariant.h"
#include "webext/status/StatusTable.h"

namespace quillon::webext {

void CVkmExtension::PrinterInfo(RequestContext* context, LPSTR printerName) {
    StatusWords words;
    {
        CStatusSession session;
        if (session.OpenSession(printerName, kWebSessionMode) != 0) {
            WriteErrorPage(context, "プリンタとの通信に失敗しました");
            return;
        }
        // Zeroed first, so that words GetItem does not fill count as 0 in the rule selection and
        // not as stray memory.
        status::PrinterStatusWords status{};
        DWORD needed = 0;
        session.GetItem(status::kPrinterStatus, &status, sizeof status, &needed);
        session.CloseSession();
        words.printer1 = status.word1;
        words.printer2 = status.word2;
    }
    const StatusRule& rule =
        SelectStatusRule(kLanternStatusRules, kLanternStatusRuleCount, words, false);
    WriteStatusPage(this, context, printerName, rule, kLanternStatusPage);
}

} // namespace quillon::webext
