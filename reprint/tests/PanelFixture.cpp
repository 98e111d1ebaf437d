/*
 * Runs the program's application object inside the test process and reads its windows back.
 * Printers, status items and settings have to be written before Start, because InitInstance opens
 * the panel from them. Posted input and notices then wait in the thread's queue until PumpUntil
 * takes them out; PumpFor, ClickControl and ClosePanel all rest on that loop. The query helpers
 * look controls up by id under Panel(), which is null while m_panel is. A test that starts the
 * panel twice must close it, call ExitInstance and reset m_app in between, as TearDown does at the
 * end.
 */
#include "reprint/tests/PanelFixture.h"

#include <cstring>

#include "classlib/BitmapButton.h"
#include "classlib/WinApp.h"
#include "platform/registry/Registry.h"
#include "platform/system/System.h"
#include "platform/ui/user/Testing.h"
#include "reprint/MainPanelSeam.h"
#include "shared/RegistryNames.h"
#include "shared/StatusItems.h"

namespace vellum::testing {

namespace ui = quillon::ui::testing;
namespace status = quillon::status;
namespace names = quillon::names;

// Windows version and window hooks outlast a single test, and a test may switch them (one goes to
// NT 4), so they are set anew each time.
void PanelTest::SetUp() {
    VellumTest::SetUp();
    ASSERT_TRUE(quillon::SetWindowsVersion(quillon::KnownWindows::Nt5));
    ui::ClearMessageBoxCalls();
    quillon::reprint::SetWindowHooks(quillon::reprint::DefaultWindowHooks());
}

void PanelTest::TearDown() {
    // Null when the test never called Start or has already ended the application itself.
    if (m_app != nullptr) {
        ClosePanel();
        m_app->ExitInstance();
        m_app.reset();
    }
    ui::SetMessageBoxAnswerer(nullptr);
    ui::SetMenuAnswerer(nullptr);
    ui::ResetDesktop();
    // Leftovers of the closed panel (a quit message among them) must not reach the next test.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void PanelTest::AddReadyPrinter(const std::string& name, DWORD vaultSupport, DWORD vaultSupportCJ) {
    AddModel("LX", true, vaultSupport, vaultSupportCJ);
    AddPrinter(name, "Qor LX", "WinPrint", true, 0x3);
    SetDword(name, status::kSpoolerStatus, 0x8);
    SetDword(name, status::kUserAuthority, 0x7);
    SetDword(name, status::kRunningVault, 0x1);
    SetPrinterStatus(name, 0x1);
}

void PanelTest::StoreSettings(const std::string& printer, LONG x, LONG y) {
    // The terminator is stored as part of the value, so "Front" takes six bytes.
    WriteString(HKEY_CURRENT_USER, names::kVellumKey, names::kPrinterName, printer + '\0');
    // The cast keeps the bits of a negative position: -600 is stored as 0xFFFFFDA8.
    WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosX, static_cast<DWORD>(x));
    WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosY, static_cast<DWORD>(y));
    WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kAlwaysOnTop, 0);
    WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kDeleteFile, 0);
}

void PanelTest::SetPrinterStatus(const std::string& name, DWORD third) {
    const DWORD words[3] = {0, 0, third};
    // The explicit length of 12 (three DWORDs of four bytes) is needed because the data holds zero
    // bytes, which would end a plain C string at once.
    SetItem(name, status::kPrinterStatus, std::string(reinterpret_cast<const char*>(words), 12));
}

CReprintDlg* PanelTest::Start() {
    m_app = std::make_unique<CReprintApp>();
    // On failure m_app stays set, so TearDown still runs ExitInstance.
    if (!m_app->InitInstance())
        return nullptr;
    m_panel = m_app->GetMainDlg();
    // The first refresh and the notices of the connection arrive soon after the panel opens.
    PumpFor(300);
    return m_panel;
}

// Empties the queue before it tests the condition, and tests the condition before the clock. Even
// with 0 milliseconds, everything waiting is handled once, which is what PumpFor(0) relies on.
bool PanelTest::PumpUntil(const std::function<bool()>& condition, int milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A quit message ends the wait early, whatever time is left.
            if (msg.message == WM_QUIT)
                return condition();
            // A message taken here, such as a dialog key, must not be dispatched a second time.
            if (!AfxPreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        if (condition())
            return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32.
        if (GetTickCount() - start >= static_cast<DWORD>(milliseconds))
            return false;
        Sleep(5);
    }
}

void PanelTest::PumpFor(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

// A repeated call returns at once, so a test may close the panel itself before TearDown does.
void PanelTest::ClosePanel() {
    if (m_app == nullptr || m_app->GetMainDlg() == nullptr)
        return;
    PostMessageA(Panel(), WM_CLOSE, 0, 0);
    PumpUntil([this] { return m_app->GetMainDlg() == nullptr; });
    m_panel = nullptr;
}

HWND PanelTest::Panel() const {
    return m_panel != nullptr ? m_panel->GetSafeHwnd() : nullptr;
}

HWND PanelTest::Control(UINT id) const {
    return GetDlgItem(Panel(), static_cast<int>(id));
}

// Also false when the panel has no such control, because Control then yields a null handle.
bool PanelTest::Visible(UINT id) const {
    return IsWindowVisible(Control(id)) != FALSE;
}

bool PanelTest::Enabled(UINT id) const {
    return IsWindowEnabled(Control(id)) != FALSE;
}

std::string PanelTest::Text(UINT id) const {
    // Zeroed, so a missing control reads as an empty string; text beyond 599 bytes is cut.
    char text[600] = {};
    GetWindowTextA(Control(id), text, sizeof text);
    return text;
}

RECT PanelTest::ClientRectOf(UINT id) const {
    RECT rect{};
    GetWindowRect(Control(id), &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(Panel(), &corners[0]);
    ScreenToClient(Panel(), &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void PanelTest::ClickControl(UINT id) {
    RECT rect{};
    GetClientRect(Control(id), &rect);
    // Client coordinates start at 0, so half of right and bottom is the middle: (42, 12) for an 84
    // x 24 key.
    ui::Click(Control(id), POINT{rect.right / 2, rect.bottom / 2});
    PumpFor(0);
}

HBITMAP PanelTest::KeyPicture(UINT id) const {
    // Finds only a C++ object already attached to the window; with none, or one that is not a
    // bitmap button, the result is null.
    auto* key = dynamic_cast<CBitmapButton*>(CWnd::FromHandlePermanent(Control(id)));
    if (key == nullptr)
        return nullptr;
    CBitmap* bitmap = key->BitmapForState(0);
    return bitmap != nullptr ? static_cast<HBITMAP>(*bitmap) : nullptr;
}

std::vector<DWORD> PanelTest::ListIds() const {
    std::vector<DWORD> ids;
    HWND list = Control(IDC_DOCUMENT_LIST);
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        LVITEMA item{};
        // Asks for the row's lParam alone, where the list keeps the document id; the ids come back
        // in row order.
        item.mask = LVIF_PARAM;
        item.iItem = i;
        SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        ids.push_back(static_cast<DWORD>(item.lParam));
    }
    return ids;
}

void PanelTest::WritePng(const std::string& name) {
    ASSERT_TRUE(
        quillon::ui::WriteWindowPng(Panel(), (std::string(VELLUM_PNG_DIR) + "/" + name).c_str()))
        << name;
}

} // namespace vellum::testing
