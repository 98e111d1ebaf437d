/*
 * Answers with the printer's current status page. It opens a status session, asks for a refresh,
 * reads three items into four words and closes the session before any page is written. The words
 * then choose one row of the status table, and that row decides what the page shows.
 */
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "shared/StatusItems.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/StatusSession.h"
#include "webext/model/Extension.h"
#include "webext/model/StatusPageVariant.h"
#include "webext/model/StatusTable.h"

namespace quillon::webext {

namespace {

// The printer needs a moment after the session opens before a refresh gives fresh values.
constexpr DWORD kRefreshPauseMs = 1000;

} // namespace

void CVkmExtension::PrinterInfo(RequestContext* context, LPSTR printerName) {
    StatusWords words;
    {
        CStatusSession session;
        // A nonzero result means no session, so the error page is the whole answer and the pause
        // is skipped.
        if (session.OpenSession(printerName, kWebSessionMode) != 0) {
            WriteErrorPage(context, "プリンタとの通信に失敗しました");
            return;
        }
        Sleep(kRefreshPauseMs);
        LPCSTR refreshList = status::kPrinterStatus;
        // The length leaves out the terminating null.
        session.SetItemDirect(status::kRefreshStatus, refreshList,
                              static_cast<DWORD>(lstrlenA(refreshList)));
        // These start at zero because the results of GetItem are not checked; an item that is not
        // filled in then counts as zero.
        status::PrinterStatusWords status{};
        DWORD spooler = 0;
        DWORD job = 0;
        DWORD needed = 0;
        session.GetItem(status::kPrinterStatus, &status, sizeof status, &needed);
        session.GetItem(status::kSpoolerStatus, &spooler, sizeof spooler, &needed);
        session.GetItem(status::kJobStatus, &job, sizeof job, &needed);
        session.CloseSession();
        // The order matters: two printer words, then spooler, then job.
        words = {status.word1, status.word2, spooler, job};
    }
    const StatusRule& rule =
        SelectStatusRule(kLanternxStatusRules, kLanternxStatusRuleCount, words, true);
    WriteStatusPage(this, context, printerName, rule, kLanternxStatusPage);
}

} // namespace quillon::webext
