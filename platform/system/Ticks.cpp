/*
 * Takes ticks from the steady clock, so setting the system time never moves them, and sleeps on
 * the calling thread, where zero just yields.
 */
#include <chrono>
#include <thread>

#include "platform/system/System.h"

DWORD GetTickCount() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Wraps after 49.7 days, as callers comparing stamps expect.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
