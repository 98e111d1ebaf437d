// vellum on a real X display (a private Xvfb): a demo suite from quillon-admin, the panel shown
// as an X window, a person's clicks through XTEST choosing a document, keying in copies and
// pressing Start, quillon-admin reading the request statmon logged, and the X window's pixels
// against the headless image of the same state.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "XvfbServer.h"
#include "platform/system/System.h"
#include "platform/ui/user/Display.h"
#include "platform/ui/user/Testing.h"
#include "reprint/ProgressDlg.h"
#include "reprint/tests/PanelFixture.h"

extern char** environ;

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;
using quillon::ui::tests::XPerson;
using quillon::ui::tests::XvfbServer;

constexpr char kAccounts[] = "経理部 Scribeline 742V";
constexpr char kDevelopment[] = "開発部 Scribeline 761N";
constexpr DWORD kDesign = 106; // 佐藤花子, 42 pages, the first on 761N

std::string Admin(const std::string& root, const std::vector<std::string>& words, int* code) {
    const std::string outPath = root + "/admin-out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv{const_cast<char*>(QUILLON_ADMIN_PROGRAM)};
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    *code = -1;
    if (posix_spawn(&child, QUILLON_ADMIN_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::string out;
    if (FILE* file = std::fopen(outPath.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            out.append(buffer, n);
        std::fclose(file);
    }
    return out;
}

class VellumOnX : public PanelTest {
protected:
    void SetUp() override {
        if (XvfbServer::Program().empty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/deps installs it): X test skipped";
        PanelTest::SetUp();
        m_server = std::make_unique<XvfbServer>(1280, 800);
        ASSERT_TRUE(m_server->Running()) << "Xvfb did not start";
        int code = 0;
        std::string demo = Admin(m_root.Path(), {"demo"}, &code);
        ASSERT_EQ(code, 0) << demo;
        ASSERT_TRUE(quillon::ui::testing::UseX11Display(m_server->Name().c_str()));
        m_person = std::make_unique<XPerson>(m_server->Name());
        ASSERT_TRUE(m_person->Connected());
        // Nothing here should ask; a box that did would be recorded, not wait for a person.
        ui::SetMessageBoxAnswerer([this](const ui::MessageBoxCall& call) {
            m_messages.push_back(call.text);
            return IDOK;
        });
        ASSERT_NE(Start(), nullptr);
        ASSERT_STREQ(m_panel->GetSettings()->printerName, kAccounts);
        ASSERT_TRUE(PumpUntil([this] { return ui::X11WindowOf(Panel()) != 0; }));
        PumpFor(200);
    }
    void TearDown() override {
        PanelTest::TearDown();
        quillon::ui::testing::UseHeadlessDisplay();
        m_person.reset();
        m_server.reset();
    }

    // A click of the person's at a point of a window's client area.
    void ClickAt(HWND window, POINT client) {
        ClientToScreen(window, &client);
        m_person->Click(client.x, client.y);
        PumpFor(50);
    }
    void ClickKey(UINT id) {
        ASSERT_TRUE(Visible(id)) << "control " << id << " is not shown";
        RECT r{};
        GetClientRect(Control(id), &r);
        ClickAt(Control(id), POINT{r.right / 2, r.bottom / 2});
    }

    // The panel's X window against the headless image of the same moment, kept (with
    // QUILLON_X11_SCREENSHOTS naming a folder) as `name`-x11.png and `name`-headless.png. The
    // screen is read first: writing the image paints the panel again, which the screen would
    // then show.
    void ExpectScreenLikeHeadless(const std::string& name) {
        int hw = 0, hh = 0, xw = 0, xh = 0;
        std::vector<std::uint32_t> shown = m_person->Capture(ui::X11WindowOf(Panel()), &xw, &xh);
        const std::string headless = std::string(m_root.Path()) + "/" + name + "-headless.png";
        ASSERT_TRUE(quillon::ui::WriteWindowPng(Panel(), headless.c_str()));
        std::vector<std::uint32_t> expected = quillon::ui::tests::ReadPng(headless, &hw, &hh);
        const std::string screenshot = std::string(m_root.Path()) + "/" + name + "-x11.png";
        quillon::ui::tests::WritePixelsPng(shown, xw, xh, screenshot);
        if (const char* keep = std::getenv("QUILLON_X11_SCREENSHOTS")) {
            quillon::ui::tests::WritePixelsPng(shown, xw, xh,
                                               std::string(keep) + "/" + name + "-x11.png");
            quillon::ui::tests::WritePixelsPng(expected, hw, hh,
                                               std::string(keep) + "/" + name + "-headless.png");
        }
        ASSERT_EQ(xw, hw);
        ASSERT_EQ(xh, hh);
        size_t differing = 0;
        for (size_t i = 0; i < shown.size() && i < expected.size(); ++i)
            differing += shown[i] != expected[i];
        EXPECT_EQ(differing, 0u) << "pixels of the X window unlike the headless image " << headless
                                 << " (screen: " << screenshot << ")";
        PumpFor(100);
    }

    std::unique_ptr<XvfbServer> m_server;
    std::unique_ptr<XPerson> m_person;
    std::vector<std::string> m_messages;
};

// The panel's pictures lie below its keys, display and list: on the first frame, before anyone
// touches it, they must not cover what stands in front of them.
TEST_F(VellumOnX, ThePanelFirstShowsAsTheHeadlessImageShowsIt) {
    ExpectScreenLikeHeadless("vellum-first");
}

// A click on a mode key switches the mode: keys go and come on the panel, which stays the
// active window, its caption drawn active, every key in front of its picture.
TEST_F(VellumOnX, AModeKeyClickedLeavesThePanelActiveAndItsKeysShown) {
    ClickKey(IDC_MODE_JOB_COMBINE);
    ASSERT_TRUE(
        PumpUntil([&] { return m_panel->GetModeId() == static_cast<int>(IDC_MODE_JOB_COMBINE); }));
    PumpFor(200);
    EXPECT_EQ(GetActiveWindow(), Panel());
    EXPECT_EQ(m_person->Focus(), ui::X11WindowOf(Panel()));
    int width = 0, height = 0;
    std::vector<std::uint32_t> shown = m_person->Capture(ui::X11WindowOf(Panel()), &width, &height);
    ASSERT_GT(width, 80);
    ASSERT_GT(height, 10);
    const COLORREF active = GetSysColor(COLOR_ACTIVECAPTION);
    const std::uint32_t caption = (static_cast<std::uint32_t>(GetRValue(active)) << 16) |
                                  (static_cast<std::uint32_t>(GetGValue(active)) << 8) |
                                  GetBValue(active);
    // Where the caption shows no text: just left of its buttons.
    EXPECT_EQ(shown[static_cast<size_t>(10 * width + width - 80)], caption)
        << "the caption on the screen is not drawn active";
    ExpectScreenLikeHeadless("vellum-job-combine");

    ClickKey(IDC_MODE_STANDARD);
    ASSERT_TRUE(
        PumpUntil([&] { return m_panel->GetModeId() == static_cast<int>(IDC_MODE_STANDARD); }));
    PumpFor(200);
    EXPECT_EQ(GetActiveWindow(), Panel());
    ExpectScreenLikeHeadless("vellum-standard");
}

TEST_F(VellumOnX, PersonReprintsWithClicksAndTheWindowShowsWhatTheHeadlessImageShows) {
    // The printer key drops the printer list down; the person clicks the printer's row.
    // The list is filled as it drops down, so the person reads it then, as a person would.
    HWND printers = Control(IDC_PRINTER_LIST);
    int row = -1;
    std::thread hand([&] {
        XPerson person(m_server->Name());
        for (int i = 0; i < 500; ++i) {
            HWND dropped = FindWindowA("ComboLBox", nullptr);
            if (dropped != nullptr && ui::X11WindowOf(dropped) != 0) {
                const int count = static_cast<int>(SendMessageA(printers, CB_GETCOUNT, 0, 0));
                for (int at = 0; at < count; ++at) {
                    char text[512] = {};
                    SendMessageA(printers, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
                    if (std::string(text) == kDevelopment)
                        row = at;
                }
                const int height = static_cast<int>(SendMessageA(printers, CB_GETITEMHEIGHT, 0, 0));
                RECT r{};
                GetWindowRect(dropped, &r);
                person.Click(r.left + 20, r.top + 1 + row * height + height / 2);
                return;
            }
            Sleep(10);
        }
    });
    ClickKey(IDC_PRINTER_KEY);
    const bool chosen = PumpUntil([&] {
        return std::string(m_panel->GetSettings()->printerName) == kDevelopment &&
               !ListIds().empty();
    });
    hand.join();
    ASSERT_NE(row, -1) << "the printer is not in the list";
    ASSERT_TRUE(chosen) << "the printer was not chosen";
    PumpFor(200);

    // The document's name in the list.
    HWND list = Control(IDC_DOCUMENT_LIST);
    RECT label{};
    label.left = LVIR_LABEL;
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label)));
    ClickAt(list, POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2});
    ASSERT_TRUE(PumpUntil([&] { return m_panel->GetPrintOptions()->documentId == kDesign; }));
    ClickKey(IDC_DIGIT_CLEAR);
    ClickKey(IDC_DIGIT_1 + 1);
    ASSERT_TRUE(PumpUntil([&] { return m_panel->GetPrintOptions()->copies == 2u; }));
    PumpFor(200);

    // The screen against the headless image of the same moment.
    ExpectScreenLikeHeadless("vellum");

    // Start: the progress dialog opens, owned by the panel, and ends when the request is sent.
    // The demo's printer answers at once, so the dialog ends before the thread is idle and the
    // screen shows it only as long as the platform's would.
    static HWND owner = nullptr;
    static int progressOpened = 0;
    owner = Panel();
    progressOpened = 0;
    HHOOK hook = SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_CREATEWND) {
                const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
                if (cs->hwndParent == owner && (cs->style & WS_CHILD) == 0)
                    ++progressOpened;
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, 0);
    RECT start{};
    GetClientRect(Control(IDC_START), &start);
    POINT at{start.right / 2, start.bottom / 2};
    ClientToScreen(Control(IDC_START), &at);
    m_person->Click(at.x, at.y);
    EXPECT_TRUE(PumpUntil(
        [&] { return progressOpened > 0 && m_panel->GetProgressDlg() == nullptr; }, 5000));
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(progressOpened, 1) << "Start opened no progress dialog";
    EXPECT_TRUE(m_messages.empty());

    int code = 0;
    const std::string requests = Admin(m_root.Path(), {"request", "list"}, &code);
    ASSERT_EQ(code, 0) << requests;
    EXPECT_NE(requests.find("reprint of document 106"), std::string::npos) << requests;
    EXPECT_NE(requests.find("2 copies"), std::string::npos) << requests;
}

} // namespace
} // namespace vellum::testing
