/*
 * Sends a dialog panel the messages its controls would send and checks whether the control's
 * object or the panel answers. CPanel binds its member objects to the template's controls in
 * DoDataExchange. From then on a notification is offered to the control's own object first and
 * reaches the panel's entry when the control has none or declines. Handlers leave their trace in
 * the shared list, which is compared whole, so order and extra calls count. The panel lives on the
 * heap and deletes itself when its window ends. Separate tests at the end cover dialog fonts,
 * menus and image lists.
 */
#include "classlib/Afx.h"
#include "classlib/tests/Recorder.h"
#include "classlib/tests/TestApp.h"
#include "platform/testing/TempRoot.h"

#include <gtest/gtest.h>

#include <cstring>

using classlib_test::Call;
using classlib_test::Calls;
using classlib_test::Record;

namespace {

// These ids must match the dialog template and its controls, because Create, DDX_Control and
// GetDlgItem find them by number.
constexpr int kPanel = 201;
constexpr int kStart = 1001;
constexpr int kPrinters = 1002;
constexpr int kKey = 1003;
constexpr int kLabel = 1004;
constexpr int kList = 1037;

// Keeps three notifications to itself, as the panel's printer list does.
class CKeptCombo : public CComboBox {
protected:
    DECLARE_MESSAGE_MAP()
    void OnCloseUp() { Record("combo CBN_CLOSEUP"); }
    void OnKillFocus() { Record("combo CBN_KILLFOCUS"); }
    BOOL OnSelEndOk() {
        Record("combo CBN_SELENDOK");
        return FALSE; // the parent sees it too
    }
};
// A plain reflect entry counts as handled once it has run, so the panel's entry for the same code
// is skipped. With the _EX form the handler's return value decides, and FALSE passes the
// notification on.
BEGIN_MESSAGE_MAP(CKeptCombo, CComboBox)
ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillFocus)
ON_CONTROL_REFLECT_EX(CBN_SELENDOK, OnSelEndOk)
END_MESSAGE_MAP()

class CColourLabel : public CStatic {
public:
    // Empty at first; the colour test fills it halfway through to switch the label from declining
    // to answering.
    CBrush m_brush;

protected:
    DECLARE_MESSAGE_MAP()
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) {
        Record("label CtlColor", ctlColor);
        // No brush means the label declines, and the parent is asked for one instead.
        if (m_brush.m_hObject == nullptr)
            return nullptr;
        // The colour is set on the sender's device context, so it is still there when the message
        // returns and the test can read it back.
        dc->SetTextColor(RGB(255, 255, 255));
        return m_brush;
    }
};
BEGIN_MESSAGE_MAP(CColourLabel, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CSortList : public CListCtrl {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override { Record("list DrawItem", dis->itemID); }

protected:
    DECLARE_MESSAGE_MAP()
    void OnColumnClick(NMHDR* header, LRESULT* result) {
        // The cast holds because NMHDR is the first member of NMLISTVIEW and this code comes with
        // the larger structure.
        Record("list LVN_COLUMNCLICK", reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        *result = 0;
    }
    void MeasureItem(LPMEASUREITEMSTRUCT mis) {
        Record("list MeasureItem");
        // Written into the sender's own structure, which is how the height gets back to it.
        mis->itemHeight = 17;
    }
};
// DrawItem has no entry here because it is a virtual function that the base class calls.
// MeasureItem is not an override and would not be reached without its entry.
BEGIN_MESSAGE_MAP(CSortList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

class CKey : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override { Record("key DrawItem", dis->itemState); }
};

// A modeless panel that deletes itself when its window ends.
class CPanel : public CDialog {
public:
    // The flag belongs to the caller and must outlive the panel, since the destructor writes to
    // it.
    explicit CPanel(bool* deleted) : CDialog(kPanel), m_deleted(deleted) {}
    ~CPanel() override { *m_deleted = true; }

    CKeptCombo m_printers;
    CColourLabel m_label;
    CSortList m_list;
    CKey m_key;
    CBrush m_back{RGB(192, 192, 192)};
    bool m_initialised = false;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, kPrinters, m_printers);
        DDX_Control(pDX, kLabel, m_label);
        DDX_Control(pDX, kList, m_list);
        DDX_Control(pDX, kKey, m_key);
    }
    BOOL OnInitDialog() override {
        // The base call runs the data exchange that binds the four controls. Without it the
        // members would have no windows and nothing would be reflected to them.
        CDialog::OnInitDialog();
        m_initialised = true;
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // A control puts its window handle in lParam, while menu and accelerator commands leave it
        // 0 and are not recorded.
        if (lParam != 0)
            Record("panel OnCommand", HIWORD(wParam));
        // The base class does the routing, to the control first and then to the panel's map, so
        // the record above comes before theirs.
        return CDialog::OnCommand(wParam, lParam);
    }
    void PostNcDestroy() override {
        CDialog::PostNcDestroy();
        // Must come last, as no member may be touched afterwards. It also means a panel has to be
        // created with new.
        delete this;
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
        HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
        // Just the dialog's own background gets m_back; other requests keep the answer of the base
        // class.
        return ctlColor == CTLCOLOR_DLG ? static_cast<HBRUSH>(m_back) : brush;
    }
    // Does not call the base class, so Escape leaves the panel open and the test can go on using
    // it.
    void OnCancel() override { Record("panel OnCancel"); }
    void OnStart() { Record("panel Start"); }
    void OnPrinterCloseUp() { Record("panel CBN_CLOSEUP"); }
    void OnPrinterSelChange() { Record("panel CBN_SELCHANGE"); }
    void OnPrinterSelEndOk() { Record("panel CBN_SELENDOK"); }
    void OnListColumnClick(NMHDR*, LRESULT*) { Record("panel LVN_COLUMNCLICK"); }
    void OnListClick(NMHDR*, LRESULT* result) {
        Record("panel NM_CLICK");
        *result = 0;
    }

private:
    bool* m_deleted;
};
// CBN_CLOSEUP and LVN_COLUMNCLICK are bound here although the controls keep them. If reflection
// failed to stop them, these handlers would add a record and the comparison would fail.
BEGIN_MESSAGE_MAP(CPanel, CDialog)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(kStart, OnStart)
ON_CBN_CLOSEUP(kPrinters, OnPrinterCloseUp)
ON_CBN_SELCHANGE(kPrinters, OnPrinterSelChange)
ON_CBN_SELENDOK(kPrinters, OnPrinterSelEndOk)
ON_NOTIFY(LVN_COLUMNCLICK, kList, OnListColumnClick)
ON_NOTIFY(NM_CLICK, kList, OnListClick)
END_MESSAGE_MAP()

