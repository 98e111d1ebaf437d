/*
 * Sets up a running application around a window test, captures windows as PNG files and counts the
 * messages that recording windows receive. SetUp stores a printer, then connects the application's
 * status client to it, so Publish can push documents through that client. The recording side is
 * separate from the class: RecordingProc fills maps keyed by window handle, ReceivedCount and
 * CommandCount read them, and ForgetRecordingWindows empties them. TearDown calls the latter, so
 * no count outlives its test.
 */
#include "reprint/tests/PartsFixture.h"

#include <cairo.h>

#include <cstdio>
#include <map>

#include "classlib/WinApp.h"
#include "platform/modules/Modules.h"
#include "platform/ui/user/Testing.h"
#include "shared/StatusItems.h"

namespace vellum::testing {

namespace ui = quillon::ui::testing;
namespace status = quillon::status;

namespace {

std::map<HWND, std::map<UINT, int>>& Counts() {
    static std::map<HWND, std::map<UINT, int>> counts;
    return counts;
}

std::map<HWND, std::map<WORD, int>>& Commands() {
    static std::map<HWND, std::map<WORD, int>> commands;
    return commands;
}

// Holds an entry for dialog-class windows, whose own procedure was replaced. A window without an
// entry is answered by DefWindowProcA.
std::map<HWND, WNDPROC>& Previous() {
    static std::map<HWND, WNDPROC> previous;
    return previous;
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ++Counts()[hwnd][message];
    // The high word of wParam is the notification code; the control id in the low word is not
    // kept. A wParam of 0x00010064 therefore counts under code 1.
    if (message == WM_COMMAND)
        ++Commands()[hwnd][HIWORD(wParam)];
    auto previous = Previous().find(hwnd);
    if (previous != Previous().end())
        return CallWindowProcA(previous->second, hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

void PartsTest::SetUp() {
    VellumTest::SetUp();
    ui::ClearMessageBoxCalls();
    // The printer and its value are stored before the client connects to that printer further
    // down.
    AddStatusPrinter(kPrinter);
    SetDword(kPrinter, status::kUserAuthority, 0x7);
    m_app = std::make_unique<CReprintApp>();
    m_app->DetectFonts();
    m_app->CreateFonts();
    CStatusClient& client = m_app->GetStatusClient();
    ASSERT_TRUE(client.LoadStatusManager());
    ASSERT_TRUE(client.SetPrinterName(kPrinter));
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 100, 100, 640, 360,
                                nullptr, nullptr));
}

void PartsTest::TearDown() {
    // A failed ASSERT in SetUp skips the test body but still runs this, so the window, the
    // application or the loaded status manager may be absent.
    if (m_host.m_hWnd != nullptr)
        m_host.DestroyWindow();
    if (m_app != nullptr && m_app->GetStatusClient().IsLoaded())
        m_app->GetStatusClient().UnloadStatusManager();
    m_app.reset();
    ui::SetMessageBoxAnswerer(nullptr);
    ForgetRecordingWindows();
    MSG msg;
    // Left-over messages are thrown away undispatched, so none of them reaches a window of the
    // next test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void PartsTest::Publish(const std::vector<SpoolInfoEntry>& documents) {
    SetDocuments(kPrinter, documents);
    m_app->GetStatusClient().ReadAllItems();
}

void PartsTest::Pump() {
    MSG msg;
    // PeekMessageA does not wait, so the loop ends once the queue is empty. Messages posted by a
    // handler during the loop are handled too.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

void PartsTest::WritePng(HWND window, const std::string& name) {
    ASSERT_TRUE(
        quillon::ui::WriteWindowPng(window, (std::string(VELLUM_PNG_DIR) + "/" + name).c_str()))
        << name;
}

// Captures both windows to temporary files, paints the second image over the first with cairo and
// deletes the temporaries. The result has the size of the base, so parts of the upper window
// beyond it are cut off.
void WriteStackPng(HWND base, HWND over, const std::string& name) {
    const std::string folder = VELLUM_PNG_DIR;
    const std::string basePath = folder + "/" + name + ".base.tmp.png";
    const std::string overPath = folder + "/" + name + ".over.tmp.png";
    ASSERT_TRUE(quillon::ui::WriteWindowPng(base, basePath.c_str()));
    ASSERT_TRUE(quillon::ui::WriteWindowPng(over, overPath.c_str()));
    RECT b{}, o{};
    GetWindowRect(base, &b);
    GetWindowRect(over, &o);
    cairo_surface_t* image = cairo_image_surface_create_from_png(basePath.c_str());
    cairo_surface_t* top = cairo_image_surface_create_from_png(overPath.c_str());
    cairo_t* cr = cairo_create(image);
    // Screen positions become an offset within the base image: a base at 100,100 and an upper
    // window at 150,130 give 50,30.
    cairo_set_source_surface(cr, top, o.left - b.left, o.top - b.top);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(cairo_surface_write_to_png(image, (folder + "/" + name).c_str()),
              CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(top);
    cairo_surface_destroy(image);
    std::remove(basePath.c_str());
    std::remove(overPath.c_str());
}

HWND MakeRecordingWindow(const char* title, bool dialogClass) {
    if (dialogClass) {
        HWND window =
            CreateWindowExA(0, "#32770", title, WS_POPUP | WS_VISIBLE | WS_CAPTION, 50, 60, 570,
                            350, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // The empty entry makes the window known to ForgetRecordingWindows even if no message is
        // ever counted. Messages sent during creation went to the class's own procedure and are
        // not counted.
        Counts()[window];
        Previous()[window] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc)));
        return window;
    }
    // A class name can be registered once per process, so the result is remembered across calls.
    // After a failure the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "VellumPartsRecorder";
        registered = RegisterClassA(&wc) != 0;
    }
    return CreateWindowExA(0, "VellumPartsRecorder", title, WS_POPUP | WS_VISIBLE, 50, 60, 570, 350,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

int ReceivedCount(HWND window, UINT message) {
    // Uses find, so that asking about an unknown window gives 0 without adding an entry.
    auto it = Counts().find(window);
    if (it == Counts().end())
        return 0;
    auto m = it->second.find(message);
    return m == it->second.end() ? 0 : m->second;
}

int CommandCount(HWND window, WORD code) {
    auto it = Commands().find(window);
    if (it == Commands().end())
        return 0;
    auto c = it->second.find(code);
    return c == it->second.end() ? 0 : c->second;
}

void ForgetRecordingWindows() {
    // DestroyWindow sends messages that re-enter RecordingProc, which needs Previous and writes to
    // Counts. The maps are therefore cleared after the loop, and std::map keeps the iterator valid
    // if entries are added meanwhile.
    for (auto& [window, counts] : Counts())
        if (IsWindow(window))
            DestroyWindow(window);
    Counts().clear();
    Commands().clear();
    Previous().clear();
}

} // namespace vellum::testing
