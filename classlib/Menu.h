/*
 * Holds one menu handle and forwards item operations to the platform. Menus made or loaded through
 * the object go through Attach and are destroyed with it, while FromHandle and GetSubMenu give
 * temporary wrappers that must not be kept past DeleteTempMap.
 */
#pragma once
// CMenu: a menu handle, owned (destroyed with the object) once created or loaded.

#include "classlib/Object.h"
#include "platform/ui/user/User.h"

class CWnd;

class CMenu : public CObject {
public:
    CMenu() = default;
    ~CMenu() override { DestroyMenu(); }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL CreateMenu() { return Attach(::CreateMenu()); }
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    // A menu resource of the program.
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();
    static CMenu* FromHandle(HMENU menu);
    static void DeleteTempMap();
    void ReleaseBorrowedHandle() { m_hMenu = nullptr; }

    // The submenu still belongs to this menu, which destroys it along with itself, so the result
    // is a borrowing wrapper.
    CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    // A separator gives 0, and an item that opens a submenu gives -1 as a UINT, 0xFFFFFFFF.
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    UINT GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
    // The defaults let AppendMenu(MF_SEPARATOR) stand alone. With MF_POPUP, id carries the handle
    // of the submenu, which then belongs to this menu.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
        return AppendMenuA(m_hMenu, flags, id, text);
    }
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
        return InsertMenuA(m_hMenu, position, flags, id, text);
    }
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
        return ModifyMenuA(m_hMenu, position, flags, id, text);
    }
    BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
    // Unlike DeleteMenu, this leaves a submenu of the removed item alive, and its handle then has
    // to be reused or destroyed separately.
    BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
    UINT CheckMenuItem(UINT id, UINT check) { return ::CheckMenuItem(m_hMenu, id, check); }
    UINT EnableMenuItem(UINT id, UINT enable) { return ::EnableMenuItem(m_hMenu, id, enable); }
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
};
