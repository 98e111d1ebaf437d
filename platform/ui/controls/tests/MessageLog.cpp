/*
 * Gives control tests a real top-level window that turns incoming messages into flat Heard
 * records, and a way to check those records against a table. A message reaches ParentProc, which
 * finds the Parent through the window's user data and hands it to Handle; Handle appends to the
 * log, then lets the test's answer or the default procedure decide the result. Tests create
 * controls with AddControl, drain start-up traffic with Pump, call Clear, act, and pass Log() to
 * SequenceIs or OnlyOf. Records are taken before the answer runs, so an answered message is still
 * in the log.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/tests/MessageLog.h"
#include "platform/ui/user/Testing.h"

#include <algorithm>
#include <sstream>

namespace quillon::controls::testing {
namespace {

const char* kParentClass = "QuillonControlsTestParent";

// The user data is zero until the Parent constructor stores its pointer and again once the
// destructor clears it. Messages in those two spans, WM_CREATE among them, get default handling
// and are not recorded.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* parent = reinterpret_cast<Parent*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (parent != nullptr) {
        return parent->Handle(message, wParam, lParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterParentClass() {
    // The initialiser of a function-local static runs once per process, so later Parents reuse the
    // class instead of registering the name again.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = kParentClass;
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}

std::string MessageName(UINT message) {
    switch (message) {
    case WM_COMMAND:
        return "WM_COMMAND";
    case WM_NOTIFY:
        return "WM_NOTIFY";
    case WM_DRAWITEM:
        return "WM_DRAWITEM";
    case WM_MEASUREITEM:
        return "WM_MEASUREITEM";
    case WM_VSCROLL:
        return "WM_VSCROLL";
    case WM_HSCROLL:
        return "WM_HSCROLL";
    case kPostedMarker:
        return "posted marker";
    default: {
        std::ostringstream out;
        // Messages without a name are printed in hex, so WM_CTLCOLORSTATIC shows as "message
        // 0x138".
        out << "message 0x" << std::hex << message;
        return out.str();
    }
    }
}

} // namespace

std::string Describe(const Heard& heard) {
    std::ostringstream out;
    // Notification codes from the common controls are negative numbers kept in a UINT. The cast
    // prints UDN_DELTAPOS as -722 instead of 4294966574.
    out << MessageName(heard.message) << " code " << static_cast<int>(heard.code) << " id "
        << heard.id << " a " << heard.a << " b " << heard.b << " c " << heard.c
        << (heard.posted ? " (posted)" : "");
    return out.str();
}

Parent::Parent(int width, int height) {
    RegisterParentClass();
    // The recording filter at the start; Listen replaces the whole list and does not add to it.
    m_listen = {WM_COMMAND, WM_NOTIFY,  WM_DRAWITEM,  WM_MEASUREITEM,
                WM_VSCROLL, WM_HSCROLL, kPostedMarker};
    m_hwnd = CreateWindowExA(0, kParentClass, "controls", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10,
                             10, width, height, nullptr, nullptr, nullptr, nullptr);
    // Stored after CreateWindowExA has returned, so the log starts empty, without the window's own
    // creation messages.
    SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Parent::~Parent() {
    // A test may already have destroyed the window. The pointer is cleared before DestroyWindow
    // because destruction sends more messages, which would otherwise reach Handle while this
    // object is being torn down.
    if (m_hwnd != nullptr && IsWindow(m_hwnd)) {
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
}

HWND Parent::AddControl(const char* className, const char* text, DWORD style, int id, int x, int y,
                        int cx, int cy, DWORD exStyle) {
    // For a child window the menu parameter carries the control id, which later comes back in
    // WM_COMMAND, WM_NOTIFY and the owner-draw structures.
    return CreateWindowExA(exStyle, className, text, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy,
                           m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                           nullptr);
}

LRESULT Parent::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // The filter governs recording alone. A message outside m_listen is still offered to m_answer
    // below.
    if (std::find(m_listen.begin(), m_listen.end(), message) != m_listen.end()) {
        Heard heard;
        heard.message = message;
        heard.posted = message == kPostedMarker;
        switch (message) {
        case WM_COMMAND:
            // WM_COMMAND packs the notification in the high word of wParam and the control id in
            // the low word.
            heard.code = HIWORD(wParam);
            heard.id = LOWORD(wParam);
            break;
        case WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            heard.code = hdr->code;
            heard.id = static_cast<int>(hdr->idFrom);
            // The code tells which larger structure begins with this NMHDR, so each cast has to
            // stay behind its test. A code not listed here keeps a, b and c at zero.
            if (hdr->code == UDN_DELTAPOS) {
                const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
                heard.a = nm->iPos;
                heard.b = nm->iDelta;
            } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK ||
                       hdr->code == LVN_ITEMACTIVATE) {
                const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                heard.a = nm->iItem;
                heard.b = nm->iSubItem;
            } else if (hdr->code == LVN_COLUMNCLICK) {
                const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
                heard.a = nm->iItem;
                heard.b = nm->iSubItem;
            } else if (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED ||
                       hdr->code == LVN_INSERTITEM || hdr->code == LVN_DELETEITEM ||
                       hdr->code == LVN_DELETEALLITEMS) {
                const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
                heard.a = nm->iItem;
                heard.b = nm->uNewState;
                heard.c = nm->uOldState;
            }
            break;
        }
        case WM_DRAWITEM: {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            heard.code = dis->itemAction;
            heard.id = static_cast<int>(dis->CtlID);
            heard.a = dis->itemState;
            heard.b = dis->itemID;
            break;
        }
        case WM_MEASUREITEM: {
            const auto* mis = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
            heard.code = mis->CtlType;
            heard.id = static_cast<int>(mis->CtlID);
            break;
        }
        case WM_VSCROLL:
        case WM_HSCROLL:
            heard.code = LOWORD(wParam);
            // The position is a signed 16-bit value. Without the SHORT cast, a position of -1
            // would be recorded as 65535.
            heard.a = static_cast<SHORT>(HIWORD(wParam));
            heard.id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
            break;
        default:
            // Covers kPostedMarker and whatever else a test listens for: wParam is kept in a,
            // while code and id stay zero.
            heard.a = static_cast<LONG_PTR>(wParam);
            break;
        }
        m_log.push_back(heard);
    }
    LRESULT result = 0;
    // The answer's result counts when it returns true. On false, or with no answer set, the value
    // left in result is dropped and the default procedure replies.
    if (m_answer && m_answer(message, wParam, lParam, result)) {
        return result;
    }
    return DefWindowProcA(m_hwnd, message, wParam, lParam);
}

void Pump() {
    ui::testing::PumpMessages();
}

// Message, code and posted are compared in every case, so a row that leaves out the code asks for
// code 0. The control id takes no part, although Describe prints it.
static bool Matches(const Heard& heard, const Expect& expect) {
    auto same = [](LONG_PTR want, LONG_PTR got) { return want == kAny || want == got; };
    return heard.message == expect.message && heard.code == expect.code &&
           heard.posted == expect.posted && same(expect.a, heard.a) && same(expect.b, heard.b) &&
           same(expect.c, heard.c);
}

::testing::AssertionResult SequenceIs(const std::vector<Heard>& log,
                                      const std::vector<Expect>& expected) {
    // One index walks the log while the loop walks the table, with no backtracking. For the rows
    // {optional A, B} and the log {B}, row 0 is skipped and row 1 takes the record. An optional
    // row takes the current record whenever it matches, even if a later required row would also
    // have fitted it.
    size_t at = 0;
    std::ostringstream problem;
    bool failed = false;
    for (size_t e = 0; e < expected.size(); ++e) {
        if (at < log.size() && Matches(log[at], expected[e])) {
            ++at;
            continue;
        }
        // The log index stays put, so the next row is tried on the same record.
        if (expected[e].optional) {
            continue;
        }
        problem << "expected row " << e << " (" << MessageName(expected[e].message) << " code "
                << static_cast<int>(expected[e].code) << ") ";
        problem << (at < log.size() ? "but heard " + Describe(log[at]) : "but heard nothing more");
        failed = true;
        break;
    }
    // Records left over after the last row are a failure too; the table has to account for the
    // whole log.
    if (!failed && at < log.size()) {
        problem << "heard more than expected, from " << Describe(log[at]);
        failed = true;
    }
    if (!failed) {
        return ::testing::AssertionSuccess();
    }
    problem << "\nheard:";
    for (const auto& heard : log) {
        problem << "\n  " << Describe(heard);
    }
    return ::testing::AssertionFailure() << problem.str();
}

// Keeps the log's order. The code is compared when anyCode is false, and the default is true, so a
// caller that passes a code must also pass false.
std::vector<Heard> OnlyOf(const std::vector<Heard>& log, UINT message, UINT code, bool anyCode) {
    std::vector<Heard> out;
    for (const auto& heard : log) {
        if (heard.message == message && (anyCode || heard.code == code)) {
            out.push_back(heard);
        }
    }
    return out;
}

} // namespace quillon::controls::testing
