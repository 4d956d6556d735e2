// Stand-in for the separate preview program: a top-level window of class "kalvene" whose first child hosts a
// saver's preview. VELTRIX_KALVENE_MODE chooses how it behaves: unset, a window with its child; "nochild", a window
// without one; "nowindow", it becomes idle but makes no window; "busy", it does not become idle (and ends after 3 s).
// It ends when its window is closed, and on its own after 60 s, so that no test leaves it behind. Each start is
// logged with the program's own path, so that a test can tell which copy ran.
#include <windows.h>

#include "tests/standins/standin_log.h"

namespace {

constexpr UINT_PTR lifetimeTimer = 1;

LRESULT CALLBACK KalveneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY || (message == WM_TIMER && wParam == lifetimeTimer)) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool ModeIs(const char* mode) {
    char value[32] = "";
    GetEnvironmentVariableA("VELTRIX_KALVENE_MODE", value, sizeof value);
    return lstrcmpA(value, mode) == 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    char line[MAX_PATH + 16] = "kalvene ran: ";
    GetModuleFileNameA(nullptr, line + lstrlenA(line), MAX_PATH);
    AppendStandinLog(line);
    // The modes that cannot serve end on their own within seconds: nothing of theirs can be found to close.
    if (ModeIs("busy")) {
        Sleep(3000);
        return 0;
    }
    if (ModeIs("nowindow")) {
        // Waiting for messages makes the program idle, with nothing to show.
        SetTimer(nullptr, 0, 3000, nullptr);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER) {
        }
        return 0;
    }
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = KalveneProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = "kalvene";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "kalvene", "Kalvene", WS_OVERLAPPEDWINDOW, 120, 120, 240, 200, nullptr, nullptr,
                                  instance, nullptr);
    if (!window)
        return 1;
    if (!ModeIs("nochild")) {
        CreateWindowExA(0, "STATIC", "preview", WS_CHILD | WS_VISIBLE, 20, 20, 152, 112, window, nullptr, instance,
                        nullptr);
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    SetTimer(window, lifetimeTimer, 60000, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
