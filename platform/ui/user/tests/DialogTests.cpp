/*
 * Drives dialogs built from in-memory templates and checks their layout, keyboard handling, focus,
 * default button and modal loop. Modeless tests create the sample dialog, queue keys and then pump
 * the queue through IsDialogMessageA, so a key has its effect only once PumpDialog runs. Modal
 * tests must arrange the end of the dialog beforehand, from its WM_INITDIALOG or from another
 * thread, because DialogBoxFromTemplate returns only after EndDialog. The dialog procedures are
 * plain callbacks, so they share results with the tests through globals that have to be set before
 * a dialog is created.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "MessageLog.h"
#include "TestControls.h"
#include "platform/resources/Templates.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/Testing.h"
#include "platform/ui/user/User.h"

namespace {

using namespace quillon::ui::tests;
using quillon::res::DialogItemTemplate;
using quillon::res::DialogTemplate;
namespace ui = quillon::ui;

// Asks OwnerProc to end a modal dialog: wParam carries the result and lParam the dialog's handle.
constexpr UINT kWhileModal = WM_USER + 20;

DialogItemTemplate Item(const char* cls, WORD id, DWORD style, short x, short y, short cx, short cy,
                        const char* text = "") {
    DialogItemTemplate item;
    item.className = cls;
    item.id = id;
    // WS_VISIBLE is added for each control, so the template lines list only the styles that matter
    // to tab order, groups and buttons.
    item.style = style | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.text = text;
    return item;
}

// A dialog with an edit field, a group of two radio buttons, a disabled button and OK/Cancel.
DialogTemplate SampleDialog() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 322;
    t.cy = 217;
    t.title = "Sample";
    t.pointSize = 9;
    t.faceName = "MS UI Gothic";
    // Order and styles here fix what the keyboard tests expect. The tab stops that can take the
    // focus are 100, 101, IDOK and IDCANCEL: 102 and 104 lack WS_TABSTOP and 103 is disabled.
    // WS_GROUP on 101 and again on 103 bounds the radio group to 101 and 102.
    t.items = {
        Item("TestEdit", 100, WS_TABSTOP | WS_GROUP, 7, 7, 50, 14),
        Item("TestButton", 101, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 7, 30, 50, 10),
        Item("TestButton", 102, BS_AUTORADIOBUTTON, 7, 42, 50, 10),
        Item("TestButton", 103, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_DISABLED, 7, 60, 50, 14),
        Item("TestButton", 104, 0, 7, 80, 50, 14, "no tab stop"),
        Item("TestButton", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 200, 190, 50, 14, "OK"),
        Item("TestButton", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 260, 190, 50, 14, "Cancel"),
    };
    return t;
}

// What RecordingDialog saw. Set endOnCommand to false for a modeless dialog that the test destroys
// itself; left true, OK and Cancel call EndDialog.
struct Recorded {
    std::vector<WPARAM> commands;
    WPARAM initFocus = 0;
    LPARAM initParam = 0;
    bool endOnCommand = true;
};
// Points into the running fixture. RecordingDialog uses it without a null check, so a dialog with
// that procedure must not outlive its test.
Recorded* g_recorded = nullptr;

INT_PTR CALLBACK RecordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_recorded->initFocus = wParam;
        g_recorded->initParam = lParam;
        return TRUE;
    case WM_COMMAND:
        g_recorded->commands.push_back(wParam);
        if (g_recorded->endOnCommand && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            // The results differ from the button ids, so a caller that gets 10 or 20 knows the
            // value came from this call and not from the id itself.
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 10 : 20);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        MessageLog::RegisterClasses();
        RegisterTestControls();
        MessageLog::Instance().Clear();
        // Has to be set before a test creates a dialog, because WM_INITDIALOG already writes
        // through it during creation.
        g_recorded = &m_recorded;
    }
    void TearDown() override {
        // The answerers are set outside the fixture object, so they are cleared here to keep one
        // from reaching a later test.
        ui::testing::SetMessageBoxAnswerer(nullptr);
        ui::testing::SetMenuAnswerer(nullptr);
        g_recorded = nullptr;
    }

    // Pumps a modeless dialog as a modal loop would.
    static void PumpDialog(HWND dialog) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The dialog gets the message first, which is where Tab, arrows, Enter and Escape take
            // effect. A message it has handled must not be dispatched as well, or it would be
            // processed twice.
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }

    quillon::testing::TempRoot m_root;
    Recorded m_recorded;
};

TEST_F(Dialogs, TemplateUnitsBecomePixelsWithBaseUnitsSevenByTwelve) {
    HWND dialog =
        ui::CreateDialogFromTemplate(nullptr, SampleDialog(), nullptr, RecordingDialog, 0);
    ASSERT_NE(dialog, nullptr);
    RECT client{}, window{};
    GetClientRect(dialog, &client);
    GetWindowRect(dialog, &window);
    // Horizontal units scale by 7/4 and vertical ones by 12/8, with halves rounded up: 322 * 7 / 4
    // = 563.5 gives 564, and 217 * 12 / 8 = 325.5 gives 326.
    EXPECT_EQ(client.right, 564);
    EXPECT_EQ(client.bottom, 326);
    // The template size is the client area; the window adds a 3-pixel frame on each side and, in
    // height, the 18-pixel caption.
    EXPECT_EQ(window.right - window.left, 564 + 2 * 3);
    EXPECT_EQ(window.bottom - window.top, 326 + 2 * 3 + 18);

    struct Case {
        WORD id;
        RECT pixels; // in the dialog's client area
    };
    // Position and size are converted separately. For control 100, x 7 gives 12.25, so 12; y 7
    // gives 10.5, so 11; width 50 gives 87.5, so 88; height 14 gives exactly 21.
    const Case cases[] = {
        {100, {12, 11, 12 + 88, 11 + 21}},
        {101, {12, 45, 12 + 88, 45 + 15}},
        {IDOK, {350, 285, 350 + 88, 285 + 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND control = GetDlgItem(dialog, c.id);
        ASSERT_NE(control, nullptr);
        RECT r{};
        GetWindowRect(control, &r);
        POINT topLeft{r.left, r.top};
        ScreenToClient(dialog, &topLeft);
        EXPECT_EQ(topLeft.x, c.pixels.left);
        EXPECT_EQ(topLeft.y, c.pixels.top);
        EXPECT_EQ(r.right - r.left, c.pixels.right - c.pixels.left);
        EXPECT_EQ(r.bottom - r.top, c.pixels.bottom - c.pixels.top);
    }
    // The same rectangle as control 100, now given as edges: right 57 becomes 99.75, so 100, and
    // bottom 21 becomes 31.5, so 32. Both agree with the control's position plus size.
    RECT units{7, 7, 57, 21};
    MapDialogRect(dialog, &units);
    EXPECT_EQ(units.left, 12);
    EXPECT_EQ(units.right, 100);
    EXPECT_EQ(units.bottom, 32);

    char className[16];
    GetClassNameA(dialog, className, sizeof className);
    EXPECT_STREQ(className, "#32770");
    EXPECT_EQ(FindWindowA("#32770", "Sample"), dialog);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, InitDialogGetsTheFirstTabStopAndTheParameter) {
    HWND dialog =
        ui::CreateDialogFromTemplate(nullptr, SampleDialog(), nullptr, RecordingDialog, 77);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(m_recorded.initFocus, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 100)));
    EXPECT_EQ(m_recorded.initParam, 77);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 100)) << "TRUE from WM_INITDIALOG sets the focus";
    DestroyWindow(dialog);
}

// Disables the control that would get the initial focus and still returns TRUE, which leaves the
// choice of focus to the dialog code.
INT_PTR CALLBACK DisablingFirstDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        EnableWindow(GetDlgItem(dialog, 100), FALSE);
        return TRUE;
    }
    return FALSE;
}

TEST_F(Dialogs, TheFocusPassesOverATabStopThatTheInitialisationDisabled) {
    HWND dialog =
        ui::CreateDialogFromTemplate(nullptr, SampleDialog(), nullptr, DisablingFirstDialog, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(GetFocus(), GetDlgItem(dialog, 100));
    // With no starting control, GetNextDlgTabItem gives the first usable tab stop, so the expected
    // control follows from the state after the initialisation, not from the one before it.
    EXPECT_EQ(GetFocus(), GetNextDlgTabItem(dialog, nullptr, FALSE));
    EXPECT_NE(GetFocus(), nullptr);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, TabVisitsTabStopsInTemplateOrderSkippingDisabledOnes) {
    HWND dialog =
        ui::CreateDialogFromTemplate(nullptr, SampleDialog(), nullptr, RecordingDialog, 0);
    ShowWindow(dialog, SW_SHOW);
    struct Step {
        int key;
        bool shift;
        WORD focus;
    };
    // Each step starts from the focus the previous one left; the first starts from 100, set at
    // creation. The fourth wraps from Cancel to the first control, and the fifth goes back across
    // the same edge with Shift.
    const Step steps[] = {
        {VK_TAB, false, 101}, {VK_TAB, false, IDOK},    {VK_TAB, false, IDCANCEL},
        {VK_TAB, false, 100}, {VK_TAB, true, IDCANCEL}, {VK_TAB, true, IDOK},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "to " << s.focus);
        if (s.shift) {
            ui::testing::KeyDown(dialog, VK_SHIFT);
        }
        ui::testing::PressKey(GetFocus(), s.key);
        if (s.shift) {
            // Shift is released before the pump handles the Tab. The backward step therefore
            // relies on the Shift state that belongs to the queued Tab, not on the state when the
            // pump runs.
            ui::testing::KeyUp(dialog, VK_SHIFT);
        }
        PumpDialog(dialog);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, s.focus));
    }
    DestroyWindow(dialog);
}

TEST_F(Dialogs, TabIntoAnEditSelectsItsText) {
    HWND dialog =
        ui::CreateDialogFromTemplate(nullptr, SampleDialog(), nullptr, RecordingDialog, 0);
    // Cancel is the last tab stop, so one Tab wraps to the edit field. The log is cleared after
    // this focus change, so that only messages caused by the Tab are searched.
    SetFocus(GetDlgItem(dialog, IDCANCEL));
    MessageLog::Instance().Clear();
    ui::testing::PressKey(GetFocus(), VK_TAB);
    PumpDialog(dialog);
    auto log = MessageLog::Instance().Take();
    bool selected = false;
    for (const Entry& e : log) {
        // EM_SETSEL from 0 to -1 selects the whole text. Other messages may surround it, so the
        // loop looks for one match anywhere.
        selected = selected || (e.message == EM_SETSEL && e.wParam == 0 && e.lParam == -1);
    }
    EXPECT_TRUE(selected);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 100));
    DestroyWindow(dialog);
}

TEST_F(Dialogs, ArrowsMoveWithinARadioGroupAndCheckTheButton) {
    HWND dialog =
        ui::CreateDialogFromTemplate(nullptr, SampleDialog(), nullptr, RecordingDialog, 0);
    SetFocus(GetDlgItem(dialog, 101));
    ui::testing::PressKey(GetFocus(), VK_DOWN);
    PumpDialog(dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 102));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 101), BST_UNCHECKED);
    // 102 is the last of its group, as 103 starts a new one, so Down goes back to 101.
    ui::testing::PressKey(GetFocus(), VK_DOWN);
    PumpDialog(dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101)) << "the group wraps";
    DestroyWindow(dialog);
}

TEST_F(Dialogs, EnterAndEscapeBecomeCommands) {
    struct Case {
        const char* name;
        WORD focus;
        int key;
        WORD command;
    };
    const Case cases[] = {
        {"Enter in the edit field presses the default button", 100, VK_RETURN, IDOK},
        {"Enter on Cancel presses Cancel", IDCANCEL, VK_RETURN, IDCANCEL},
        {"Escape anywhere is Cancel", 100, VK_ESCAPE, IDCANCEL},
    };
    // The procedure must only record here: these dialogs are modeless, and the test destroys them
    // itself after reading the command.
    m_recorded.endOnCommand = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_recorded.commands.clear();
        HWND dialog =
            ui::CreateDialogFromTemplate(nullptr, SampleDialog(), nullptr, RecordingDialog, 0);
        SetFocus(GetDlgItem(dialog, c.focus));
        ui::testing::PressKey(GetFocus(), c.key);
        PumpDialog(dialog);
        // Exactly one command is expected, so a key that was both translated to a command and
        // passed on to the control would show up as a second entry.
        ASSERT_EQ(m_recorded.commands.size(), 1u);
        EXPECT_EQ(m_recorded.commands[0], MAKEWPARAM(c.command, BN_CLICKED));
        DestroyWindow(dialog);
    }
}

TEST_F(Dialogs, FocusOnAPushButtonMakesItTheDefaultForAWhile) {
    HWND dialog =
        ui::CreateDialogFromTemplate(nullptr, SampleDialog(), nullptr, RecordingDialog, 0);
    HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
    MessageLog::Instance().Clear();
    // TRUE in lParam means that wParam is the handle of the control to focus, not a direction.
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(cancel), TRUE);
    // The old default button loses its style before the new one gains it, so two buttons do not
    // show as default at once. The log is cleared just before, which keeps the creation messages
    // out of the comparison.
    ExpectSequence(MessageLog::Instance().Take(),
                   {{BM_SETSTYLE, kSent | kCheckW, BS_PUSHBUTTON, 0, ok},
                    {BM_SETSTYLE, kSent | kCheckW, BS_DEFPUSHBUTTON, 0, cancel},
                    {WM_KILLFOCUS, kSent | kOptional},
                    {WM_SETFOCUS, kSent | kOptional}},
                   "focus to Cancel");
    // The edit field is no push button, so the default style returns to OK. DM_GETDEFID then
    // answers with the id in the low word and DC_HASDEFID in the high word.
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 100)), TRUE);
    EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(GetWindowLongA(cancel, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    DestroyWindow(dialog);
}

HWND g_owner = nullptr;
// Starts as true and is set again before the modal test, so a false afterwards shows that
// OwnerProc ran and found its window disabled.
bool g_ownerEnabledInside = true;
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWhileModal) {
        g_ownerEnabledInside = IsWindowEnabled(window);
        EndDialog(reinterpret_cast<HWND>(lParam), static_cast<INT_PTR>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR CALLBACK PostingDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The message is only queued here, before the modal loop runs. OwnerProc gets it when that
        // loop dispatches it, although it is addressed to the owner and not to the dialog; 33 then
        // comes back as the dialog's result.
        PostMessageA(g_owner, kWhileModal, 33, reinterpret_cast<LPARAM>(dialog));
        return TRUE;
    }
    return FALSE;
}

TEST_F(Dialogs, APostedMessageIsHandledInsideTheModalLoopWhileTheOwnerIsDisabled) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "ModalOwner";
    RegisterClassA(&wc);
    g_owner = CreateWindowExA(0, "ModalOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                              200, nullptr, nullptr, nullptr, nullptr);
    g_ownerEnabledInside = true;
    INT_PTR result = ui::DialogBoxFromTemplate(nullptr, SampleDialog(), g_owner, PostingDialog, 0);
    EXPECT_EQ(result, 33);
    EXPECT_FALSE(g_ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    EXPECT_EQ(GetActiveWindow(), g_owner) << "the owner is active again";
    EXPECT_EQ(FindWindowA("#32770", "Sample"), nullptr) << "the dialog is gone";
    DestroyWindow(g_owner);
}

INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(Dialogs, AMessagePostedByAnotherThreadIsHandledInsideTheModalLoop) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "ModalOwner";
    RegisterClassA(&wc);
    g_owner = CreateWindowExA(0, "ModalOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                              200, nullptr, nullptr, nullptr, nullptr);
    std::thread poster([] {
        HWND dialog = nullptr;
        // Waits until the dialog is visible as well as found, because its window already exists
        // while it is still being initialised. The post then comes from outside the thread that
        // runs the modal loop.
        while ((dialog = FindWindowA("#32770", "Sample")) == nullptr || !IsWindowVisible(dialog)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        PostMessageA(g_owner, kWhileModal, 44, reinterpret_cast<LPARAM>(dialog));
    });
    EXPECT_EQ(ui::DialogBoxFromTemplate(nullptr, SampleDialog(), g_owner, QuietDialog, 0), 44);
    poster.join();
    DestroyWindow(g_owner);
}

INT_PTR CALLBACK EnterDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The key is queued during initialisation and handled later by the modal loop: Enter in
        // the edit field becomes the IDOK command, and RecordingDialog ends the dialog with 10.
        // This needs endOnCommand to be true.
        ui::testing::PressKey(GetDlgItem(dialog, 100), VK_RETURN);
        return TRUE;
    }
    return RecordingDialog(dialog, message, wParam, lParam);
}

TEST_F(Dialogs, DialogBoxReturnsWhatEndDialogWasGiven) {
    EXPECT_EQ(ui::DialogBoxFromTemplate(nullptr, SampleDialog(), nullptr, EnterDialog, 0), 10);
}

// A message box on a display disables its owner before its own dialog exists; a dialog box
// disables it after. Either way the owner comes back active with its focus where it was.
TEST_F(Dialogs, TheOwnerDialogIsActiveAgainWithItsFocusAfterADialogBox) {
    const struct {
        const char* name;
        bool disabledFirst;
    } cases[] = {
        {"the dialog box disables the owner", false},
        {"the caller disabled the owner first", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogTemplate panel = SampleDialog();
        panel.style |= WS_VISIBLE;
        panel.title = "Panel";
        HWND owner = ui::CreateDialogFromTemplate(nullptr, panel, nullptr, QuietDialog, 0);
        ASSERT_NE(owner, nullptr);
        HWND key = GetDlgItem(owner, IDCANCEL);
        // Moves the focus to Cancel, the last tab stop. Had it stayed on the first, a restored
        // focus could not be told from a newly chosen one.
        SendMessageA(owner, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(key), TRUE);
        ASSERT_EQ(GetFocus(), key);
        if (c.disabledFirst) {
            EnableWindow(owner, FALSE);
        }
        EXPECT_EQ(ui::DialogBoxFromTemplate(nullptr, SampleDialog(), owner, EnterDialog, 0), 10);
        // Whoever disabled the owner enables it again. In this case that happens only after the
        // dialog box has returned, and the active window and the focus must still come back.
        if (c.disabledFirst) {
            EnableWindow(owner, TRUE);
        }
        EXPECT_EQ(GetActiveWindow(), owner);
        EXPECT_EQ(GetFocus(), key) << "not the first tab stop of the owner";
        DestroyWindow(owner);
    }
}

TEST_F(Dialogs, MissingControlClassFailsTheDialog) {
    DialogTemplate t = SampleDialog();
    t.items.push_back(Item("NoSuchControl", 200, 0, 0, 0, 10, 10));
    // The two ways of creating a dialog report failure differently: a null handle for a modeless
    // one, -1 for a modal one. DS_NOFAILCREATE lets the dialog exist despite the control that
    // could not be made.
    EXPECT_EQ(ui::CreateDialogFromTemplate(nullptr, t, nullptr, RecordingDialog, 0), nullptr);
    EXPECT_EQ(ui::DialogBoxFromTemplate(nullptr, t, nullptr, RecordingDialog, 0), -1);
    t.style |= DS_NOFAILCREATE;
    HWND dialog = ui::CreateDialogFromTemplate(nullptr, t, nullptr, RecordingDialog, 0);
    EXPECT_NE(dialog, nullptr);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, GetDlgItemIntReadsTheWholeText) {
    HWND dialog =
        ui::CreateDialogFromTemplate(nullptr, SampleDialog(), nullptr, RecordingDialog, 0);
    ASSERT_NE(dialog, nullptr);
    struct Case {
        std::string text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // Covers both edges of the range: 4294967295 is the largest unsigned value and 4294967296 one
    // too many, while 2147483648 is one past the signed maximum. The 80 spaces push the final x
    // far to the right, so reading only the start of the text would wrongly accept 12.
    const Case cases[] = {
        {" 42 ", FALSE, TRUE, 42},
        {"-7", TRUE, TRUE, static_cast<UINT>(-7)},
        {"-7", FALSE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0},
        {"2147483648", TRUE, FALSE, 0},
        {"12x", FALSE, FALSE, 0},
        {"12" + std::string(80, ' '), FALSE, TRUE, 12},
        {"12" + std::string(80, ' ') + "x", FALSE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(SetDlgItemTextA(dialog, 100, c.text.c_str()));
        // Neither TRUE nor FALSE, so a call that leaves the flag untouched fails the comparison.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, 100, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    DestroyWindow(dialog);
}

TEST_F(Dialogs, CloseSendsCancel) {
    m_recorded.endOnCommand = false;
    HWND dialog =
        ui::CreateDialogFromTemplate(nullptr, SampleDialog(), nullptr, RecordingDialog, 0);
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    // Pumping after the send lets the test pass whether the cancel command is sent at once or
    // posted.
    PumpDialog(dialog);
    ASSERT_EQ(m_recorded.commands.size(), 1u);
    EXPECT_EQ(LOWORD(m_recorded.commands[0]), IDCANCEL);
    DestroyWindow(dialog);
}

} // namespace
