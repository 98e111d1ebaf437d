/*
 * Answers the two job requests. SendingJob reads the records and hands the result to
 * WriteUnreadAnswer; only when that returns false is the job page written, so one answer goes out.
 * StatusCookies passes straight to WriteStatusCookies.
 */
#include "webext/common/JobPage.h"
#include "webext/status/Extension.h"

namespace quillon::webext {

namespace {

const JobPageVariant kLanternJobPage = {
    "<HTML><HEAD><TITLE>"
    "Qor Web Quillon - Sending Job Information(SX735)"
    "</TITLE>\n",
    "送信中のドキュメント情報です",
};

} // namespace

void CVkmExtension::SendingJob(RequestContext* context, LPSTR printerName) {
    SendingJobRecords records;
    if (!WriteUnreadAnswer(this, context, ReadSendingJob(printerName, records)))
        WriteSendingJobPage(this, context, records, kLanternJobPage);
}

void CVkmExtension::StatusCookies(RequestContext* context, LPSTR printerName) {
    WriteStatusCookies(this, context, printerName, nullptr);
}

} // namespace quillon::webext
