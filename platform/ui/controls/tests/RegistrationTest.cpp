/*
 * Checks that the control window classes can be looked up before any initialisation call is made,
 * and that InitCommonControlsEx validates the record it is given.
 */
#include "platform/ui/controls/tests/MessageLog.h"

namespace quillon::controls::testing {
namespace {

class RegistrationTest : public ControlTest {};

TEST_F(RegistrationTest, ClassesAreThereWithoutAnyCall) {
    for (const char* name : {WC_BUTTONA, WC_STATICA, WC_EDITA, WC_COMBOBOXA, WC_LISTVIEWA,
                             WC_HEADERA, UPDOWN_CLASSA}) {
        SCOPED_TRACE(name);
        // A fresh record for each name, so a procedure pointer left from the previous class cannot
        // satisfy the check.
        WNDCLASSA wc{};
        EXPECT_TRUE(GetClassInfoA(nullptr, name, &wc));
        EXPECT_NE(wc.lpfnWndProc, nullptr);
    }
}

TEST_F(RegistrationTest, InitialisationChecksItsRecord) {
    INITCOMMONCONTROLSEX init{};
    init.dwSize = sizeof init;
    init.dwICC = ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS;
    EXPECT_TRUE(InitCommonControlsEx(&init));
    // The structure holds two DWORDs, so a dwSize of 4 does not match it and the call must fail.
    init.dwSize = 4;
    EXPECT_FALSE(InitCommonControlsEx(&init));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    InitCommonControls();
    WNDCLASSA wc{};
    EXPECT_TRUE(GetClassInfoA(nullptr, WC_LISTVIEWA, &wc));
}

} // namespace
} // namespace quillon::controls::testing
