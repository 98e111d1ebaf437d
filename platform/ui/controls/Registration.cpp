// Registers the control classes once the library is loaded, so that dialogs built from
// templates find them without any call from the program.

#include "platform/base/LastError.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Static.h"
#include "platform/ui/controls/UpDown.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/User.h"

namespace quillon::controls {
namespace {

// One row of the table that RegisterAll walks. A null background means the system erases nothing,
// so painting it is left to the window procedure.
struct ClassEntry {
    const char* name;
    WNDPROC proc;
    UINT style;
    HBRUSH background;
};

// Tries every class even after one fails, so a single failure does not take the other controls
// away; the result tells whether all are available.
bool RegisterAll() {
    const ClassEntry classes[] = {
        {WC_BUTTONA, &ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr},
        {WC_STATICA, &StaticProc, CS_DBLCLKS, nullptr},
        {WC_EDITA, &EditProc, CS_DBLCLKS, nullptr},
        {WC_COMBOBOXA, &ComboBoxProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr},
        {kComboListClass, &ComboListProc, CS_DBLCLKS | CS_SAVEBITS, nullptr},
        {WC_LISTVIEWA, &ListViewProc, CS_DBLCLKS, nullptr},
        {WC_HEADERA, &HeaderProc, CS_DBLCLKS, nullptr},
        {UPDOWN_CLASSA, &UpDownProc, CS_HREDRAW | CS_VREDRAW, nullptr},
    };
    bool all = true;
    for (const auto& entry : classes) {
        WNDCLASSA wc{};
        // CS_GLOBALCLASS makes the class visible to every module in the process, not just the one
        // that registers it.
        wc.style = entry.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = entry.proc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = entry.background;
        wc.lpszClassName = entry.name;
        // A name that is already registered counts as success, and the class that holds it stays
        // in place.
        if (RegisterClassA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            all = false;
        }
    }
    return all;
}

// The static local makes registration run once, on the first call. Later calls return the stored
// result, so a failure is not retried.
bool Registered() {
    static const bool registered = RegisterAll();
    return registered;
}

// Runs as the library loads.
[[maybe_unused]] const bool g_registeredAtLoad = Registered();

} // namespace
} // namespace quillon::controls

void InitCommonControls() {
    quillon::controls::Registered();
}

// Rejects a null or wrongly sized structure before reading anything else. The classes asked for
// are not consulted, since all are registered together.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        return FALSE;
    }
    return quillon::controls::Registered() ? TRUE : FALSE;
}
