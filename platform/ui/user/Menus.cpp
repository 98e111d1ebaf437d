// Menus: bars and pop-ups built by hand or from templates, item states, the system menu and
// tracked pop-ups (answered by the test interface when headless).

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/LastError.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Templates.h"
#include "platform/ui/user/DisplaySeam.h"
#include "platform/ui/user/Internals.h"
#include "platform/ui/user/Testing.h"

using namespace quillon::ui::detail;

namespace {

// Both values are Win32's own error numbers, which callers read back through GetLastError.
constexpr DWORD kErrorInvalidMenuHandle = 1401;
constexpr DWORD kErrorMenuItemNotFound = 1456;
// The state bits that GetMenuState and MenuSnapshot let through; other flag bits have to be named
// beside the mask to be reported.
constexpr UINT kStateMask = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// One entry of a menu. For an item made with MF_POPUP, id and sub both carry the handle of the
// nested menu; for the rest sub is null and id is the command. The functions below tell the two
// kinds apart by sub, not by the flag.
struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    // A plain handle that owns nothing: the nested menu lives in the table under its own key and
    // goes away through DestroyTree.
    HMENU sub = nullptr;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
    UINT defaultItem = 0xFFFFFFFF;
};

// Holds every menu of the process under its handle value. The mutex guards the map and the menus
// in it, so a Menu pointer or item reference may be used only while it is held.
struct MenuTable {
    std::recursive_mutex mutex;
    std::map<ULONG_PTR, std::unique_ptr<Menu>> menus;
    // Counts up and is never wound back, so the handle of a destroyed menu is not handed to a
    // later one and a stale handle simply fails the lookup.
    ULONG_PTR next = 0x4D00;
};

// The table is allocated once and not freed, so menu calls made while static objects are being
// destroyed at exit still find it.
MenuTable& M() {
    static MenuTable* table = new MenuTable;
    return *table;
}

// The caller holds the table's mutex. A handle is a key and not an address, so an unknown value
// gives null and is not dereferenced.
Menu* Find(HMENU menu) {
    auto it = M().menus.find(reinterpret_cast<ULONG_PTR>(menu));
    return it == M().menus.end() ? nullptr : it->second.get();
}

HMENU Make(bool popup) {
    std::lock_guard lock(M().mutex);
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    ULONG_PTR value = M().next++;
    M().menus[value] = std::move(menu);
    return reinterpret_cast<HMENU>(value);
}

// The menu and position of an item, by position or by command (searched through pop-ups).
bool Locate(HMENU menu, UINT position, UINT flags, Menu** owner, size_t* index) {
    // The caller holds the mutex and keeps it for as long as it uses owner and index.
    Menu* m = Find(menu);
    if (m == nullptr) {
        return false;
    }
    if (flags & MF_BYPOSITION) {
        if (position >= m->items.size()) {
            return false;
        }
        *owner = m;
        *index = position;
        return true;
    }
    // A search by command goes depth first and the first match wins. With items 10, a pop-up
    // holding 20, then another 20, asking for 20 yields the pop-up as owner with index 0.
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& item = m->items[i];
        // An item with a nested menu is searched but is not itself a match, since its id is a
        // handle value and could equal a command by chance. A nested menu that has been destroyed
        // yields false and the search moves on.
        if (item.sub != nullptr) {
            if (Locate(item.sub, position, flags, owner, index)) {
                return true;
            }
        } else if ((item.flags & MF_SEPARATOR) == 0 && item.id == position) {
            *owner = m;
            *index = i;
            return true;
        }
    }
    return false;
}

