// The vellum program: its one application object, constructed before the class library's
// program entry runs start-up, the message loop and shut-down.

#include "reprint/ReprintApp.h"

CReprintApp theApp;
