// The document list on the panel: rebuilt from scratch for a new printer, mode or port, brought
// into line with the stored-document list in place otherwise, and the keys that follow it.

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "platform/text/Cp932.h"
#include "platform/text/Text.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"
#include "reprint/StatusClient.h"
#include "shared/StatusItems.h"

namespace status = quillon::status;

namespace {

constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;

// Searches from the top (start index -1) for the row whose lParam is the document id, which
// FillDocumentList stores there on insertion. Returns -1 when no row has it.
int FindRow(CListCtrl& list, DWORD id) {
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    find.lParam = static_cast<LPARAM>(id);
    return static_cast<int>(
        list.SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

} // namespace

void CReprintDlg::ClearDocumentInfo() {
    m_textDocPage.SetWindowText("");
    m_textDocNum.SetWindowText("");
    m_textDocName.SetWindowText("");
}

void CReprintDlg::RefreshDocumentList() {
    ResetDocumentChoice(0);
    // The rows go before the map is rebuilt, so FillDocumentList starts from an empty list and
    // inserts every document afresh.
    m_listDocuments.RemoveAllItems();
    GetStatusClient()->BuildDocumentMap();
    FillDocumentList();
    m_listDocuments.SortByCreationTime();
    if (m_listDocuments.GetItemCount() > 0)
        m_listDocuments.EnsureVisible(0, FALSE);
    UpdateListButtons();
    ShowDocumentInfo();
}

// Works in two passes: rows whose id has left the map are taken out, then documents without a row
// are put in. Rows that stay are not inserted again, and keep carries the id to select through to
// the end.
void CReprintDlg::FillDocumentList() {
    CStatusClient* client = GetStatusClient();
    CDocListCtrl& list = m_listDocuments;
    const bool combine = IsJobCombine();
    const bool wasEmpty = list.GetItemCount() == 0;
    DWORD keep = GetPrintOptions()->documentId;
    if (combine && !wasEmpty)
        keep = list.GetSelectedDocumentId();

    if (!client->HasDocuments()) {
        list.RemoveAllItems();
        return;
    }
    client->PrunePrintOrder();
    // While this is set, OnNotify does not take over a new choice or refresh the keys for changes
    // made row by row.
    m_bFilling = TRUE;

    bool removed = false;
    // The index advances only past a row that stays, because a removal moves the next row up. With
    // rows A, B, C and B gone, row 1 is removed and C, now row 1, is looked at next.
    for (int row = 0; row < list.GetItemCount();) {
        const DWORD id = static_cast<DWORD>(list.GetItemData(row));
        if (client->GetDocumentMap().Lookup(id) != nullptr) {
            ++row;
            continue;
        }
        // The selection passes to the row above, which has already been found in the map and so
        // will not be removed. With rows 10, 20, 30 and 20 gone, keep becomes 10; with the top row
        // gone it becomes kNoDocument, which ends at row 0.
        if (id == keep) {
            const int above = list.GetNextItem(row, LVNI_ABOVE);
            keep = above >= 0 && above != row ? static_cast<DWORD>(list.GetItemData(above))
                                              : kNoDocument;
        }
        list.RemoveItem(row);
        client->RemoveFromPrintOrder(id);
        removed = true;
    }
    if (combine && removed)
        list.RenumberPrintOrder();

    DWORD authority = 0;
    if (client->IsConnected())
        if (DWORD* value = client->LookupDwordItem(status::kUserAuthority))
            authority = *value;
    // Without a connection or a cached value the authority stays 0, and the owner column is left
    // unfilled.
    const bool owner = (authority & 0x4) != 0;
    list.ShowCheckBoxes(combine ? TRUE : FALSE);

    // The ids the list holds now, so that a long list is not searched once per document.
    std::unordered_set<DWORD> listed;
    listed.reserve(static_cast<size_t>(list.GetItemCount()));
    for (int row = 0; row < list.GetItemCount(); ++row)
        listed.insert(static_cast<DWORD>(list.GetItemData(row)));

    // New rows are asked for at 0, 1, 2 and so on, ahead of those already listed. The texts go to
    // the index InsertItem returns.
    int insertAt = 0;
    const CDocumentMap& documents = client->GetDocumentMap();
    for (POSITION pos = documents.GetStartPosition(); pos != nullptr;) {
        DWORD id = 0;
        CStoredDocument* document = nullptr;
        documents.GetNextAssoc(pos, id, document);
        if (document == nullptr)
            continue;
        // For a document already listed, only combine mode has work: the check mark has to agree
        // with a place in the print order, and is toggled where the two differ.
        if (listed.count(id) != 0) {
            const int found = combine ? FindRow(list, id) : -1;
            if (found >= 0) {
                const bool checked = list.GetStateImage(found) == kStateChecked;
                const bool ordered = client->GetPrintOrderPosition(id) > 0;
                if (checked != ordered)
                    list.ToggleDocumentCheck(found, FALSE);
            }
            continue;
        }
        const status::SpoolInfoEntry& entry = document->Entry();
        // The name field may be filled to its 256 bytes without a zero, so strnlen bounds the
        // read; the 257th byte leaves room for the terminator.
        char name[257] = {};
        quillon::Cp932CopyBounded(name, sizeof name,
                                  std::string_view(entry.name, strnlen(entry.name, 256)));
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | (combine ? LVIF_STATE : 0);
        item.iItem = insertAt;
        item.pszText = name;
        item.lParam = static_cast<LPARAM>(id);
        if (combine) {
            item.state = INDEXTOSTATEIMAGEMASK(kStateUnchecked);
            item.stateMask = LVIS_STATEIMAGEMASK;
        }
        const int row = list.InsertItem(&item);
        if (row < 0)
            continue;
        ++insertAt;
        // Column 0 is the name. In combine mode the order number takes column 1 and pages,
        // creation time and owner take 2, 3 and 4; otherwise they take 1, 2 and 3.
        int column = 1;
        char text[32];
        if (combine) {
            const int place = client->GetPrintOrderPosition(id);
            if (place > 0) {
                wsprintfA(text, "%d", place);
                list.SetItemText(row, column, text);
                // The row was inserted unchecked; the id keeps its place in the order.
                list.ToggleDocumentCheck(row, FALSE);
            } else {
                list.SetItemText(row, column, "");
            }
            ++column;
        }
        wsprintfA(text, "%d", static_cast<int>(entry.pages));
        list.SetItemText(row, column++, text);
        CString created;
        if (document->FormatCreationTime(created))
            list.SetItemText(row, column, created);
        // Counted even when the time could not be formatted, or the owner would land in the
        // creation time's column.
        ++column;
        if (owner) {
            char ownerText[33] = {};
            quillon::Cp932CopyBounded(ownerText, sizeof ownerText,
                                      std::string_view(entry.owner, strnlen(entry.owner, 32)));
            list.SetItemText(row, column, ownerText);
        }
    }
    // Cleared before the row is selected below, so that OnNotify takes that selection as a real
    // change of document.
    m_bFilling = FALSE;

    if (list.GetItemCount() == 0)
        return;
    if (wasEmpty)
        list.SortByColumn(list.GetSortColumn(), nullptr, FALSE);
    // Looked up by id after the sort, since sorting moves the rows. An id that is not found falls
    // back to row 0.
    int select = keep != kNoDocument ? FindRow(list, keep) : -1;
    if (select < 0)
        select = 0;
    list.SelectOnly(select, kSelectedAndFocused, kSelectedAndFocused);
    list.EnsureVisible(select, FALSE);
}

// In the standard mode the page range and delete keys follow whether there are rows; in combine
// mode release and delete follow whether the print order holds a document.
void CReprintDlg::UpdateListButtons() {
    const bool rows = m_listDocuments.GetItemCount() > 0;
    if (!IsJobCombine()) {
        SetControlState(&m_keyRelease, FALSE, FALSE, FALSE);
        SetControlState(&m_keyPageRange, rows, TRUE, FALSE);
        SetControlState(&m_keyDelete, rows, TRUE, FALSE);
        UpdateMoveKeys(kNoDocument);
    } else {
        const bool ordered = rows && GetStatusClient()->GetPrintOrderCount() > 0;
        SetControlState(&m_keyPageRange, FALSE, FALSE, FALSE);
        SetControlState(&m_keyRelease, ordered, TRUE, FALSE);
        SetControlState(&m_keyDelete, ordered, TRUE, FALSE);
        UpdateMoveKeys(rows ? m_listDocuments.GetSelectedDocumentId() : kNoDocument);
    }
    UpdateJobSeparateKey();
    UpdateSettingLamps();
}

void CReprintDlg::UpdateMoveKeys(DWORD id) {
    if (!IsJobCombine()) {
        SetControlState(&m_keyMoveUp, FALSE, FALSE, FALSE);
        SetControlState(&m_keyMoveDown, FALSE, FALSE, FALSE);
        return;
    }
    CStatusClient* client = GetStatusClient();
    // A document without a place, or one alone in the order, cannot move; both keys stay visible
    // but disabled.
    if (id == kNoDocument || client->GetPrintOrderPosition(id) < 1 ||
        client->GetPrintOrderCount() < 2) {
        SetControlState(&m_keyMoveUp, FALSE, TRUE, FALSE);
        SetControlState(&m_keyMoveDown, FALSE, TRUE, FALSE);
    } else if (client->IsFirstInPrintOrder(id)) {
        // The down key is enabled before the up key is disabled, so that a focus leaving the up
        // key can find it.
        SetControlState(&m_keyMoveDown, TRUE, TRUE, FALSE);
        SetControlState(&m_keyMoveUp, FALSE, TRUE, FALSE);
    } else if (client->IsLastInPrintOrder(id)) {
        // Read before the keys change, because SetControlState moves the focus off a key it
        // disables, to whatever tab stop comes next. The up key is wanted here.
        const bool downHadFocus = ::GetFocus() == m_keyMoveDown.m_hWnd;
        SetControlState(&m_keyMoveUp, TRUE, TRUE, FALSE);
        SetControlState(&m_keyMoveDown, FALSE, TRUE, FALSE);
        if (downHadFocus)
            m_keyMoveUp.SetFocus();
    } else {
        SetControlState(&m_keyMoveUp, TRUE, TRUE, FALSE);
        SetControlState(&m_keyMoveDown, TRUE, TRUE, FALSE);
    }
}

void CReprintDlg::UpdateJobSeparateKey() {
    CStatusClient* client = GetStatusClient();
    bool allowed = true;
    if (m_listDocuments.GetItemCount() > 0) {
        if (!IsJobCombine()) {
            const DWORD id = m_listDocuments.GetSelectedDocumentId();
            if (id != kNoDocument)
                if (CStoredDocument* document = client->FindDocument(id))
                    allowed = (document->Entry().flags & status::kDocumentSeparable) != 0;
        } else {
            DWORD order[PrintOrder::kSlots];
            client->GetPrintOrder(order);
            // One document in the order without the flag is enough to refuse the key. Ids that no
            // longer have a document are passed over, and an empty order allows it.
            for (DWORD i = 0; i < client->GetPrintOrderCount(); ++i) {
                CStoredDocument* document = client->FindDocument(order[i]);
                if (document == nullptr)
                    continue;
                if ((document->Entry().flags & status::kDocumentSeparable) == 0) {
                    allowed = false;
                    break;
                }
            }
        }
    }
    if (allowed) {
        // Only a key that is offered may come back; one hidden by the printer stays hidden.
        if ((m_keyJobSeparate.GetStyle() & WS_VISIBLE) && GetFeatureFlags()->collateOffered)
            m_keyJobSeparate.EnableWindow(TRUE);
        return;
    }
    // Collate is clicked while the other key is still enabled: ShowFunctionKeys gives the current
    // key its tab stop only in that case. The selected function is thus not left on a disabled
    // key.
    if (m_nFunctionId == static_cast<int>(IDC_FUNCTION_JOB_SEPARATE))
        m_keyCollate.SendMessage(BM_CLICK);
    m_keyJobSeparate.EnableWindow(FALSE);
}
