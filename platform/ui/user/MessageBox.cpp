// Message boxes: modal to their owner, answered by a person or, headless, by the test
// interface (the default button when nobody scripted an answer).

#include "platform/ui/user/Internals.h"

namespace {

int DefaultAnswer(UINT type) {
    static const int buttons[][3] = {
        {IDOK, 0, 0},                 // MB_OK
        {IDOK, IDCANCEL, 0},          // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE}, // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},      // MB_YESNOCANCEL
        {IDYES, IDNO, 0},             // MB_YESNO
        {IDRETRY, IDCANCEL, 0},       // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
    };
    UINT kind = type & MB_TYPEMASK;
    if (kind > 6) {
        kind = 0;
    }
    UINT which = (type & MB_DEFMASK) >> 8;
    int answer = which < 3 ? buttons[kind][which] : 0;
    return answer != 0 ? answer : buttons[kind][0];
}

// The platform's caption when none is given: "エラー" in the system's code page.
constexpr const char kDefaultCaption[] = "\x83\x47\x83\x89\x81\x5B";

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using namespace quillon::ui::detail;
    HWND ownerTop = nullptr;
    if (owner != nullptr && !IsRemoteHandle(owner)) {
        std::lock_guard lock(S().mutex);
        ownerTop = TopLevelLocked(owner);
    }
    bool reenable =
        ownerTop != nullptr && (type & MB_MODEMASK) != MB_SYSTEMMODAL && IsWindowEnabled(ownerTop);
    if (reenable) {
        EnableWindow(ownerTop, FALSE);
    }
    bool answered = false;
    int answer =
        ScriptedMessageBox(owner, text != nullptr ? text : "",
                           caption != nullptr ? caption : kDefaultCaption, type, &answered);
    if (!answered) {
        answer = DefaultAnswer(type);
    }
    if (reenable && IsWindow(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
    }
    return answer;
}
