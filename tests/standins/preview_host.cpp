// Stand-in for a program that shows the saver's preview in a window of its own, as the system's display settings
// do, and that may end without closing that window, as a host that crashes or is killed does. Sent WM_APP, it ends
// at once: with wParam 0 through ExitProcess, with 1 by terminating itself.
#include <windows.h>

namespace {

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP)
        return DefWindowProcA(window, message, wParam, lParam);
    if (wParam == 1)
        TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "VeltrixPreviewHost";
    RegisterClassA(&windowClass);
    HWND host = CreateWindowExA(0, "VeltrixPreviewHost", "preview host", WS_OVERLAPPEDWINDOW, 100, 100, 160, 130,
                                nullptr, nullptr, instance, nullptr);
    if (!host)
        return 1;
    ShowWindow(host, SW_SHOWNOACTIVATE);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
