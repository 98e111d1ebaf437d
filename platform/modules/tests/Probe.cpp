// A loadable module for the loader tests.
#include "platform/modules/Modules.h"

namespace {
int g_anchor;
}

extern "C" int ProbeAnswer() {
    return 42;
}

extern "C" HMODULE ProbeModule() {
    return quillon::ModuleOfAddress(&g_anchor);
}