class Reflection : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        m_panel = new CPanel(&m_deleted);
        ASSERT_TRUE(m_panel->Create(kPanel, nullptr));
        // A copy of the handle, because the panel object may be gone when a test still needs to
        // ask about its window.
        m_hWnd = m_panel->m_hWnd;
        Calls().clear();
    }
    void TearDown() override {
        // Destroying the window deletes the panel, so after a test that did so itself m_panel no
        // longer points to an object.
        if (!m_deleted)
            m_panel->DestroyWindow();
    }

    // Passes the control's real handle, as the control itself would; the reflected message finds
    // its object through that window.
    LRESULT Command(int id, UINT code) {
        return SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(id, code),
                            reinterpret_cast<LPARAM>(GetDlgItem(m_hWnd, id)));
    }

    // The root comes before the application object, and both exist before SetUp creates the panel
    // from its template.
    quillon::testing::TempRoot m_root;
    classlib_test::CTestApp m_app;
    CPanel* m_panel = nullptr;
    HWND m_hWnd = nullptr;
    bool m_deleted = false;
};

TEST_F(Reflection, ModelessDialogIsBoundAndInitialised) {
    EXPECT_TRUE(m_panel->m_initialised);
    EXPECT_EQ(CWnd::FromHandlePermanent(m_hWnd), m_panel);
    EXPECT_EQ(m_panel->m_printers.m_hWnd, GetDlgItem(m_hWnd, kPrinters));
    EXPECT_EQ(CWnd::FromHandlePermanent(GetDlgItem(m_hWnd, kList)), &m_panel->m_list);
    char className[32] = {0};
    GetClassNameA(m_hWnd, className, sizeof className);
    // "#32770" is the system's class name for dialog windows.
    EXPECT_STREQ(className, "#32770");
}

