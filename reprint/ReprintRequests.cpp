// What Start and Delete send: the reprint checks and snapshot, the Start refresh, the requests
// written to "VaultRequest", and the delete road.

#include "reprint/ReprintDlg.h"

#include <cstddef>
#include <cstring>

#include "reprint/MessageTable.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintMessages.h"
#include "reprint/RequestFields.h"
#include "reprint/StatusClient.h"
#include "shared/StatusItems.h"

using namespace quillon::reprint;
using namespace quillon::status;

namespace {

int ShowPanelMessage(CReprintDlg* panel, const char* text) {
    return static_cast<CReprintApp*>(AfxGetApp())->ShowMessage(panel->GetSafeHwnd(), text);
}

// DWORD 2 of the cached PrinterStatus: 0 when the item is not held.
DWORD CachedPrinterStatusWord2(CStatusClient* client) {
    DWORD size = 0;
    const BYTE* bytes = client->LookupByteItem(kPrinterStatus, &size);
    DWORD word = 0;
    if (bytes != nullptr && size >= sizeof(PrinterStatusWords))
        std::memcpy(&word, bytes + offsetof(PrinterStatusWords, word2), sizeof word);
    return word;
}

// The document allows job separation; a document not found does not forbid it.
bool AllowsSeparation(CStatusClient* client, DWORD id) {
    CStoredDocument* document = client->FindDocument(id);
    return document == nullptr || (document->Entry().flags & kDocumentSeparable) != 0;
}

} // namespace

void CReprintDlg::StartReprint() {
    m_bCopiesFresh = TRUE;
    AppSettings* settings = GetSettings();
    m_reprintOptions = settings->printOptions;
    m_reprintCaps = settings->printerCaps;
    m_nReprintModeId = m_nModeId;

    CStatusClient* client = GetStatusClient();
    if (client == nullptr || !client->HasDocuments() || settings->printerName[0] == '\0' ||
        !client->IsConnected()) {
        CloseProgress(FALSE);
        ShowPanelMessage(this, kMsgNoDocuments);
        return;
    }
    if (m_reprintOptions.copies < 1 || m_reprintOptions.copies > kMaxCopies) {
        CloseProgress(FALSE);
        ShowPanelMessage(this, kMsgCopiesOutOfRange);
        return;
    }
    m_nReprintCount = client->GetPrintOrderCount();
    client->GetPrintOrder(m_reprintOrder);
    bool standard = m_nReprintModeId == static_cast<int>(IDC_MODE_STANDARD);
    if (!standard && m_nReprintCount == 0) {
        CloseProgress(FALSE);
        ShowPanelMessage(this, kMsgNoDocumentChosen);
        return;
    }

    m_bAllSeparable = TRUE;
    if (standard) {
        if (!AllowsSeparation(client, m_reprintOptions.documentId))
            m_bAllSeparable = FALSE;
    } else {
        for (DWORD i = 0; i < m_nReprintCount && i < PrintOrder::kMaxIds; ++i) {
            if (!AllowsSeparation(client, m_reprintOrder[i])) {
                m_bAllSeparable = FALSE;
                break;
            }
        }
    }

    ShowPrinterStatus();
    if (!IsStatusLimited()) {
        if (client->RequestStatusRefresh(GetSafeHwnd(), UM_START_REFRESH_DONE)) {
            // The answer, UM_START_REFRESH_DONE, sends the requests.
            AwaitStartRefresh();
            return;
        }
        if ((CachedPrinterStatusWord2(client) & kStatus2Printing) == 0) {
            CloseProgress(FALSE);
            ShowPanelMessage(this, kMsgStatusRefreshFailed);
            return;
        }
    }
    SendReprintRequests();
    CloseProgress(TRUE);
}

