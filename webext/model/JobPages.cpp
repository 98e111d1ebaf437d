/*
 * Writes the page about the job being sent and the status cookies. Both handlers leave reading and
 * layout to shared functions and supply only what is this model's own: title, heading and refresh
 * list.
 */
#include "webext/common/JobPage.h"
#include "webext/model/Extension.h"

namespace quillon::webext {

namespace {

const JobPageVariant kLanternxJobPage = {
    "<HTML>\n<HEAD>\n"
    "<TITLE>"
    "Qor Web Quillon - Sending Job Information(SX761N)"
    "</TITLE>\n",
    "送信情報",
};

constexpr char kCookieRefreshList[] = "PrinterStatus;PrinterBinConfig";

} // namespace

void CVkmExtension::SendingJob(RequestContext* context, LPSTR printerName) {
    SendingJobRecords records;
    // WriteUnreadAnswer returns true when it has already answered a failed read, so the records
    // are used only after a good one.
    if (!WriteUnreadAnswer(this, context, ReadSendingJob(printerName, records)))
        WriteSendingJobPage(this, context, records, kLanternxJobPage);
}

void CVkmExtension::StatusCookies(RequestContext* context, LPSTR printerName) {
    WriteStatusCookies(this, context, printerName, kCookieRefreshList);
}

} // namespace quillon::webext
