/*
 * Exercises message boxes, tracked menus, menu editing and beeps with a callback answering in the
 * user's place. A test installs an answerer, makes the Win32 call, then reads the recorded calls
 * or takes the window's message log to compare what arrived and in what order. The answerers, the
 * call records and the log live outside the fixture, so SetUp empties the log and the message-box
 * record, and TearDown removes the answerers.
 */
#include <gtest/gtest.h>

#include "MessageLog.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/Testing.h"
#include "platform/ui/user/User.h"

namespace {

using namespace quillon::ui::tests;
namespace ui = quillon::ui;

class MenusAndBoxes : public ::testing::Test {
protected:
    // The class must be registered before CreateWindowExA can name it. The log is emptied after
    // the window exists, so that creation and activation messages don't appear in a test's
    // sequence.
    void SetUp() override {
        MessageLog::RegisterClasses();
        m_window = CreateWindowExA(0, "LoggedWindow", "panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                   0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        MessageLog::Instance().Clear();
        ui::testing::ClearMessageBoxCalls();
    }
    // The answerers go first: some capture locals of the test body by reference, and those are
    // gone by now, so a box or menu opened during teardown must not reach them.
    void TearDown() override {
        ui::testing::SetMessageBoxAnswerer(nullptr);
        ui::testing::SetMenuAnswerer(nullptr);
        DestroyWindow(m_window);
    }
    // Positions are 0 "first", 1 separator, 2 "greyed", 3 "third"; the separator counts as an
    // item. The caller owns the menu and must destroy it or hand it to a parent menu.
    HMENU SampleMenu() {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 101, "first");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING | MF_GRAYED, 102, "greyed");
        AppendMenuA(menu, MF_STRING, 103, "third");
        return menu;
    }
    quillon::testing::TempRoot m_root;
    HWND m_window = nullptr;
};

TEST_F(MenusAndBoxes, MessageBoxIsRecordedAndAnsweredByTheScript) {
    ui::testing::SetMessageBoxAnswerer([](const ui::testing::MessageBoxCall&) { return IDCANCEL; });
    EXPECT_EQ(MessageBoxA(m_window, "text", "caption", MB_OKCANCEL | MB_ICONSTOP), IDCANCEL);
    // SetUp emptied the record, so exactly one call is expected; the assertion on the size also
    // guards the indexing below it.
    auto calls = ui::testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "text");
    EXPECT_EQ(calls[0].caption, "caption");
    EXPECT_EQ(calls[0].type, MB_OKCANCEL | MB_ICONSTOP);
    EXPECT_EQ(calls[0].owner, m_window);
}

TEST_F(MenusAndBoxes, WithoutAScriptTheDefaultButtonAnswers) {
    struct Case {
        UINT type;
        int answer;
    };
    // With no MB_DEFBUTTON flag the first button answers. Otherwise the flag counts along the
    // buttons in their order: MB_YESNOCANCEL shows Yes, No, Cancel, so MB_DEFBUTTON3 gives
    // IDCANCEL.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(MessageBoxA(nullptr, "t", nullptr, c.type), c.answer);
    }
    // The loop passes a null caption, and the record holds the text put in its place, as bytes of
    // the system's code page.
    EXPECT_EQ(ui::testing::MessageBoxCalls().back().caption, "\x83\x47\x83\x89\x81\x5B")
        << "the default caption";
}

