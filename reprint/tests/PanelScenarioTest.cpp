// The panel used as a person uses it: keys clicked, keys typed, menus answered, and statmon's
// notices arriving meanwhile, against the real status manager stand-in.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "platform/text/Cp932.h"
#include "platform/ui/user/Testing.h"
#include "reprint/MainFrame.h"
#include "reprint/MessageTable.h"
#include "reprint/PanelPictures.h"
#include "reprint/PrinterList.h"
#include "reprint/StatusClient.h"
#include "reprint/tests/PanelFixture.h"
#include "shared/RegistryNames.h"
#include "shared/StatusItems.h"

// Drives the reprint panel through its own controls and checks what it shows, what its options and
// settings hold and what the status client knows. A scenario sets up printers and documents,
// starts the panel, queues clicks or keys and pumps messages, so that the panel and statmon's
// notices have acted before anything is read. PanelScenarioTest adds the helpers, among them a
// hidden window whose timer acts inside a loop that the panel itself runs. Installed answerers
// reply to message boxes and menus. The last test starts the built program as a separate process.
extern char** environ;

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;
namespace names = quillon::names;
namespace status = quillon::status;

// A stored document; a larger age is an older document.
SpoolInfoEntry Doc(DWORD id, const std::string& name, DWORD pages, int age,
                   DWORD flags = status::kDocumentListed | status::kDocumentSeparable) {
    SpoolInfoEntry entry{};
    entry.id = id;
    quillon::Cp932CopyBounded(entry.name, sizeof entry.name, name);
    quillon::Cp932CopyBounded(entry.owner, sizeof entry.owner, "someone");
    entry.pages = pages;
    entry.flags = flags;
    // One step of age is 600,000,000 ticks of 100 nanoseconds, which is one minute. Age 10 takes
    // 6,000,000,000 off the base and gives 0x01DAFFFE9A5F4400. The low half of the base is zero,
    // so a positive age borrows from the high half: subtract in 64 bits first and split
    // afterwards.
    const unsigned long long time =
        0x01DB000000000000ull - static_cast<unsigned long long>(age) * 600000000ull;
    // The low 32 bits go first: for age 10 that is 0x9A5F4400, then 0x01DAFFFE.
    entry.created = {static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    return entry;
}

// Same pixels, whatever the handle.
bool SamePicture(HBITMAP shown, UINT resource) {
    // The picture is loaded afresh, so its handle differs from the shown one even when both come
    // from the same resource. A resource that cannot be loaded counts as a different picture.
    HBITMAP expected = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resource));
    if (shown == nullptr || expected == nullptr)
        return false;
    BITMAP a{}, b{};
    GetObjectA(shown, sizeof a, &a);
    GetObjectA(expected, sizeof b, &b);
    // Sizes are compared first. Both loops run only while this flag holds, so pictures of
    // different size are not read pixel by pixel, and the first differing pixel ends the search.
    bool same = a.bmWidth == b.bmWidth && a.bmHeight == b.bmHeight;
    HDC left = CreateCompatibleDC(nullptr);
    HDC right = CreateCompatibleDC(nullptr);
    HGDIOBJ oldLeft = SelectObject(left, shown);
    HGDIOBJ oldRight = SelectObject(right, expected);
    for (int y = 0; same && y < a.bmHeight; ++y)
        for (int x = 0; same && x < a.bmWidth; ++x)
            same = GetPixel(left, x, y) == GetPixel(right, x, y);
    // GDI does not delete a bitmap that is still selected into a device context, so the old
    // objects go back before the contexts and the loaded bitmap are deleted. The shown bitmap is
    // left alone because it belongs to the control.
    SelectObject(left, oldLeft);
    SelectObject(right, oldRight);
    DeleteDC(left);
    DeleteDC(right);
    DeleteObject(expected);
    return same;
}

