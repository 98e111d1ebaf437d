/*
 * Records the messages that test windows receive, tells posted ones from sent ones, and checks
 * them against a table. Pump publishes the message it is dispatching in a thread-local pointer;
 * LoggedProc compares its arguments with it, adds an entry to the one shared log and then runs the
 * default handling. A test takes the entries out and passes them to ExpectSequence. A message
 * dispatched by a loop other than Pump is logged as sent, because that pointer isn't set.
 */
#include "MessageLog.h"

#include <map>

namespace quillon::ui::tests {

// Points at Pump's local MSG during DispatchMessageA and is null outside it. Per thread, because
// sends on one thread must not be matched against another's dispatch.
thread_local const MSG* MessageLog::t_dispatching = nullptr;
// How many LoggedProc calls on this thread are inside DefWindowProcA. Above zero, an arriving
// message was caused by default handling and counts as sent.
thread_local int MessageLog::t_depth = 0;

MessageLog& MessageLog::Instance() {
    static MessageLog log;
    return log;
}

void MessageLog::Add(const Entry& entry) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back(entry);
}

// Swapping under the lock hands over the entries and empties the log in one step, so an entry
// added meanwhile lands in the next batch and is not lost.
std::vector<Entry> MessageLog::Take() {
    std::lock_guard lock(m_mutex);
    std::vector<Entry> out;
    out.swap(m_entries);
    return out;
}

void MessageLog::Clear() {
    Take();
}

// Messages listed here are not logged, so an expected table that names one of them can't match.
bool MessageLog::IsNoise(UINT message) {
    switch (message) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_SETCURSOR:
    case WM_NCHITTEST:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETICON:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        return true;
    default:
        return false;
    }
}

namespace {
// A message is posted if it arrives at depth 0 and its window, number and both parameters equal
// the dispatched one. A WM_COMMAND 103 dispatched by Pump is posted; a message that DefWindowProcA
// sends while handling it arrives at depth 1 and is sent.
LRESULT CALLBACK LoggedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const MSG* d = MessageLog::t_dispatching;
    bool posted = MessageLog::t_depth == 0 && d != nullptr && d->hwnd == window &&
                  d->message == message && d->wParam == wParam && d->lParam == lParam;
    if (!MessageLog::IsNoise(message)) {
        // Logged before the default handling, so an outer message stands ahead of those it causes.
        MessageLog::Instance().Add(
            Entry{window, message, posted ? kPosted : kSent, wParam, lParam});
    }
    ++MessageLog::t_depth;
    LRESULT result = DefWindowProcA(window, message, wParam, lParam);
    --MessageLog::t_depth;
    return result;
}
} // namespace

void MessageLog::RegisterClasses() {
    for (const char* name : {"LoggedWindow", "LoggedChild"}) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = LoggedProc;
        wc.lpszClassName = name;
        wc.cbWndExtra = 16;
        // The result isn't checked: fixtures call this for each test, so the names may already be
        // registered.
        RegisterClassA(&wc);
    }
}

// Empties the queue without waiting and returns once nothing is left.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit message was removed by the peek, so it is posted again with its exit code
            // for an outer loop to see; messages behind it stay queued.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // May post a WM_CHAR for a key press, which a later turn of this loop picks up.
        TranslateMessage(&msg);
        MessageLog::t_dispatching = &msg;
        DispatchMessageA(&msg);
        MessageLog::t_dispatching = nullptr;
    }
}

std::string MessageName(UINT message) {
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_COPYDATA, "WM_COPYDATA"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_SETFONT, "WM_SETFONT"},
        {WM_GETDLGCODE, "WM_GETDLGCODE"},
        {WM_MENUSELECT, "WM_MENUSELECT"},
        {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
        {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
        {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
        {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
        {WM_QUERYENDSESSION, "WM_QUERYENDSESSION"},
        {WM_ENDSESSION, "WM_ENDSESSION"},
        {WM_STYLECHANGING, "WM_STYLECHANGING"},
        {WM_STYLECHANGED, "WM_STYLECHANGED"},
        {WM_USER, "WM_USER"}};
    auto it = names.find(message);
    if (it != names.end()) {
        return it->second;
    }
    // Messages without a name are shown in hex: WM_USER + 7 becomes 0x407.
    std::ostringstream s;
    s << "0x" << std::hex << message;
    return s.str();
}

namespace {
// Gives one line per entry, such as "WM_COMMAND posted w=103 l=0", with parameters in decimal.
std::string Describe(const std::vector<Entry>& actual) {
    std::ostringstream s;
    for (const Entry& e : actual) {
        s << "  " << MessageName(e.message) << ((e.flags & kPosted) ? " posted" : " sent")
          << " w=" << e.wParam << " l=" << e.lParam << "\n";
    }
    return s.str();
}
} // namespace

// Walks the table with one index into the log, which moves on just for a match; an optional entry
// that doesn't match is passed over. With A, optional B, C expected and A, C received, B is
// skipped and C matches at index 1. There is no going back: an optional entry takes the first
// matching message, even if a required one of the same kind follows.
void ExpectSequence(const std::vector<Entry>& actual, const std::vector<Expected>& expected,
                    const char* what) {
    SCOPED_TRACE(std::string(what) + "; received:\n" + Describe(actual));
    size_t i = 0;
    for (const Expected& e : expected) {
        bool matches = i < actual.size() && actual[i].message == e.message &&
                       (e.window == nullptr || actual[i].window == e.window);
        if (!matches) {
            // A failed ASSERT leaves this function but not the calling test, which carries on.
            ASSERT_TRUE(e.flags & kOptional)
                << "missing " << MessageName(e.message) << " at position " << i;
            continue;
        }
        const Entry& a = actual[i];
        // With neither kSent nor kPosted in the table, both ways of arrival are accepted.
        if (e.flags & (kSent | kPosted)) {
            EXPECT_EQ(a.flags & (kSent | kPosted), e.flags & (kSent | kPosted))
                << MessageName(e.message) << " sent/posted";
        }
        if (e.flags & kCheckW) {
            EXPECT_EQ(a.wParam, e.wParam) << MessageName(e.message) << " wParam";
        }
        if (e.flags & kCheckL) {
            EXPECT_EQ(a.lParam, e.lParam) << MessageName(e.message) << " lParam";
        }
        ++i;
    }
    // Entries left after the table's end fail the check, so callers filter the log first where
    // other messages are likely.
    EXPECT_EQ(i, actual.size()) << "unexpected messages at the end";
}

} // namespace quillon::ui::tests
