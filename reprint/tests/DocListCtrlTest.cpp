// The document list: sorting with its fixed tie-breaks, checks and print-order numbers in
// job-combine mode, the mouse and keyboard roads to a check, and its fixed colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text/Cp932.h"
#include "platform/ui/user/Testing.h"
#include "reprint/DocListCtrl.h"
#include "reprint/MessageTable.h"
#include "reprint/tests/PartsFixture.h"

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;
using quillon::Cp932CopyBounded;

// The low half comes first in a FILETIME. Both times share the high half, so the low halves alone
// decide which is earlier.
constexpr FILETIME kOlder{0x10000000u, 0x01DB0000u};
constexpr FILETIME kNewer{0x20000000u, 0x01DB0000u};

class DocListCtrlTest : public PartsTest {
protected:
    // Starts from the fixture's document for this id and owner, then sets the three values the
    // sort tests vary. The name is copied within the size of its field.
    static SpoolInfoEntry Doc(DWORD id, const char* name, DWORD pages, FILETIME created,
                              const char* owner) {
        SpoolInfoEntry entry = Document(id, owner);
        Cp932CopyBounded(entry.name, sizeof entry.name, name);
        entry.pages = pages;
        entry.created = created;
        return entry;
    }
    // The standard columns, or job combine's with the order column second.
    void Build(const std::vector<SpoolInfoEntry>& documents, bool jobCombine) {
        // Publishing comes before the rows are filled, because each row's creation time is
        // formatted from the document that FindDocument returns, and that result is used at once.
        Publish(documents);
        ASSERT_TRUE(
            m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{8, 8, 600, 200}, &m_host, 1037));
        // As on the panel, which gives every control the application's 9-point font.
        if (m_app->GetNormalFont() != nullptr)
            m_list.SetFont(m_app->GetNormalFont());
        std::vector<const char*> columns = {kColumnName, kColumnPages, kColumnCreated,
                                            kColumnOwner};
        // The order column goes in behind the name, which moves pages, creation time and owner one
        // place to the right: from columns 1, 2, 3 to 2, 3, 4.
        if (jobCombine)
            columns.insert(columns.begin() + 1, kColumnOrder);
        for (size_t i = 0; i < columns.size(); ++i)
            m_list.InsertColumn(static_cast<int>(i), columns[i], LVCFMT_LEFT, i == 0 ? 180 : 100);
        m_list.ShowCheckBoxes(jobCombine);
        int row = 0;
        for (const SpoolInfoEntry& d : documents) {
            m_list.InsertItem(row, d.name);
            // Each row carries its document's id as item data. Ids and RowOf read it back, which
            // lets the tests follow a document after a sort has moved its row.
            m_list.SetItemData(row, d.id);
            int c = 1;
            // In job combine every row starts with the first state image, the empty box. Stepping
            // c past column 1 leaves the order text blank and puts the page count in column 2.
            if (jobCombine)
                m_list.SetItemState(row, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK), ++c;
            m_list.SetItemText(row, c++, std::to_string(d.pages).c_str());
            CString created;
            m_app->GetStatusClient().FindDocument(d.id)->FormatCreationTime(created);
            m_list.SetItemText(row, c++, created);
            m_list.SetItemText(row, c, d.owner);
            ++row;
        }
    }
    std::vector<DWORD> Ids() const {
        std::vector<DWORD> ids;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            ids.push_back(static_cast<DWORD>(m_list.GetItemData(i)));
        return ids;
    }
    // Finds the row that shows a document now, or -1 if none does. Look it up again after anything
    // that may reorder the list.
    int RowOf(DWORD id) const {
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            if (m_list.GetItemData(i) == id)
                return i;
        return -1;
    }
    // Sorts the way a user does, with a mouse click on the header window itself. The middle of the
    // column's heading is used because the edges between headings are for resizing. Pump then lets
    // the messages that follow be handled before the caller looks at the order.
    void ClickHeader(int column) {
        HWND header = reinterpret_cast<HWND>(m_list.SendMessage(LVM_GETHEADER));
        ASSERT_NE(header, nullptr);
        RECT r{};
        SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&r));
        ui::Click(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Pump();
    }
    // Six pixels from the row's left edge falls inside the state image, which is 14 pixels wide,
    // and halfway down the row.
    POINT CheckBoxPoint(int row) const {
        RECT bounds{};
        m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        return POINT{bounds.left + 6, (bounds.top + bounds.bottom) / 2};
    }
    // Chosen so that every tie-break decides something: 1 and 4 differ only in name, 2 and 4 only
    // in creation time, 3 and 4 only in owner. Document 5 alone has another page count.
    std::vector<SpoolInfoEntry> Five() const {
        return {Doc(1, "b", 3, kNewer, "x"), Doc(2, "a", 3, kOlder, "x"),
                Doc(3, "a", 3, kNewer, "y"), Doc(4, "a", 3, kNewer, "x"),
                Doc(5, "z", 1, kOlder, "x")};
    }

    CDocListCtrl m_list;
};

