/*
 * Manages the ownership of menu handles for CMenu: taking, giving up, loading and destroying them,
 * with a per-thread map of wrappers for borrowed ones.
 */
#include "classlib/Menu.h"

#include "classlib/HandleMap.h"
#include "classlib/WinApp.h"

namespace {
quillon::classlib::HandleMap<HMENU, CMenu>& Menus() {
    thread_local quillon::classlib::HandleMap<HMENU, CMenu> map;
    return map;
}
} // namespace

BOOL CMenu::Attach(HMENU menu) {
    // Refusing a second handle keeps the first from being overwritten and so lost without being
    // destroyed.
    if (menu == nullptr || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::LoadMenu(UINT id) {
    return Attach(LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)));
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr)
        return FALSE;
    return ::DestroyMenu(Detach());
}

CMenu* CMenu::FromHandle(HMENU menu) {
    return Menus().Temporary(menu, &CMenu::m_hMenu);
}

void CMenu::DeleteTempMap() {
    Menus().DeleteTemporaries();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
    // With TPM_RETURNCMD in flags the result is the chosen command id, 0 when nothing was chosen,
    // instead of plain success.
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, AfxHwndOf(owner), rect);
}
