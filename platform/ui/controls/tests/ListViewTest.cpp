/*
 * Drives a report-style list view through window messages and checks its answers, its rows and the
 * notifications its parent receives. Each test first calls Create, which builds a two-column list
 * on the fixture's parent window and leaves the message log empty, then fills rows through small
 * helpers that wrap the raw messages. Rows are recognised by the number stored in lParam, so the
 * order can be read back after inserts, deletes and sorts. Tests that look at notifications
 * usually clear the log just before the action under test, then compare what was recorded with an
 * exact sequence or a filtered count. A test can also install an answer callback on the parent to
 * refuse a change, decline details or supply a row height.
 */
#include "platform/ui/controls/tests/MessageLog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace quillon::controls::testing {
namespace {

constexpr int kList = 1037;
// LVIS_FOCUSED is 1 and LVIS_SELECTED is 2, so this is 3. It serves both as the state to set and
// as the mask, and as the expected old or new state in the log.
constexpr UINT kSelFocus = LVIS_SELECTED | LVIS_FOCUSED;

class ListViewTest : public ControlTest {
protected:
    Parent m_parent{600, 300};
    HWND m_list = nullptr;

    // Tests rely on the exact geometry set here: columns 200 and 60 pixels wide in a 437 by 76
    // window. Hit points, divider positions and the auto-sized width are computed from these
    // numbers, so changing one means revisiting those tests. The style is added to LVS_REPORT, and
    // passing 0 gives a list that allows multiple selection.
    void Create(DWORD style) {
        m_list = m_parent.AddControl(WC_LISTVIEWA, "List1", LVS_REPORT | style, kList, 10, 10, 437,
                                     76, WS_EX_CLIENTEDGE);
        AddColumn(0, "name", 200);
        AddColumn(1, "pages", 60);
        // Messages left over from creation are pumped before the log is cleared, so a test starts
        // with an empty log that holds WM_NOTIFY from here on.
        Pump();
        m_parent.Listen({WM_NOTIFY});
        m_parent.Clear();
    }

    void AddColumn(int i, const char* text, int cx) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(text);
        column.cx = cx;
        // The column is tied to the sub-item of the same index, so column 1 shows the text stored
        // with iSubItem 1.
        column.iSubItem = i;
        SendMessageA(m_list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&column));
    }

    // Returns the index the row received, or -1 when the insert fails. The data value is the row's
    // identity for DataOf and Order, so tests that check the order give each row a different one.
    LRESULT Insert(int at, const char* text, LPARAM data, UINT state = 0) {
        LVITEMA item{};
        // LVIF_STATE is set only for a nonzero state, so a plain insert does not mention state at
        // all. The two kinds of insert are notified differently.
        item.mask = LVIF_TEXT | LVIF_PARAM | (state ? LVIF_STATE : 0);
        item.iItem = at;
        item.pszText = const_cast<char*>(text);
        item.lParam = data;
        item.state = state;
        item.stateMask = state;
        return SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }

    // Only the bits in mask are changed; a bit in mask but not in state is cleared. The row index
    // travels in wParam, so iItem and item.mask stay zero.
    BOOL SetState(int i, UINT state, UINT mask) {
        LVITEMA item{};
        item.state = state;
        item.stateMask = mask;
        return static_cast<BOOL>(SendMessageA(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(i),
                                              reinterpret_cast<LPARAM>(&item)));
    }

    // The default mask covers the low 16 state bits, including the state image index in bits 12 to
    // 15. A result of 0 therefore means no selection, no focus and no state image.
    UINT State(int i, UINT mask = 0xFFFF) {
        return static_cast<UINT>(
            SendMessageA(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), mask));
    }

    LPARAM DataOf(int i) {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        SendMessageA(m_list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return item.lParam;
    }

    // Reads the rows from top to bottom as their data values, so an expected order can be written
    // as a plain list of numbers. An empty list gives an empty vector.
    std::vector<LPARAM> Order() {
        std::vector<LPARAM> out;
        const int count = static_cast<int>(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            out.push_back(DataOf(i));
        }
        return out;
    }
};

