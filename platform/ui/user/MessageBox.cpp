// Message boxes: modal to their owner, answered by a person or, headless, by the test
// interface. Headless with no scripted answerer, the box is written to stderr and answered with
// its default button, so that a program started from a terminal still tells why it ends.

#include <cstdio>
#include <string>

#include "platform/text/Cp932.h"
#include "platform/ui/user/DisplaySeam.h"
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

std::string ForTerminal(const char* cp932) {
    quillon::ConversionResult utf8 = quillon::Cp932ToUtf8(cp932);
    return utf8.ok ? utf8.text : std::string(cp932);
}

// "caption: text", the caption without the blanks programs pad it with.
void ShowOnStandardError(const char* caption, const char* text) {
    std::string line = ForTerminal(caption);
    line.erase(line.find_last_not_of(' ') + 1);
    line += ": ";
    line += ForTerminal(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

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
    const char* shownText = text != nullptr ? text : "";
    const char* shownCaption = caption != nullptr ? caption : kDefaultCaption;
    int answer = ScriptedMessageBox(owner, shownText, shownCaption, type, &answered);
    if (!answered && DisplayActive()) {
        answer = MessageBoxOnDisplay(owner, shownText, shownCaption, type);
    } else if (!answered) {
        ShowOnStandardError(shownCaption, shownText);
        answer = DefaultAnswer(type);
    }
    if (reenable && IsWindow(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
    }
    return answer;
}
