#pragma once
// Small stand-in controls for the window layer's own tests: a button that knows push, default
// push and auto radio, and an edit field that wants characters.

#include "platform/ui/user/User.h"

namespace quillon::ui::tests {

// "TestButton" and "TestEdit".
void RegisterTestControls();

} // namespace quillon::ui::tests