MenuItem MakeItem(UINT flags, UINT_PTR id, LPCSTR text) {
    MenuItem item;
    item.flags =
        flags & ~(MF_BYPOSITION | MF_APPEND | MF_INSERT | MF_CHANGE | MF_DELETE | MF_REMOVE);
    if (flags & MF_POPUP) {
        item.sub = reinterpret_cast<HMENU>(id);
        item.id = id;
    } else {
        item.id = id;
    }
    // For bitmap and owner-drawn items the last argument is not a string, so it must not be read
    // as one.
    if ((flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0 && text != nullptr) {
        item.text = text;
    }
    return item;
}

// Destroys a menu and all menus nested in it; a handle that is not in the table is ignored. The
// caller holds the mutex.
void DestroyTree(HMENU menu) {
    auto it = M().menus.find(reinterpret_cast<ULONG_PTR>(menu));
    if (it == M().menus.end()) {
        return;
    }
    // The menu leaves the table before its items are walked. The local pointer keeps the items
    // alive for the loop, and a handle met again further down is no longer found, so the recursion
    // ends.
    std::unique_ptr<Menu> m = std::move(it->second);
    M().menus.erase(it);
    for (const MenuItem& item : m->items) {
        if (item.sub != nullptr) {
            DestroyTree(item.sub);
        }
    }
}

// Turns a parsed template into items by the same calls a program would make by hand, one level of
// recursion for each nested pop-up.
void Build(HMENU menu, const std::vector<quillon::res::MenuItemTemplate>& items) {
    for (const auto& t : items) {
        if (t.flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            Build(sub, t.children);
            // Just these three state bits are taken over from the template. MF_END, for one, has
            // the same value as MF_HILITE, so an end mark passed on would read as a highlighted
            // item.
            AppendMenuA(menu, (t.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | MF_POPUP,
                        reinterpret_cast<UINT_PTR>(sub), t.text.c_str());
        } else if (t.flags & MF_SEPARATOR) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuA(menu, (t.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | MF_STRING, t.id,
                        t.text.c_str());
        }
    }
}

} // namespace

namespace quillon::ui {

// The outermost menu is made as a bar and the nested ones as pop-ups. The caller gets the handle,
// and DestroyMenu on it takes the nested menus along.
HMENU MenuFromTemplate(const std::vector<res::MenuItemTemplate>& items) {
    HMENU menu = CreateMenu();
    Build(menu, items);
    return menu;
}

} // namespace quillon::ui

HMENU LoadMenuA(HINSTANCE instance, LPCSTR menuName) {
    HRSRC resource = FindResourceA(instance, menuName, RT_MENU);
    if (resource == nullptr) {
        return nullptr;
    }
    HGLOBAL data = LoadResource(instance, resource);
    const void* bytes = data != nullptr ? LockResource(data) : nullptr;
    // The whole template is parsed into this list before a menu is made, so a template that fails
    // to parse leaves nothing behind in the table.
    std::vector<quillon::res::MenuItemTemplate> items;
    if (bytes == nullptr ||
        !quillon::res::ParseMenuTemplate(static_cast<const BYTE*>(bytes),
                                         SizeofResource(instance, resource), items)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return quillon::ui::MenuFromTemplate(items);
}

HMENU CreateMenu() {
    return Make(false);
}

HMENU CreatePopupMenu() {
    return Make(true);
}

// The handle is checked first because DestroyTree passes over unknown handles without a word.
// Items in other menus that point to this one are not touched; their handle just stops being
// found.
BOOL DestroyMenu(HMENU menu) {
    std::lock_guard lock(M().mutex);
    if (Find(menu) == nullptr) {
        SetLastError(kErrorInvalidMenuHandle);
        return FALSE;
    }
    DestroyTree(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard lock(M().mutex);
    return Find(menu) != nullptr ? TRUE : FALSE;
}

// Null stands for an unknown menu, a position out of range and an item without a nested menu
// alike, and no last error is set.
HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard lock(M().mutex);
    Menu* m = Find(menu);
    // The test for a negative position has to come before the cast, which would turn -1 into a
    // huge index.
    if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) {
        return nullptr;
    }
    return m->items[static_cast<size_t>(position)].sub;
}

// With MF_POPUP, idNewItem is the nested menu's handle. It is stored without a lookup; the text is
// copied, so the caller's buffer may go away.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    std::lock_guard lock(M().mutex);
    Menu* m = Find(menu);
    if (m == nullptr) {
        SetLastError(kErrorInvalidMenuHandle);
        return FALSE;
    }
    m->items.push_back(MakeItem(flags, idNewItem, newItem));
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    std::lock_guard lock(M().mutex);
    Menu* m = Find(menu);
    if (m == nullptr) {
        SetLastError(kErrorInvalidMenuHandle);
        return FALSE;
    }
    // A position at or past the end means append, so 0xFFFFFFFF adds to any menu and position 0
    // works on an empty one.
    if ((flags & MF_BYPOSITION) && position >= m->items.size()) {
        m->items.push_back(MakeItem(flags, idNewItem, newItem));
        return TRUE;
    }
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, position, flags, &owner, &index)) {
        SetLastError(kErrorMenuItemNotFound);
        return FALSE;
    }
    // The new item goes in front of the one found. In a search by command that may be inside a
    // nested pop-up, which is why owner is used here and not the menu passed in.
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index),
                        MakeItem(flags, idNewItem, newItem));
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    std::lock_guard lock(M().mutex);
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, position, flags, &owner, &index)) {
        SetLastError(kErrorMenuItemNotFound);
        return FALSE;
    }
    // The item is replaced as a whole: a check mark or grayed state that is not repeated in flags
    // is lost, and so is the old text.
    owner->items[index] = MakeItem(flags, idNewItem, newItem);
    return TRUE;
}