TEST_F(ListViewTest, InsertOfAPlainRowIsNotifiedOnce) {
    Create(LVS_SINGLESEL);

    EXPECT_EQ(Insert(0, "a", 11), 0);

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_NOTIFY, LVN_INSERTITEM, 0}}));
}

TEST_F(ListViewTest, InsertWithAStateIsNotifiedAsThatStateBeingGained) {
    Create(LVS_SINGLESEL);
    Insert(0, "a", 11);
    m_parent.Clear();

    // Sent, not posted: the notifications are in by the time the insert returns.
    EXPECT_EQ(Insert(0, "b", 12, INDEXTOSTATEIMAGEMASK(1)), 0);

    // The row is announced first, then its state goes from 0 to the new value as a changing and
    // changed pair. INDEXTOSTATEIMAGEMASK(1) is 1 shifted left by 12, or 0x1000. In these entries
    // the row is followed by the new state and then the old one.
    EXPECT_TRUE(SequenceIs(m_parent.Log(),
                           {
                               {WM_NOTIFY, LVN_INSERTITEM, 0},
                               {WM_NOTIFY, LVN_ITEMCHANGING, 0, INDEXTOSTATEIMAGEMASK(1), 0},
                               {WM_NOTIFY, LVN_ITEMCHANGED, 0, INDEXTOSTATEIMAGEMASK(1), 0},
                           }));
    // Inserting at index 0 pushes the earlier row down, so 12 now stands before 11.
    EXPECT_EQ(Order(), (std::vector<LPARAM>{12, 11}));
}

TEST_F(ListViewTest, SelectingInASingleSelectionListDeselectsTheOldRowFirst) {
    Create(LVS_SINGLESEL);
    Insert(0, "a", 11);
    Insert(1, "b", 12);
    SetState(0, kSelFocus, kSelFocus);
    m_parent.Clear();

    EXPECT_TRUE(SetState(1, kSelFocus, kSelFocus));

    // The old row loses its bits in two steps: selection first, from 3 to 1, then focus, from 1 to
    // 0. After that the new row gains both at once, from 0 to 3. Each step is a changing and
    // changed pair, so a parent following these messages sees no moment with two selected rows.
    EXPECT_TRUE(
        SequenceIs(m_parent.Log(), {
                                       {WM_NOTIFY, LVN_ITEMCHANGING, 0, LVIS_FOCUSED, kSelFocus},
                                       {WM_NOTIFY, LVN_ITEMCHANGED, 0, LVIS_FOCUSED, kSelFocus},
                                       {WM_NOTIFY, LVN_ITEMCHANGING, 0, 0, LVIS_FOCUSED},
                                       {WM_NOTIFY, LVN_ITEMCHANGED, 0, 0, LVIS_FOCUSED},
                                       {WM_NOTIFY, LVN_ITEMCHANGING, 1, kSelFocus, 0},
                                       {WM_NOTIFY, LVN_ITEMCHANGED, 1, kSelFocus, 0},
                                   }));
    EXPECT_EQ(State(0), 0u);
    EXPECT_EQ(State(1), kSelFocus);
}

TEST_F(ListViewTest, MultipleSelectionKeepsOtherRowsSelected) {
    // Without LVS_SINGLESEL the second selection must leave the first in place, which the selected
    // count of 2 shows.
    Create(0);
    Insert(0, "a", 11);
    Insert(1, "b", 12);
    SetState(0, LVIS_SELECTED, LVIS_SELECTED);
    SetState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SendMessageA(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
}

TEST_F(ListViewTest, UnchangedStateSendsNothing) {
    Create(LVS_SINGLESEL);
    Insert(0, "a", 11);
    SetState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_parent.Clear();

    // Setting a state the row already has still succeeds, but no bit differs, so neither the
    // changing nor the changed notification goes out.
    EXPECT_TRUE(SetState(0, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(m_parent.Log().empty());
}

TEST_F(ListViewTest, ParentCanRefuseAStateChange) {
    Create(LVS_SINGLESEL);
    Insert(0, "a", 11);
    m_parent.Clear();
    // Answering TRUE to LVN_ITEMCHANGING forbids the change. The callback returns true when it has
    // filled in result and false for messages it leaves alone.
    m_parent.SetAnswer([](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_ITEMCHANGING) {
            result = TRUE;
            return true;
        }
        return false;
    });

    // The refusal reaches the caller as FALSE, the row keeps state 0, and the log ends after
    // LVN_ITEMCHANGING because no change took place.
    EXPECT_FALSE(SetState(0, LVIS_SELECTED, LVIS_SELECTED));

    EXPECT_EQ(State(0), 0u);
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_NOTIFY, LVN_ITEMCHANGING, 0, LVIS_SELECTED, 0}}));
}

