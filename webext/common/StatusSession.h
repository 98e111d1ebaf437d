#pragma once
// A statmon session that lives inside one request: opened on the printer of the URL, read,
// closed before the page is written.

#include "platform/base/Types.h"

namespace quillon::webext {

inline constexpr DWORD kWebSessionMode = 10;
inline constexpr DWORD kUserNameSize = 64;

class CStatusSession {
public:
    CStatusSession() = default;
    ~CStatusSession() { CloseIfOpen(); }
    CStatusSession(const CStatusSession&) = delete;
    CStatusSession& operator=(const CStatusSession&) = delete;

    // Opens as the thread's OS user; 0 on success.
    DWORD OpenSession(LPCSTR printerName, DWORD mode);
    DWORD CloseSession();
    void CloseIfOpen();
    // The record is zero-filled first, so that a failed read leaves defaults, not old bytes.
    DWORD GetItem(LPCSTR itemName, LPVOID buffer, DWORD size, LPDWORD needed);
    DWORD SetItemDirect(LPCSTR itemName, LPCSTR value, DWORD length);

    DWORD Handle() const { return m_hSession; }

private:
    DWORD m_hSession = 0;
};

} // namespace quillon::webext