namespace {
// Shared by DeleteMenu and RemoveMenu, which differ in what becomes of a nested menu.
BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
    std::lock_guard lock(M().mutex);
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, position, flags, &owner, &index)) {
        SetLastError(kErrorMenuItemNotFound);
        return FALSE;
    }
    // Read before the erase, which ends the life of the item.
    HMENU sub = owner->items[index].sub;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (destroy && sub != nullptr) {
        DestroyTree(sub);
    }
    return TRUE;
}
} // namespace

// A nested menu is destroyed with the item, together with everything below it.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, true);
}

// A nested menu stays in the table and its handle remains good; the caller may attach it elsewhere
// or must destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, false);
}

// Returns -1 for an unknown handle, since 0 is the count of an empty menu.
int GetMenuItemCount(HMENU menu) {
    std::lock_guard lock(M().mutex);
    Menu* m = Find(menu);
    if (m == nullptr) {
        SetLastError(kErrorInvalidMenuHandle);
        return -1;
    }
    return static_cast<int>(m->items.size());
}

// 0xFFFFFFFF stands for a bad menu, a bad position or an item that opens a pop-up, and 0 for a
// separator.
UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard lock(M().mutex);
    Menu* m = Find(menu);
    if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) {
        return 0xFFFFFFFF;
    }
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    if (item.sub != nullptr) {
        return 0xFFFFFFFF;
    }
    return (item.flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(item.id);
}

// A result of 0 is a plain enabled, unchecked item; failure is 0xFFFFFFFF.
UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    std::lock_guard lock(M().mutex);
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, id, flags, &owner, &index)) {
        return 0xFFFFFFFF;
    }
    const MenuItem& item = owner->items[index];
    if (item.sub != nullptr) {
        Menu* sub = Find(item.sub);
        UINT count = sub != nullptr ? static_cast<UINT>(sub->items.size()) : 0;
        // The item count moves into the bits above the low byte: a grayed pop-up item with three
        // entries gives 0x300 | 0x11 = 0x311. A nested menu that no longer exists counts as empty.
        // This form comes from lookups by position, as a search by command passes over items with
        // a nested menu.
        return (count << 8) | (item.flags & 0xFF) | MF_POPUP;
    }
    return item.flags & (kStateMask | MF_SEPARATOR | MF_POPUP | MF_BITMAP | MF_OWNERDRAW |
                         MF_MENUBREAK | MF_MENUBARBREAK);
}