// Fixture for scenarios with a running panel. Clicks made by its helpers are queued input, so each
// helper pumps messages before it returns and the caller can check the result at once. The static
// pointer to the running test is there because a window procedure cannot capture one.
class PanelScenarioTest : public PanelTest {
protected:
    // The ages are 30, 10 and 20 minutes for documents 11, 12 and 13, so the newest-first list is
    // 12, 13, 11. Tests that call SelectRow depend on this: row 0 is 12, row 1 is 13 and row 2 is
    // 11.
    void StartWithDocuments() {
        AddReadyPrinter("Front");
        SetDocuments("Front", {Doc(11, "見積書.doc", 4, 30), Doc(12, "請求書.xls", 2, 10),
                               Doc(13, "report.pdf", 12, 20)});
        ASSERT_NE(Start(), nullptr);
        ASSERT_TRUE(PumpUntil([this] { return ListIds().size() == 3; }));
    }
    // Takes only the characters 0 to 9 and C. The keys 1 to 9 must have consecutive control ids,
    // as '5' becomes IDC_DIGIT_1 + 4; 0 has an id of its own.
    void Digits(const char* keys) {
        for (const char* k = keys; *k; ++k)
            ClickControl(*k == 'C'   ? IDC_DIGIT_CLEAR
                         : *k == '0' ? IDC_DIGIT_0
                                     : IDC_DIGIT_1 + (*k - '1'));
    }
    // Clicks the key and, once its handler has run (inside any loop it opens), does the rest.
    void ClickKeyThen(UINT id, const std::function<bool()>& ready,
                      const std::function<void()>& then) {
        // The middle of the key in its own client coordinates, so the click hits whatever the
        // key's size is.
        RECT rect{};
        GetClientRect(Control(id), &rect);
        ui::Click(Control(id), POINT{rect.right / 2, rect.bottom / 2});
        // Both functions are set before the timer starts. They usually refer to locals of the
        // test, which is fine as long as they run during the pump below and not after this helper
        // has returned.
        m_ready = ready;
        m_then = then;
        // A timer comes after input, as posted messages do not.
        SetTimer(m_helper, 1, 1, nullptr);
        PumpFor(100);
    }
    void SetUp() override {
        PanelTest::SetUp();
        WNDCLASSA helper{};
        helper.lpszClassName = "PanelScenarioHelper";
        helper.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            // The timer message is dispatched by whichever loop is running, including one opened
            // by the key's handler. While the condition does not hold yet, the timer is left
            // running and the next tick asks again.
            if (m == WM_TIMER && s_current != nullptr && s_current->m_then) {
                if (!s_current->m_ready())
                    return 0;
                // The timer stops and the stored function is moved out before it is called. It may
                // pump messages itself, and a further tick would otherwise start it a second time.
                // The member is then set to null because a moved-from std::function has no
                // guaranteed state.
                KillTimer(w, 1);
                auto then = std::move(s_current->m_then);
                s_current->m_then = nullptr;
                then();
                return 0;
            }
            return DefWindowProcA(w, m, wp, lp);
        };
        RegisterClassA(&helper);
        m_helper = CreateWindowExA(0, "PanelScenarioHelper", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                   nullptr, nullptr);
        s_current = this;
    }
    void TearDown() override {
        // Cleared first, so that a message dispatched while the windows are going down no longer
        // reaches this test object.
        s_current = nullptr;
        DestroyWindow(m_helper);
        PanelTest::TearDown();
    }
    static inline PanelScenarioTest* s_current = nullptr;
    std::function<bool()> m_ready;
    std::function<void()> m_then;
    HWND m_helper = nullptr;

    void SelectRow(int row) {
        RECT item{};
        // LVM_GETITEMRECT reads the wanted part of the row from the left field and then overwrites
        // the whole rectangle with the answer, so this must be set anew before each request.
        item.left = LVIR_BOUNDS;
        SendMessageA(Control(IDC_DOCUMENT_LIST), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        ui::Click(Control(IDC_DOCUMENT_LIST), POINT{item.left + 60, (item.top + item.bottom) / 2});
        PumpFor(0);
    }
};

// With no printer set up, the printer, refresh and delete keys stay visible but disabled, so the
// panel keeps its layout. The copy count still shows its default of 1, padded to two columns, and
// no connection to the status manager is made.
TEST_F(PanelScenarioTest, WithoutAPrinterThePanelSaysSoAndOffersNothing) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(Text(IDC_PRINTER_NAME), "使用可能なプリンタがありません");
    EXPECT_TRUE(Visible(IDC_PRINTER_KEY));
    EXPECT_FALSE(Enabled(IDC_PRINTER_KEY));
    EXPECT_TRUE(Visible(IDC_REFRESH));
    EXPECT_FALSE(Enabled(IDC_REFRESH));
    EXPECT_TRUE(ListIds().empty());
    EXPECT_TRUE(Visible(IDC_DELETE));
    EXPECT_FALSE(Enabled(IDC_DELETE));
    EXPECT_FALSE(Enabled(IDC_PAGE_RANGE_KEY));
    EXPECT_EQ(Text(IDC_TXT_COPY), " 1");
    EXPECT_EQ(Text(IDC_TXT_DOCNAME), "");
    EXPECT_FALSE(m_app->GetStatusClient().IsConnected());
}

TEST_F(PanelScenarioTest, StandardModeListsNewestFirstAndShowsTheChosenDocument) {
    StartWithDocuments();
    EXPECT_EQ(Text(IDC_PRINTER_NAME), "Front");
    // Sorted by creation time and not by id or by the order of storing: 12 is 10 minutes old, 13
    // is 20 and 11 is 30. The top row is chosen without a click, which is why the options already
    // name document 12.
    EXPECT_EQ(ListIds(), (std::vector<DWORD>{12, 13, 11}));
    EXPECT_EQ(m_app->GetPrintOptions()->documentId, 12u);
    EXPECT_EQ(Text(IDC_TXT_DOCNAME), "請求書.xls");
    EXPECT_EQ(Text(IDC_TXT_DOCNUM), "1 ドキュメント");
    EXPECT_EQ(Text(IDC_TXT_DOCPAGE), "全ページ指定");
    EXPECT_EQ(Text(IDC_TXT_STATUS), "印刷できます");
    EXPECT_TRUE(Enabled(IDC_DELETE));
    EXPECT_TRUE(Enabled(IDC_PAGE_RANGE_KEY));
    EXPECT_TRUE(Enabled(IDC_REFRESH));
    SelectRow(2);
    EXPECT_EQ(m_app->GetPrintOptions()->documentId, 11u);
    EXPECT_EQ(Text(IDC_TXT_DOCNAME), "見積書.doc");
}

