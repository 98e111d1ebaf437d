// A second process for the cross-process tests: one top-level window that answers like a
// suite tool does. "PeerWndClass" / "Peer".
//   WM_COPYDATA       -> answers cbData + dwData
//   WM_USER + 1       -> sends a WM_COPYDATA "list" (dwData 1) back to the window in wParam
//                        first, then answers 42 + what that send answered
//   WM_USER + 2       -> answers after sleeping wParam milliseconds
//   WM_CLOSE          -> ends
// and an owned pop-up "Peer frame" of the same class.

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/ui/user/User.h"

namespace {

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COPYDATA: {
        auto* copy = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        return static_cast<LRESULT>(copy->cbData + copy->dwData);
    }
    case WM_USER + 1: {
        char list[] = "list";
        COPYDATASTRUCT copy{1, static_cast<DWORD>(std::strlen(list)), list};
        LRESULT back =
            SendMessageA(reinterpret_cast<HWND>(wParam), WM_COPYDATA,
                         reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&copy));
        return 42 + back;
    }
    case WM_USER + 2:
        std::this_thread::sleep_for(std::chrono::milliseconds(wParam));
        return 1;
    case WM_SETTINGCHANGE:
        if (lParam != 0 && std::strcmp(reinterpret_cast<const char*>(lParam), "devices") == 0) {
            SetWindowTextA(window, "Peer saw devices");
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = "PeerWndClass";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "PeerWndClass", "Peer", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        return 1;
    }
    // An owned pop-up, as a hidden frame owned by its program's panel.
    CreateWindowExA(0, "PeerWndClass", "Peer frame", WS_POPUP, 0, 0, 10, 10, window, nullptr,
                    nullptr, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
