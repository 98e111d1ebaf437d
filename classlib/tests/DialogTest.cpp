/*
 * Runs dialogs modally and modelessly and checks the exchange between members and controls, the
 * refusal of text that is not a number, and what happens to the owner, the focus and a quit
 * message. A test puts functions into m_steps before DoModal; OnInitDialog posts one message for
 * each, and the modal loop brings them back to OnStep, which calls them on the live dialog. A step
 * normally ends the run itself, and the test then looks at the result, the members and the
 * recorded message boxes.
 */
#include "classlib/Afx.h"
#include "classlib/tests/Recorder.h"
#include "classlib/tests/TestApp.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/Testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using classlib_test::Calls;
using classlib_test::Record;
namespace uitest = quillon::ui::testing;

namespace {

constexpr int kNumbers = 200;
constexpr int kAll = 1074;
constexpr int kRange = 1075;
constexpr int kFrom = 1069;
constexpr int kTo = 1076;
constexpr int kCount = 1079;
constexpr UINT UM_STEP = WM_USER + 1;

// The page-range-like dialog; each step of a test runs as a posted UM_STEP inside the modal
// loop, as a user's actions would.
class CNumbersDlg : public CDialog {
public:
    explicit CNumbersDlg(CWnd* parent = nullptr) : CDialog(kNumbers, parent) {}

    int m_nRange = 1;
    int m_nFrom = 1;
    int m_nTo = 1;
    CString m_strCount = " 9 ページ";
    // Filled before DoModal, because OnInitDialog posts messages only for the steps it finds then.
    // Unless a step ends the run or sees to it that something else does, the loop keeps waiting.
    std::vector<std::function<void(CNumbersDlg&)>> m_steps;
    HWND m_ownerSeen = nullptr;
    BOOL m_ownerEnabledDuringRun = TRUE;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override {
        // The member holds the index of the checked button within the group that starts at kAll: 0
        // stands for kAll and 1 for kRange. The same calls serve both directions, and pDX decides
        // whether controls are filled or read.
        DDX_Radio(pDX, kAll, m_nRange);
        DDX_Text(pDX, kFrom, m_nFrom);
        DDX_Text(pDX, kTo, m_nTo);
        DDX_Text(pDX, kCount, m_strCount);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_ownerSeen = ::GetWindow(m_hWnd, GW_OWNER);
        // Read during initialisation, so the owner must already be disabled before the dialog is
        // set up. Without an owner the member keeps its TRUE.
        if (m_ownerSeen)
            m_ownerEnabledDuringRun = ::IsWindowEnabled(m_ownerSeen);
        // Posted and not called directly, since the modal loop is not running yet. The messages
        // arrive in the order of the steps, each with its index in wParam.
        for (size_t i = 0; i < m_steps.size(); ++i)
            PostMessage(UM_STEP, i);
        return TRUE;
    }
    LRESULT OnStep(WPARAM index, LPARAM) {
        m_steps[index](*this);
        return 0;
    }
};
BEGIN_MESSAGE_MAP(CNumbersDlg, CDialog)
ON_MESSAGE(UM_STEP, OnStep)
END_MESSAGE_MAP()

std::string Text(HWND dialog, int id) {
    char text[64] = {0};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        // A test may leave behind an answerer that refers to its own local variables. Installing a
        // new one here keeps the next test of this fixture from calling it.
        uitest::SetMessageBoxAnswerer([](const uitest::MessageBoxCall&) { return IDOK; });
        uitest::ClearMessageBoxCalls();
    }

    quillon::testing::TempRoot m_root;
    classlib_test::CTestApp m_app;
};

TEST_F(Dialogs, ModalRunFillsTheControlsAndReadsThemBackOnOk) {
    CNumbersDlg dialog;
    dialog.m_nFrom = 3;
    dialog.m_nTo = 8;
    dialog.m_steps.push_back([](CNumbersDlg& d) {
        EXPECT_EQ(Text(d.m_hWnd, kFrom), "3");
        EXPECT_EQ(Text(d.m_hWnd, kTo), "8");
        EXPECT_EQ(Text(d.m_hWnd, kCount), " 9 ページ");
        // m_nRange was left at 1, which is the second button of the group.
        EXPECT_EQ(IsDlgButtonChecked(d.m_hWnd, kRange), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d.m_hWnd, kAll), BST_UNCHECKED);
        SetDlgItemTextA(d.m_hWnd, kTo, "12");
        CheckRadioButton(d.m_hWnd, kAll, kRange, kAll);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nTo, 12);
    EXPECT_EQ(dialog.m_nRange, 0);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_TRUE(uitest::MessageBoxCalls().empty());
}

