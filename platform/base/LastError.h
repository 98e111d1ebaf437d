#pragma once
#include "platform/base/Types.h"

// The last error is kept per thread, as callers on the web server's threads expect.
DWORD GetLastError();
void SetLastError(DWORD error);
