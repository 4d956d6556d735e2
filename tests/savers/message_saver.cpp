// A saver of our own in the message style, written as another program using the framework would write it. Its
// host window is chosen by the environment:
//   VELTRIX_HOST  "plain": the host's procedure is SaverHostProc alone, a blank saver with the framework's dialogs;
//                 unset: the host answers only SCRM_HOST_CREATEWINDOW, making the window from the record itself, and
//                 writes the trace line "message saver: asked 0x.... wParam n" for every host message it is asked;
//                 with VELTRIX_SWALLOW set the window is of our own class (swallowing_saver_proc.h).
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "swallowing_saver_proc.h"
#include "veltrix.h"

namespace {

constexpr char hostClassName[] = "TestSaverHost";

HWND MakeWindowFromRecord(const CREATESTRUCTA& record) {
    const char* windowClass = SwallowingWanted() ? swallowingSaverClass : record.lpszClass;
    return CreateWindowExA(record.dwExStyle, windowClass, record.lpszName, record.style, record.x, record.y, record.cx,
                           record.cy, record.hwndParent, record.hMenu, record.hInstance, record.lpCreateParams);
}

LRESULT CALLBACK CreatingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= SCRM_HOST_CREATEMONITORPREVIEW && message <= SCRM_HOST_CHANGEPASSWORD) {
        char line[64];
        sprintf(line, "message saver: asked 0x%04X wParam %u", message, static_cast<unsigned>(wParam));
        OutputDebugStringA(line);
    }
    if (message == SCRM_HOST_CREATEWINDOW)
        return reinterpret_cast<LRESULT>(MakeWindowFromRecord(*reinterpret_cast<CREATESTRUCTA*>(lParam)));
    return SaverHostProc(window, message, wParam, lParam);
}

HWND MakeHost(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXA hostClass = {};
    hostClass.cbSize = sizeof hostClass;
    hostClass.lpfnWndProc = procedure;
    hostClass.hInstance = instance;
    hostClass.lpszClassName = hostClassName;
    RegisterClassExA(&hostClass);
    // Never shown: it only answers the framework.
    return CreateWindowExA(0, hostClassName, "host", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = 1;
    ScrSetPrefs(prefs);
    RegisterSwallowingSaverClass(instance);
    char host[16] = "";
    GetEnvironmentVariableA("VELTRIX_HOST", host, sizeof host);
    HWND hostWindow = MakeHost(instance, strcmp(host, "plain") == 0 ? SaverHostProc : CreatingHostProc);
    int result = ScrExecuteMessages(instance, hostWindow);
    DestroyWindow(hostWindow);
    return result;
}