TEST_F(Reflection, CommandNotificationsGoToTheControlFirst) {
    struct Case {
        const char* name;
        int id;
        UINT code;
        std::vector<Call> calls;
    };
    // In every row the panel's OnCommand comes first, as the message is sent to the panel. The
    // start button has no member object, so its click goes straight to the panel's entry.
    const Case cases[] = {
        {"kept by the control",
         kPrinters,
         CBN_CLOSEUP,
         {{"panel OnCommand", CBN_CLOSEUP}, {"combo CBN_CLOSEUP"}}},
        {"kept, no parent entry either way",
         kPrinters,
         CBN_KILLFOCUS,
         {{"panel OnCommand", CBN_KILLFOCUS}, {"combo CBN_KILLFOCUS"}}},
        {"control declines: parent entry runs",
         kPrinters,
         CBN_SELENDOK,
         {{"panel OnCommand", CBN_SELENDOK}, {"combo CBN_SELENDOK"}, {"panel CBN_SELENDOK"}}},
        {"not reflected",
         kPrinters,
         CBN_SELCHANGE,
         {{"panel OnCommand", CBN_SELCHANGE}, {"panel CBN_SELCHANGE"}}},
        {"plain control without object",
         kStart,
         BN_CLICKED,
         {{"panel OnCommand", BN_CLICKED}, {"panel Start"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        Command(c.id, c.code);
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(Reflection, NotificationsGoToTheControlFirst) {
    NMLISTVIEW column{};
    column.hdr = {GetDlgItem(m_hWnd, kList), kList, LVN_COLUMNCLICK};
    // Arrives as the detail of the record, which shows that the whole structure reached the
    // control and not just its header.
    column.iSubItem = 2;
    EXPECT_EQ(SendMessageA(m_hWnd, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&column)), 0);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"list LVN_COLUMNCLICK", 2}}));

    Calls().clear();
    NMHDR click{GetDlgItem(m_hWnd, kList), kList, NM_CLICK};
    SendMessageA(m_hWnd, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click));
    // The list has no entry for NM_CLICK, so the panel's entry runs.
    EXPECT_EQ(Calls(), (std::vector<Call>{{"panel NM_CLICK"}}));
}

TEST_F(Reflection, OwnerDrawingIsReflectedToTheControl) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = kKey;
    draw.itemState = ODS_FOCUS;
    draw.hwndItem = GetDlgItem(m_hWnd, kKey);
    SendMessageA(m_hWnd, WM_DRAWITEM, kKey, reinterpret_cast<LPARAM>(&draw));
    // The same structure is used again for the list. Its handler records itemID and not itemState,
    // so the old focus state does no harm.
    draw.CtlType = ODT_LISTVIEW;
    draw.CtlID = kList;
    draw.itemID = 4;
    draw.hwndItem = GetDlgItem(m_hWnd, kList);
    SendMessageA(m_hWnd, WM_DRAWITEM, kList, reinterpret_cast<LPARAM>(&draw));
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTVIEW;
    measure.CtlID = kList;
    // Differs from the 17 the list writes, so the last check cannot pass without the handler.
    measure.itemHeight = 3;
    SendMessageA(m_hWnd, WM_MEASUREITEM, kList, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(Calls(),
              (std::vector<Call>{
                  {"key DrawItem", ODS_FOCUS}, {"list DrawItem", 4}, {"list MeasureItem"}}));
    EXPECT_EQ(measure.itemHeight, 17u);
}

TEST_F(Reflection, ColourRequestsAskTheControlThenTheParent) {
    // A memory device context is enough, as the colour messages are sent by hand and nothing is
    // painted.
    HDC dc = CreateCompatibleDC(nullptr);
    HWND label = GetDlgItem(m_hWnd, kLabel);
    LRESULT plain = SendMessageA(m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(label));
    // The label was asked and declined, so the brush in the first answer is not its own.
    EXPECT_EQ(Calls(), (std::vector<Call>{{"label CtlColor", CTLCOLOR_STATIC}}));

    // With a brush the label now answers for itself, and the second result must differ from the
    // first.
    m_panel->m_label.m_brush.CreateSolidBrush(RGB(0, 0, 0));
    LRESULT own = SendMessageA(m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(label));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(own), static_cast<HBRUSH>(m_panel->m_label.m_brush));
    EXPECT_NE(plain, own);
    EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255));

    LRESULT back = SendMessageA(m_hWnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                reinterpret_cast<LPARAM>(m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(back), static_cast<HBRUSH>(m_panel->m_back));
    DeleteDC(dc);
}

