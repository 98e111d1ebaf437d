// The page-range dialog: the range checked against the page count on OK, the choice switched by
// touching a field, and a field emptied while typing left alone until OK.

#include <gtest/gtest.h>

#include "classlib/DataExchange.h"
#include "platform/ui/user/Testing.h"
#include "reprint/MessageTable.h"
#include "reprint/PageRangeDlg.h"
#include "reprint/tests/PanelFixture.h"
#include "reprint/tests/PartsFixture.h"

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;
using namespace quillon::reprint;

// Runs the dialog without a modal loop, so a test can send it messages and look at it in between.
// The dialog object outlives OK and Cancel, which lets the tests read the result and the page
// numbers afterwards.
class PageRangeDlgTest : public PartsTest {
protected:
    // The dialog goes before the fixture takes down what it was created in.
    void TearDown() override {
        Close();
        PartsTest::TearDown();
    }
    // The values are set before Create, because the dialog fills its fields from them as it
    // starts. A range of 0 chooses all pages and 1 the page range. Recorded messages are cleared
    // last, so a test counts only those it causes itself.
    void Open(UINT pages, int range = 1, int from = 1, int to = 1) {
        Close();
        m_dialog = std::make_unique<CPageRangeDlg>();
        m_dialog->m_nPageCount = pages;
        m_dialog->m_nRange = range;
        m_dialog->m_nFromPage = from;
        m_dialog->m_nToPage = to;
        ASSERT_TRUE(m_dialog->Create(IDD_PAGE_RANGE, nullptr));
        ui::ClearMessageBoxCalls();
    }
    // May be called with no dialog open, as Open does the first time. The window is destroyed
    // before the object that serves it.
    void Close() {
        if (m_dialog != nullptr && m_dialog->m_hWnd != nullptr)
            m_dialog->DestroyWindow();
        m_dialog.reset();
    }
    HWND Item(UINT id) const { return GetDlgItem(m_dialog->m_hWnd, static_cast<int>(id)); }
    // Setting an edit field's text notifies the dialog of a change, just as typing does, so this
    // also triggers whatever the dialog does when a field is touched.
    void SetField(UINT id, const char* text) {
        SetWindowTextA(Item(id), text);
        Pump();
    }
    std::string FieldText(UINT id) const {
        char text[64] = {};
        GetWindowTextA(Item(id), text, sizeof text);
        return text;
    }
    void PressOk() {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                              reinterpret_cast<LPARAM>(Item(IDOK)));
        Pump();
    }
    bool Closed() const { return m_dialog->m_nModalResult == IDOK; }

    std::unique_ptr<CPageRangeDlg> m_dialog;
};

TEST_F(PageRangeDlgTest, OkChecksTheRangeAgainstThePageCount) {
    struct Case {
        const char* from;
        const char* to;
        const char* message; // nullptr: the dialog closes
        UINT focus;
    };
    // With "0" and "11" both ends are wrong and the focus goes to the first field, so that one is
    // reported first. "4" to "4" passes: a range of one page is allowed.
    const Case cases[] = {
        {"5", "3", kMsgFirstAfterLast, IDC_PAGE_FROM},
        {"0", "3", kMsgPageOutOfRange, IDC_PAGE_FROM},
        {"2", "11", kMsgPageOutOfRange, IDC_PAGE_TO},
        {"0", "11", kMsgPageOutOfRange, IDC_PAGE_FROM},
        {"1", "10", nullptr, 0},
        {"4", "4", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        Open(10, 1, 1, 10);
        SetField(IDC_PAGE_FROM, c.from);
        SetField(IDC_PAGE_TO, c.to);
        PressOk();
        if (c.message == nullptr) {
            EXPECT_TRUE(ui::MessageBoxCalls().empty());
            EXPECT_TRUE(Closed());
            EXPECT_EQ(m_dialog->m_nRange, 1);
            EXPECT_EQ(std::to_string(m_dialog->m_nFromPage), c.from);
            EXPECT_EQ(std::to_string(m_dialog->m_nToPage), c.to);
            continue;
        }
        ASSERT_EQ(ui::MessageBoxCalls().size(), 1u);
        EXPECT_EQ(ui::MessageBoxCalls()[0].text, c.message);
        EXPECT_EQ(ui::MessageBoxCalls()[0].owner, m_dialog->m_hWnd);
        EXPECT_FALSE(Closed());
        // The field at fault gets the focus with all its text selected, from 0 to its length, so
        // the next key typed replaces the wrong number.
        EXPECT_EQ(GetFocus(), Item(c.focus));
        DWORD start = 0, end = 0;
        SendMessageA(Item(c.focus), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, FieldText(c.focus).size());
    }
}

TEST_F(PageRangeDlgTest, AFieldEmptiedWhileTypingWaitsForOk) {
    Open(10, 0, 1, 10);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog->m_hWnd, IDC_PAGE_ALL), BST_CHECKED);
    SetField(IDC_PAGE_FROM, "");
    // Touching a field chooses the range, and says nothing about the empty field yet.
    EXPECT_TRUE(ui::MessageBoxCalls().empty());
    EXPECT_EQ(IsDlgButtonChecked(m_dialog->m_hWnd, IDC_PAGE_RANGE), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog->m_hWnd, IDC_PAGE_ALL), BST_UNCHECKED);
    ui::TypeChar(Item(IDC_PAGE_FROM), '3');
    Pump();
    EXPECT_TRUE(ui::MessageBoxCalls().empty());
    EXPECT_EQ(FieldText(IDC_PAGE_FROM), "3");

    SetField(IDC_PAGE_TO, "");
    // The same empty field that passed in silence while typing is now refused, since OK has to
    // turn its text into a number.
    PressOk();
    ASSERT_EQ(ui::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(ui::MessageBoxCalls()[0].text, kAfxParseIntMessage);
    EXPECT_FALSE(Closed());
    EXPECT_EQ(GetFocus(), Item(IDC_PAGE_TO));
}

