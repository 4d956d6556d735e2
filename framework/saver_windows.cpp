// The saver windows: their window classes, the creation record every entry style fills, the full-screen and
// command-line preview windows of the window-procedure style, and previews in windows of the program's own.
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/monitor/monitor_styles.h"

#include "framework/creation_record.h"
#include "framework/own_messages.h"
#include "framework/prefs.h"
#include "framework/saver_create_param.h"
#include "framework/trace.h"
#include "framework/window_table.h"

#include <new>

namespace {

constexpr char saverClassName[] = "KeScreenSaverClass";

// Each saver window's mode, plus one (0 cannot be told from none). Kept in the process: a window property could be
// set to any mode by another program. Touched on the windows' thread only.
WindowTable<void> windowModes;

SaverCreateParam* NewCreateParam(INT32 windowMode) {
    // Without one the window is made all the same; its WM_CREATE finds no parameter, as for a window made elsewhere.
    SaverCreateParam* param = new (std::nothrow) SaverCreateParam();
    if (!param)
        return nullptr;
    param->reserved = 0;
    param->windowMode = windowMode;
    return param;
}

void FillFullScreenGeometry(CREATESTRUCTA* record) {
    record->cx = GetSystemMetrics(SM_CXSCREEN);
    record->cy = GetSystemMetrics(SM_CYSCREEN);
    record->dwExStyle = WS_EX_TOPMOST;
    record->style = WS_POPUP | WS_VISIBLE;
    if (currentPrefs.debugWindow) {
        record->dwExStyle = 0;
        record->style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        record->cx /= 6;
        record->cy /= 6;
    }
}

void FillPreviewGeometry(CREATESTRUCTA* record, HWND parent) {
    RECT outer = {};
    GetWindowRect(parent, &outer);
    record->cx = outer.right - outer.left;
    record->cy = outer.bottom - outer.top;
    record->dwExStyle = 0;
    record->style = WS_CHILD | WS_VISIBLE;
    record->hwndParent = parent;
}

// The saver's own procedure, behind the framework's check of where the framework's messages come from: the saver
// answers some of them itself (SCRM_TIMER), before DefSaverProc could look.
WNDPROC checkedSaverProc = nullptr;

LRESULT CALLBACK CheckedSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!FrameworkMessageAccepted(window, message, wParam, lParam))
        return 0;
    CheckedDelivery delivery(window, message, wParam, lParam);
    return CallWindowProcA(checkedSaverProc, window, message, wParam, lParam);
}

}  // namespace

OwnedCreationRecord* OwnedCreationRecord::innermost_ = nullptr;

ATOM RegisterSaverClass(HINSTANCE instance, WNDPROC saverProc) {
    checkedSaverProc = saverProc;
    // The saver draws everything itself; a hollow brush keeps the system from erasing over its picture.
    return RegisterSaverWindowClass(instance, saverClassName, saverProc ? CheckedSaverProc : nullptr, NULL_BRUSH);
}

ATOM RegisterSaverWindowClass(HINSTANCE instance, const char* className, WNDPROC procedure, int stockBrush) {
    WNDCLASSEXA saverClass = {};
    saverClass.cbSize = sizeof saverClass;
    saverClass.style = CS_HREDRAW | CS_VREDRAW;
    saverClass.lpfnWndProc = procedure;
    saverClass.hInstance = instance;
    saverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(stockBrush));
    saverClass.lpszClassName = className;
    return RegisterClassExA(&saverClass);
}

void FillCreationRecord(CREATESTRUCTA* record, INT32 windowMode, HWND parent, const char* className) {
    *record = CREATESTRUCTA();
    if (windowMode == saverWindowFullScreen) {
        FillFullScreenGeometry(record);
        record->lpszName = "SaverWindow";
    } else {
        FillPreviewGeometry(record, parent);
        record->lpszName = "SaverPreview";
    }
    record->lpszClass = className;
    record->hInstance = programInstance;
    record->lpCreateParams = NewCreateParam(windowMode);
}

HWND CreateFromRecord(const CREATESTRUCTA& record) {
    return CreateWindowExA(record.dwExStyle, record.lpszClass, record.lpszName, record.style, record.x, record.y,
                           record.cx, record.cy, record.hwndParent, record.hMenu, record.hInstance,
                           record.lpCreateParams);
}

OwnedCreationRecord::OwnedCreationRecord(INT32 windowMode, HWND parent, const char* className) : outer_(innermost_) {
    FillCreationRecord(&record_, windowMode, parent, className);
    param_ = static_cast<SaverCreateParam*>(record_.lpCreateParams);
    innermost_ = this;
}

OwnedCreationRecord::~OwnedCreationRecord() {
    innermost_ = outer_;
    delete param_;
}

bool OwnedCreationRecord::Take(const void* param) {
    if (!param)
        return false;
    for (OwnedCreationRecord* record = innermost_; record; record = record->outer_) {
        if (record->param_ == param) {
            record->param_ = nullptr;
            return true;
        }
    }
    return false;
}

void NoteWindowMode(HWND window, INT32 windowMode) {
    if (!window || windowModes.Get(window))
        return;
    if (windowMode < saverWindowFullScreen || windowMode > saverWindowCommandLinePreview)
        return;
    windowModes.Set(window, reinterpret_cast<void*>(static_cast<INT_PTR>(windowMode + 1)));
}

void ForgetWindowMode(HWND window) {
    windowModes.Take(window);
}

int ScrGetWindowMode(HWND window) {
    if (!window || !IsWindow(window))
        return -1;
    INT_PTR stored = reinterpret_cast<INT_PTR>(windowModes.Get(window));
    return stored ? static_cast<int>(stored - 1) : -1;
}

// The saver's own procedure may handle WM_CREATE without DefSaverProc, or the creation may fail before it: the
// record then frees the parameter that no window took.
HWND CreateFullScreenWindow() {
    OwnedCreationRecord record(saverWindowFullScreen, nullptr, saverClassName);
    return CompleteSaverWindow(CreateFromRecord(*record.Get()), saverWindowFullScreen);
}

HWND CreatePreviewWindow(HWND parent, int inMonitor) {
    const INT32 windowMode = inMonitor ? saverWindowInMonitor : saverWindowCommandLinePreview;
    OwnedCreationRecord record(windowMode, parent, saverClassName);
    return CompleteSaverWindow(CreateFromRecord(*record.Get()), windowMode);
}

HWND CreatePreview(HWND window) {
    EnsureInitialised();
    if (!window)
        return nullptr;
    // A window whose class cannot be read is gone (or was never one): there is nothing to draw in.
    char className[50] = "";
    if (GetClassNameA(window, className, 49) == 0)
        return nullptr;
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