TEST_F(Dialogs, CancelLeavesTheMembersAsTheCallerSetThem) {
    CNumbersDlg dialog;
    dialog.m_nFrom = 4;
    dialog.m_steps.push_back([](CNumbersDlg& d) {
        SetDlgItemTextA(d.m_hWnd, kFrom, "9");
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The control held 9 when the run was cancelled, but Cancel reads nothing back.
    EXPECT_EQ(dialog.m_nFrom, 4);
}

TEST_F(Dialogs, FieldsAreReadAsIntegersOrRefused) {
    struct Case {
        const char* text;
        bool accepted;
        int value;
    };
    // Blanks around the number and a sign are accepted, but blanks inside it, trailing letters,
    // empty text and a full-width digit are not. 2147483647 is the largest int; one more is
    // refused and does not wrap to a negative value.
    const Case cases[] = {
        {"42", true, 42},         {" 7 ", true, 7},
        {"-3", true, -3},         {"+5", true, 5},
        {"12a", false, 0},        {"", false, 0},
        {"1 2", false, 0},        {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"９", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uitest::ClearMessageBoxCalls();
        CNumbersDlg dialog;
        dialog.m_nFrom = 1;
        HWND focusAfter = nullptr;
        HWND field = nullptr;
        DWORD selection = 0;
        dialog.m_steps.push_back([&](CNumbersDlg& d) {
            SetDlgItemTextA(d.m_hWnd, kFrom, c.text);
            d.SendMessage(WM_COMMAND, IDOK);
            // An accepted value has ended the run by now, so there is no refused field to look at.
            // ContinueModal is asked as well because the window may still exist just after the end
            // of the run.
            if (!IsWindow(d.m_hWnd) || !d.ContinueModal())
                return;
            // Refused: the dialog stays, the field has the focus and its text is selected.
            focusAfter = GetFocus();
            field = GetDlgItem(d.m_hWnd, kFrom);
            selection = static_cast<DWORD>(SendDlgItemMessageA(d.m_hWnd, kFrom, EM_GETSEL, 0, 0));
            d.SendMessage(WM_COMMAND, IDCANCEL);
        });
        INT_PTR result = dialog.DoModal();
        auto boxes = uitest::MessageBoxCalls();
        if (c.accepted) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dialog.m_nFrom, c.value);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "整数を入力してください。");
            EXPECT_EQ(boxes[0].caption, "テスト用アプリ");
            EXPECT_EQ(boxes[0].type, MB_ICONEXCLAMATION);
            EXPECT_NE(focusAfter, nullptr);
            EXPECT_EQ(focusAfter, field);
            EXPECT_EQ(LOWORD(selection), 0);
            // EM_GETSEL packs the start into the low word and the end into the high word. For 12a
            // the selection runs from 0 to 3, the whole text.
            EXPECT_EQ(HIWORD(selection), std::string(c.text).size());
        }
    }
}

