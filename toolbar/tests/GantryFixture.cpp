/*
 * Runs gantry's WinMain on the test's own thread and feeds it test steps through a chain of posted
 * messages. RunGantry queues the steps and posts the first message to a helper window; gantry's
 * message loop delivers it to StepProc, which waits for a visible bar and then runs one step per
 * message. A second window plays Pulse: PulseProc answers list requests through PushList and
 * records what it receives in the current fixture. Both procedures work on file-level globals, so
 * SetUp must come before a run and only one fixture can be active at a time.
 */
#include "toolbar/tests/GantryFixture.h"

#include <deque>

#include "platform/pulse/StatusListBlock.h"
#include "platform/registry/Registry.h"
#include "platform/ui/user/Testing.h"

namespace gantry::testing {

namespace ui = quillon::ui::testing;

namespace {

// Set first in SetUp and cleared last in TearDown, because PulseProc uses it without a null check
// for as long as the Pulse window exists.
GantryTest* g_test = nullptr;
std::deque<std::function<void()>> g_steps;
HWND g_stepper = nullptr;
// Step messages in a row that found no open bar. A step that runs sets it back to 0, so the limit
// applies to each wait separately.
int g_waits = 0;

constexpr UINT kNextStep = WM_USER + 100;

LRESULT CALLBACK StepProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kNextStep) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (g_steps.empty()) {
        return 0;
    }
    // Bar can be null and its window can be gone or hidden between steps, so the pointer is tested
    // before the handle and the handle before its visibility.
    const bool open = Bar != nullptr && Bar->BarWindow != nullptr && IsWindow(Bar->BarWindow) &&
                      IsWindowVisible(Bar->BarWindow);
    if (!open) {
        // Counts turns of the message loop, not time: 5000 misses are tolerated and the next one
        // fails the test. The queue is then dropped and the main window, if there is one, is told
        // to exit so that WinMain can return.
        if (++g_waits > 5000) {
            ADD_FAILURE() << "the bar never opened";
            g_steps.clear();
            if (Bar != nullptr && Bar->MainWindow != nullptr) {
                PostMessageA(Bar->MainWindow, WM_COMMAND, IDM_EXIT, 0);
            }
            return 0;
        }
        PostMessageA(window, kNextStep, 0, 0);
        return 0;
    }
    g_waits = 0;
    std::function<void()> step = std::move(g_steps.front());
    // The step leaves the queue before it runs, so the queue holds only what is still to be done
    // even if the step pumps messages or ends gantry.
    g_steps.pop_front();
    step();
    if (!g_steps.empty()) {
        PostMessageA(window, kNextStep, 0, 0);
    }
    return 0;
}

LRESULT CALLBACK PulseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_REQUEST_LIST:
        // The list goes out while the request is still being handled: PushList sends WM_COPYDATA
        // to gantry before this case returns.
        g_test->PushList(g_test->m_list);
        return 0;
    case WM_COPYDATA: {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (copy->dwData == CDS_STATUS_ITEM) {
            // The sender's buffer is only valid during the message, so the text is copied. cbData
            // includes the terminating NUL, which is left off: 5 bytes for "LP-7" give 4
            // characters.
            g_test->m_itemsSent.emplace_back(static_cast<const char*>(copy->lpData),
                                             copy->cbData - 1);
            g_test->m_itemSender = reinterpret_cast<HWND>(wParam);
        }
        return TRUE;
    }
    case UM_SUITE_COMMAND:
        g_test->m_suiteCommands.emplace_back(wParam, lParam);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

void GantryTest::SetUp() {
    g_test = this;
    ui::ResetDesktop();
    WNDCLASSA wc{};
    wc.lpfnWndProc = StepProc;
    wc.lpszClassName = "GantryTestSteps";
    RegisterClassA(&wc);
    g_stepper = CreateWindowA("GantryTestSteps", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr);
    StartPulse();
}

void GantryTest::TearDown() {
    StopPulse();
    DestroyWindow(g_stepper);
    g_stepper = nullptr;
    g_steps.clear();
    // The answerers are lambdas that refer to locals of the test body, which has already returned
    // here, so they must not stay installed.
    ui::SetMenuAnswerer(nullptr);
    ui::SetMessageBoxAnswerer(nullptr);
    ui::ClearMessageBoxCalls();
    ui::RecordHelpCalls(false);
    ui::ResetDesktop();
    g_test = nullptr;
}

void GantryTest::StartPulse() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PulseProc;
    wc.lpszClassName = kPulseClass;
    RegisterClassA(&wc);
    m_pulse = CreateWindowA(kPulseClass, kPulseTitle, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
}

void GantryTest::StopPulse() {
    // Does nothing without a window, so a test may stop Pulse itself and TearDown can still call
    // this.
    if (m_pulse != nullptr) {
        DestroyWindow(m_pulse);
        m_pulse = nullptr;
    }
}

void GantryTest::PushBlock(const std::string& block) {
    HWND gantry = FindWindowA(kMainClass, kMainTitle);
    ASSERT_NE(gantry, nullptr);
    // COPYDATASTRUCT wants a pointer to mutable data, which the const block cannot give.
    std::string bytes = block;
    COPYDATASTRUCT copy{1, static_cast<DWORD>(bytes.size()), bytes.data()};
    EXPECT_EQ(SendMessageA(gantry, WM_COPYDATA, reinterpret_cast<WPARAM>(m_pulse),
                           reinterpret_cast<LPARAM>(&copy)),
              TRUE);
}

void GantryTest::PushList(const std::vector<std::string>& entries) {
    PushBlock(quillon::pulse::BuildStatusListBlock(entries));
}

// Blocks until WinMain returns, so the last step has to make gantry end. The first message is
// posted before WinMain starts and waits in this thread's queue until gantry's loop takes it.
int GantryTest::RunGantry(std::vector<std::function<void()>> steps) {
    g_steps.assign(steps.begin(), steps.end());
    g_waits = 0;
    if (!g_steps.empty()) {
        PostMessageA(g_stepper, kNextStep, 0, 0);
    }
    const int status = WinMain(GantryModule(), nullptr, nullptr, SW_SHOWNORMAL);
    // Steps are left when gantry ends too early. After the timeout in StepProc the queue is
    // already empty, so only that failure is reported.
    EXPECT_TRUE(g_steps.empty()) << g_steps.size() << " steps never ran";
    return status;
}

void GantryTest::SetUserDword(const char* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kGantrySettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

bool GantryTest::UserDword(const char* name, DWORD* value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kGantrySettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD size = sizeof *value;
    // A missing value, or one larger than the four bytes offered, makes the query fail and the
    // result false. The stored type is not looked at.
    const bool read = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                                       &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read;
}

void GantryTest::SetMachineString(const char* keyName, const char* name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts its terminating NUL, hence the + 1.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

// Sent rather than posted, so the command has been handled when Press returns and a test can check
// its effect on the next line.
void GantryTest::Press(int id) {
    SendMessageA(Bar->BarWindow, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(BarItem(id)));
}

RECT GantryTest::ClientRectOf(int id) const {
    RECT r{};
    GetWindowRect(BarItem(id), &r);
    POINT corner{r.left, r.top};
    ScreenToClient(Bar->BarWindow, &corner);
    // Only the corner needs converting, as the size is the same in both systems. With the client
    // origin at screen x 103, a button from 120 to 169 gives 17 to 66.
    return RECT{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
}

} // namespace gantry::testing
