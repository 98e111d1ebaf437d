#pragma once
// The base of everything that has a message map: windows and the application object.

#include "classlib/MessageMap.h"
#include "classlib/Object.h"

// The notification record that travels with a routed WM_NOTIFY.
struct AFX_NOTIFY {
    LRESULT* pResult;
    struct NMHDR* pNMHDR;
};

// The high word of OnCmdMsg's code says what kind of message is routed; the low word is the
// control's notification code.
inline constexpr int CN_COMMAND = 0;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    // Looks for a command, notification or reflected entry in this object's maps; for WM_NOTIFY
    // forms pExtra is an AFX_NOTIFY. TRUE when a handler took it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Calls the handler of the first matching entry. False when there is none or it declined.
    bool DispatchEntry(UINT message, UINT code, UINT id, AfxMessage& msg);
};