int GetMenuStringA(HMENU menu, UINT id, LPSTR text, int maxCount, UINT flags) {
    std::lock_guard lock(M().mutex);
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, id, flags, &owner, &index)) {
        // The buffer is emptied on failure too, so a caller that ignores the result does not read
        // old contents.
        if (text != nullptr && maxCount > 0) {
            text[0] = '\0';
        }
        return 0;
    }
    const std::string& s = owner->items[index].text;
    // Without a usable buffer the call answers with the text's length, terminator not counted.
    if (text == nullptr || maxCount <= 0) {
        return static_cast<int>(s.size());
    }
    return static_cast<int>(CopyTerminated(text, static_cast<size_t>(maxCount), s));
}

// check carries both the way to search and the new state. MF_BYPOSITION | MF_CHECKED is 0x408: bit
// 0x400 steers Locate, and 0x8 ends up in the item. MF_UNCHECKED is zero, so the mark is cleared
// by leaving the bit out.
DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
    std::lock_guard lock(M().mutex);
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, id, check, &owner, &index)) {
        return 0xFFFFFFFF;
    }
    MenuItem& item = owner->items[index];
    DWORD previous = item.flags & MF_CHECKED;
    item.flags = (item.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

// Returns the previous gray and disabled bits, a value from 0 to 3, so -1 for an item not found
// cannot be mistaken for a state.
BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable) {
    std::lock_guard lock(M().mutex);
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, id, enable, &owner, &index)) {
        return -1;
    }
    MenuItem& item = owner->items[index];
    UINT previous = item.flags & (MF_GRAYED | MF_DISABLED);
    item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    std::lock_guard lock(M().mutex);
    Menu* m = Find(menu);
    if (m == nullptr) {
        return FALSE;
    }
    // The old default is cleared before the search, so an item that is not found leaves this
    // menu's own items without one. 0xFFFFFFFF asks for just that and succeeds.
    for (MenuItem& i : m->items) {
        i.flags &= ~MF_DEFAULT;
    }
    if (item == 0xFFFFFFFF) {
        return TRUE;
    }
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) {
        return FALSE;
    }
    owner->items[index].flags |= MF_DEFAULT;
    return TRUE;
}

// The menu is made on first request and kept on the window, so later calls return the same handle
// with whatever the program has changed in it.
HMENU GetSystemMenu(HWND window, BOOL revert) {
    HMENU existing = nullptr;
    DWORD style = 0;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        existing = w->sysMenu;
        style = w->style;
        // Taken off the window while the lock is held, so another thread cannot pick up the handle
        // that is about to be destroyed.
        if (revert) {
            w->sysMenu = nullptr;
        }
    }
    // Reverting hands back null; the next call without revert builds a fresh menu.
    if (revert) {
        if (existing != nullptr) {
            DestroyMenu(existing);
        }
        return nullptr;
    }
    if ((style & WS_SYSMENU) == 0) {
        return nullptr;
    }
    if (existing != nullptr) {
        return existing;
    }
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, SC_RESTORE, "Restore");
    AppendMenuA(menu, MF_STRING, SC_MOVE, "Move");
    AppendMenuA(menu, MF_STRING, SC_SIZE, "Size");
    AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Minimize");
    AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Maximize");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_DEFAULT, SC_CLOSE, "Close\tAlt+F4");
    std::lock_guard lock(S().mutex);
    // The window is looked up again because the lock was let go while the menu was built, and the
    // window may have been destroyed meanwhile.
    if (Window* w = FindLocked(window)) {
        w->sysMenu = menu;
    }
    return menu;
}

