/*
 * Answers two kinds of request from a printer's status session: a table of queued jobs, and a
 * small page that carries printer state in cookies. For the table, ReadSendingJob fills
 * SendingJobRecords and WriteSendingJobPage renders them later without touching the session, so
 * the records are meant for use after StatusRead::Read. WriteStatusCookies does its own reading,
 * keeps the values in locals, closes the session and then writes the cookie headers followed by
 * the body.
 */
#include "webext/common/JobPage.h"

#include <cstring>

#include "platform/statmon/ItemValues.h"
#include "platform/text/Text.h"
#include "webext/common/HtmlEscape.h"
#include "webext/common/HtmlPages.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/StatusLists.h"
#include "webext/common/StatusSession.h"

namespace quillon::webext {

namespace {

using status::JobEntry;

// Bytes of "PrinterBinConfig" that StatusCookies reads: the count and the first entry.
constexpr DWORD kBinConfigHead = 16;

} // namespace

StatusRead ReadSendingJob(LPCSTR printerName, SendingJobRecords& records) {
    CStatusSession session;
    // The session is tried before the port, so a network printer whose session cannot be opened is
    // reported as SessionFailed, not NetworkPort.
    if (session.OpenSession(printerName, kWebSessionMode) != 0)
        return StatusRead::SessionFailed;
    if (IsNetworkPort(printerName))
        return StatusRead::NetworkPort;
    DWORD needed = 0;
    session.GetItem(status::kSendingJobInfo, &records.sending, sizeof records.sending, &needed);
    records.queue = ReadListItem(session, status::kSpoolerQueue);
    session.CloseSession();
    return StatusRead::Read;
}

void WriteSendingJobPage(ExtensionServer* server, RequestContext* context,
                         const SendingJobRecords& records, const JobPageVariant& variant) {
    BeginPage(server, context);
    *context << variant.head << "<BODY BGCOLOR=\"ffffff\">\n"
             << "<IMG SRC=\"lanternpix.dll?LookoutImg?2\" ALT=\"" << variant.pictureAlt << "\""
             << " ALIGN=BOTTOM><BR><BR>\n"
             << "<table>\r\n"
             << "<tr>\r\n<TD BGCOLOR=\"#000080\" WIDTH=240>"
             << "<font color=\"#ffffff\">ドキュメント名称</font>"
             << "</td>\r\n"
             << "<TD BGCOLOR=\"#000080\" WIDTH=80>"
             << "<font color=\"#ffffff\">状態</font>"
             << "</td>\r\n"
             << "<TD BGCOLOR=\"#000080\" WIDTH=100>"
             << "<font color=\"#ffffff\">所有者</font>"
             << "</td></tr>\r\n";
    DWORD count = ListCount(records.queue, sizeof(JobEntry));
    // An empty queue still gets one row, with blank cells filling the other two columns.
    if (count == 0) {
        *context << "<tr>\r\n<TD BGCOLOR=\"#ffff80\">（ドキュメントはありません）</td>\r\n"
                 << "<TD BGCOLOR=\"#ffff80\"><BR></td>\r\n"
                 << "<TD BGCOLOR=\"#ffff80\"><BR></td>\r\n</tr>\r\n";
    }
    for (DWORD i = 0; i < count; ++i) {
        JobEntry job = ListEntry<JobEntry>(records.queue, i);
        // Document and owner names can contain markup characters, so both are escaped before they
        // reach the table. The row whose job ID equals the one in records.sending is shown in red
        // as being sent; other rows are shown as waiting.
        std::string name = HtmlEscape(statmon::FieldText(job.documentName));
        std::string owner = HtmlEscape(statmon::FieldText(job.owner));
        *context << "<tr>\r\n<TD BGCOLOR=\"#ffff80\">" << name.c_str() << "</td>\r\n"
                 << "<TD BGCOLOR=\"#ffff80\">"
                 << (job.jobId == records.sending.jobId ? "<font color=\"#ff0000\">送信中</font>"
                                                        : "送信待ち")
                 << "</td>\r\n"
                 << "<TD BGCOLOR=\"#ffff80\">" << owner.c_str() << "</td>\r\n</tr>\r\n";
    }
    *context << "</table>";
    server->EndHtml(context);
}

void WriteStatusCookies(ExtensionServer* server, RequestContext* context, LPCSTR printerName,
                        LPCSTR refreshList) {
    // Zero-filled, so an item that GetItem leaves unwritten gives a cookie of zeros rather than
    // stray memory.
    status::PrinterStatusWords words{};
    JobEntry sending{};
    status::PrintingJobEntry printing{};
    BYTE binHead[kBinConfigHead] = {};
    {
        // The inner block ends the session's lifetime before the cookies are written.
        CStatusSession session;
        if (session.OpenSession(printerName, kWebSessionMode) != 0) {
            WriteErrorPage(context, "プリンタとの通信に失敗しました");
            return;
        }
        // The refresh request goes out ahead of the reads; the list's length is passed without its
        // terminator.
        if (refreshList)
            session.SetItemDirect(status::kRefreshStatus, refreshList,
                                  static_cast<DWORD>(lstrlenA(refreshList)));
        DWORD needed = 0;
        session.GetItem(status::kPrinterStatus, &words, sizeof words, &needed);
        session.GetItem(status::kSendingJobInfo, &sending, sizeof sending, &needed);
        session.GetItem(status::kPrintingJobInfo, &printing, sizeof printing, &needed);
        session.GetItem(status::kPrinterBinConfig, binHead, sizeof binHead, &needed);
        session.CloseSession();
    }
    DWORD feeders = 0;
    // The feeder count is the first four bytes of the head; memcpy avoids reading a DWORD through
    // a byte array that may not be aligned for one.
    std::memcpy(&feeders, binHead, sizeof feeders);

    // The longest line, PrinterStatus with its sixteen hex digits, takes 46 characters and a
    // terminator. Check this size again when adding a longer cookie, as wsprintfA is not told it.
    char header[96];
    wsprintfA(header, "Set-cookie: PrinterStatus=\"%08X%08X\"\r\n", words.word1, words.word2);
    server->AppendHeader(context, header);
    wsprintfA(header, "Set-cookie: SendingJobId=\"%08X\"\r\n", sending.jobId);
    server->AppendHeader(context, header);
    wsprintfA(header, "Set-cookie: PrintingJobId=\"%08X\"\r\n", printing.job.jobId);
    server->AppendHeader(context, header);
    wsprintfA(header, "Set-cookie: PrintedPages=\"%08X\"\r\n", printing.printedPages);
    server->AppendHeader(context, header);
    wsprintfA(header, "Set-cookie: PrinterFeederNum=\"%08X\"\r\n", feeders);
    server->AppendHeader(context, header);
    // Cookies belong to the header block, so they are all appended before the body begins here.
    server->BeginHtml(context);
    // The refresh tag written after the title makes the browser ask again after two seconds and so
    // receive new cookie values.
    server->WriteDefaultTitle(context);
    *context << "<meta http-equiv=refresh content=2>\r\n";
    server->EndHtml(context);
}

} // namespace quillon::webext
