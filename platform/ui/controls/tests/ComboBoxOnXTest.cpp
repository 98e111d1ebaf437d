// A drop-down combo box on a private Xvfb, with a person's clicks through XTEST: the dropped list
// closes on a click anywhere outside it, on our own windows as headless, and on the bare screen
// or another program's window, which then sees nothing of the click.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "XvfbServer.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/tests/MessageLog.h"
#include "platform/ui/user/Display.h"
#include "platform/ui/user/Testing.h"

namespace quillon::controls::testing {
namespace {

using quillon::ui::testing::PumpMessagesUntil;
using quillon::ui::tests::ForeignWindow;
using quillon::ui::tests::XPerson;
using quillon::ui::tests::XvfbServer;

constexpr int kList = 1067;
constexpr int kOk = 1;

void Settle() {
    PumpMessagesUntil([] { return false; }, 150);
}

class ComboBoxOnX : public ControlTest {
protected:
    void SetUp() override {
        if (XvfbServer::Program().empty()) {
            GTEST_SKIP() << "Xvfb is not installed (scripts/deps installs it): X tests skipped";
        }
        m_server = std::make_unique<XvfbServer>(1280, 800);
        ASSERT_TRUE(m_server->Running()) << "Xvfb did not start";
        ASSERT_TRUE(quillon::ui::testing::UseX11Display(m_server->Name().c_str()));
        m_person = std::make_unique<XPerson>(m_server->Name());
        ASSERT_TRUE(m_person->Connected());
        m_parent = std::make_unique<Parent>();
        m_combo = m_parent->AddControl(WC_COMBOBOXA, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                                       kList, 10, 10, 200, 120);
        m_ok = m_parent->AddControl(WC_BUTTONA, "OK", BS_PUSHBUTTON | WS_TABSTOP, kOk, 250, 10, 80,
                                    24);
        for (const char* name : {"Printer A", "Printer B", "Printer C"}) {
            SendMessageA(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        SendMessageA(m_combo, CB_SETCURSEL, 1, 0);
        SetActiveWindow(m_parent->Window());
        ASSERT_TRUE(PumpMessagesUntil(
            [&] { return quillon::ui::testing::X11WindowOf(m_parent->Window()) != 0; }));
        Settle();
    }
    void TearDown() override {
        m_parent.reset();
        quillon::ui::testing::UseHeadlessDisplay();
        m_person.reset();
        m_server.reset();
    }

    bool Dropped() const { return SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }

    // Drops the list and has the person click at `at` once it is on the screen; false when the
    // click left the list open (it is closed by program then, so the test goes on).
    bool DropAndClick(POINT at) {
        SendMessageA(m_combo, CB_SHOWDROPDOWN, TRUE, 0);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        EXPECT_TRUE(GetComboBoxInfo(m_combo, &info));
        const HWND list = info.hwndList;
        std::atomic<bool> stayed{false};
        std::thread hand([&] {
            XPerson person(m_server->Name());
            for (int i = 0; i < 500 && quillon::ui::testing::X11WindowOf(list) == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            person.Click(at.x, at.y);
            for (int i = 0; i < 200 && IsWindowVisible(list); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (IsWindowVisible(list)) {
                stayed = true;
                PostMessageA(m_combo, CB_SHOWDROPDOWN, FALSE, 0);
            }
        });
        // The list's own loop runs in here until it closes.
        const bool closed = PumpMessagesUntil([&] { return !Dropped(); }, 10000);
        hand.join();
        Settle();
        EXPECT_TRUE(closed);
        return !stayed;
    }

    std::unique_ptr<XvfbServer> m_server;
    std::unique_ptr<XPerson> m_person;
    std::unique_ptr<Parent> m_parent;
    HWND m_combo = nullptr;
    HWND m_ok = nullptr;
};

TEST_F(ComboBoxOnX, ClickOutsideTheDroppedListClosesItAndReachesOnlyOurOwnWindows) {
    ForeignWindow other(*m_person, 700, 400, 200, 150);
    RECT ok{};
    GetWindowRect(m_ok, &ok);
    const struct {
        const char* where;
        POINT at;
        std::vector<Expect> heard; // after CBN_DROPDOWN
    } clicks[] = {
        {"on the bare screen",
         POINT{1100, 700},
         {{WM_COMMAND, CBN_SELENDCANCEL}, {WM_COMMAND, CBN_CLOSEUP}}},
        {"on another program's window",
         POINT{800, 470},
         {{WM_COMMAND, CBN_SELENDCANCEL}, {WM_COMMAND, CBN_CLOSEUP}}},
        // As headless: the button takes the focus, which closes the list, and is clicked.
        {"on a button of ours",
         POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2},
         {{WM_COMMAND, CBN_SELENDCANCEL},
          {WM_COMMAND, CBN_CLOSEUP},
          {WM_COMMAND, CBN_KILLFOCUS},
          {WM_COMMAND, BN_CLICKED}}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.where);
        SetFocus(m_combo);
        Settle();
        m_parent->Clear();
        EXPECT_TRUE(DropAndClick(click.at)) << "the click did not close the list";
        std::vector<Expect> heard{{WM_COMMAND, CBN_DROPDOWN}};
        heard.insert(heard.end(), click.heard.begin(), click.heard.end());
        EXPECT_TRUE(SequenceIs(m_parent->Log(), heard));
        EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), 1) << "the choice changed";
        EXPECT_EQ(other.Presses(), 0) << "the click went past the list";
    }
    // The pointer is let go with the list.
    m_person->Click(800, 470);
    EXPECT_EQ(other.Presses(), 1);
}

} // namespace
} // namespace quillon::controls::testing