namespace quillon::ui::detail {

// Returns copies, so the reader needs no lock afterwards. An unknown menu gives an empty list, and
// pop-up items show 0xFFFFFFFF where their handle would be.
std::vector<quillon::ui::testing::MenuCall::Item> MenuSnapshot(HMENU menu) {
    std::lock_guard lock(M().mutex);
    std::vector<quillon::ui::testing::MenuCall::Item> items;
    if (Menu* m = Find(menu)) {
        for (const MenuItem& item : m->items) {
            items.push_back({item.text,
                             item.sub != nullptr ? 0xFFFFFFFFu : static_cast<UINT>(item.id),
                             item.flags & (kStateMask | MF_SEPARATOR | MF_POPUP)});
        }
    }
    return items;
}

// Where the pop-up would stand: its size from the items, its corner from the alignment flags,
// kept inside the work area of the monitor it opens on.
RECT MenuRect(HMENU menu, UINT flags, int x, int y) {
    int width = 0, height = 0;
    {
        // The lock covers just the measuring and is released before the monitor is asked.
        std::lock_guard lock(M().mutex);
        if (Menu* m = Find(menu)) {
            for (const MenuItem& item : m->items) {
                height += (item.flags & MF_SEPARATOR) ? 9 : 17;
                width = std::max(width, static_cast<int>(item.text.size()) * 6 + 40);
            }
        }
    }
    // The frame adds 6 each way. Items "Open" and "Save as" with a separator between them give a
    // height of 17 + 9 + 17 + 6 = 49 and a width of 7 * 6 + 40 + 6 = 88; right-aligned at x = 500,
    // the left edge is 412.
    width += 6;
    height += 6;
    int left = x, top = y;
    if (flags & TPM_RIGHTALIGN) {
        left = x - width;
    } else if (flags & TPM_CENTERALIGN) {
        left = x - width / 2;
    }
    if (flags & TPM_BOTTOMALIGN) {
        top = y - height;
    } else if (flags & TPM_VCENTERALIGN) {
        top = y - height / 2;
    }
    MONITORINFO info{};
    // GetMonitorInfoA requires the size to be filled in before the call.
    info.cbSize = sizeof(info);
    GetMonitorInfoA(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &info);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A menu 1200 wide in a work area from 0 to 1024 gets the bounds 0 and 0 and starts
    // at the left edge.
    left =
        std::clamp(left, info.rcWork.left, std::max(info.rcWork.left, info.rcWork.right - width));
    top = std::clamp(top, info.rcWork.top, std::max(info.rcWork.top, info.rcWork.bottom - height));
    return RECT{left, top, left + width, top + height};
}

} // namespace quillon::ui::detail

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!IsMenu(menu)) {
        SetLastError(kErrorInvalidMenuHandle);
        return FALSE;
    }
    if (owner == nullptr || !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool notify = (flags & TPM_NONOTIFY) == 0;
    // Sent before the menu is shown, so the owner can still gray, check or add items in answer to
    // WM_INITMENU or WM_INITMENUPOPUP.
    if (notify) {
        SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    }
    // Zero means nothing was chosen. It stays zero when there is neither a scripted answer nor a
    // display, and the menu then counts as dismissed.
    UINT command = 0;
    if (!ScriptedMenu(menu, flags, x, y, owner, &command) && DisplayActive()) {
        command = TrackMenuOnDisplay(menu, flags, x, y, owner);
    }
    // The answer is checked against the menu as it stands now, after the owner's changes. A
    // command that is not in it, or whose item is grayed or disabled, is treated as no choice.
    UINT state = command != 0 ? GetMenuState(menu, command, MF_BYCOMMAND) : 0xFFFFFFFF;
    bool chosen = command != 0 && state != 0xFFFFFFFF &&
                  (state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR)) == 0;
    if (notify) {
        if (chosen) {
            SendMessageA(owner, WM_MENUSELECT,
                         MAKEWPARAM(static_cast<WORD>(command), static_cast<WORD>(state & 0xFFFF)),
                         reinterpret_cast<LPARAM>(menu));
        }
        // Flags of 0xFFFF with a null menu are the platform's sign that the menu has closed; it
        // goes out whether or not something was chosen.
        SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    if (!chosen) {
        return FALSE;
    }
    // The command is the return value here and no WM_COMMAND is posted, so a caller using this
    // flag must act on the result itself.
    if (flags & TPM_RETURNCMD) {
        return static_cast<BOOL>(command);
    }
    // Posted rather than sent, so the owner receives it from its message loop after the closing
    // notifications.
    PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    return TRUE;
}
