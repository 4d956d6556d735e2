// Stand-in for another program with a top-level window: records every WM_WININICHANGE it receives, with its
// section text, in the file named by VELTRIX_STANDIN_LOG. Ends on WM_CLOSE, or by itself after a minute.
#include <windows.h>

#include <stdio.h>

#include "tests/standins/standin_log.h"

namespace {

constexpr UINT_PTR lifetimeTimer = 1;
constexpr UINT lifetimeMs = 60000;

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_WININICHANGE: {
            char line[300];
            const char* section = reinterpret_cast<const char*>(lParam);
            snprintf(line, sizeof line, "WM_WININICHANGE %lu %s", static_cast<unsigned long>(wParam),
                     section ? section : "(null)");
            AppendStandinLog(line);
            return 0;
        }
        case WM_TIMER:
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ListenerProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "VeltrixSettingsListener";
    RegisterClassA(&windowClass);
    HWND listener = CreateWindowExA(0, "VeltrixSettingsListener", "settings listener", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                    60, nullptr, nullptr, instance, nullptr);
    if (!listener)
        return 1;
    SetTimer(listener, lifetimeTimer, lifetimeMs, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
