/*
 * Holds checks that run against whichever status library the caller names. Each check loads the
 * library through an ExtensionFixture, sets up a printer and its status records, sends one or more
 * GET requests and compares status, headers or body with what is expected. The fixture has to come
 * first, because it owns the temporary root and opens the status store. A case's golden name
 * serves both as the file name of its page and, through CaseName, as the name of its test.
 */
#pragma once
// The job-page and status-cookie cases both status libraries answer, each against the library's
// own golden page. Header-only: it holds CP932 literals, so it is compiled with the system code
// that includes it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shared/StatusItems.h"
#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/Golden.h"
#include "webext/common/tests/SuiteSetup.h"

namespace quillon::webext::testing {

struct QueuedJob {
    const char* document;
    const char* owner;
    DWORD id;
};

// sendingId is stored apart from the queue and need not match a job in it: 0 goes with the empty
// queue, and 99 matches neither 11 nor 13.
struct JobPageCase {
    const char* golden;
    std::vector<QueuedJob> queue;
    DWORD sendingId;
};

// GoogleTest finds this function by the type of its argument and prints the golden name in place
// of the raw bytes of the struct.
inline void PrintTo(const JobPageCase& c, std::ostream* out) {
    *out << c.golden;
}

// The last case needs care from the page: its names hold markup characters, and in CP932 the
// second byte of ソ, 表 and 能 equals a backslash.
inline const JobPageCase kJobPageCases[] = {
    {"job-empty-queue", {}, 0},
    {"job-second-sending",
     {{"見積書.xls", "山田太郎", 11},
      {"会議資料.ppt", "佐藤花子", 12},
      {"報告書.doc", "山田太郎", 13}},
     12},
    {"job-none-sending", {{"見積書.xls", "山田太郎", 11}, {"報告書.doc", "佐藤花子", 13}}, 99},
    {"job-markup-names",
     {{"<script>alert(\"x\")</script>&.txt", "a<b>\"c\"", 5}, {"ソ表\\能.doc", "表示", 6}},
     5},
};

inline status::JobEntry MakeJob(const QueuedJob& job) {
    // The record starts zeroed and string::copy adds no terminator, so stopping one byte short of
    // each array is what keeps the names terminated. Longer names are cut.
    status::JobEntry entry{};
    std::string document = job.document;
    std::string owner = job.owner;
    document.copy(entry.documentName, sizeof entry.documentName - 1);
    owner.copy(entry.owner, sizeof entry.owner - 1);
    entry.jobId = job.id;
    return entry;
}

inline void AddJobs(const std::string& printer, const std::vector<QueuedJob>& queue,
                    DWORD sendingId) {
    std::vector<status::JobEntry> entries;
    for (const QueuedJob& job : queue)
        entries.push_back(MakeJob(job));
    WriteStatusList(printer, status::kSpoolerQueue, entries);
    // Only the id is filled in; the names in this record stay empty, also when the job is in the
    // queue.
    status::JobEntry sending{};
    sending.jobId = sendingId;
    WriteStatusItem(printer, status::kSendingJobInfo, statmon::EncodeRecord(sending));
}

inline const char kNoCacheHeaders[] =
    "Expires: Thu, 01 Dec 1994 16:00:00 GMT\r\nPragma: no-cache\r\nContent-Type: text/html\r\n";

// Asks the library for the case's job page and compares it with its golden page.
inline void ExpectJobPageMatchesGolden(const char* library, const JobPageCase& c,
                                       const char* goldenDir) {
    ExtensionFixture extension(library);
    // AddPrinter makes the printer known to statmon and InstallPrinter sets it up with its driver
    // name. The check for unknown printers does only the second.
    extension.AddPrinter("Demo Laser", {0, 0, 1});
    InstallPrinter("Demo Laser", "Qor Scribeline 742V");
    AddJobs("Demo Laser", c.queue, c.sendingId);
    // The plus sign stands for the space in "Demo Laser".
    FakeRequest request("GET", "SendingJob?Demo+Laser");
    EXPECT_EQ(extension.Get(request), HSE_STATUS_SUCCESS);
    EXPECT_EQ(request.Status(), "200 OK");
    EXPECT_EQ(request.Headers(), kNoCacheHeaders);
    ExpectMatchesGolden(request.Body(), GoldenPath(goldenDir, c.golden));
}

// A printer of another computer's queue gets the page the library has for it, without a read.
inline void ExpectJobPageOfANetworkPrinter(const char* library, const char* golden,
                                           const char* goldenDir) {
    ExtensionFixture extension(library);
    extension.AddPrinter("Shared", {0, 0, 1});
    // The port, \\server\queue once the escapes are resolved, is what marks the printer as another
    // computer's. No jobs are stored for it.
    InstallPrinter("Shared", "Qor Scribeline 742V", "\\\\server\\queue");
    FakeRequest request("GET", "SendingJob?Shared");
    EXPECT_EQ(extension.Get(request), HSE_STATUS_SUCCESS);
    EXPECT_EQ(request.Headers(), kNoCacheHeaders);
    ExpectMatchesGolden(request.Body(), GoldenPath(goldenDir, golden));
}

// The five cookies in upper-case hexadecimal before the content type, and the refreshing page.
inline void ExpectStatusCookies(const char* library) {
    ExtensionFixture extension(library);
    // The PrinterStatus cookie is expected to hold the second and third words at eight digits
    // each, 00001000 and 00000041. The first word does not appear in it.
    extension.AddPrinter("Demo Laser", {0, 0x1000, 0x41});
    InstallPrinter("Demo Laser", "Qor Scribeline 742V");
    status::JobEntry sending{};
    sending.jobId = 0xABC;
    WriteStatusItem("Demo Laser", status::kSendingJobInfo, statmon::EncodeRecord(sending));
    status::PrintingJobEntry printing{};
    printing.job.jobId = 0xAB;
    // Decimal 31 is expected as 0000001F.
    printing.printedPages = 31;
    WriteStatusItem("Demo Laser", status::kPrintingJobInfo, statmon::EncodeRecord(printing));
    // Three slots give a PrinterFeederNum of 00000003, so the one numbered 1001 counts like the
    // others.
    WriteStatusList("Demo Laser", status::kPrinterBinConfig,
                    std::vector<status::FeedSlotEntry>{
                        {1, 1, 9, 100, {}}, {2, 2, 9, 50, {}}, {1001, 1001, 9, 254, {}}});
    FakeRequest request("GET", "StatusCookies?Demo+Laser");
    EXPECT_EQ(extension.Get(request), HSE_STATUS_SUCCESS);
    EXPECT_EQ(request.Status(), "200 OK");
    // The headers are compared as one string, so the order of the cookies matters as well as their
    // values.
    EXPECT_EQ(request.Headers(), "Set-cookie: PrinterStatus=\"0000100000000041\"\r\n"
                                 "Set-cookie: SendingJobId=\"00000ABC\"\r\n"
                                 "Set-cookie: PrintingJobId=\"000000AB\"\r\n"
                                 "Set-cookie: PrintedPages=\"0000001F\"\r\n"
                                 "Set-cookie: PrinterFeederNum=\"00000003\"\r\n"
                                 "Content-Type: text/html\r\n");
    EXPECT_EQ(request.Body(), "<html><head><title>Default MFC Web Server Extension</title></head>"
                              "<body><meta http-equiv=refresh content=2>\r\n</body></html>");
}

// Handlers that read statmon answer a printer it does not know with the error page.
inline void ExpectErrorPagesForUnknownPrinter(const char* library,
                                              const std::vector<const char*>& commands,
                                              const char* goldenDir) {
    ExtensionFixture extension(library);
    InstallPrinter("Nobody", "Qor Scribeline 742V");
    // All commands are held to the same golden page, so their error pages must be identical byte
    // for byte. The status stays 200 OK although the page reports an error.
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        FakeRequest request("GET", std::string(command) + "?Nobody");
        EXPECT_EQ(extension.Get(request), HSE_STATUS_SUCCESS);
        EXPECT_EQ(request.Status(), "200 OK");
        ExpectMatchesGolden(request.Body(), GoldenPath(goldenDir, "unknown-printer"));
    }
}

// GoogleTest allows only letters, digits and underscores in the names of parameterized tests, so
// "job-empty-queue" becomes "job_empty_queue".
inline std::string CaseName(const char* golden) {
    std::string name = golden;
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

inline std::string JobPageCaseName(const ::testing::TestParamInfo<JobPageCase>& info) {
    return CaseName(info.param.golden);
}

} // namespace quillon::webext::testing
