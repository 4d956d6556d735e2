// The saver windows of the window-procedure style: full screen, command-line preview, and previews in windows
// of the program's own.
#include "framework/framework.h"
#include "framework/monitor/monitor_styles.h"

#include "framework/prefs.h"
#include "framework/saver_create_param.h"
#include "framework/trace.h"

namespace {

constexpr char saverClassName[] = "KeScreenSaverClass";

SaverCreateParam* NewCreateParam(INT32 windowMode) {
    SaverCreateParam* param = new SaverCreateParam();
    param->reserved = 0;
    param->windowMode = windowMode;
    return param;
}

}  // namespace

HWND CreateFullScreenWindow() {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    DWORD exStyle = WS_EX_TOPMOST;
    DWORD style = WS_POPUP | WS_VISIBLE;
    if (currentPrefs.debugWindow) {
        exStyle = 0;
        style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        width /= 6;
        height /= 6;
    }
    SaverCreateParam* param = NewCreateParam(saverWindowFullScreen);
    return CreateWindowExA(exStyle, saverClassName, "SaverWindow", style, 0, 0, width, height, nullptr, nullptr,
                           programInstance, param);
}

HWND CreatePreviewWindow(HWND parent, int inMonitor) {
    RECT outer = {};
    GetWindowRect(parent, &outer);
    SaverCreateParam* param = NewCreateParam(inMonitor ? saverWindowInMonitor : saverWindowCommandLinePreview);
    return CreateWindowExA(0, saverClassName, "SaverPreview", WS_CHILD | WS_VISIBLE, 0, 0, outer.right - outer.left,
                           outer.bottom - outer.top, parent, nullptr, programInstance, param);
}

HWND CreatePreview(HWND window) {
    EnsureInitialised();
    if (!window)
        return nullptr;
    char className[50];
    GetClassNameA(window, className, 49);
    if (lstrcmpA(className, MONITOR_CLASS) == 0) {
        HWND monitor = window;
        if ((GetWindowLongA(monitor, GWL_STYLE) & MS_MODEMASK) != MS_PREVIEW) {
            TraceLine("CreatePreview: Cannot, because monitor has wrong style! Give it the MS_PREVIEW style.");
            DebugMessageBox(monitor,
                            "CreatePreview: Cannot, because monitor has wrong style! Give it the MS_PREVIEW style.",
                            "Programming error");
            return nullptr;
        }
        window = GetWindow(monitor, GW_CHILD);
        if (!window) {
            TraceLine("CreatePreview: Internal error. No monitor-window window could be found.");
            DebugMessageBox(monitor, "CreatePreview: No monitor-window window could be found.", "Internal error");
            return nullptr;
        }
    }
    return saverHooks.createPreview ? saverHooks.createPreview(window, 1) : nullptr;
}
