// pulse: the stand-in for the suite tool Pulse, for gantry's tests and the demo.
//
//   pulse [--log FILE] [--list FILE] [ENTRY...]
//
// Owns a hidden window of class "PulseWndClass" titled "Quillon". It answers UM_REQUEST_LIST by
// sending gantry's main window the list as a StatusListBlock, within the request, and records
// every entry (CDS_STATUS_ITEM) and suite command (UM_SUITE_COMMAND) it receives, one line each,
// in the log (standard error without --log). The list is the ENTRY arguments, or the lines of
// the --list file (UTF-8), which is read again whenever it changes; a changed list is sent to
// a running gantry at once. SUITE_EXIT ends the suite: a running gantry is told to end, as its
// own exit command does, and then Pulse ends.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/pulse/StatusListBlock.h"
#include "platform/text/Cp932.h"
#include "platform/ui/user/User.h"

namespace {

// A message whose number matches neither of these two constants falls through to DefWindowProcA,
// so the sender must use the same values.
constexpr UINT kSuiteCommand = WM_USER + 4;
constexpr UINT kRequestList = WM_USER + 7;
constexpr ULONG_PTR kStatusItem = 2;
constexpr WPARAM kSuiteExit = 204;
constexpr WPARAM kGantryExitCommand = 105;
constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchMs = 200;

std::FILE* g_log = stderr;
// Empty when no --list was given; the timer is then not started.
std::string g_listFile;
std::string g_listStamp;
std::vector<std::string> g_entries; // CP932

// Flushed after each line, so that a process following the log sees an event while Pulse is still
// running.
void Log(const std::string& line) {
    std::fprintf(g_log, "%s\n", line.c_str());
    std::fflush(g_log);
}

std::string Readable(const std::string& cp932) {
    quillon::ConversionResult utf8 = quillon::Cp932ToUtf8(cp932);
    return utf8.ok ? utf8.text : "(not Shift-JIS: " + std::to_string(cp932.size()) + " bytes)";
}

// Leaves *out untouched when the text has no CP932 form.
bool ToCp932(const std::string& utf8, std::string* out) {
    quillon::ConversionResult converted = quillon::Utf8ToCp932(utf8);
    if (!converted.ok) {
        return false;
    }
    *out = converted.text;
    return true;
}

// A text compared only for equality, in the form seconds.nanoseconds/size. A file that cannot be
// examined has the stamp "missing", so its disappearance and its return both count as changes.
std::string Stamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return "missing";
    }
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "/" +
           std::to_string(st.st_size);
}

// Collects into a local list and replaces *entries at the end, so a file that cannot be opened
// leaves the old list in place. An empty file succeeds and gives an empty list.
bool ReadList(const std::string& path, std::vector<std::string>* entries) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<std::string> read;
    std::string line;
    while (std::getline(in, line)) {
        // The binary stream keeps the CR of a CRLF line ending, which would otherwise become part
        // of the entry.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        std::string entry;
        // One bad line costs only itself, whereas a bad ENTRY argument stops the program in main.
        if (!ToCp932(line, &entry)) {
            Log("list: line not convertible to Shift-JIS, skipped: " + line);
            continue;
        }
        read.push_back(entry);
    }
    *entries = read;
    return true;
}

// gantry's own exit command, posted as its bar posts it: gantry ends in its own time and Pulse
// never waits on it.
void EndGantry() {
    HWND gantry = FindWindowA("GANTRYWndClass", "GANTRY");
    if (gantry == nullptr) {
        return;
    }
    if (PostMessageA(gantry, WM_COMMAND, kGantryExitCommand, 0)) {
        Log("exit: gantry told to end");
    } else {
        Log("exit: gantry could not be told to end");
    }
}

// Does nothing, and logs nothing, when gantry is not running.
void SendList(HWND self, const char* why) {
    HWND gantry = FindWindowA("GANTRYWndClass", "GANTRY");
    if (gantry == nullptr) {
        return;
    }
    std::string block = quillon::pulse::BuildStatusListBlock(g_entries);
    // The block and this structure are locals, which is enough because SendMessageA returns only
    // after the receiver has handled the message. The 1 marks a list; entries coming the other way
    // carry kStatusItem.
    COPYDATASTRUCT copy{1, static_cast<DWORD>(block.size()), block.data()};
    SendMessageA(gantry, WM_COPYDATA, reinterpret_cast<WPARAM>(self),
                 reinterpret_cast<LPARAM>(&copy));
    Log(std::string("list: sent ") + std::to_string(g_entries.size()) + " entries (" + why + ")");
}