TEST_F(MenusAndBoxes, WithoutAScriptTheBoxIsWrittenToStderrInUtf8) {
    // "Quillon リプリント2 " and "終了します。\n再起動" in the system's code page.
    const char caption[] = "Quillon \x83\x8a\x83\x76\x83\x8a\x83\x93\x83\x67"
                           "2 ";
    const char text[] = "\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x81\x42\n"
                        "\x8d\xc4\x8b\x4e\x93\xae";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, text, caption, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    // The caption ends in a space that is missing before the colon here. The line break inside the
    // text is kept, and one more ends the output.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Quillon \u30ea\u30d7\u30ea\u30f3\u30c82: "
              "\u7d42\u4e86\u3057\u307e\u3059\u3002\n\u518d\u8d77\u52d5\n");

    // A scripted answer is the test's: nothing is written.
    ui::testing::SetMessageBoxAnswerer([](const ui::testing::MessageBoxCall&) { return IDOK; });
    ::testing::internal::CaptureStderr();
    // The script's IDOK wins over MB_DEFBUTTON2, which gave IDCANCEL for the same box above.
    EXPECT_EQ(MessageBoxA(nullptr, text, caption, MB_OKCANCEL | MB_DEFBUTTON2), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Both boxes are in the record, whether a script or the default button answered.
    EXPECT_EQ(ui::testing::MessageBoxCalls().size(), 2u);
}

TEST_F(MenusAndBoxes, APostedMessageIsHandledWhileAMessageBoxIsUp) {
    bool ownerDisabled = false;
    // The answerer runs while the box counts as open, so it can look at the owner's state and pump
    // the queue as a modal loop would.
    ui::testing::SetMessageBoxAnswerer([&](const ui::testing::MessageBoxCall&) {
        ownerDisabled = !IsWindowEnabled(m_window);
        ui::testing::PumpMessages();
        return IDOK;
    });
    // Queued before the box opens. The test pumps nowhere but in the answerer, so finding the
    // message in the log proves it was handled before MessageBoxA returned.
    PostMessageA(m_window, WM_USER + 7, 1, 2);
    EXPECT_EQ(MessageBoxA(m_window, "question", "caption", MB_OK), IDOK);
    auto log = MessageLog::Instance().Take();
    bool handled = false;
    for (const Entry& e : log) {
        handled = handled || (e.message == WM_USER + 7 && e.window == m_window);
    }
    EXPECT_TRUE(handled) << "the message ran before the box returned";
    EXPECT_TRUE(ownerDisabled);
    // The owner is disabled just for the life of the box and must accept input again afterwards.
    EXPECT_TRUE(IsWindowEnabled(m_window));
}

TEST_F(MenusAndBoxes, ATrackedMenuChoosesByScriptAndPostsTheCommand) {
    HMENU menu = SampleMenu();
    // EXPECT is used because an ASSERT needs a function returning void. Index 2 is the greyed
    // item, as the separator takes index 1.
    ui::testing::SetMenuAnswerer([](const ui::testing::MenuCall& call) {
        EXPECT_EQ(call.items.size(), 4u);
        EXPECT_EQ(call.items[2].state & MF_GRAYED, MF_GRAYED);
        return 103u;
    });
    // Without TPM_RETURNCMD the result reports success, and the chosen id travels as a posted
    // WM_COMMAND. Pump must therefore run before the log is taken, or the last expected entry is
    // missing.
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, 40, 50, 0, m_window, nullptr));
    Pump();
    auto log = MessageLog::Instance().Take();
    std::vector<Entry> interesting;
    for (const Entry& e : log) {
        // Other messages may reach the window while the menu is tracked; keeping just the menu
        // ones lets the table below be exact.
        if (e.message == WM_ENTERMENULOOP || e.message == WM_INITMENUPOPUP ||
            e.message == WM_MENUSELECT || e.message == WM_EXITMENULOOP || e.message == WM_COMMAND) {
            interesting.push_back(e);
        }
    }
    // TRUE with WM_ENTERMENULOOP marks a pop-up menu. The second WM_MENUSELECT, with 0xFFFF in its
    // high word, says the menu has closed, and it comes before the loop's exit. The command is the
    // one posted entry.
    ExpectSequence(interesting,
                   {{WM_ENTERMENULOOP, kSent | kCheckW, TRUE},
                    {WM_INITMENUPOPUP, kSent | kCheckW, reinterpret_cast<WPARAM>(menu)},
                    {WM_MENUSELECT, kSent | kCheckW, MAKEWPARAM(103, 0)},
                    {WM_MENUSELECT, kSent | kCheckW, MAKEWPARAM(0, 0xFFFF)},
                    {WM_EXITMENULOOP, kSent},
                    {WM_COMMAND, kPosted | kCheckW, MAKEWPARAM(103, 0)}},
                   "TrackPopupMenu choosing 103");
    DestroyMenu(menu);
}

