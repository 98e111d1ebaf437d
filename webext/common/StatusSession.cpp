#include "webext/common/StatusSession.h"

#include <cstring>

#include "platform/system/System.h"
#include "shared/StatusManager.h"

namespace quillon::webext {

DWORD CStatusSession::OpenSession(LPCSTR printerName, DWORD mode) {
    char user[kUserNameSize] = {};
    DWORD size = kUserNameSize;
    // Without a user name of its own the session opens with an empty one rather than a cut
    // name, which could be another user's.
    if (!GetUserNameA(user, &size))
        user[0] = '\0';
    return OpenManagerExA(printerName, user, mode, &m_hSession);
}

DWORD CStatusSession::CloseSession() {
    DWORD result = CloseManager(m_hSession);
    m_hSession = 0;
    return result;
}

void CStatusSession::CloseIfOpen() {
    if (m_hSession != 0) {
        CloseManager(m_hSession);
        m_hSession = 0;
    }
}

DWORD CStatusSession::GetItem(LPCSTR itemName, LPVOID buffer, DWORD size, LPDWORD needed) {
    if (buffer && size > 0)
        std::memset(buffer, 0, size);
    return GetPrinterStatusA(m_hSession, itemName, static_cast<LPBYTE>(buffer), size, needed);
}

DWORD CStatusSession::SetItemDirect(LPCSTR itemName, LPCSTR value, DWORD length) {
    return SetPrinterStatusDirectA(m_hSession, itemName, value, length);
}

} // namespace quillon::webext