// The cases run one after another on the same panel, so a row without C continues from the count
// the row before it left.
TEST_F(PanelScenarioTest, KeypadEntersTwoDigitsAtMost) {
    StartWithDocuments();
    struct Case {
        const char* keys;
        const char* shown;
        DWORD copies;
    };
    // A new digit moves the last one to the tens and drops the older: 53 then 7 gives 37, and 70
    // then 2 gives 02, shown as a padded 2. C sets the count to 1, but the first digit after it
    // replaces that 1 instead of following it: C9 gives 9 and not 19, and C0 gives 0, which the
    // keypad accepts.
    const Case cases[] = {
        {"C53", "53", 53}, {"7", "37", 37}, {"C70", "70", 70}, {"2", " 2", 2},
        {"C0", " 0", 0},   {"C", " 1", 1},  {"C9", " 9", 9},   {"99", "99", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Digits(c.keys);
        EXPECT_EQ(Text(IDC_TXT_COPY), c.shown);
        EXPECT_EQ(m_app->GetPrintOptions()->copies, c.copies);
    }
}

// The second press of a fast pair can reach a window as a double-click message instead of a button
// press. The key must count it all the same: after C, two quick presses of 3 have to give 33 and
// not 3.
TEST_F(PanelScenarioTest, DoubleClickOnAKeyCountsTwice) {
    StartWithDocuments();
    Digits("C");
    RECT rect{};
    GetClientRect(Control(IDC_DIGIT_1 + 2), &rect);
    ui::DoubleClick(Control(IDC_DIGIT_1 + 2), POINT{rect.right / 2, rect.bottom / 2});
    PumpFor(0);
    EXPECT_EQ(Text(IDC_TXT_COPY), "33");
}

// Follows job combine from an empty selection through ordering to release and back. The order of
// checking, not the order of the rows, decides the print order.
TEST_F(PanelScenarioTest, JobCombineShowsChecksOrderAndItsKeys) {
    StartWithDocuments();
    ClickControl(IDC_MODE_JOB_COMBINE);
    EXPECT_EQ(m_panel->GetModeId(), static_cast<int>(IDC_MODE_JOB_COMBINE));
    EXPECT_TRUE(SamePicture(KeyPicture(IDC_MODE_JOB_COMBINE), kJobCombineCurrent.normal));
    EXPECT_TRUE(SamePicture(KeyPicture(IDC_MODE_STANDARD), kStandardOther.normal));
    EXPECT_FALSE(Visible(IDC_PAGE_RANGE_KEY));
    EXPECT_TRUE(Visible(IDC_MOVE_UP));
    EXPECT_TRUE(Visible(IDC_RELEASE));
    EXPECT_FALSE(Enabled(IDC_RELEASE)) << "nothing checked yet";
    EXPECT_EQ(Text(IDC_TXT_DOCNUM), "0 ドキュメント");

    // Space on the selected row checks it; three documents in a chosen order.
    HWND list = Control(IDC_DOCUMENT_LIST);
    for (int row : {2, 0, 1}) {
        SelectRow(row);
        ui::PressKey(list, VK_SPACE);
        PumpFor(0);
    }
    // Rows 2, 0 and 1 were checked in that order, so documents 11, 12 and 13 stand at positions 1,
    // 2 and 3. Positions count from 1, and column 1 of the list shows the same number beside each
    // row.
    CStatusClient& client = m_app->GetStatusClient();
    EXPECT_EQ(client.GetPrintOrderCount(), 3u);
    EXPECT_EQ(client.GetPrintOrderPosition(11), 1);
    EXPECT_EQ(client.GetPrintOrderPosition(12), 2);
    EXPECT_EQ(m_panel->GetDocumentList().GetItemText(2, 1), "1");
    EXPECT_EQ(m_panel->GetDocumentList().GetItemText(0, 1), "2");
    EXPECT_EQ(Text(IDC_TXT_DOCNUM), "3 ドキュメント");
    EXPECT_EQ(Text(IDC_TXT_DOCPAGE), "全ページ指定");
    EXPECT_TRUE(Enabled(IDC_RELEASE));
    EXPECT_TRUE(Enabled(IDC_DELETE));
    // The selected document (13) stands last in the order: up only.
    EXPECT_TRUE(Enabled(IDC_MOVE_UP));
    EXPECT_FALSE(Enabled(IDC_MOVE_DOWN));
    // Document 13 goes from position 3 to 2. It keeps its row in the list, as only the number in
    // column 1 changes, and since it is no longer last it can now move down as well.
    ClickControl(IDC_MOVE_UP);
    EXPECT_EQ(client.GetPrintOrderPosition(13), 2);
    EXPECT_EQ(m_panel->GetDocumentList().GetItemText(1, 1), "2");
    EXPECT_TRUE(Enabled(IDC_MOVE_DOWN));

    // Release empties the order, clears the checks and numbers in all three rows, and so disables
    // its own key again.
    ClickControl(IDC_RELEASE);
    EXPECT_EQ(client.GetPrintOrderCount(), 0u);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(m_panel->GetDocumentList().GetStateImage(row), kStateUnchecked);
        EXPECT_EQ(m_panel->GetDocumentList().GetItemText(row, 1), "");
    }
    EXPECT_FALSE(Enabled(IDC_RELEASE));

    ClickControl(IDC_MODE_STANDARD);
    EXPECT_TRUE(Visible(IDC_PAGE_RANGE_KEY));
    EXPECT_FALSE(Visible(IDC_RELEASE));
    EXPECT_FALSE(Visible(IDC_MOVE_UP));
}

