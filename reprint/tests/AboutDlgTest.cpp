// The version dialog: its texts from the program file's own version block, and the icon click
// that opens the show-all-messages mode only when everything was arranged for it.

#include <gtest/gtest.h>

#include "platform/ui/user/Testing.h"
#include "reprint/AboutDlg.h"
#include "reprint/MessageTable.h"
#include "reprint/tests/PartsFixture.h"
#include "shared/StatusItems.h"

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;
namespace status = quillon::status;

class AboutDlgTest : public PartsTest {
protected:
    // The window goes before the base fixture is torn down. The test for null covers a test that
    // ended before Create succeeded.
    void TearDown() override {
        if (m_dialog.m_hWnd != nullptr)
            m_dialog.DestroyWindow();
        PartsTest::TearDown();
    }
    // Returns at most 127 bytes, and an empty string when nothing was read.
    std::string ItemText(UINT id) const {
        char text[128] = {};
        GetDlgItemTextA(m_dialog.m_hWnd, static_cast<int>(id), text, sizeof text);
        return text;
    }
    // Sends the command a click on the icon would send, without any mouse input. SendMessage
    // returns after the handler has run, so the message boxes can be counted right away.
    void ClickIcon() {
        m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ABOUT_ICON, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(m_dialog.m_hWnd, IDC_ABOUT_ICON)));
    }
    CAboutDlg m_dialog;
};

TEST_F(AboutDlgTest, TextsComeFromTheProgramsVersionBlock) {
    ASSERT_TRUE(m_dialog.Create(IDD_ABOUTBOX, nullptr));
    // Product version 2.100 shows as 2.1: the minor part counts hundreds.
    EXPECT_EQ(ItemText(IDC_ABOUT_VERSION), "Version 2.1");
    EXPECT_EQ(ItemText(IDC_ABOUT_INTERNAL_NAME), "VELLUM");
    EXPECT_EQ(ItemText(IDC_ABOUT_COPYRIGHT), "Copyright (C) 2026 Qor");
    EXPECT_EQ(ItemText(IDC_ABOUT_PRODUCT), "Qor Quillon リプリント2");
    char title[128] = {};
    GetWindowTextA(m_dialog.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Quillon リプリント2のバージョン情報");
    // The client size of a dialog template depends on its font, so the pixels are compared only
    // when the application has its normal font.
    if (m_app->GetNormalFont() != nullptr) {
        RECT client{};
        GetClientRect(m_dialog.m_hWnd, &client);
        EXPECT_EQ(client.right, 313);
        EXPECT_EQ(client.bottom, 137);
    }
    WritePng(m_dialog.m_hWnd, "vellum-panel-about.png");
}

TEST_F(AboutDlgTest, IconClickShowsEveryMessageOnlyWhenArranged) {
    struct Case {
        const char* name;
        DWORD copies;
        BOOL collate;
        BOOL jobSeparate;
        size_t boxes;
    };
    // The first row meets every condition; each other row breaks just one: collate, job
    // separation, the number of copies, the case of a letter, the whole name.
    const Case cases[] = {
        {"peek into logs", kShowAllCopies, 0, 0, 16},
        {"peek into logs", kShowAllCopies, 1, 0, 0},
        {"peek into logs", kShowAllCopies, 0, 1, 0},
        {"peek into logs", kShowAllCopies - 1, 0, 0, 0},
        {"Peek into logs", kShowAllCopies, 0, 0, 0},
        {"Counter", kShowAllCopies, 0, 0, 0},
    };
    ASSERT_TRUE(m_dialog.Create(IDD_ABOUTBOX, nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.copies));
        std::string item(c.name);
        // Pads the name with NUL bytes to the full fixed size of the item.
        item.resize(status::kPrinterNameSize, '\0');
        SetItem(kPrinter, status::kPrinterName, item);
        m_app->GetStatusClient().ReadAllItems();
        PrintOptions* options = m_app->GetPrintOptions();
        options->copies = c.copies;
        options->collate = c.collate;
        options->jobSeparate = c.jobSeparate;
        // Forgets the boxes of the row before, so the count below belongs to this click alone.
        ui::ClearMessageBoxCalls();
        ClickIcon();
        const auto calls = ui::MessageBoxCalls();
        // Has to stop the test on a mismatch, because the loop below uses the number of calls as
        // an index into the message table.
        ASSERT_EQ(calls.size(), c.boxes);
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].text, quillon::reprint::kMessageTable[i].text) << i;
            // The first three boxes have no owner; from the fourth on the dialog owns them.
            EXPECT_EQ(calls[i].owner, i <= 2 ? nullptr : m_dialog.m_hWnd) << i;
        }
        EXPECT_TRUE(IsWindow(m_dialog.m_hWnd));
    }
}

} // namespace
} // namespace vellum::testing
