// A pop-up menu tracked in front of a person, when a display shows the windows and no test
// scripted the answer: a window of its own where the pop-up's place was worked out, drawn as
// the headless image of a tracked menu is, the row under the pointer (or chosen by the arrow
// keys) highlighted, greyed rows too; a row with a submenu opens it beside the row (pointer,
// Enter or Right; Left or Escape closes it again); a click or Enter on an enabled row chooses
// it (on a greyed one does nothing), Escape, a click elsewhere (the pointer is the menu's while
// it is up, on other programs' windows too) or the owner losing activation chooses nothing.

#include <memory>
#include <vector>

#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/DisplaySeam.h"
#include "platform/ui/user/Internals.h"
#include "platform/ui/user/Testing.h"

namespace quillon::ui::detail {

std::vector<quillon::ui::testing::MenuCall::Item> MenuSnapshot(HMENU menu);
void DrawTrackedMenu(HDC dc, const quillon::ui::testing::MenuCall& call, POINT origin);
// A row's tick and submenu arrow, in the system colour `colour`.
void DrawMenuRowMarks(HDC dc, const RECT& row, UINT state, int colour);

namespace {

constexpr char kMenuClass[] = "#32768";
constexpr int kFrame = 3;
constexpr int kRow = 17;
constexpr int kSeparator = 9;

// One open level: the pop-up itself, or a submenu opened from a row of the level before it.
struct Tracking {
    quillon::ui::testing::MenuCall call;
    int highlight = -1;
    HWND window = nullptr;
};

// Rows in the pop-up's client coordinates.
RECT RowRect(const Tracking& t, int index) {
    int y = kFrame;
    for (int i = 0; i < index; ++i) {
        y += (t.call.items[static_cast<size_t>(i)].state & MF_SEPARATOR) ? kSeparator : kRow;
    }
    const int width = t.call.rect.right - t.call.rect.left;
    const bool separator = (t.call.items[static_cast<size_t>(index)].state & MF_SEPARATOR) != 0;
    return RECT{kFrame, y, width - kFrame, y + (separator ? kSeparator : kRow)};
}

// A submenu stands right of its parent, level with its row, overlapping the parent's frame;
// one that does not fit there opens left of the parent instead (unless it fits there no
// better), and one that does not fit below is moved up.
RECT SubmenuRect(HMENU sub, const RECT& parent, int top) {
    const int overlap = 3;
    const RECT right = MenuRect(sub, TPM_LEFTALIGN | TPM_TOPALIGN, parent.right - overlap, top);
    if (right.left == parent.right - overlap) {
        return right;
    }
    const RECT left = MenuRect(sub, TPM_RIGHTALIGN | TPM_TOPALIGN, parent.left + overlap, top);
    return left.right == parent.left + overlap ? left : right;
}

int RowAt(const Tracking& t, POINT client) {
    for (int i = 0; i < static_cast<int>(t.call.items.size()); ++i) {
        RECT r = RowRect(t, i);
        if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom) {
            return i;
        }
    }
    return -1;
}

LRESULT CALLBACK MenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* t = reinterpret_cast<Tracking*>(GetWindowLongPtrA(window, GWL_USERDATA));
    if (message == WM_MOUSEACTIVATE) {
        return MA_NOACTIVATE;
    }
    if (message != WM_PAINT || t == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    DrawTrackedMenu(dc, t->call, POINT{t->call.rect.left, t->call.rect.top});
    if (t->highlight >= 0) {
        RECT row = RowRect(*t, t->highlight);
        FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        const auto& item = t->call.items[static_cast<size_t>(t->highlight)];
        const std::string label = item.text.substr(0, item.text.find('\t'));
        RECT text{row.left + 17, row.top, row.right - 14, row.bottom};
        // A greyed row keeps its grey on the bar, without the embossing.
        const int colour =
            (item.state & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT : COLOR_HIGHLIGHTTEXT;
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(colour));
        DrawTextA(dc, label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
        DrawMenuRowMarks(dc, row, item.state, colour);
        SelectObject(dc, oldFont);
    }
    EndPaint(window, &ps);
    return 0;
}

void Highlight(Tracking& t, int row) {
    if (row == t.highlight) {
        return;
    }
    t.highlight = row;
    InvalidateRect(t.window, nullptr, FALSE);
    if (row >= 0) {
        const auto& item = t.call.items[static_cast<size_t>(row)];
        // A command row is named by its id, a submenu row by its place.
        const WORD named = static_cast<WORD>((item.state & MF_POPUP) ? row : item.id);
        SendMessageA(t.call.owner, WM_MENUSELECT,
                     MAKEWPARAM(named, static_cast<WORD>(item.state & 0xFFFF)),
                     reinterpret_cast<LPARAM>(t.call.menu));
    }
}

// The next row a person can land on from `from` in direction `step`, wrapping; `from` when
// there is none. Greyed rows are landed on too; they only cannot be chosen.
int NextRow(const Tracking& t, int from, int step) {
    const int count = static_cast<int>(t.call.items.size());
    int at = from;
    for (int n = 0; n < count; ++n) {
        at = ((at < 0 ? (step > 0 ? -1 : 0) : at) + step + count) % count;
        const UINT state = t.call.items[static_cast<size_t>(at)].state;
        if ((state & MF_SEPARATOR) == 0) {
            return at;
        }
    }
    return from;
}

bool IsEnabledRow(const Tracking& t, int row) {
    return row >= 0 && (t.call.items[static_cast<size_t>(row)].state &
                        (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0;
}

bool IsSubmenuRow(const Tracking& t, int row) {
    return row >= 0 && (t.call.items[static_cast<size_t>(row)].state & MF_POPUP) &&
           (t.call.items[static_cast<size_t>(row)].state & (MF_GRAYED | MF_DISABLED)) == 0;
}

class MenuTracker {
public:
    MenuTracker(HWND owner, UINT flags) : m_owner(owner), m_flags(flags) {}
    ~MenuTracker() {
        while (!m_levels.empty()) {
            CloseDeepest();
        }
    }

    bool Open(HMENU menu, RECT rect) {
        auto level = std::make_unique<Tracking>();
        level->call.menu = menu;
        level->call.flags = m_flags;
        level->call.x = rect.left;
        level->call.y = rect.top;
        level->call.owner = m_owner;
        level->call.items = MenuSnapshot(menu);
        level->call.rect = rect;
        if (level->call.items.empty()) {
            return false;
        }
        if (m_levels.size() > 0) {
            SendMessageA(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                         MAKELPARAM(static_cast<WORD>(m_levels.back()->highlight), FALSE));
            level->call.items = MenuSnapshot(menu);
        }
        level->window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kMenuClass, "", WS_POPUP,
                                        rect.left, rect.top, rect.right - rect.left,
                                        rect.bottom - rect.top, m_owner, nullptr, nullptr, nullptr);
        if (level->window == nullptr) {
            return false;
        }
        SetWindowLongPtrA(level->window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(level.get()));
        ShowWindow(level->window, SW_SHOWNA);
        SetCapture(level->window);
        m_levels.push_back(std::move(level));
        return true;
    }

    HWND First() const { return m_levels.empty() ? nullptr : m_levels.front()->window; }

    // Opens the submenu of the deepest level's highlighted row beside it.
    void OpenSubmenu(bool highlightFirst) {
        Tracking& t = *m_levels.back();
        HMENU sub = GetSubMenu(t.call.menu, t.highlight);
        if (sub == nullptr) {
            return;
        }
        RECT row = RowRect(t, t.highlight);
        const int y = t.call.rect.top + row.top - kFrame;
        RECT place = SubmenuRect(sub, t.call.rect, y);
        if (Open(sub, place) && highlightFirst) {
            Highlight(*m_levels.back(), NextRow(*m_levels.back(), -1, 1));
        }
    }

    void CloseDeepest() {
        std::unique_ptr<Tracking> level = std::move(m_levels.back());
        m_levels.pop_back();
        if (GetCapture() == level->window) {
            ReleaseCapture();
        }
        DestroyWindow(level->window);
        if (!m_levels.empty()) {
            SetCapture(m_levels.back()->window);
        }
    }

    // The deepest level under a screen point, -1 for none.
    int LevelAt(POINT screen) const {
        for (int i = static_cast<int>(m_levels.size()) - 1; i >= 0; --i) {
            const RECT& r = m_levels[static_cast<size_t>(i)]->call.rect;
            if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top &&
                screen.y < r.bottom) {
                return i;
            }
        }
        return -1;
    }

    // Handles one message of the loop; true when the tracking ends, with `chosen` set.
    bool Handle(const MSG& msg, UINT* chosen) {
        const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MBUTTONDBLCLK;
        if (mouse) {
            return Mouse(msg, chosen);
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            return Key(static_cast<int>(msg.wParam), chosen);
        }
        return false;
    }

private:
    bool Mouse(const MSG& msg, UINT* chosen) {
        const int at = LevelAt(msg.pt);
        if (at < 0) {
            // A press outside every level closes the menu.
            return msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                   msg.message == WM_MBUTTONDOWN;
        }
        Tracking& t = *m_levels[static_cast<size_t>(at)];
        POINT client{msg.pt.x - t.call.rect.left, msg.pt.y - t.call.rect.top};
        const int row = RowAt(t, client);
        const bool enabled = IsEnabledRow(t, row);
        const bool separator =
            row >= 0 && (t.call.items[static_cast<size_t>(row)].state & MF_SEPARATOR) != 0;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN ||
            msg.message == WM_RBUTTONDOWN) {
            while (static_cast<int>(m_levels.size()) > at + 1 &&
                   (row != t.highlight || !IsSubmenuRow(t, row))) {
                CloseDeepest();
            }
            Highlight(t, separator ? -1 : row);
            if (IsSubmenuRow(t, row) && static_cast<int>(m_levels.size()) == at + 1) {
                OpenSubmenu(false);
            }
            return false;
        }
        const bool release = msg.message == WM_LBUTTONUP ||
                             (msg.message == WM_RBUTTONUP && (m_flags & TPM_RIGHTBUTTON));
        if (release && enabled && !IsSubmenuRow(t, row)) {
            *chosen = t.call.items[static_cast<size_t>(row)].id;
            return true;
        }
        return false;
    }

    bool Key(int key, UINT* chosen) {
        Tracking& t = *m_levels.back();
        switch (key) {
        case VK_ESCAPE:
        case VK_LEFT:
            if (m_levels.size() > 1) {
                CloseDeepest();
                return false;
            }
            return key == VK_ESCAPE;
        case VK_MENU:
            return true;
        case VK_UP:
        case VK_DOWN:
            Highlight(t, NextRow(t, t.highlight, key == VK_UP ? -1 : 1));
            return false;
        case VK_RIGHT:
            if (IsSubmenuRow(t, t.highlight)) {
                OpenSubmenu(true);
            }
            return false;
        case VK_RETURN:
            if (IsSubmenuRow(t, t.highlight)) {
                OpenSubmenu(true);
                return false;
            }
            if (IsEnabledRow(t, t.highlight)) {
                *chosen = t.call.items[static_cast<size_t>(t.highlight)].id;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

    HWND m_owner;
    UINT m_flags;
    std::vector<std::unique_ptr<Tracking>> m_levels;
};

} // namespace

UINT TrackMenuOnDisplay(HMENU menu, UINT flags, int x, int y, HWND owner) {
    static const ATOM registered = [] {
        WNDCLASSA wc{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = MenuProc;
        wc.lpszClassName = kMenuClass;
        return RegisterClassA(&wc);
    }();
    (void)registered;
    HWND previousCapture = GetCapture();
    const HWND active = GetActiveWindow();
    UINT chosen = 0;
    {
        MenuTracker tracker(owner, flags);
        if (!tracker.Open(menu, MenuRect(menu, flags, x, y))) {
            return 0;
        }
        GrabPointerForMenu(tracker.First());
        for (;;) {
            MSG msg;
            if (!GetMessageA(&msg, nullptr, 0, 0)) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!IsWindow(owner) || GetActiveWindow() != active) {
                break;
            }
            const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSEWHEEL;
            const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
            if (mouse || key) {
                // Input while the menu is up belongs to the menu.
                if (tracker.Handle(msg, &chosen)) {
                    break;
                }
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    GrabPointerForMenu(nullptr);
    if (previousCapture != nullptr && IsWindow(previousCapture)) {
        SetCapture(previousCapture);
    }
    return chosen;
}

} // namespace quillon::ui::detail