// Focus is set directly, with no click and no key press, so a change of mode or function here can
// only come from the panel's handling of the focus change. Each step is pumped on its own to check
// the keys separately.
TEST_F(PanelScenarioTest, FocusMovedOntoAModeOrFunctionKeyPressesIt) {
    StartWithDocuments();
    SetFocus(Control(IDC_MODE_JOB_COMBINE));
    PumpFor(0);
    EXPECT_EQ(m_panel->GetModeId(), static_cast<int>(IDC_MODE_JOB_COMBINE));
    SetFocus(Control(IDC_FUNCTION_JOB_SEPARATE));
    PumpFor(0);
    EXPECT_EQ(m_panel->GetFunctionId(), static_cast<int>(IDC_FUNCTION_JOB_SEPARATE));
    SetFocus(Control(IDC_MODE_STANDARD));
    PumpFor(0);
    EXPECT_EQ(m_panel->GetModeId(), static_cast<int>(IDC_MODE_STANDARD));
}

// Runs the same checks for printers whose models offer different functions. In these values 3
// gives collate alone, 4 gives job separation alone and 7 gives both; a model with no value for
// job combine shows neither mode key.
TEST_F(PanelScenarioTest, ModeAndFunctionKeysFollowWhatThePrinterOffers) {
    struct Case {
        const char* what;
        std::optional<DWORD> standard;
        std::optional<DWORD> combine;
        bool modes;
        bool collateShown, collateEnabled, separateShown, separateEnabled;
        UINT toggleShown;
        int function;
    };
    // The function ids 1309 and 1310 stand for collate and job separation. When just one function
    // is offered, its key is shown but disabled, and that function is the one in effect from the
    // start.
    const Case cases[] = {
        {"everything", 7, 7, true, true, true, true, true, IDC_TOGGLE_COLLATE, 1309},
        {"no job combine", 7, std::nullopt, false, true, true, true, true, IDC_TOGGLE_COLLATE,
         1309},
        {"collate only", 3, 3, true, true, false, false, false, IDC_TOGGLE_COLLATE, 1309},
        {"job separation only", 4, 4, true, false, false, true, false, IDC_TOGGLE_JOB_SEPARATE,
         1310},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a model and a printer of its own, such as M1 and P1, because nothing in
        // the loop removes the earlier ones. The stored settings make the new printer the current
        // one, and the assertion after the start confirms it before anything else is read.
        const std::string model = "M" + std::to_string(++n);
        const std::string printer = "P" + std::to_string(n);
        AddModel(model, true, c.standard, c.combine);
        AddPrinter(printer, "Qor " + model);
        SetDword(printer, status::kSpoolerStatus, 0x8);
        StoreSettings(printer);
        ASSERT_NE(Start(), nullptr);
        ASSERT_EQ(std::string(m_app->GetSettings()->printerName), printer);
        EXPECT_EQ(Visible(IDC_MODE_STANDARD), c.modes);
        EXPECT_EQ(Visible(IDC_MODE_JOB_COMBINE), c.modes);
        EXPECT_EQ(Visible(IDC_FUNCTION_COLLATE), c.collateShown);
        EXPECT_EQ(Enabled(IDC_FUNCTION_COLLATE), c.collateEnabled);
        EXPECT_EQ(Visible(IDC_FUNCTION_JOB_SEPARATE), c.separateShown);
        EXPECT_EQ(Enabled(IDC_FUNCTION_JOB_SEPARATE), c.separateEnabled);
        EXPECT_TRUE(Visible(c.toggleShown));
        EXPECT_EQ(m_panel->GetFunctionId(), c.function);
        EXPECT_EQ(Visible(IDC_LAMP_COLLATE), c.collateShown) << "collate is on at start";
        // The panel is closed before the application object ends and is dropped, so that the next
        // case starts from the registry and spooler alone.
        ClosePanel();
        m_app->ExitInstance();
        m_app.reset();
    }
}

