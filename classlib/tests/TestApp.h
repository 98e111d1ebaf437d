#pragma once
// An application object for tests that need one: names from the test program's resources.

#include "classlib/WinApp.h"

namespace classlib_test {

class CTestApp : public CWinApp {
public:
    CTestApp() { SetUpNames(); }
};

} // namespace classlib_test
