/*
 * Sends messages to windows built on the class library and checks which message map entry answers.
 * A lookup that finds nothing in CTestWnd's map goes on to CBaseWnd's and then to CWnd's. The
 * handlers leave a trace through Record, and the tests compare that list with what they expect.
 * The list is shared by the whole process, so it has to be cleared before the message under test.
 * Later tests cover the tables from handle to object, subclassing a control, and a handler that
 * throws.
 */
#include "classlib/Afx.h"
#include "classlib/tests/Recorder.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/Testing.h"

#include <gtest/gtest.h>

#include <new>

using classlib_test::Call;
using classlib_test::Calls;
using classlib_test::Record;

namespace {

constexpr UINT UM_PING = WM_USER + 5;
constexpr UINT kChildId = 77;

class CBaseWnd : public CWnd {
public:
    void OnTimer(UINT_PTR id) { Record("base OnTimer", id); }
    void OnSave() { Record("base OnSave"); }
    void OnShared() { Record("base OnShared"); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_WM_TIMER()
ON_COMMAND(100, OnSave)
ON_COMMAND(101, OnShared)
END_MESSAGE_MAP()

class CTestWnd : public CBaseWnd {
public:
    int OnCreate(LPCREATESTRUCTA cs) {
        // The width goes into the record so that a test sees the creation parameters arrive, not
        // just the message.
        Record("OnCreate", static_cast<unsigned long long>(cs->cx));
        return CWnd::OnCreate(cs);
    }
    void OnSize(UINT type, int cx, int cy) {
        // Packs three values into one decimal number, so cx and cy must stay below 1000 here: type
        // 2 with 200 by 100 gives 2200100.
        Record("OnSize", static_cast<unsigned long long>(type * 1000000 + cx * 1000 + cy));
    }
    LRESULT OnPing(WPARAM wParam, LPARAM lParam) {
        Record("OnPing", wParam);
        // Doubling makes the answer depend on lParam, so 21 coming back as 42 shows both the
        // parameter and the result getting through.
        return lParam * 2;
    }
    void OnShared() { Record("derived OnShared"); }
    void OnDigit(UINT id) { Record("OnDigit", id); }
    void OnChildClicked() { Record("OnChildClicked"); }
    void OnChildClick(NMHDR* header, LRESULT* result) {
        Record("OnChildClick", header->idFrom);
        *result = 5;
    }
    void OnLButtonDown(UINT flags, CPoint point) {
        // Flags 1 at point (5, 7) give 10000 + 500 + 7 = 10507; each coordinate must stay below
        // 100 to remain readable.
        Record("OnLButtonDown", flags * 10000 + static_cast<unsigned>(point.x * 100 + point.y));
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// Command 101 is bound here and in the base map too. This map is searched first, so the derived
// handler answers and the base one stays silent.
BEGIN_MESSAGE_MAP(CTestWnd, CBaseWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(UM_PING, OnPing)
ON_COMMAND(101, OnShared)
ON_COMMAND_RANGE(1101, 1110, OnDigit)
ON_BN_CLICKED(kChildId, OnChildClicked)
ON_NOTIFY(NM_CLICK, kChildId, OnChildClick)
END_MESSAGE_MAP()

class MessageMap : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, "test", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                      nullptr, nullptr));
        // Creation itself runs OnCreate and leaves records, so they are dropped and each test
        // starts with an empty list.
        Calls().clear();
    }
    void TearDown() override { m_window.DestroyWindow(); }

    // Declared before the window, so it is constructed first and destroyed last.
    quillon::testing::TempRoot m_root;
    CTestWnd m_window;
};

TEST_F(MessageMap, CreationMessagesReachTheObject) {
    CTestWnd window;
    Calls().clear();
    ASSERT_TRUE(window.CreateEx(0, nullptr, "second", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                nullptr));
    // Stops the test before front() is called on an empty list, which would be undefined.
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().front(), (Call{"OnCreate", 320}));
    EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);
    window.DestroyWindow();
    // The object outlives its window and must let go of the handle, which no longer names
    // anything.
    EXPECT_EQ(window.m_hWnd, nullptr);
}