TEST_F(DocListCtrlTest, HeaderClicksSortAscendingThenDescendingWithFixedTieBreaks) {
    Build(Five(), false);
    // Documents 1, 3 and 4 share the newer time. The name puts 3 and 4 before 1, and the owner
    // puts 4 before 3. The older pair follows as 2, then 5.
    m_list.SortByCreationTime();
    // Newest first; equal times fall back to name, pages, then owner.
    EXPECT_EQ(Ids(), (std::vector<DWORD>{4, 3, 1, 2, 5}));
    EXPECT_EQ(m_list.GetSelectedIndex(), 0);

    struct Step {
        int column;
        std::vector<DWORD> order;
        DWORD direction;
    };
    // The steps build on each other, since each click acts on the column and direction the last
    // one left. Descending is the exact reverse of ascending, tie-breaks included. For the
    // creation time, ascending means newest first: 4, 3, 1, 2, 5 turns into 5, 2, 1, 3, 4.
    const Step steps[] = {
        // Pages ascending: equal counts by name, then newest first, then owner.
        {1, {5, 4, 3, 2, 1}, kSortAscending},
        {1, {1, 2, 3, 4, 5}, kSortDescending},
        {1, {5, 4, 3, 2, 1}, kSortAscending},
        // Another column starts ascending; the creation time's first click after a refill
        // shows the oldest first.
        {0, {4, 3, 2, 1, 5}, kSortAscending},
        {2, {4, 3, 1, 2, 5}, kSortAscending},
        {2, {5, 2, 1, 3, 4}, kSortDescending},
    };
    for (const Step& s : steps) {
        ClickHeader(s.column);
        EXPECT_EQ(Ids(), s.order) << "column " << s.column;
        EXPECT_EQ(m_list.GetSortDirection(), s.direction) << "column " << s.column;
    }
}

TEST_F(DocListCtrlTest, OneRowHeaderClickChangesNothing) {
    Build({Doc(1, "only", 2, kOlder, "x")}, false);
    ClickHeader(1);
    // Had the click counted, the sort column would now be the page count. It is still the one the
    // list starts with.
    EXPECT_STREQ(m_list.GetSortColumn(), kColumnCreated);
    EXPECT_EQ(m_list.GetSortDirection(), kSortAscending);
}

TEST_F(DocListCtrlTest, PrintOrderSortPutsTheCheckedFirstInTheirOrder) {
    Build(Five(), true);
    // Document 3 is checked before document 1, so 3 gets number 1 and 1 gets number 2, against the
    // order of their ids. The row is looked up for each call rather than assumed.
    m_list.ToggleDocumentCheck(RowOf(3), FALSE);
    m_list.ToggleDocumentCheck(RowOf(1), FALSE);
    // Of the unchecked, 4 and 2 are both named "a" and have three pages, so the newer 4 leads; 5,
    // named "z", comes last.
    m_list.SortByColumn(kColumnOrder, nullptr, FALSE);
    // The unchecked follow, ordered by the other columns in column order.
    EXPECT_EQ(Ids(), (std::vector<DWORD>{3, 1, 4, 2, 5}));
    EXPECT_EQ(std::string(m_list.GetItemText(0, 1)), "1");
    EXPECT_EQ(std::string(m_list.GetItemText(1, 1)), "2");
    EXPECT_EQ(std::string(m_list.GetItemText(2, 1)), "");
}

