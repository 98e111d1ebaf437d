// The whole panel written to PNG files in the build tree (vellum-panel-*.png), in the states a
// person meets it in, so that its look can be checked by eye; the pixels that must hold are
// checked here too.

#include "classlib/Gdi.h"
#include "platform/text/Cp932.h"
#include "platform/ui/user/Testing.h"
#include "reprint/StatusClient.h"
#include "reprint/tests/PanelFixture.h"
#include "shared/StatusItems.h"

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;
namespace status = quillon::status;

SpoolInfoEntry Stored(DWORD id, const std::string& name, const std::string& owner, DWORD pages,
                      int age) {
    SpoolInfoEntry entry{};
    entry.id = id;
    quillon::Cp932CopyBounded(entry.name, sizeof entry.name, name);
    quillon::Cp932CopyBounded(entry.owner, sizeof entry.owner, owner);
    entry.pages = pages;
    entry.flags = status::kDocumentListed | status::kDocumentSeparable;
    // 2026-12-18 09:00 UTC, less the age in minutes.
    const unsigned long long time =
        134420580000000000ull - static_cast<unsigned long long>(age) * 600000000ull;
    entry.created = {static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    return entry;
}

COLORREF PixelAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

class PanelPictureTest : public PanelTest {
protected:
    void AddDemoDocuments() {
        AddReadyPrinter("Qor LX-3000 (営業部)");
        SetDocuments("Qor LX-3000 (営業部)",
                     {Stored(101, "2026年度 予算案.xlsx", "tanaka", 12, 5),
                      Stored(102, "会議議事録_1218.docx", "suzuki", 3, 40),
                      Stored(103, "Product catalogue (final).pdf", "sato", 48, 90),
                      Stored(104, "見積書 No.2026-0412.pdf", "tanaka", 2, 200),
                      Stored(105, "社内報 12月号.pdf", "yamada", 16, 600)});
    }
};

TEST_F(PanelPictureTest, NoPrinter) {
    ASSERT_NE(Start(), nullptr);
    WritePng("vellum-panel-noprinter.png");
    EXPECT_EQ(Text(IDC_PRINTER_NAME), "使用可能なプリンタがありません");
}

TEST_F(PanelPictureTest, StandardModeWithDocuments) {
    AddDemoDocuments();
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(PumpUntil([this] { return ListIds().size() == 5; }));
    WritePng("vellum-panel-standard.png");
    // The display lines are white on black; the printer name black on silver.
    const RECT status = ClientRectOf(IDC_TXT_STATUS);
    EXPECT_EQ(PixelAt(Panel(), status.right - 2, status.top + 1), RGB(0, 0, 0));
    const RECT name = ClientRectOf(IDC_PRINTER_NAME);
    EXPECT_EQ(PixelAt(Panel(), name.right - 4, name.top + 4), RGB(192, 192, 192));
}

TEST_F(PanelPictureTest, JobCombineWithThreeCheckedAndAPrinterError) {
    AddDemoDocuments();
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(PumpUntil([this] { return ListIds().size() == 5; }));
    ClickControl(IDC_MODE_JOB_COMBINE);
    CDocListCtrl& list = m_panel->GetDocumentList();
    for (int row : {2, 0, 3})
        list.ToggleDocumentCheck(row, TRUE);
    SetPrinterStatus("Qor LX-3000 (営業部)", 0);
    ASSERT_TRUE(PumpUntil([this] { return Text(IDC_TXT_STATUS) == "プリンタにエラーがあります"; }));
    for (UINT key : {IDC_DIGIT_CLEAR, IDC_DIGIT_1, IDC_DIGIT_1 + 1})
        ClickControl(key);
    PumpFor(0);
    WritePng("vellum-panel-jobcombine.png");
    EXPECT_EQ(Text(IDC_TXT_DOCNUM), "3 ドキュメント");
    EXPECT_EQ(m_app->GetStatusClient().GetPrintOrderCount(), 3u);
}

TEST_F(PanelPictureTest, TwentyDocumentsScrollUnderTheListsBar) {
    const std::string printer = "Qor LX-3000 (営業部)";
    AddReadyPrinter(printer);
    const char* const names[] = {"月次報告書", "Product catalogue", "見積書", "会議議事録",
                                 "社内報"};
    const char* const owners[] = {"tanaka", "suzuki", "sato", "yamada"};
    std::vector<SpoolInfoEntry> documents;
    for (DWORD i = 0; i < 20; ++i)
        documents.push_back(Stored(300 + i,
                                   std::string(names[i % 5]) + " No." + std::to_string(i + 1),
                                   owners[i % 4], 1 + i * 3, static_cast<int>(i) * 7));
    SetDocuments(printer, documents);
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(PumpUntil([this] { return ListIds().size() == 20; }));
    HWND list = Control(IDC_DOCUMENT_LIST);

    // The list keeps its figures; its bar takes its width inside them, and the columns fit
    // beside the bar.
    const RECT place = ClientRectOf(IDC_DOCUMENT_LIST);
    EXPECT_EQ(place.left, 14);
    EXPECT_EQ(place.top, 57);
    EXPECT_EQ(place.right, 451);
    EXPECT_EQ(place.bottom, 133);
    EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL, 0);
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ(client.right, 437 - 4 - GetSystemMetrics(SM_CXVSCROLL));
    int columns = 0;
    for (int i = 0; i < 4; ++i)
        columns += static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, i, 0));
    EXPECT_GT(columns, client.right - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_LE(columns, client.right);

    // Two notches of the wheel down, then the row under the pointer chosen.
    ui::PostMouse(list, WM_MOUSEWHEEL, POINT{100, 40}, MAKEWPARAM(0, static_cast<WORD>(-240)));
    PumpFor(0);
    EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 6);
    LVHITTESTINFO hit{};
    hit.pt = POINT{100, 40};
    const int row =
        static_cast<int>(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    ASSERT_GE(row, 6);
    ui::Click(list, hit.pt);
    PumpFor(0);
    EXPECT_EQ(m_panel->GetDocumentList().GetSelectedIndex(), row);
    WritePng("vellum-panel-scrolled.png");

    // The last row can be reached: clicks on the down arrow at the bar's foot end there.
    const POINT down{client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom - 4};
    for (int i = 0; i < 20; ++i)
        ui::Click(list, down);
    PumpFor(0);
    const int perPage = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 20 - perPage);
}

} // namespace
} // namespace vellum::testing