// Serves the log only: an unknown command is recorded too, and kSuiteExit is the one command acted
// on.
const char* SuiteCommandName(WPARAM command) {
    switch (command) {
    case 200:
        return "lookout-properties";
    case 201:
        return "properties";
    case 203:
        return "version";
    case 204:
        return "exit";
    default:
        return "unknown";
    }
}

LRESULT CALLBACK PulseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kRequestList:
        SendList(window, "requested");
        return 0;
    case WM_COPYDATA: {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (copy == nullptr || copy->dwData != kStatusItem) {
            Log("copydata: ignored (not a status item)");
            return FALSE;
        }
        const char* text = static_cast<const char*>(copy->lpData);
        // The order matters: a zero size is ruled out before the last byte is read, and the
        // closing NUL is confirmed before strlen runs, which keeps it inside the buffer. The
        // length test then refuses an inner NUL: "ab", NUL, "c", NUL is 5 bytes, but strlen gives
        // 2, and 3 is not 5.
        if (text == nullptr || copy->cbData == 0 || text[copy->cbData - 1] != '\0' ||
            std::strlen(text) + 1 != copy->cbData) {
            Log("status-item: malformed (" + std::to_string(copy->cbData) + " bytes)");
            return FALSE;
        }
        Log("status-item: " + Readable(text));
        return TRUE;
    }
    case kSuiteCommand:
        Log("suite-command: " + std::to_string(wParam) + " " + SuiteCommandName(wParam) +
            " lParam " + std::to_string(lParam));
        if (wParam == kSuiteExit) {
            EndGantry();
            // Sends WM_DESTROY to this procedure before it returns; that posts the quit message
            // which ends the loop in main.
            DestroyWindow(window);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kWatchTimer && !g_listFile.empty()) {
            std::string stamp = Stamp(g_listFile);
            if (stamp != g_listStamp) {
                // The stamp taken before the reading is the one kept, so a write that lands during
                // the reading shows up as another change at a later tick. If the file has gone,
                // ReadList fails and the last list stays in use.
                g_listStamp = stamp;
                if (ReadList(g_listFile, &g_entries)) {
                    SendList(window, "list file changed");
                }
            }
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Hands the status back so that main can return it directly: 0 for help asked for, 2 for a wrong
// option.
int Usage(std::ostream& out, int status) {
    out << "usage: pulse [--log FILE] [--list FILE] [ENTRY...]\n"
           "Stands in for Pulse: answers gantry's list requests with the entries given (UTF-8),\n"
           "or the lines of the list file, and logs the entries and suite commands it receives.\n"
           "Ending the suite (suite command 204) ends a running gantry and then Pulse.\n";
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string logPath;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            return Usage(std::cout, 0);
        }
        // An option given last, without its value, fails this test and is reported below as
        // unknown.
        if ((a == "--log" || a == "--list") && i + 1 < arguments.size()) {
            (a == "--log" ? logPath : g_listFile) = arguments[++i];
        } else if (a.rfind("--", 0) == 0) {
            std::cerr << "pulse: unknown option " << a << "\n";
            return Usage(std::cerr, 2);
        } else {
            std::string entry;
            if (!ToCp932(a, &entry)) {
                std::cerr << "pulse: entry not convertible to Shift-JIS: " << a << "\n";
                return 2;
            }
            g_entries.push_back(entry);
        }
    }
    if (!logPath.empty()) {
        // Appends, so the lines of earlier runs stay in the log.
        g_log = std::fopen(logPath.c_str(), "a");
        if (g_log == nullptr) {
            std::cerr << "pulse: cannot open the log " << logPath << "\n";
            return 1;
        }
    }
    if (!g_listFile.empty()) {
        g_listStamp = Stamp(g_listFile);
        // Replaces entries given as arguments. Unlike in the timer, a list that cannot be read is
        // fatal here, since there is no earlier one to keep.
        if (!ReadList(g_listFile, &g_entries)) {
            std::cerr << "pulse: cannot read the list " << g_listFile << "\n";
            return 1;
        }
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = PulseProc;
    wc.lpszClassName = "PulseWndClass";
    RegisterClassA(&wc);
    // Created without WS_VISIBLE and never shown; other processes reach it by its class and title.
    HWND window = CreateWindowExA(0, "PulseWndClass", "Quillon", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                  100, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        std::cerr << "pulse: cannot create its window\n";
        return 1;
    }
    if (!g_listFile.empty()) {
        SetTimer(window, kWatchTimer, kWatchMs, nullptr);
    }
    // Logged once the window exists, so whoever waits for this line can then find the window.
    Log("ready: " + std::to_string(g_entries.size()) + " entries");
    MSG msg;
    // GetMessageA returns 0 for the quit message and -1 for an error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Log("ended");
    return 0;
}