void CReprintDlg::SendReprintRequests() {
    CStatusClient* client = GetStatusClient();
    if (client == nullptr || !client->GetPrintability(nullptr)) {
        CloseProgress(FALSE);
        ShowPanelMessage(this, kMsgCannotReprint);
        return;
    }
    bool standard = m_nReprintModeId == static_cast<int>(IDC_MODE_STANDARD);
    DWORD capability = standard ? m_reprintCaps.standardValue : m_reprintCaps.jobCombineValue;
    // Delete-after-print as it is now, not as it was at Start.
    DWORD code = GetSettings()->deleteFile == 1 ? kRequestReprintThenDelete : kRequestReprint;
    DWORD copies = RequestCopies(m_reprintOptions.copies);

    // Nothing to send after the checks at Start (the document or the printer's job combine went
    // away meanwhile) is a failed reprint, never one that looks done.
    if (standard ? m_reprintOptions.documentId == kNoDocument
                 : (m_reprintCaps.modelFlags & 0x4) == 0) {
        CloseProgress(FALSE);
        ShowPanelMessage(this, kMsgNoDocuments);
        return;
    }

    ReprintRequest request{};
    FillComputerName(request.computerName);
    request.code = code;
    request.copies = copies;
    if (standard) {
        request.documentId = m_reprintOptions.documentId;
        request.stamp = NextRequestStamp(m_dwLastStamp);
        m_dwLastStamp = request.stamp;
        request.firstPage = m_reprintOptions.firstPage;
        request.lastPage = m_reprintOptions.lastPage;
        request.options = RequestOptions(kOptionBaseStandard, copies, m_reprintOptions.collate,
                                         m_reprintOptions.jobSeparate, m_bAllSeparable, capability);
        if (!client->SendSpoolRequest(&request)) {
            CloseProgress(FALSE);
            ShowPanelMessage(this, kMsgReprintFailed);
        }
        return;
    }

    // One stamp for the whole joined job.
    request.stamp = NextRequestStamp(m_dwLastStamp);
    m_dwLastStamp = request.stamp;
    request.options = RequestOptions(kOptionBaseJobCombine, copies, m_reprintOptions.collate,
                                     m_reprintOptions.jobSeparate, m_bAllSeparable, capability);
    DWORD count = m_nReprintCount < PrintOrder::kMaxIds ? m_nReprintCount : PrintOrder::kMaxIds;
    bool failed = false;
    for (DWORD i = 0; i < count; ++i) {
        request.documentId = m_reprintOrder[i];
        request.sequence = JobCombineSequence(count, i);
        if (!client->SendSpoolRequest(&request))
            failed = true;
    }
    if (failed) {
        CloseProgress(FALSE);
        ShowPanelMessage(this, kMsgReprintFailed);
    }
}

void CReprintDlg::DeleteDocuments() {
    CStatusClient* client = GetStatusClient();
    if (client == nullptr || !client->HasDocuments()) {
        ShowPanelMessage(this, kMsgNoDocuments);
        return;
    }
    if (ShowPanelMessage(this, kMsgDeleteConfirm) != IDOK)
        return;

    // Everything below is read after the answer: statmon's messages handled while the question
    // was open may have changed the documents, the selection and the print order.
    ReprintRequest request{};
    FillComputerName(request.computerName);
    request.code = kRequestDelete;

    if (m_nModeId == static_cast<int>(IDC_MODE_STANDARD)) {
        request.documentId = GetPrintOptions()->documentId;
        if (request.documentId == kNoDocument ||
            client->FindDocument(request.documentId) == nullptr)
            return;
        request.stamp = NextRequestStamp(m_dwLastStamp);
        m_dwLastStamp = request.stamp;
        if (!client->SendSpoolRequest(&request))
            ShowPanelMessage(this, kMsgDeleteFailed);
        return;
    }

    // The failure question pumps statmon's messages, which can prune the print order; walking a
    // copy keeps each id of the order as it was answered visited exactly once.
    DWORD order[PrintOrder::kSlots];
    client->GetPrintOrder(order);
    DWORD count = client->GetPrintOrderCount();
    AwaitTickChange(m_dwLastStamp);
    bool first = true;
    for (DWORD i = 0; i < count && i < PrintOrder::kMaxIds; ++i) {
        DWORD id = order[i];
        if (id == kNoDocument || client->FindDocument(id) == nullptr)
            continue;
        if (!first)
            AwaitTickChange(m_dwLastStamp);
        first = false;
        request.documentId = id;
        request.stamp = RequestTickCount();
        m_dwLastStamp = request.stamp;
        if (!client->SendSpoolRequest(&request) &&
            ShowPanelMessage(this, kMsgDeleteFailedContinue) != IDOK)
            return;
    }
}
