// The gantry program.

#include "toolbar/Gantry.h"

int main() {
    // A session that ends (SIGTERM, SIGHUP) reaches the bar as WM_ENDSESSION, which saves the
    // settings.
    quillon::ui::HandleTerminationAsEndSession();
    return WinMain(GantryModule(), nullptr, nullptr, SW_SHOWNORMAL);
}