TEST_F(ListViewTest, DeletingTheSelectedRowReportsTheDeletionThenTheLostSelection) {
    Create(LVS_SINGLESEL);
    Insert(0, "a", 11);
    Insert(1, "b", 12);
    SetState(1, kSelFocus, kSelFocus);
    m_parent.Clear();

    EXPECT_TRUE(SendMessageA(m_list, LVM_DELETEITEM, 1, 0));

    // The lost selection comes as LVN_ITEMCHANGED alone, from 3 to 0, with no LVN_ITEMCHANGING
    // before it, so the parent is not asked about it. It still carries index 1, the place the row
    // had before it was deleted.
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_NOTIFY, LVN_DELETEITEM, 1},
                                               {WM_NOTIFY, LVN_ITEMCHANGED, 1, 0, kSelFocus},
                                           }));
    EXPECT_EQ(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0), 1);
    // One row is left, at index 0, so index 1 is now out of range and the delete fails.
    EXPECT_FALSE(SendMessageA(m_list, LVM_DELETEITEM, 1, 0));
}

TEST_F(ListViewTest, DeleteAllAsksOnceThenReportsEachRowUnlessTold) {
    struct Case {
        const char* name;
        LRESULT answer;
        size_t eachRow;
    };
    // The answer to LVN_DELETEALLITEMS decides whether an LVN_DELETEITEM follows for each row:
    // FALSE gives three for the three rows, TRUE gives none. The list ends up empty either way,
    // which lets the next case reuse it.
    const Case cases[] = {{"each row reported", FALSE, 3}, {"owner declines the details", TRUE, 0}};
    Create(LVS_SINGLESEL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Insert(0, "a", 1);
        Insert(1, "b", 2);
        Insert(2, "c", 3);
        m_parent.Clear();
        m_parent.SetAnswer([&](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
            if (message == WM_NOTIFY &&
                reinterpret_cast<NMHDR*>(lParam)->code == LVN_DELETEALLITEMS) {
                result = c.answer;
                return true;
            }
            return false;
        });

        EXPECT_TRUE(SendMessageA(m_list, LVM_DELETEALLITEMS, 0, 0));

        EXPECT_EQ(OnlyOf(m_parent.Log(), WM_NOTIFY, LVN_DELETEALLITEMS, false).size(), 1u);
        EXPECT_EQ(OnlyOf(m_parent.Log(), WM_NOTIFY, LVN_DELETEITEM, false).size(), c.eachRow);
        EXPECT_EQ(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0), 0);
        // The callback refers to the current case by reference, while m_parent is a fixture member
        // and outlives the local array. Removing the callback keeps later messages, such as those
        // sent when the windows are torn down, from reaching a case that no longer exists.
        m_parent.SetAnswer(nullptr);
    }
}

// Compares the tens of the two rows' data: 31 and 33 both give 3 and tie, while 31 against 12
// gives 3 - 1 = 2. Negating for descending order leaves a tie at 0, so tied rows are not swapped.
int CALLBACK ByTens(LPARAM a, LPARAM b, LPARAM descending) {
    const int c = static_cast<int>(a / 10) - static_cast<int>(b / 10);
    return descending ? -c : c;
}

int CALLBACK Contradicts(LPARAM, LPARAM, LPARAM) {
    return -1; // every row claims to come first
}