TEST_F(MenusAndBoxes, ReturnCommandGreyedItemsAndAlignment) {
    HMENU menu = SampleMenu();
    UINT answer = 101;
    // The answer is captured by reference, so one answerer serves the three calls with 101, 102
    // and 0.
    ui::testing::SetMenuAnswerer([&](const ui::testing::MenuCall&) { return answer; });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, m_window, nullptr), 101);
    answer = 102;
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, m_window, nullptr), 0)
        << "a greyed item cannot be chosen";
    // An answer of 0 means the menu was dismissed without a choice.
    answer = 0;
    EXPECT_FALSE(TrackPopupMenu(menu, TPM_BOTTOMALIGN, 100, 400, 0, m_window, nullptr));
    auto calls = ui::testing::MenuCalls();
    ASSERT_FALSE(calls.empty());
    // With TPM_BOTTOMALIGN the given y of 400 is the lower edge of the pop-up, while x stays its
    // left edge.
    EXPECT_EQ(calls.back().rect.bottom, 400) << "bottom alignment opens upwards";
    EXPECT_EQ(calls.back().rect.left, 100);
    DestroyMenu(menu);
}

TEST_F(MenusAndBoxes, MenuItemStatesAndRemoval) {
    HMENU bar = CreateMenu();
    HMENU popup = SampleMenu();
    // Attaching the pop-up passes its ownership to the bar, so the test destroys the bar alone.
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "file");
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(GetSubMenu(bar, 0), popup);
    // An item that opens a pop-up has no command id and reports -1, here as an unsigned value.
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu);
    // These calls return the state before the change, so each expected value is what the previous
    // step left. The bar is passed although the items sit in the pop-up: lookup by command goes
    // down into sub-menus.
    EXPECT_EQ(CheckMenuItem(bar, 101, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 101, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(bar, 102, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_ENABLED), -1);
    EXPECT_TRUE(DeleteMenu(bar, 103, MF_BYCOMMAND)) << "found inside the pop-up";
    // Four items less one: the separator still counts.
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    char text[8];
    // The returned length of 5 leaves out the terminating null, which also fits in the 8 bytes.
    EXPECT_EQ(GetMenuStringA(popup, 0, text, sizeof text, MF_BYPOSITION), 5);
    EXPECT_STREQ(text, "first");
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(popup)) << "pop-ups go with their menu";
}

TEST_F(MenusAndBoxes, SystemMenuLosesItemsByCommand) {
    // FALSE asks for the window's own copy of the system menu, which may be edited; TRUE would
    // reset it.
    HMENU system = GetSystemMenu(m_window, FALSE);
    ASSERT_NE(system, nullptr);
    int before = GetMenuItemCount(system);
    EXPECT_TRUE(DeleteMenu(system, SC_SIZE, MF_BYCOMMAND));
    EXPECT_TRUE(DeleteMenu(system, SC_MAXIMIZE, MF_BYCOMMAND));
    // Compared with the earlier count, so the test doesn't depend on how many items a system menu
    // starts with.
    EXPECT_EQ(GetMenuItemCount(system), before - 2);
    EXPECT_EQ(GetSystemMenu(m_window, FALSE), system) << "the same copy comes back";
    // 0xFFFFFFFF is the answer for an item that doesn't exist, so SC_SIZE is really gone and not
    // just greyed.
    EXPECT_EQ(GetMenuState(system, SC_SIZE, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(MenusAndBoxes, BeepsAreRecorded) {
    MessageBeep(0);
    MessageBeep(MB_ICONEXCLAMATION);
    // Beeps are listed in the order of the calls, so index 1 is the exclamation sound.
    auto beeps = ui::testing::Beeps();
    ASSERT_EQ(beeps.size(), 2u);
    EXPECT_EQ(beeps[1], MB_ICONEXCLAMATION);
}

} // namespace
