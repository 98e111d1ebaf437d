// The module that holds gantry's resources.

#include "platform/resources/Resources.h"
#include "toolbar/Gantry.h"

HINSTANCE GantryModule() {
    return quillon::ThisModule();
}