// The function key chooses which toggle key is visible, while the toggle changes the option and
// its lamp. The two options are independent: with job separation turned off, the collate lamp
// stays lit although its toggle is hidden.
TEST_F(PanelScenarioTest, FunctionKeySwitchesTheToggleAndTheToggleItsLamp) {
    StartWithDocuments();
    EXPECT_TRUE(Visible(IDC_TOGGLE_COLLATE));
    EXPECT_FALSE(Visible(IDC_TOGGLE_JOB_SEPARATE));
    ClickControl(IDC_FUNCTION_JOB_SEPARATE);
    EXPECT_EQ(m_panel->GetFunctionId(), 1310);
    EXPECT_TRUE(SamePicture(KeyPicture(IDC_FUNCTION_JOB_SEPARATE), kJobSeparateCurrent.normal));
    EXPECT_TRUE(SamePicture(KeyPicture(IDC_FUNCTION_COLLATE), kCollateOther.normal));
    EXPECT_FALSE(Visible(IDC_TOGGLE_COLLATE));
    EXPECT_TRUE(Visible(IDC_TOGGLE_JOB_SEPARATE));
    EXPECT_TRUE(Visible(IDC_LAMP_JOB_SEPARATE));
    ClickControl(IDC_TOGGLE_JOB_SEPARATE);
    EXPECT_EQ(m_app->GetPrintOptions()->jobSeparate, 0);
    EXPECT_FALSE(Visible(IDC_LAMP_JOB_SEPARATE));
    EXPECT_TRUE(Visible(IDC_LAMP_COLLATE));

    // Reset brings back collate as the function and both options on.
    ClickControl(IDC_RESET);
    EXPECT_EQ(m_panel->GetFunctionId(), 1309);
    EXPECT_EQ(m_app->GetPrintOptions()->jobSeparate, 1);
    EXPECT_EQ(m_app->GetPrintOptions()->collate, 1);
    EXPECT_TRUE(Visible(IDC_LAMP_JOB_SEPARATE));
}

TEST_F(PanelScenarioTest, ADocumentWithoutSeparationMakesCollateTheFunction) {
    AddReadyPrinter("Front");
    // Document 21 is newer and takes row 0. Document 22 is listed without the separable flag and
    // takes row 1.
    SetDocuments("Front", {Doc(21, "a", 1, 1), Doc(22, "b", 1, 2, status::kDocumentListed)});
    ASSERT_NE(Start(), nullptr);
    ClickControl(IDC_FUNCTION_JOB_SEPARATE);
    EXPECT_EQ(m_panel->GetFunctionId(), 1310);
    // Choosing a document that cannot be separated moves the function from 1310 back to 1309 and
    // disables the other key. Going back to row 0 makes the key available again.
    SelectRow(1);
    EXPECT_EQ(m_panel->GetFunctionId(), 1309);
    EXPECT_FALSE(Enabled(IDC_FUNCTION_JOB_SEPARATE));
    SelectRow(0);
    EXPECT_TRUE(Enabled(IDC_FUNCTION_JOB_SEPARATE));
}

TEST_F(PanelScenarioTest, NewStoredDocumentsArriveWithoutPolling) {
    StartWithDocuments();
    SelectRow(1); // 13
    // The new set drops 13 and adds 14 with age 0, which makes it the newest. The list has three
    // rows before and after, so the wait below also looks for 14 at the top; the size alone would
    // already match the old list.
    SetDocuments("Front", {Doc(11, "見積書.doc", 4, 30), Doc(12, "請求書.xls", 2, 10),
                           Doc(14, "new.txt", 1, 0)});
    // 13 vanished: the row above it (12) becomes selected; 14 comes in at the top.
    ASSERT_TRUE(PumpUntil([this] { return ListIds().size() == 3 && ListIds()[0] == 14; }));
    EXPECT_EQ(ListIds(), (std::vector<DWORD>{14, 12, 11}));
    EXPECT_EQ(m_panel->GetDocumentList().GetSelectedDocumentId(), 12u);
    EXPECT_EQ(Text(IDC_TXT_DOCNAME), "請求書.xls");
}

TEST_F(PanelScenarioTest, NoticeWhileAMessageBoxIsOpenUpdatesThePanelBeforeTheAnswer) {
    StartWithDocuments();
    size_t rowsWhileAsking = 0;
    // Runs in place of the message box, while the delete handler is still waiting for its answer.
    // The set shrinks to document 11, so the document being asked about is gone before the answer
    // is given. The row count is taken in here because a list updated only after the box closed
    // would otherwise pass as well.
    ui::SetMessageBoxAnswerer([&](const ui::MessageBoxCall&) {
        SetDocuments("Front", {Doc(11, "見積書.doc", 4, 30)});
        PumpUntil([this] { return ListIds().size() == 1; });
        rowsWhileAsking = ListIds().size();
        return IDCANCEL;
    });
    ClickControl(IDC_DELETE);
    EXPECT_EQ(rowsWhileAsking, 1u);
    auto calls = ui::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, quillon::reprint::kMsgDeleteConfirm);
}

