#pragma once
// The job page and the status cookies of a printer, as lantern and lanternx write them.

#include <vector>

#include "shared/StatusItems.h"
#include "webext/common/ExtensionServer.h"
#include "webext/common/StatusRead.h"

namespace quillon::webext {

struct SendingJobRecords {
    status::JobEntry sending{};
    std::vector<BYTE> queue; // "SpoolerQueue" as read
};

// The pieces in which the two libraries' job pages differ.
struct JobPageVariant {
    LPCSTR head;       // from "<HTML>" to the title line's end
    LPCSTR pictureAlt; // of the page's heading picture
};

StatusRead ReadSendingJob(LPCSTR printerName, SendingJobRecords& records);
void WriteSendingJobPage(ExtensionServer* server, RequestContext* context,
                         const SendingJobRecords& records, const JobPageVariant& variant);

// The whole StatusCookies answer. refreshList: the items statmon is asked to refresh first, or
// NULL for none.
void WriteStatusCookies(ExtensionServer* server, RequestContext* context, LPCSTR printerName,
                        LPCSTR refreshList);

} // namespace quillon::webext