TEST_F(Dialogs, EnterOnARefusedFieldKeepsTheDialogUntilTheTextIsANumber) {
    // Typed keys go through the modal loop's pre-translation to the dialog's keyboard handling.
    CNumbersDlg dialog;
    int boxes = 0;
    // Runs while the refusal is being reported. It corrects the field to 6 and presses Enter
    // again, so the second attempt is accepted. A count of one box shows that abc was refused once
    // and 6 not at all.
    uitest::SetMessageBoxAnswerer([&](const uitest::MessageBoxCall& call) {
        ++boxes;
        EXPECT_EQ(call.text, "整数を入力してください。");
        HWND field = GetDlgItem(dialog.m_hWnd, kFrom);
        SetWindowTextA(field, "6");
        uitest::PressKey(field, VK_RETURN);
        return IDOK;
    });
    dialog.m_steps.push_back([](CNumbersDlg& d) {
        HWND field = GetDlgItem(d.m_hWnd, kFrom);
        SetWindowTextA(field, "abc");
        ::SetFocus(field);
        uitest::PressKey(field, VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(dialog.m_nFrom, 6);
}

TEST_F(Dialogs, ModalRunDisablesTheOwnerAndEnablesItAfterwards) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                               300, nullptr, nullptr));
    m_app.m_pMainWnd = &owner;
    // No parent given: the main window owns the dialog.
    CNumbersDlg dialog;
    dialog.m_steps.push_back([](CNumbersDlg& d) { d.EndDialog(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_ownerSeen, owner.m_hWnd);
    EXPECT_FALSE(dialog.m_ownerEnabledDuringRun);
    EXPECT_TRUE(owner.IsWindowEnabled());
    m_app.m_pMainWnd = nullptr;
    owner.DestroyWindow();
}

TEST_F(Dialogs, TheFieldsChangeOnlyWhenTheirTextDiffers) {
    // Filling the controls twice with the same values sends no second EN_CHANGE.
    class CCounting : public CNumbersDlg {
    public:
        int m_changes = 0;
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
            if (HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == kFrom)
                ++m_changes;
            return CNumbersDlg::OnCommand(wParam, lParam);
        }
    };
    CCounting dialog;
    dialog.m_nFrom = 5;
    // No count can be -1, so the final comparison fails if the step never ran. The step stores the
    // count after the first filling, and the two UpdateData calls must add nothing to it.
    int before = -1;
    dialog.m_steps.push_back([&](CNumbersDlg& d) {
        before = static_cast<CCounting&>(d).m_changes;
        d.UpdateData(FALSE);
        d.UpdateData(FALSE);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.m_changes, before);
}

TEST_F(Dialogs, MissingTemplateFailsTheRun) {
    CDialog dialog(999);
    // Without a template, the modal run answers -1, which is no button's id, and Create answers
    // FALSE. Neither leaves a window handle in the object.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create(999));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// However the modal run ends, its owner is the active window again and the keyboard is where it
// was before: on the panel's second key, not its first.
TEST_F(Dialogs, TheOwnerPanelIsActiveAgainWithItsFocusAfterAModalRun) {
    constexpr int kPanel = 201;
    constexpr int kSecondKey = 1003;
    const struct {
        const char* name;
        std::function<void(CNumbersDlg&)> end;
        INT_PTR result;
    } cases[] = {
        {"EndDialog", [](CNumbersDlg& d) { d.EndDialog(IDOK); }, IDOK},
        {"OK", [](CNumbersDlg& d) { d.SendMessage(WM_COMMAND, IDOK); }, IDOK},
        {"Escape", [](CNumbersDlg&) { uitest::PressKey(::GetFocus(), VK_ESCAPE); }, IDCANCEL},
        {"Enter", [](CNumbersDlg&) { uitest::PressKey(::GetFocus(), VK_RETURN); }, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDialog panel;
        ASSERT_TRUE(panel.Create(kPanel, nullptr));
        panel.ShowWindow(SW_SHOW);
        HWND key = ::GetDlgItem(panel.m_hWnd, kSecondKey);
        // TRUE in lParam says that wParam is a window handle and not a direction. The focus goes
        // to the second key, since a return to the first could also be a mere default.
        panel.SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(key), TRUE);
        ASSERT_EQ(::GetFocus(), key);
        CNumbersDlg dialog(&panel);
        HWND active = nullptr;
        dialog.m_steps.push_back([&](CNumbersDlg& d) {
            active = ::GetActiveWindow();
            c.end(d);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.m_ownerSeen, panel.m_hWnd);
        EXPECT_NE(active, panel.m_hWnd) << "the dialog was active while it ran";
        EXPECT_EQ(::GetActiveWindow(), panel.m_hWnd);
        EXPECT_EQ(::GetFocus(), key);
        // Each case makes its own panel, so no focus or active window carries over to the next
        // one.
        panel.DestroyWindow();
    }
}

TEST_F(Dialogs, APlainOwnerWindowIsActiveAgainAndHasTheFocusAfterAModalRun) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                               300, nullptr, nullptr));
    CNumbersDlg dialog(&owner);
    dialog.m_steps.push_back([](CNumbersDlg& d) { d.EndDialog(IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(::GetActiveWindow(), owner.m_hWnd);
    EXPECT_EQ(::GetFocus(), owner.m_hWnd);
    owner.DestroyWindow();
}

TEST_F(Dialogs, QuitDuringAModalRunEndsItAndReachesTheOuterLoop) {
    CNumbersDlg dialog;
    // The modal loop takes this message out of the queue, so it has to post it again for the loop
    // outside.
    dialog.m_steps.push_back([](CNumbersDlg&) { PostQuitMessage(3); });
    EXPECT_EQ(dialog.DoModal(), -1);
    MSG msg{};
    // The exit code 3 must survive the detour. PM_REMOVE also clears the message, which would
    // otherwise end the next loop on this thread at once.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

} // namespace

namespace {

// A dialog whose message map answers the creation messages, as a panel that sizes itself in
// WM_CREATE does.
class CCreationDlg : public CDialog {
public:
    CCreationDlg() : CDialog(kNumbers, nullptr) {}
    // Both handlers note their message before they call the base class, so the list shows the
    // order in which they were entered.
    std::vector<UINT> m_seen;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA cs) {
        m_seen.push_back(WM_CREATE);
        return CDialog::OnCreate(cs);
    }
    BOOL OnInitDialog() override {
        m_seen.push_back(WM_INITDIALOG);
        return CDialog::OnInitDialog();
    }
};
BEGIN_MESSAGE_MAP(CCreationDlg, CDialog)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(Dialogs, AModelessDialogsMessageMapSeesItsCreationBeforeItsInitialisation) {
    CCreationDlg dialog;
    ASSERT_TRUE(dialog.Create(kNumbers, nullptr));
    EXPECT_EQ(dialog.m_seen, (std::vector<UINT>{WM_CREATE, WM_INITDIALOG}));
    // The handle must lead back to this very object, not to a temporary wrapper.
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog.m_hWnd), &dialog);
    dialog.DestroyWindow();
}

} // namespace
