#pragma once
// Handlers run from the platform's frames (window and dialog procedures, the program entry)
// must not let an exception go on into them: what a handler leaves is reported the way the
// class library reports it and ends there.

#include "classlib/Object.h"

#include <new>

namespace quillon::classlib {

// Shows the exception's report (a user exception has told the user already) and frees it.
void ReportUncaught(CException* e);
// The memory exception's report, for the standard library's failure to allocate.
void ReportOutOfMemory();

// False when the call ended with an exception, which has then been reported.
template <typename Call> bool CallGuarded(Call&& call) {
    try {
        call();
        return true;
    } catch (CException* e) {
        ReportUncaught(e);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
    return false;
}

} // namespace quillon::classlib