TEST_F(Reflection, KeysForAModelessDialogGoThroughItsKeyboardHandling) {
    m_app.m_pMainWnd = m_panel;
    // Aimed at a button inside the panel, as keys go to the control with the focus. The dialog has
    // to be found from its child.
    MSG escape{GetDlgItem(m_hWnd, kStart), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(m_app.PreTranslateMessage(&escape));
    EXPECT_EQ(Calls(), (std::vector<Call>{{"panel OnCancel"}}));

    Calls().clear();
    CWnd other;
    ASSERT_TRUE(
        other.CreateEx(0, nullptr, "other", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr));
    // This window is outside the panel, so the key must be left for normal dispatch and must not
    // cancel anything.
    MSG elsewhere{other.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_FALSE(m_app.PreTranslateMessage(&elsewhere));
    EXPECT_TRUE(Calls().empty());
    other.DestroyWindow();
    // The application object outlives the panel, so its pointer is cleared before TearDown deletes
    // the panel.
    m_app.m_pMainWnd = nullptr;
}

TEST_F(Reflection, ModelessDialogDeletesItselfWhenDestroyed) {
    // Fetched beforehand, because the list can no longer be looked up once the panel's window is
    // gone.
    HWND list = GetDlgItem(m_hWnd, kList);
    DestroyWindow(m_hWnd);
    EXPECT_TRUE(m_deleted);
    EXPECT_FALSE(IsWindow(m_hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(m_hWnd), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(list), nullptr);
}

} // namespace

namespace {

// Unlike CPanel this one does not delete itself, so it can live on the stack, and the test
// destroys its window.
class CFontPanel : public CDialog {
public:
    CFontPanel() : CDialog(kPanel) {}
    std::vector<HFONT> m_fonts;

protected:
    void OnSetFont(CFont* font) override {
        m_fonts.push_back(font ? static_cast<HFONT>(*font) : nullptr);
    }
};

TEST(DialogFonts, TemplateFontAndLaterFontsReachOnSetFont) {
    quillon::testing::TempRoot root;
    classlib_test::CTestApp app;
    CFontPanel panel;
    ASSERT_TRUE(panel.Create(kPanel));
    // Create alone has already reported one font, the template's, before any call to SetFont.
    ASSERT_EQ(panel.m_fonts.size(), 1u);
    EXPECT_NE(panel.m_fonts[0], nullptr);

    LOGFONTA request{};
    // The height is in tenths of a point, so 120 asks for 12 points.
    request.lfHeight = 120;
    std::strcpy(request.lfFaceName, "MS UI Gothic");
    CFont font;
    ASSERT_TRUE(font.CreatePointFontIndirect(&request));
    panel.SetFont(&font, FALSE);
    ASSERT_EQ(panel.m_fonts.size(), 2u);
    EXPECT_EQ(panel.m_fonts[1], static_cast<HFONT>(font));
    CWnd* start = panel.GetDlgItem(kStart);
    start->SetFont(&font, FALSE);
    EXPECT_EQ(static_cast<HFONT>(*start->GetFont()), static_cast<HFONT>(font));
    panel.DestroyWindow();
}

TEST(Menus, LoadedMenuAndTemporaryWrappers) {
    quillon::testing::TempRoot root;
    classlib_test::CTestApp app;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(128));
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMenuItemID(0), ID_APP_ABOUT);
    EXPECT_EQ(CMenu::FromHandle(popup->m_hMenu), popup);
    // The handle is kept apart because the popup wrapper is freed by the next line and must not be
    // used after it.
    HMENU handle = menu.m_hMenu;
    CMenu::DeleteTempMap();
    EXPECT_TRUE(IsMenu(handle));
    menu.DestroyMenu();
    EXPECT_FALSE(IsMenu(handle));
    EXPECT_FALSE(menu.LoadMenu(999));
}

TEST(ImageLists, BitmapIsCutIntoImagesOfTheGivenWidth) {
    quillon::testing::TempRoot root;
    classlib_test::CTestApp app;
    CImageList images;
    ASSERT_TRUE(images.Create(301, 3, 1, RGB(255, 0, 255)));
    // The call gives a width of 3 and no count or height. Two images therefore need a bitmap at
    // least 6 pixels wide, and the height of 4 is the bitmap's own.
    EXPECT_EQ(images.GetImageCount(), 2);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    EXPECT_EQ(cx, 3);
    EXPECT_EQ(cy, 4);
    CImageList missing;
    EXPECT_FALSE(missing.Create(999, 3, 1, RGB(255, 0, 255)));
}

} // namespace