TEST_F(ListViewTest, SortKeepsEqualRowsInTheirOrderAndSendsNothing) {
    Create(LVS_SINGLESEL);
    const LPARAM rows[] = {31, 12, 33, 11, 32, 13};
    for (int i = 0; i < 6; ++i) {
        Insert(i, "row", rows[i]);
    }
    // Index 2 holds the row with data 33, whose selection is followed through both sorts.
    SetState(2, kSelFocus, kSelFocus);
    m_parent.Clear();

    struct Case {
        const char* name;
        LPARAM descending;
        std::vector<LPARAM> expected;
    };
    // The second case sorts the result of the first, not the original rows. Ascending leaves the
    // thirties as 31, 33, 32, and descending moves that group ahead of the tens without reordering
    // it, which puts 33 at index 1.
    const Case cases[] = {
        {"ascending", 0, {12, 11, 13, 31, 33, 32}},
        {"descending keeps ties in their current order", 1, {31, 33, 32, 12, 11, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SendMessageA(m_list, LVM_SORTITEMS, static_cast<WPARAM>(c.descending),
                                 reinterpret_cast<LPARAM>(&ByTens)));
        EXPECT_EQ(Order(), c.expected);
    }
    EXPECT_TRUE(m_parent.Log().empty());
    // The selection travels with its row (33).
    EXPECT_EQ(SendMessageA(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
}

TEST_F(ListViewTest, SortWithAContradictoryComparisonStillEndsWithEveryRow) {
    Create(LVS_SINGLESEL);
    for (int i = 0; i < 40; ++i) {
        Insert(i, "row", i);
    }
    EXPECT_TRUE(SendMessageA(m_list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&Contradicts)));
    // The final order is left open, since no order satisfies such a comparison. Sorting the data
    // read back must give 0 to 39 again, which shows that the rows survived.
    auto order = Order();
    std::sort(order.begin(), order.end());
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    }
    // A sort without a comparison function is refused.
    EXPECT_FALSE(SendMessageA(m_list, LVM_SORTITEMS, 0, 0));
}

// A comparison that changes the list it sorts, once, as its sort parameter says.
struct Meddler {
    HWND list;
    UINT message; // LVM_DELETEITEM or LVM_INSERTITEMA
    bool done;
};

// The sort parameter carries a pointer to a Meddler. The object can live on the caller's stack
// because SendMessageA returns only after the sort has ended.
int CALLBACK Meddles(LPARAM a, LPARAM b, LPARAM block) {
    auto* meddler = reinterpret_cast<Meddler*>(block);
    if (!meddler->done) {
        // Set before the message is sent, so that any comparison made while the list is being
        // changed does not change it again.
        meddler->done = true;
        if (meddler->message == LVM_DELETEITEM) {
            SendMessageA(meddler->list, LVM_DELETEITEM, 0, 0);
        } else {
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = 0;
            item.pszText = const_cast<char*>("new");
            item.lParam = 99;
            SendMessageA(meddler->list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    return static_cast<int>(a - b);
}

TEST_F(ListViewTest, SortByAComparisonThatChangesTheListKeepsThoseChanges) {
    Create(LVS_SINGLESEL);
    struct Case {
        const char* name;
        UINT message;
        std::vector<LPARAM> expected;
    };
    // The rows start as 5, 3, 1, 4, 2. The first comparison either deletes index 0, which is 5, or
    // inserts 99 at index 0. The sort must neither restore the deleted row nor lose the new one.
    const Case cases[] = {
        // The first row (5) goes: it does not come back.
        {"a row deleted", LVM_DELETEITEM, {1, 2, 3, 4}},
        // The new row follows the sorted ones.
        {"a row inserted", LVM_INSERTITEMA, {1, 2, 3, 4, 5, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessageA(m_list, LVM_DELETEALLITEMS, 0, 0);
        const LPARAM rows[] = {5, 3, 1, 4, 2};
        for (int i = 0; i < 5; ++i) {
            Insert(i, "row", rows[i]);
        }
        Meddler meddler{m_list, c.message, false};
        EXPECT_TRUE(SendMessageA(m_list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&meddler),
                                 reinterpret_cast<LPARAM>(&Meddles)));
        EXPECT_TRUE(meddler.done);
        EXPECT_EQ(Order(), c.expected);
    }
}

TEST_F(ListViewTest, NextItemSearchesByStateAndDirection) {
    Create(0);
    for (int i = 0; i < 5; ++i) {
        Insert(i, "row", i);
    }
    // Row 1 is selected only, while row 3 is selected and focused, so the cases can tell searches
    // by either bit or by both apart.
    SetState(1, LVIS_SELECTED, LVIS_SELECTED);
    SetState(3, kSelFocus, kSelFocus);
    struct Case {
        const char* name;
        int start;
        UINT flags;
        LRESULT expected;
    };
    // The start row itself is not examined, and -1 starts before the first row. With several flags
    // a row must match them all. A search upwards passes over rows that do not match: from 3, row
    // 2 is not selected, so the answer is 1.
    const Case cases[] = {
        {"first row of all", -1, LVNI_ALL, 0},
        {"row after the start", 2, LVNI_ALL, 3},
        {"first selected", -1, LVNI_SELECTED, 1},
        {"selected after the first", 1, LVNI_SELECTED, 3},
        {"focused", -1, LVNI_FOCUSED, 3},
        {"selected and focused", -1, LVNI_SELECTED | LVNI_FOCUSED, 3},
        {"row above", 3, LVNI_ABOVE, 2},
        {"selected above", 3, LVNI_ABOVE | LVNI_SELECTED, 1},
        {"nothing above the top", 0, LVNI_ABOVE, -1},
        {"nothing after the last", 4, LVNI_ALL, -1},
        {"no rows beside each other in a report", 2, LVNI_TORIGHT, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendMessageA(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(c.start), c.flags),
                  c.expected);
    }
}

TEST_F(ListViewTest, FindItemByDataOrText) {
    Create(0);
    Insert(0, "Report", 40);
    Insert(1, "memo", 41);
    Insert(2, "Memo two", 42);
    struct Case {
        const char* name;
        int start;
        UINT flags;
        LPARAM data;
        const char* text;
        LRESULT expected;
    };
    // Text is compared without regard to case, and LVFI_PARTIAL accepts a prefix, so "memo"
    // searched from row 1 finds "Memo two" at row 2. Data 41 sits on row 1 itself, so a search
    // starting there misses it unless LVFI_WRAP brings the search round to that row again.
    const Case cases[] = {
        {"by data", -1, LVFI_PARAM, 42, nullptr, 2},
        {"missing data", -1, LVFI_PARAM, 99, nullptr, -1},
        {"exact text without case", -1, LVFI_STRING, 0, "MEMO", 1},
        {"prefix", 1, LVFI_STRING | LVFI_PARTIAL, 0, "memo", 2},
        {"search starts after the start", 1, LVFI_PARAM, 41, nullptr, -1},
        {"wrapping around", 1, LVFI_PARAM | LVFI_WRAP, 41, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LVFINDINFOA find{};
        find.flags = c.flags;
        find.lParam = c.data;
        find.psz = c.text;
        EXPECT_EQ(SendMessageA(m_list, LVM_FINDITEMA, static_cast<WPARAM>(c.start),
                               reinterpret_cast<LPARAM>(&find)),
                  c.expected);
    }
}

TEST_F(ListViewTest, EnsureVisibleScrollsTheRowIntoThePage) {
    Create(LVS_SINGLESEL);
    for (int i = 0; i < 20; ++i) {
        Insert(i, "row", i);
    }
    const int perPage = static_cast<int>(SendMessageA(m_list, LVM_GETCOUNTPERPAGE, 0, 0));
    // The scroll checks need a page that holds at least one row but not all 20; otherwise the
    // expected top index would mean nothing.
    ASSERT_GT(perPage, 0);
    ASSERT_LT(perPage, 20);

    EXPECT_TRUE(SendMessageA(m_list, LVM_ENSUREVISIBLE, 15, FALSE));
    // Scrolling down stops as soon as row 15 is the last full row. With three rows per page, for
    // instance, the top would be 15 - 3 + 1 = 13. Scrolling back up to row 2 puts that row at the
    // top instead.
    EXPECT_EQ(SendMessageA(m_list, LVM_GETTOPINDEX, 0, 0), 15 - perPage + 1);
    EXPECT_TRUE(SendMessageA(m_list, LVM_ENSUREVISIBLE, 2, FALSE));
    EXPECT_EQ(SendMessageA(m_list, LVM_GETTOPINDEX, 0, 0), 2);
    EXPECT_FALSE(SendMessageA(m_list, LVM_ENSUREVISIBLE, 20, FALSE));
}

TEST_F(ListViewTest, ColumnsAreReadBackAndDeletedFromTheFirst) {
    Create(0);
    char text[8] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = text;
    // The limit counts the terminating null, so 4 leaves room for three characters of "pages". It
    // is smaller than the array on purpose, to show that the stated limit is what counts.
    column.cchTextMax = 4;
    ASSERT_TRUE(SendMessageA(m_list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(text, "pag"); // cut to the buffer
    EXPECT_EQ(column.cx, 60);
    EXPECT_FALSE(SendMessageA(m_list, LVM_GETCOLUMNA, 2, reinterpret_cast<LPARAM>(&column)));

    int deleted = 0;
    // Deleting index 0 repeatedly moves the remaining column down to 0 each time, and the loop
    // ends when the list reports that none is left. The header window itself remains, with no
    // items.
    while (SendMessageA(m_list, LVM_DELETECOLUMN, 0, 0)) {
        ++deleted;
    }
    EXPECT_EQ(deleted, 2);
    HWND header = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, LastColumnAutoSizedWithHeaderFillsTheRest) {
    Create(0);
    RECT client;
    GetClientRect(m_list, &client);
    // For the last column this width means all the space left over. The first column takes 200, so
    // a client area 433 pixels wide would leave 233.
    EXPECT_TRUE(SendMessageA(m_list, LVM_SETCOLUMNWIDTH, 1,
                             MAKELPARAM(static_cast<WORD>(LVSCW_AUTOSIZE_USEHEADER), 0)));
    EXPECT_EQ(SendMessageA(m_list, LVM_GETCOLUMNWIDTH, 1, 0), client.right - 200);
}

TEST_F(ListViewTest, HeaderClickReportsAColumnClick) {
    Create(0);
    HWND header = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    RECT item;
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)));
    // Ten pixels inside the second header item keeps the press clear of the divider, where it
    // would start a resize instead of a click.
    const LPARAM at = MAKELPARAM(static_cast<WORD>(item.left + 10), 5);

    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(header, WM_LBUTTONUP, 0, at);

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_NOTIFY, LVN_COLUMNCLICK, -1, 1}}));
}

TEST_F(ListViewTest, ClickSelectsTheRowThenReportsTheClick) {
    Create(LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    Insert(0, "a", 11);
    Insert(1, "b", 12);
    RECT row{};
    // LVM_GETITEMRECT reads the wanted part of the row from rect.left before it overwrites the
    // rectangle, so this has to be set before each request.
    row.left = LVIR_LABEL;
    ASSERT_TRUE(SendMessageA(m_list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
    const LPARAM at = MAKELPARAM(static_cast<WORD>(row.left + 5), static_cast<WORD>(row.top + 2));
    m_parent.Clear();

    SendMessageA(m_list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(m_list, WM_LBUTTONUP, 0, at);

    // The press gives the list the focus first, then selects row 1, and the click is reported
    // last, for row 1 and column 0. A parent handling NM_CLICK can thus already read the new
    // selection.
    EXPECT_TRUE(
        SequenceIs(m_parent.Log(), {
                                       {WM_NOTIFY, NM_SETFOCUS, kAny, kAny, kAny, false, true},
                                       {WM_NOTIFY, LVN_ITEMCHANGING, 1, kSelFocus, 0},
                                       {WM_NOTIFY, LVN_ITEMCHANGED, 1, kSelFocus, 0},
                                       {WM_NOTIFY, NM_CLICK, 1, 0},
                                   }));
}

TEST_F(ListViewTest, ArrowKeysMoveTheSelection) {
    Create(LVS_SINGLESEL);
    for (int i = 0; i < 3; ++i) {
        Insert(i, "row", i);
    }
    SetState(0, kSelFocus, kSelFocus);
    SetFocus(m_list);

    SendMessageA(m_list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(State(1), kSelFocus);
    EXPECT_EQ(State(0), 0u);
    SendMessageA(m_list, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(State(2), kSelFocus);
    // Down on the last row has nowhere to go, so the selection stays where it is and does not
    // wrap.
    SendMessageA(m_list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(State(2), kSelFocus);
}

TEST_F(ListViewTest, OwnerDrawnRowsAreMeasuredByTheOwnerAndDrawnOnePerRow) {
    // Installed before Create because an owner-drawn list can ask for its row height while it is
    // being created.
    m_parent.SetAnswer([](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message == WM_MEASUREITEM) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 12;
            result = TRUE;
            return true;
        }
        return false;
    });
    Create(LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_parent.Listen({WM_DRAWITEM, WM_MEASUREITEM});
    // The size is the one the window already has. Setting it again makes the list ask for the row
    // height once more, now that WM_MEASUREITEM is being recorded.
    SetWindowPos(m_list, nullptr, 0, 0, 437, 76, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(OnlyOf(m_parent.Log(), WM_MEASUREITEM).size(), 1u);
    EXPECT_EQ(OnlyOf(m_parent.Log(), WM_MEASUREITEM)[0].code, ODT_LISTVIEW);

    for (int i = 0; i < 2; ++i) {
        Insert(i, "row", 100 + i);
    }
    SetState(1, kSelFocus, kSelFocus);
    RECT first{};
    first.left = LVIR_BOUNDS;
    SendMessageA(m_list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    EXPECT_EQ(first.bottom - first.top, 12);
    m_parent.Clear();

    InvalidateRect(m_list, nullptr, TRUE);
    UpdateWindow(m_list);

    // One request per row, from top to bottom, though the list has two columns. The fields are the
    // action, the state and the row index. LVS_SHOWSELALWAYS keeps row 1 marked as selected
    // although the test never gives the list the focus.
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_DRAWITEM, ODA_DRAWENTIRE, 0, 0},
                                               {WM_DRAWITEM, ODA_DRAWENTIRE, ODS_SELECTED, 1},
                                           }));
}

TEST_F(ListViewTest, OwnerDrawnRowAnswersAHitAnywhereAsTheWholeRow) {
    Create(LVS_SINGLESEL | LVS_OWNERDRAWFIXED);
    HIMAGELIST boxes = ImageList_Create(14, 14, ILC_COLOR | ILC_MASK, 2, 0);
    SendMessageA(m_list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(boxes));
    Insert(0, "row", 1, INDEXTOSTATEIMAGEMASK(1));
    RECT icon{};
    icon.left = LVIR_ICON;
    ASSERT_TRUE(SendMessageA(m_list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&icon)));
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    SendMessageA(m_list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds));
    // The icon begins where the check box ends.
    EXPECT_EQ(icon.left - bounds.left, 14);

    LVHITTESTINFO hit{};
    // Three pixels in lies within the 14-pixel check box, yet an owner-drawn row answers
    // LVHT_ONITEM, which combines the icon, label and state icon flags. Code that wants to know
    // whether the box was hit has to work it out from the coordinates.
    hit.pt = POINT{bounds.left + 3, bounds.top + 2};
    EXPECT_EQ(SendMessageA(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
    EXPECT_EQ(hit.flags, LVHT_ONITEM);
    hit.pt = POINT{bounds.left + 3, bounds.bottom + 40};
    EXPECT_EQ(SendMessageA(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
}

TEST_F(ListViewTest, PlainRowAnswersWhichPartWasHit) {
    Create(LVS_SINGLESEL);
    HIMAGELIST boxes = ImageList_Create(14, 14, ILC_COLOR | ILC_MASK, 2, 0);
    SendMessageA(m_list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(boxes));
    Insert(0, "row", 1, INDEXTOSTATEIMAGEMASK(1));
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    SendMessageA(m_list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds));
    struct Case {
        const char* name;
        int x;
        UINT flags;
    };
    // The offsets count from the row's left edge: 3 is inside the 14-pixel box, 60 is past it but
    // within the 200-pixel first column, and 230 falls in the second column, which counts as no
    // hit at all.
    const Case cases[] = {
        {"check box", 3, LVHT_ONITEMSTATEICON},
        {"label", 60, LVHT_ONITEMLABEL},
        {"another column", 230, LVHT_NOWHERE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LVHITTESTINFO hit{};
        hit.pt = POINT{bounds.left + c.x, bounds.top + 2};
        SendMessageA(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        EXPECT_EQ(hit.flags, c.flags);
    }
}

TEST_F(ListViewTest, TextIsReadIntoTheCallersBufferWithoutOverrun) {
    Create(0);
    Insert(0, "a long document name", 1);
    char buffer[8];
    // The filler makes a write past the limit visible. With a limit of 5, four characters and the
    // null fill indexes 0 to 4, so index 5 must still hold 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 5;
    ASSERT_TRUE(SendMessageA(m_list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(buffer, "a lo");
    EXPECT_EQ(buffer[5], 'x');
}

TEST_F(ListViewTest, SubItemTextsAreKeptPerColumn) {
    Create(0);
    Insert(0, "doc", 1);
    LVITEMA item{};
    item.iSubItem = 1;
    item.pszText = const_cast<char*>("12");
    EXPECT_TRUE(SendMessageA(m_list, LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)));
    // A sub-item's text is not a change of the row.
    EXPECT_TRUE(OnlyOf(m_parent.Log(), WM_NOTIFY, LVN_ITEMCHANGED, false).empty());
    char buffer[16] = {};
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    // The answer is the length of the text without its null, 2 for "12". The same item structure
    // is reused, so iSubItem still selects column 1.
    EXPECT_EQ(SendMessageA(m_list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)), 2);
    EXPECT_STREQ(buffer, "12");
}

TEST_F(ListViewTest, ListDestroysItsImageListsUnlessShared) {
    struct Case {
        const char* name;
        DWORD style;
        bool alive;
    };
    // By default destroying the list also destroys the image list it was given, so the handle no
    // longer answers a size query. With LVS_SHAREIMAGELISTS the handle outlives the window and its
    // creator has to destroy it.
    const Case cases[] = {{"owned", 0, false}, {"shared", LVS_SHAREIMAGELISTS, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Create(c.style);
        HIMAGELIST boxes = ImageList_Create(14, 14, ILC_COLOR | ILC_MASK, 2, 0);
        SendMessageA(m_list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(boxes));
        DestroyWindow(m_list);
        int cx = 0;
        int cy = 0;
        EXPECT_EQ(ImageList_GetIconSize(boxes, &cx, &cy) != FALSE, c.alive);
        // A second destruction by the owner is harmless.
        ImageList_Destroy(boxes);
        EXPECT_FALSE(ImageList_Destroy(boxes));
    }
}

TEST_F(ListViewTest, FocusChangesAreReportedToTheParent) {
    Create(LVS_SINGLESEL);
    HWND other = m_parent.AddControl(WC_BUTTONA, "OK", BS_PUSHBUTTON, 1, 10, 200, 60, 20);
    m_parent.Clear();

    SetFocus(m_list);
    SetFocus(other);

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_NOTIFY, NM_SETFOCUS}, {WM_NOTIFY, NM_KILLFOCUS}}));
}

TEST_F(ListViewTest, DraggingAHeaderDividerResizesTheColumn) {
    Create(0);
    HWND header = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);

    // The first column is 200 wide, so x = 200 is its divider. Moving to 250 adds 50 pixels, and
    // the release ends the drag without being taken for a column click.
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 5));
    SendMessageA(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 5));
    SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(250, 5));

    EXPECT_EQ(SendMessageA(m_list, LVM_GETCOLUMNWIDTH, 0, 0), 250);
    EXPECT_TRUE(OnlyOf(m_parent.Log(), WM_NOTIFY, LVN_COLUMNCLICK, false).empty());
}

TEST_F(ListViewTest, HeaderWithoutSortButtonsReportsNoColumnClick) {
    Create(LVS_NOSORTHEADER);
    HWND header = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    // A point 50 pixels in is well inside the first header item, where a list with sort buttons
    // would report a click.
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
    EXPECT_TRUE(m_parent.Log().empty());
}

} // namespace
} // namespace quillon::controls::testing