TEST_F(DocListCtrlTest, MissingDocumentsCompareEqual) {
    Build(Five(), false);
    // Starting from zeroes leaves the name as the one sort key that is set.
    SortParams params{};
    Cp932CopyBounded(params.primary, sizeof params.primary, kColumnName);
    // Document 99 was never published, so there is nothing to compare and the answer is 0. The
    // second call shows the same parameters do order published documents: "a" of document 2 comes
    // before "b" of document 1.
    EXPECT_EQ(CDocListCtrl::CompareDocuments(1, 99, reinterpret_cast<LPARAM>(&params)), 0);
    EXPECT_LT(CDocListCtrl::CompareDocuments(2, 1, reinterpret_cast<LPARAM>(&params)), 0);
    // Identical in every sorted column: equal, and the walk ends after the last column.
    Cp932CopyBounded(params.columns[0], sizeof params.columns[0], kColumnName);
    EXPECT_EQ(CDocListCtrl::CompareDocuments(3, 3, reinterpret_cast<LPARAM>(&params)), 0);
}

TEST_F(DocListCtrlTest, TheCheckPastTheOrdersLimitIsRefusedWithMessage12) {
    std::vector<SpoolInfoEntry> many;
    // One document more than the print order takes: 256 rows against a limit of 255.
    for (DWORD id = 1; id <= 256; ++id)
        many.push_back(Doc(id, ("d" + std::to_string(id)).c_str(), 1, kOlder, "x"));
    Build(many, true);
    // Rows 0 to 254 fill the order completely, and none of them may bring up a message.
    for (int row = 0; row < 255; ++row)
        m_list.ToggleDocumentCheck(row, FALSE);
    EXPECT_TRUE(ui::MessageBoxCalls().empty());
    m_list.ToggleDocumentCheck(255, TRUE);
    ASSERT_EQ(ui::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(ui::MessageBoxCalls()[0].text, quillon::reprint::kMsgPrintOrderFull);
    EXPECT_EQ(ui::MessageBoxCalls()[0].owner, m_list.m_hWnd);
    // A refused check leaves everything as it was: the box stays empty, the order keeps its 255
    // entries and no row becomes selected.
    EXPECT_EQ(m_list.GetStateImage(255), kStateUnchecked);
    EXPECT_EQ(m_app->GetStatusClient().GetPrintOrderCount(), 255u);
    EXPECT_EQ(m_list.GetSelectedIndex(), -1);
}

TEST_F(DocListCtrlTest, ReleaseAllChecksEmptiesEveryRowWhateverItsBoxShowed) {
    Build(Five(), true);
    CStatusClient& client = m_app->GetStatusClient();
    m_list.ToggleDocumentCheck(RowOf(1), FALSE);
    m_list.ToggleDocumentCheck(RowOf(2), FALSE);
    // A box and the order out of step: empty box, id in the order.
    ASSERT_TRUE(client.AddToPrintOrder(5));
    // Three ids are in the order here but only two boxes are ticked. Releasing by ticked boxes
    // alone would leave document 5 behind, and the count would be 1 instead of 0.
    m_list.ReleaseAllChecks();
    EXPECT_EQ(client.GetPrintOrderCount(), 0u);
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        EXPECT_EQ(m_list.GetStateImage(row), kStateUnchecked) << row;
        EXPECT_EQ(std::string(m_list.GetItemText(row, 1)), "") << row;
    }
    EXPECT_TRUE(ui::MessageBoxCalls().empty());
}