TEST_F(PanelScenarioTest, StatusLimitedDarkensTheRefreshKeyAndF5DoesNothing) {
    StartWithDocuments();
    EXPECT_TRUE(Enabled(IDC_REFRESH));
    // With status 0 the key is disabled but stays visible; 0x8 makes it usable again. Both changes
    // reach the panel as notices, hence the waits.
    SetDword("Front", status::kSpoolerStatus, 0);
    ASSERT_TRUE(PumpUntil([this] { return !Enabled(IDC_REFRESH); }));
    EXPECT_TRUE(Visible(IDC_REFRESH));
    SetDword("Front", status::kSpoolerStatus, 0x8);
    ASSERT_TRUE(PumpUntil([this] { return Enabled(IDC_REFRESH); }));
    // F5 asks for a refresh: the key stays dark until statmon answers. Only the key is handled
    // here, so that the answer cannot come first.
    ui::PressKey(Control(IDC_DIGIT_1), VK_F5);
    MSG msg;
    // Only keyboard messages for this one control are taken out of the queue, and everything else
    // stays there, statmon's answer included. The key goes through AfxPreTranslateMessage first,
    // as in the normal message loop, because the panel gets its shortcut keys there.
    while (PeekMessageA(&msg, Control(IDC_DIGIT_1), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    EXPECT_FALSE(Enabled(IDC_REFRESH));
    EXPECT_TRUE(PumpUntil([this] { return Enabled(IDC_REFRESH); }));
}

TEST_F(PanelScenarioTest, PrinterKeyOpensTheSortedListAndAChoiceChangesThePrinter) {
    AddModel("LX", true, 7, 7);
    // Added out of order on purpose: sorted, they are Alpha, Beta, Gamma, so the stored printer
    // Beta must be at index 1.
    for (const char* name : {"Gamma", "Alpha", "Beta"}) {
        AddPrinter(name, "Qor LX");
        SetDword(name, status::kSpoolerStatus, 0x8);
    }
    StoreSettings("Beta");
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(Enabled(IDC_PRINTER_KEY));
    HWND combo = Control(IDC_PRINTER_LIST);
    // The open list runs a loop of its own: what the person does in it is queued first.
    bool shown = false;
    int count = 0;
    std::string first;
    int current = -1;
    ui::SetMessageBoxAnswerer(nullptr);
    auto open = [&] { return Visible(IDC_PRINTER_LIST); };
    ClickKeyThen(IDC_PRINTER_KEY, open, [&] {
        shown = Visible(IDC_PRINTER_LIST) && !Visible(IDC_PRINTER_NAME);
        count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        char text[64] = {};
        SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        first = text;
        current = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
        // Escape is queued from inside the list's own loop and closes it there, so the list is
        // already hidden when ClickKeyThen returns.
        ui::PressKey(combo, VK_ESCAPE);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(first, "Alpha");
    EXPECT_EQ(current, 1) << "the current printer";

    // Escape: no change.
    EXPECT_FALSE(Visible(IDC_PRINTER_LIST));
    EXPECT_TRUE(Visible(IDC_PRINTER_NAME));
    EXPECT_STREQ(m_app->GetSettings()->printerName, "Beta");
    ASSERT_NE(m_panel, nullptr) << "Escape in the list does not close the panel";

    // Open again and take "Gamma".
    ClickKeyThen(IDC_PRINTER_KEY, open, [&] {
        ui::PressKey(combo, VK_DOWN);
        ui::PressKey(combo, VK_RETURN);
    });
    EXPECT_STREQ(m_app->GetSettings()->printerName, "Gamma");
    EXPECT_EQ(Text(IDC_PRINTER_NAME), "Gamma");
    EXPECT_EQ(m_app->GetStatusClient().GetPrinterName(), "Gamma");
    EXPECT_FALSE(Visible(IDC_PRINTER_LIST));
}

TEST_F(PanelScenarioTest, CurrentPrinterRemovedGivesWayToTheChoiceOfTheRest) {
    AddModel("LX", true, 7, 7);
    for (const char* name : {"Alpha", "Beta"}) {
        AddPrinter(name, "Qor LX");
        SetDword(name, status::kSpoolerStatus, 0x8);
    }
    StoreSettings("Beta");
    ASSERT_NE(Start(), nullptr);
    ASSERT_STREQ(m_app->GetSettings()->printerName, "Beta");
    ASSERT_EQ(quillon::spooler::RemovePrinter("Beta"), quillon::spooler::Result::Ok);
    // The test sends the settings notice to the panel itself. The section name is given as
    // "devices" here and as "Devices" further down, so the panel has to accept either case.
    SendMessageA(Panel(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("devices"));
    PumpFor(0);
    EXPECT_STREQ(m_app->GetSettings()->printerName, "Alpha");
    EXPECT_EQ(Text(IDC_PRINTER_NAME), "Alpha");
    // The printer key is of use only with a choice between printers, so it goes dark as soon as a
    // single one remains.
    EXPECT_FALSE(Enabled(IDC_PRINTER_KEY)) << "one printer left";
    // The last one goes too: no printer.
    ASSERT_EQ(quillon::spooler::RemovePrinter("Alpha"), quillon::spooler::Result::Ok);
    SendMessageA(Panel(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("Devices"));
    PumpFor(0);
    EXPECT_STREQ(m_app->GetSettings()->printerName, "");
    EXPECT_EQ(Text(IDC_PRINTER_NAME), "使用可能なプリンタがありません");
    EXPECT_FALSE(Enabled(IDC_REFRESH));
}

TEST_F(PanelScenarioTest, LongPrinterNameEndsInAnEllipsisOnWholeCharacters) {
    // 60 double-byte characters do not fit the name field.
    std::string name;
    for (int i = 0; i < 60; ++i)
        name += "印";
    AddReadyPrinter(name);
    ASSERT_NE(Start(), nullptr);
    const std::string shown = Text(IDC_PRINTER_NAME);
    // Something has to be left in front of the three dots; this also keeps the substr calls below
    // within the text.
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const std::string kept = shown.substr(0, shown.size() - 3);
    // Each character of the name takes two bytes, so an odd length would mean that one was cut in
    // half. The kept part must also be a true, shorter beginning of the full 120-byte name.
    EXPECT_EQ(kept.size() % 2, 0u) << "no lone lead byte";
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0);
    EXPECT_LT(kept.size(), name.size());
    // Its full name is what the panel works with.
    EXPECT_EQ(std::string(m_app->GetSettings()->printerName), name);
}

TEST_F(PanelScenarioTest, OptionMenuTogglesItsSettingsAndOpensBelowOrAboveTheKey) {
    StartWithDocuments();
    UINT answer = ID_ALWAYS_ON_TOP;
    // The answerer holds the variable by reference, so assigning a new command to it changes the
    // reply for the next opening without installing another answerer.
    ui::SetMenuAnswerer([&](const ui::MenuCall&) { return answer; });
    ClickControl(IDC_OPTION_KEY);
    EXPECT_EQ(m_app->GetSettings()->alwaysOnTop, 1);
    EXPECT_TRUE(GetWindowLongA(Panel(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    answer = ID_DELETE_AFTER_PRINT;
    ClickControl(IDC_OPTION_KEY);
    EXPECT_EQ(m_app->GetSettings()->deleteFile, 1);
    auto calls = ui::MenuCalls();
    ASSERT_GE(calls.size(), 2u);
    // Only the last two openings are kept, so any recorded earlier do not shift the indexes:
    // calls[1] is the one for delete after print.
    calls.erase(calls.begin(), calls.end() - 2);
    RECT key{};
    GetWindowRect(Control(IDC_OPTION_KEY), &key);
    EXPECT_EQ(calls[1].x, key.left);
    EXPECT_EQ(calls[1].y, key.bottom);
    EXPECT_FALSE(calls[1].flags & TPM_BOTTOMALIGN);

    // Near the bottom of the screen the menu opens upwards from the key's top edge.
    SetWindowPos(Panel(), nullptr, 100, 740 - 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // A reply of 0 means that the menu was left without a choice. With TPM_BOTTOMALIGN the y value
    // is the lower edge of the menu, so the key's top edge is expected instead of its bottom edge.
    answer = 0;
    ClickControl(IDC_OPTION_KEY);
    calls = ui::MenuCalls();
    GetWindowRect(Control(IDC_OPTION_KEY), &key);
    EXPECT_EQ(calls.back().y, key.top);
    EXPECT_TRUE(calls.back().flags & TPM_BOTTOMALIGN);
    EXPECT_TRUE(SamePicture(KeyPicture(IDC_OPTION_KEY), kOptionKey.normal));
}

// The menu opens at the clicked point and not at the option key. The point is in the panel's
// client coordinates and menu positions are in screen coordinates, so it is converted before the
// comparison.
TEST_F(PanelScenarioTest, RightClickInsideThePanelOpensTheOptionMenuAtThePointer) {
    StartWithDocuments();
    ui::SetMenuAnswerer([](const ui::MenuCall&) { return 0u; });
    const size_t before = ui::MenuCalls().size();
    ui::RightClick(Panel(), POINT{8, 145});
    PumpFor(0);
    auto calls = ui::MenuCalls();
    ASSERT_EQ(calls.size(), before + 1);
    POINT at{8, 145};
    ClientToScreen(Panel(), &at);
    EXPECT_EQ(calls.back().x, at.x);
    EXPECT_EQ(calls.back().y, at.y);
    EXPECT_TRUE(SamePicture(KeyPicture(IDC_OPTION_KEY), kOptionKey.normal))
        << "the option key's picture is left alone";
}

TEST_F(PanelScenarioTest, HelpFollowsTheHelpPath) {
    struct Case {
        const char* path;
        bool enabled;
        bool html;
    };
    // Windows Help needs its file; HTML Help is left to its viewer.
    const std::string hlp = m_root.Path() + "/VELLUM.HLP";
    FILE* file = std::fopen(hlp.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const Case cases[] = {
        {"", false, false}, {"C:\\Quillon\\vellum.chm", true, true}, {hlp.c_str(), true, false}};
    ui::RecordHelpCalls(true);
    AddReadyPrinter("Front");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The terminating zero is added by hand so that it is stored as part of the value; an
        // empty path is therefore written as a single zero byte.
        WriteString(HKEY_LOCAL_MACHINE, names::kVellumKey, names::kVellumHelp,
                    std::string(c.path) + '\0');
        ASSERT_NE(Start(), nullptr);
        EXPECT_EQ(Enabled(IDC_HELP_KEY), c.enabled);
        size_t before = ui::HelpCalls().size();
        // The command is sent straight to the panel because a click on a disabled key would do
        // nothing anyway. This way the handler itself has to refuse when there is no help path.
        SendMessageA(Panel(), WM_COMMAND, IDC_HELP_KEY, 0);
        auto calls = ui::HelpCalls();
        if (!c.enabled) {
            EXPECT_EQ(calls.size(), before);
        } else {
            ASSERT_EQ(calls.size(), before + 1);
            EXPECT_EQ(calls.back().htmlHelp, c.html);
            EXPECT_EQ(calls.back().file, c.path);
            if (!c.html) {
                EXPECT_EQ(calls.back().command, HELP_FINDER);
            }
        }
        ClosePanel();
        m_app->ExitInstance();
        m_app.reset();
    }
    ui::RecordHelpCalls(false);
}

TEST_F(PanelScenarioTest, EscapeOnThePanelEndsTheProgramCleanly) {
    StartWithDocuments();
    HWND frame = FindWindowA("VELLUMWndClass", "Quillon リプリント2");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetWindow(frame, GW_OWNER), Panel()) << "the panel owns the frame";
    EXPECT_FALSE(IsWindowVisible(frame));
    // The handle is kept because the panel object is gone after Escape, while IsWindow can still
    // be asked about the old handle.
    HWND panel = Panel();
    ui::PressKey(Control(IDC_DIGIT_1), VK_ESCAPE);
    bool quit = false;
    PumpUntil([&] {
        MSG msg;
        quit = quit || PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
        return !IsWindow(panel) && !IsWindow(frame);
    });
    EXPECT_FALSE(IsWindow(panel)) << "a hidden panel must not stay behind";
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(m_app->GetMainDlg(), nullptr);
    EXPECT_FALSE(m_app->GetStatusClient().IsLoaded());
    EXPECT_TRUE(m_app->GetSettings()->saved);
    // The panel no longer exists, so the fixture must not go on using the pointer when it tears
    // down.
    m_panel = nullptr;
}

TEST_F(PanelScenarioTest, SecondActivationOfTheFrameRaisesThePanel) {
    StartWithDocuments();
    HWND frame = FindWindowA("VELLUMWndClass", "Quillon リプリント2");
    ASSERT_NE(frame, nullptr);
    ShowWindow(Panel(), SW_MINIMIZE);
    PumpFor(0);
    // The restore command goes to the hidden frame, yet it is the minimized panel that has to come
    // back. The frame must stay invisible through it.
    SendMessageA(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    PumpFor(50);
    EXPECT_FALSE(IsWindowVisible(frame));
    EXPECT_FALSE(IsIconic(Panel()));
}

} // namespace
} // namespace vellum::testing

namespace vellum::testing {
namespace {

// The program itself, as a person starts it, ended through its hidden frame as the system ends
// it: no process and no instance mutex left behind.
TEST_F(PanelTest, ProgramRunsItsPanelUntilItsFrameIsClosed) {
    AddReadyPrinter("Front");
    char* argv[] = {const_cast<char*>(VELLUM_PROGRAM), nullptr};
    pid_t child = 0;
    // The child gets this process's environment and so works with the same surroundings as the
    // test. posix_spawn returns an error number, and 0 means that the child was started.
    ASSERT_EQ(posix_spawn(&child, VELLUM_PROGRAM, nullptr, nullptr, argv, environ), 0);
    HWND frame = nullptr;
    // Another process needs time to create its windows, so the test looks up to 500 times, 10
    // milliseconds apart, before it gives up after about five seconds.
    for (int i = 0; i < 500 && frame == nullptr; ++i) {
        frame = FindWindowA("VELLUMWndClass", "Quillon リプリント2");
        if (frame == nullptr)
            Sleep(10);
    }
    ASSERT_NE(frame, nullptr) << "the running program's frame";
    // Frame and panel have the same title, so the class tells them apart; #32770 is the standard
    // dialog class.
    HWND panel = FindWindowA("#32770", "Quillon リプリント2");
    EXPECT_NE(panel, nullptr) << "and its panel";
    // Posted and not sent, so the test does not wait inside the other process while that closes
    // its windows.
    PostMessageA(panel, WM_CLOSE, 0, 0);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 500 && ended == 0; ++i) {
        // With WNOHANG the call returns 0 while the child is still running and the child's id once
        // it has ended and been collected.
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            Sleep(10);
    }
    if (ended == 0) {
        // A child that hangs is killed and then collected, so that a failed test leaves neither a
        // running process nor a zombie for the next one.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the program did not end";
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // CreateMutexA succeeds even if the name exists and reports that only through the last error,
    // so the error is read before any other call can change it.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "VELLUM Instance");
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "mutex released";
    CloseHandle(mutex);
    // The name is stored as a fixed block of 512 bytes: 5 for the name and 507 zeros after it.
    EXPECT_EQ(
        ReadValue(HKEY_CURRENT_USER, quillon::names::kVellumKey, quillon::names::kPrinterName),
        std::string("Front") + std::string(507, '\0'));
}

} // namespace
} // namespace vellum::testing