TEST_F(PageRangeDlgTest, AnArrowChoosesTheRangeAndStillCounts) {
    Open(10, 0, 1, 10);
    HWND arrows = Item(IDC_PAGE_FROM_SPIN);
    RECT r{};
    GetClientRect(arrows, &r);
    // The upper half of the arrows counts up.
    ui::Click(arrows, POINT{r.right / 2, r.bottom / 4});
    Pump();
    // The number goes from 1 to 2, so the click that switched the choice was also counted and not
    // used up by the switch.
    EXPECT_EQ(IsDlgButtonChecked(m_dialog->m_hWnd, IDC_PAGE_RANGE), BST_CHECKED);
    EXPECT_EQ(FieldText(IDC_PAGE_FROM), "2");
    EXPECT_TRUE(ui::MessageBoxCalls().empty());
}

TEST_F(PageRangeDlgTest, CancelLeavesTheCallersValues) {
    Open(10, 0, 1, 10);
    SetField(IDC_PAGE_FROM, "4");
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                          reinterpret_cast<LPARAM>(Item(IDCANCEL)));
    // The edit had already switched the choice on screen, but the members still hold the 0 and 1
    // they were opened with.
    EXPECT_EQ(m_dialog->m_nModalResult, IDCANCEL);
    EXPECT_EQ(m_dialog->m_nRange, 0);
    EXPECT_EQ(m_dialog->m_nFromPage, 1);
}

TEST_F(PageRangeDlgTest, PageCountsAreShownWithinOneTo32767) {
    struct Case {
        UINT pages;
        const char* shown;
        int upper;
    };
    // The count is held between 1 and 32767, the largest value a 16-bit up-down range can carry: 0
    // is shown as 1 and 40000 as 32767.
    for (const Case& c : {Case{0, " 1 ページ", 1}, Case{10, " 10 ページ", 10},
                          Case{40000, " 32767 ページ", 32767}}) {
        SCOPED_TRACE(c.pages);
        Open(c.pages, 0, 1, 1);
        EXPECT_EQ(FieldText(IDC_PAGE_COUNT), c.shown);
        const LRESULT range = SendMessageA(Item(IDC_PAGE_FROM_SPIN), UDM_GETRANGE, 0, 0);
        // The up-down control returns its upper limit in the low word and its lower limit in the
        // high word.
        EXPECT_EQ(LOWORD(range), c.upper);
        EXPECT_EQ(HIWORD(range), 1);
    }
}

TEST_F(PageRangeDlgTest, AOnePageDocumentOffersOnlyAllPages) {
    Open(1, 0, 1, 1);
    for (UINT id :
         {IDC_PAGE_RANGE, IDC_PAGE_FROM, IDC_PAGE_TO, IDC_PAGE_FROM_LABEL, IDC_PAGE_TO_LABEL})
        EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
    for (UINT id : {IDC_PAGE_ALL, IDC_PAGE_FROM_SPIN, IDC_PAGE_TO_SPIN})
        EXPECT_TRUE(IsWindowEnabled(Item(id))) << id;
    EXPECT_EQ(FieldText(IDC_PAGE_FROM), "1");
    // The arrows cannot choose the range either.
    NMUPDOWN change{};
    // The arrows stay enabled, so their notification can still reach the dialog. It is sent by
    // hand here, and the choice must stay on all pages.
    change.hdr.hwndFrom = Item(IDC_PAGE_FROM_SPIN);
    change.hdr.idFrom = IDC_PAGE_FROM_SPIN;
    change.hdr.code = UDN_DELTAPOS;
    m_dialog->SendMessage(WM_NOTIFY, IDC_PAGE_FROM_SPIN, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog->m_hWnd, IDC_PAGE_ALL), BST_CHECKED);
}

TEST_F(PageRangeDlgTest, FittedToItsSize) {
    Open(12, 1, 2, 5);
    // The pixel size follows from the font, so it is checked only when the application's own font
    // is there.
    if (m_app->GetNormalFont() != nullptr) {
        RECT client{};
        m_dialog->GetClientRect(&client);
        EXPECT_EQ(client.right, 247);
        EXPECT_EQ(client.bottom, 176);
    }
}

class PageRangeOverPanelTest : public PanelTest {};

TEST_F(PageRangeOverPanelTest, CentredOverThePanel) {
    const std::string printer = "Qor LX-3000";
    AddReadyPrinter(printer);
    SetDocuments(printer, {Document(1, Me())});
    ASSERT_NE(Start(), nullptr);
    CPageRangeDlg dialog;
    dialog.m_nPageCount = 12;
    dialog.m_nFromPage = 2;
    dialog.m_nToPage = 5;
    ASSERT_TRUE(dialog.Create(IDD_PAGE_RANGE, nullptr));
    RECT p{}, d{};
    GetWindowRect(Panel(), &p);
    dialog.GetWindowRect(&d);
    // Each half is rounded down by itself, and the expectation has to do the same. With a panel
    // 400 wide and a dialog 247 wide the offset is 200 - 123 = 77, while halving the difference of
    // 153 would give 76.
    EXPECT_EQ(d.left, p.left + (p.right - p.left) / 2 - (d.right - d.left) / 2);
    EXPECT_EQ(d.top, p.top + (p.bottom - p.top) / 2 - (d.bottom - d.top) / 2);
    WriteStackPng(Panel(), dialog.m_hWnd, "vellum-panel-pagerange.png");
    // The dialog is a local object, so its window is destroyed before the object goes out of
    // scope.
    dialog.DestroyWindow();
}

} // namespace
} // namespace vellum::testing