TEST_F(DocListCtrlTest, ClickOnABoxChecksTheRowAndSelectsOnlyIt) {
    Build(Five(), true);
    // Row 0 is selected first, so the click has a selection to take away and the count of 1 below
    // means something.
    m_list.SelectOnly(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ui::Click(m_list.m_hWnd, CheckBoxPoint(2));
    Pump();
    EXPECT_EQ(m_list.GetStateImage(2), kStateChecked);
    EXPECT_EQ(std::string(m_list.GetItemText(2, 1)), "1");
    EXPECT_EQ(m_list.GetSelectedIndex(), 2);
    EXPECT_EQ(m_list.GetSelectedCount(), 1);
    // A double click on a row toggles it once more for its second click.
    RECT label{};
    m_list.GetItemRect(3, &label, LVIR_LABEL);
    // The point lies 20 pixels into the label, away from the box. Row 3 starts unchecked and must
    // end checked, with number 2 after the number 1 of row 2.
    ui::DoubleClick(m_list.m_hWnd, POINT{label.left + 20, (label.top + label.bottom) / 2});
    Pump();
    EXPECT_EQ(m_list.GetStateImage(3), kStateChecked);
    EXPECT_EQ(std::string(m_list.GetItemText(3, 1)), "2");
}

TEST_F(DocListCtrlTest, SpaceChecksTheSelectedRowOnlyInJobCombine) {
    for (bool jobCombine : {false, true}) {
        SCOPED_TRACE(jobCombine ? "job combine" : "standard");
        Build(Five(), jobCombine);
        m_list.SelectOnly(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetFocus();
        ui::PressKey(m_list.m_hWnd, VK_SPACE);
        Pump();
        EXPECT_EQ(m_app->GetStatusClient().GetPrintOrderCount(), jobCombine ? 1u : 0u);
        // Standard rows have no state image at all, which reads as 0 and not as the unchecked box.
        EXPECT_EQ(m_list.GetStateImage(1), jobCombine ? kStateChecked : 0);
        // Both rounds use the same list object, so its window must go before Build can create the
        // next one. The print order lives in the status client and outlasts the window, so it is
        // cleared separately.
        m_list.DestroyWindow();
        m_app->GetStatusClient().ClearPrintOrder();
    }
}

TEST_F(DocListCtrlTest, SelectOnlyRefusesRowsOutsideTheList) {
    Build(Five(), false);
    m_list.SelectOnly(1, LVIS_SELECTED, LVIS_SELECTED);
    // Five rows are numbered 0 to 4, so 5 is the first one past the end. A refusal must also leave
    // the earlier selection on row 1 alone.
    for (int row : {-1, 5, 100}) {
        EXPECT_FALSE(m_list.SelectOnly(row, LVIS_SELECTED, LVIS_SELECTED)) << row;
        EXPECT_EQ(m_list.GetSelectedIndex(), 1) << row;
    }
    EXPECT_TRUE(m_list.SelectOnly(3, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(m_list.GetSelectedIndex(), 3);
    // The rows were never sorted here, so row 3 still holds the fourth document.
    EXPECT_EQ(m_list.GetSelectedDocumentId(), 4u);
}

TEST_F(DocListCtrlTest, ColourChangesAreAnsweredAndIgnored) {
    Build(Five(), false);
    for (UINT message : {LVM_SETTEXTCOLOR, LVM_SETTEXTBKCOLOR, LVM_SETBKCOLOR}) {
        // Each colour's read message comes just before its set message.
        const LRESULT before = m_list.SendMessage(message - 1);
        // The list answers as if the colour had been set, so the caller sees success, while the
        // read message shows the colour it had before.
        EXPECT_NE(m_list.SendMessage(message, 0, RGB(255, 0, 255)), 0) << message;
        EXPECT_EQ(m_list.SendMessage(message - 1), before) << message;
    }
}

TEST_F(DocListCtrlTest, RemovingColumnsResetsTheSort) {
    Build(Five(), false);
    // Sorts by name first, because the creation time is also the starting column and a reset from
    // there would not show.
    ClickHeader(0);
    ASSERT_STREQ(m_list.GetSortColumn(), kColumnName);
    m_list.RemoveAllColumns();
    EXPECT_EQ(m_list.GetColumnCount(), 0);
    EXPECT_STREQ(m_list.GetSortColumn(), kColumnCreated);
    m_list.RemoveAllItems();
    EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(DocListCtrlTest, UnderscoresStayInsideTheirRow) {
    CFont* font = m_app->GetNormalFont();
    if (font == nullptr)
        GTEST_SKIP() << "no 9-point font";
    Build({Doc(1, "____", 1, kNewer, "x"), Doc(2, "b", 1, kOlder, "x")}, false);
    // The other row holds the focus box; this one draws black on white.
    m_list.SelectOnly(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    RECT client{};
    m_list.GetClientRect(&client);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(dc, canvas);
    HGDIOBJ oldFont = SelectObject(dc, font->m_hObject);
    // The darkest pixel of each of a row's pixel lines, drawn as the list draws the row.
    auto lines = [&](int row) {
        RECT bounds{}, label{};
        m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        m_list.GetItemRect(row, &label, LVIR_LABEL);
        RECT all{0, 0, client.right, client.bottom};
        // The whole canvas is whitened each time, so dark pixels can come only from the row drawn
        // next.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Zeroed, the item state says neither selected nor focused. The row's bounds are in the
        // list's client coordinates, and these fit because the canvas is as large as the client
        // area.
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = 1037;
        dis.itemID = static_cast<UINT>(row);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = m_list.m_hWnd;
        dis.hDC = dc;
        dis.rcItem = bounds;
        m_list.DrawItem(&dis);
        std::vector<int> darkest;
        for (int y = bounds.top; y < bounds.bottom; ++y) {
            int line = 255;
            // Black text on white has equal red, green and blue, so the red part alone measures
            // the darkness.
            for (int x = label.left; x < label.right; ++x)
                line = std::min<int>(line, GetRValue(GetPixel(dc, x, y)));
            darkest.push_back(line);
        }
        return darkest;
    };
    const std::vector<int> underscores = lines(0);
    ASSERT_FALSE(underscores.empty());
    EXPECT_LT(*std::min_element(underscores.begin(), underscores.end()), 96)
        << "the underscores are seen";
    // Their line is the row's last: the next row's fill would paint over a lower one.
    EXPECT_LT(underscores.back(), 96);
    // Font and bitmap are put back before the canvas is deleted, since a selected bitmap cannot
    // be. The font belongs to the application and is not deleted here.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(canvas);
    DeleteDC(dc);
}

TEST_F(DocListCtrlTest, DrawnRowsInJobCombine) {
    Build(Five(), true);
    // Document 4 is checked first and document 1 second, so the picture shows numbers that do not
    // simply run down the rows.
    m_list.ToggleDocumentCheck(RowOf(4), FALSE);
    m_list.ToggleDocumentCheck(RowOf(1), FALSE);
    m_list.SelectOnly(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetFocus();
    Pump();
    // Rows are as tall as the application's 9-point font.
    if (CFont* font = m_app->GetNormalFont()) {
        LOGFONTA logFont{};
        ASSERT_NE(font->GetLogFont(&logFont), 0);
        RECT bounds{};
        ASSERT_TRUE(m_list.GetItemRect(0, &bounds, LVIR_BOUNDS));
        // A font height may be stored as a negative number, meaning the height of the characters
        // themselves: -12 stands for 12 pixels. The sign is dropped for the comparison.
        EXPECT_EQ(bounds.bottom - bounds.top, std::abs(logFont.lfHeight));
    }
    WritePng(m_host.m_hWnd, "vellum-panel-doclist.png");
}

} // namespace
} // namespace vellum::testing