TEST_F(MessageMap, EntriesBindMessagesCommandsAndNotifications) {
    HWND hWnd = m_window.m_hWnd;
    // The sender handle is made up. The entry is found by the control id and the code, so no real
    // child window is needed.
    NMHDR click{reinterpret_cast<HWND>(0x1), kChildId, NM_CLICK};
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        Call call;
    };
    // A command that a handler takes answers 1. The private message and the notification return
    // what their handler supplied, 42 and 5, and the rows for size, mouse and timer expect 0.
    const Case cases[] = {
        {"private message", UM_PING, 3, 21, 42, {"OnPing", 3}},
        {"size", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(200, 100), 0, {"OnSize", 2200100}},
        {"mouse", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7), 0, {"OnLButtonDown", 10507}},
        {"timer from the base map", WM_TIMER, 9, 0, 0, {"base OnTimer", 9}},
        {"command only the base binds", WM_COMMAND, 100, 0, 1, {"base OnSave"}},
        {"command both bind: the derived entry wins", WM_COMMAND, 101, 0, 1, {"derived OnShared"}},
        {"first of a range", WM_COMMAND, 1101, 0, 1, {"OnDigit", 1101}},
        {"last of a range", WM_COMMAND, 1110, 0, 1, {"OnDigit", 1110}},
        {"accelerator code counts as a command",
         WM_COMMAND,
         MAKEWPARAM(1105, 1),
         0,
         1,
         {"OnDigit", 1105}},
        {"control notification",
         WM_COMMAND,
         MAKEWPARAM(kChildId, BN_CLICKED),
         0x1,
         1,
         {"OnChildClicked"}},
        {"notification",
         WM_NOTIFY,
         kChildId,
         reinterpret_cast<LPARAM>(&click),
         5,
         {"OnChildClick", kChildId}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        EXPECT_EQ(SendMessageA(hWnd, c.message, c.wParam, c.lParam), c.result);
        // Exactly one record also proves that a base handler did not run after the derived one.
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0], c.call);
    }
}

TEST_F(MessageMap, UnboundCommandsAndMessagesGetTheDefault) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The bound range is 1101 to 1110, so 1100 and 1111 are the nearest misses. The third row has
    // a bound id but another code, and the last is one above UM_PING.
    const Case cases[] = {
        {"id outside the range", WM_COMMAND, 1111, 0},
        {"id just below the range", WM_COMMAND, 1100, 0},
        {"notification code not bound", WM_COMMAND, MAKEWPARAM(kChildId, BN_DOUBLECLICKED), 0x1},
        {"message not bound", WM_USER + 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        EXPECT_EQ(SendMessageA(m_window.m_hWnd, c.message, c.wParam, c.lParam), 0);
        EXPECT_TRUE(Calls().empty());
    }
}

TEST_F(MessageMap, TemporaryObjectsWrapForeignWindowsWithoutOwningThem) {
    HWND plain = CreateWindowExA(0, "STATIC", "x", WS_CHILD, 0, 0, 10, 10, m_window.m_hWnd, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    CWnd* wrapper = CWnd::FromHandle(plain);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandle(plain), wrapper);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    // Frees the temporary wrapper, so the pointer above must not be used from here on. The window
    // itself has to survive.
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(plain));
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

TEST_F(MessageMap, SubclassingRoutesAControlThroughItsObjectAndBack) {
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, m_window.m_hWnd,
                                reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    {
        // The object lives in an inner scope so that the checks after it can show the window
        // outliving it.
        CEdit control;
        ASSERT_TRUE(control.SubclassDlgItem(5, &m_window));
        EXPECT_EQ(CWnd::FromHandlePermanent(edit), &control);
        // The control's own behaviour still runs under the object.
        control.SetWindowText("123");
        CString text;
        control.GetWindowText(text);
        EXPECT_EQ(text, "123");
        // An object already attached to a window refuses a second attachment.
        EXPECT_FALSE(control.SubclassWindow(edit));
        control.UnsubclassWindow();
        EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);
    }
    EXPECT_TRUE(IsWindow(edit));
    char text[8] = {0};
    // Reads through the plain API, with no object attached any more, to show that the control
    // works on its own again.
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "123");
}

// A handler that runs out of memory inside a nested message: the class library reports it and
// the outer handler's Default() still answers for the outer message.
class CAllocatingWnd : public CWnd {
public:
    LRESULT OnFail(WPARAM, LPARAM) { throw std::bad_alloc(); }
    LRESULT OnSetText(WPARAM, LPARAM) {
        // The nested send replaces the current message for a while. If that were not restored,
        // Default() would answer for UM_FAIL and the title would stay "before".
        m_nestedResult = SendMessage(UM_FAIL);
        return Default();
    }
    static constexpr UINT UM_FAIL = WM_USER + 9;
    // Starts at -1 so that the expected 0 can only come from the nested send.
    LRESULT m_nestedResult = -1;

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAllocatingWnd, CWnd)
ON_MESSAGE(UM_FAIL, OnFail)
ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

TEST_F(MessageMap, ExhaustedMemoryInAHandlerIsReportedAndGoesNoFurther) {
    namespace uitest = quillon::ui::testing;
    // Answers the message box in code, since nobody is there to press OK.
    uitest::SetMessageBoxAnswerer([](const uitest::MessageBoxCall&) { return IDOK; });
    uitest::ClearMessageBoxCalls();
    CAllocatingWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "before", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr));
    EXPECT_NO_THROW(window.SetWindowText("after"));
    EXPECT_EQ(window.m_nestedResult, 0);
    CString text;
    window.GetWindowText(text);
    EXPECT_EQ(text, "after");
    auto boxes = uitest::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "メモリが不足しています。");
    window.DestroyWindow();
}

} // namespace
