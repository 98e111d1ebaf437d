// Controls of a dialog by identifier.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/LastError.h"
#include "platform/ui/user/Internals.h"

using namespace quillon::ui::detail;

// Reaches a dialog's child controls through their identifiers, so callers need no control handles.
// The other item functions look the control up with GetDlgItem, which holds the shared mutex only
// for the search, and then send their message or text call after it is released. A lookup that
// finds nothing sets the last error, and the caller turns it into 0, FALSE or an empty string. The
// integer functions pass through the control's text, so that text is the only place the number is
// kept.
HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(dialog);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    for (HWND h : w->children) {
        Window* c = FindLocked(h);
        // Only the low 16 bits count on both sides, so an id of -1 finds a control stored as
        // 65535. With duplicate ids the first child in the list wins.
        if (c != nullptr && static_cast<int>(static_cast<WORD>(c->id)) == static_cast<WORD>(id)) {
            return h;
        }
    }
    constexpr DWORD kErrorControlIdNotFound = 1421;
    SetLastError(kErrorControlIdNotFound);
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // In a window without WS_CHILD the id field is no control identifier, so the answer is 0.
    return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        // The caller's buffer is ended even on failure, so it never reads stale text.
        if (text != nullptr && maxCount > 0) {
            text[0] = '\0';
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, text, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest result is "-2147483648", 11 characters and the terminator.
    char buffer[16];
    if (isSigned) {
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    } else {
        std::snprintf(buffer, sizeof buffer, "%u", value);
    }
    return SetDlgItemTextA(dialog, id, buffer);
}

// Accepts spaces, an optional minus when signed, digits and trailing spaces, nothing else. Since 0
// is also a valid number, only translated tells it from a failure.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated != nullptr) {
        *translated = FALSE;
    }
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        return 0;
    }
    // The whole text is read: a cut one could end before what makes it no number.
    std::string text(static_cast<size_t>(std::max(0, GetWindowTextLengthA(item))), '\0');
    // The size passed has room for the terminator, and the string is then cut to what was really
    // copied.
    text.resize(
        static_cast<size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()) + 1)));
    const char* p = text.c_str();
    while (*p == ' ') {
        ++p;
    }
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') {
        return 0;
    }
    unsigned long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so the 64-bit value can't wrap however long the text is.
        // Signed input may reach 2147483648 here because "-2147483648" is valid; without the minus
        // that value is refused below.
        if (value > (isSigned ? 0x80000000ULL : 0xFFFFFFFFULL)) {
            return 0;
        }
        ++p;
    }
    while (*p == ' ') {
        ++p;
    }
    if (*p != '\0' || (isSigned && !negative && value > 0x7FFFFFFFULL)) {
        return 0;
    }
    if (translated != nullptr) {
        *translated = TRUE;
    }
    if (negative) {
        // A negative number returns as its 32-bit pattern: "-5" gives 0xFFFFFFFB, which the caller
        // casts back to int.
        return static_cast<UINT>(-static_cast<long long>(value));
    }
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        return FALSE;
    }
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

// Visits each id from firstId to lastId, both included, and skips ids without a control. A checkId
// outside the range clears the whole range.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        if (HWND item = GetDlgItem(dialog, id)) {
            SendMessageA(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return TRUE;
}
