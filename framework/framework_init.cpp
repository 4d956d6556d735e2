// The framework's module-wide pieces: its shared resources, created at the first framework call and freed once the
// run's mode is over, and the strings of its table.
#include "framework/framework_init.h"

#include "framework/command_line.h"
#include "framework/handles.h"
#include "framework/monitor/corners.h"
#include "framework/monitor/monitor.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/prefs.h"
#include "framework/trace.h"

// Set once by EnsureInitialised and left set by CloseFramework, so it also records that
// initialisation has already been done in this process.
HINSTANCE frameworkInstance = nullptr;
int frameworkInitialised = 0;
HMENU cornerMenus[4] = {};
RECT cornerRects[4] = {};
RECT screenRect = {};
HBITMAP monitorBitmap = nullptr;
HBITMAP markBitmaps[3] = {};
int monitorWidth = 0, monitorHeight = 0;
int markWidth = 0, markHeight = 0;
int agentPresent = 0;
int agentWarningShown = 0;

namespace {

// Indexed by corner state: the position of an id here is the state number that CornerMenuCommand
// receives.
constexpr UINT cornerStateStrings[cornerStateCount] = {3050, 3051, 3052};
constexpr UINT geometryString = 3055;

void CreateCornerMenus() {
    for (int corner = 0; corner < cornerCount; ++corner) {
        cornerMenus[corner] = CreatePopupMenu();
        for (int state = 0; state < cornerStateCount; ++state) {
            char text[stringBufferSize];
            // A string that is missing or empty leaves its item out; the other items keep their
            // commands, since these come from the state and not from the menu position.
            if (LoadFrameworkString(cornerStateStrings[state], text) > 0) {
                AppendMenuA(cornerMenus[corner], MF_STRING, CornerMenuCommand(corner, state), text);
            }
        }
    }
}

// If a bitmap fails to load, its handle stays null and its sizes keep their earlier values.
void LoadBitmaps() {
    monitorBitmap = LoadBitmapA(frameworkInstance, MAKEINTRESOURCEA(3010));
    for (int mark = 0; mark < 3; ++mark)
        markBitmaps[mark] = LoadBitmapA(frameworkInstance, MAKEINTRESOURCEA(3011 + mark));
    BITMAP info;
    if (monitorBitmap && GetObjectA(monitorBitmap, sizeof info, &info)) {
        // Only half of the bitmap's width counts as the monitor: a bitmap 300 pixels wide gives a
        // monitorWidth of 150.
        monitorWidth = info.bmWidth / 2;
        monitorHeight = info.bmHeight;
    }
    // The first mark's size stands for all three, so the marks have to be equally large.
    if (markBitmaps[0] && GetObjectA(markBitmaps[0], sizeof info, &info)) {
        markWidth = info.bmWidth;
        markHeight = info.bmHeight;
    }
}

// Reads the eight numbers of "x y  x y  x y  x y", as the format "%i %i  %i %i  %i %i  %i %i" would.
int ScanGeometry(const char* text, int32_t (&numbers)[8]) {
    int count = 0;
    const char* cursor = text;
    while (count < 8 && ScanInteger(cursor, &numbers[count], &cursor)) ++count;
    return count;
}

// Turns four points, clockwise from the top left, into the screen rectangle and a mark-sized
// rectangle inside each of its corners. With marks of 10 by 8 and the text "20 20 120 20 120 90 20
// 90", corner 1 becomes (110, 20, 120, 28), corner 2 (110, 82, 120, 90) and screenRect (20, 20,
// 120, 90).
void ReadGeometry() {
    char text[stringBufferSize];
    if (LoadFrameworkString(geometryString, text) <= 0)
        return;
    // Zeroed because the count from ScanGeometry is not looked at: numbers that the scan never
    // reaches count as 0.
    int32_t p[8] = {};
    ScanGeometry(text, p);
    const int w = markWidth, h = markHeight;
    SetRect(&cornerRects[0], p[0], p[1], p[0] + w, p[1] + h);
    SetRect(&cornerRects[1], p[2] - w, p[3], p[2], p[3] + h);
    SetRect(&cornerRects[2], p[4] - w, p[5] - h, p[4], p[5]);
    SetRect(&cornerRects[3], p[6], p[7] - h, p[6] + w, p[7]);
    SetRect(&screenRect, p[0], p[1], p[4], p[5]);
}

ATOM RegisterControlClass(const char* name, UINT style, WNDPROC procedure) {
    WNDCLASSEXA controlClass = {};
    controlClass.cbSize = sizeof controlClass;
    controlClass.style = style;
    controlClass.lpfnWndProc = procedure;
    controlClass.hInstance = frameworkInstance;
    // With a hollow brush the default erase paints nothing, so the control's procedure has to
    // cover its whole area itself.
    controlClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    controlClass.lpszClassName = name;
    return RegisterClassExA(&controlClass);
}

}  // namespace

void EnsureInitialised() {
    // The second test matters after CloseFramework, which clears the flag but not the instance: a
    // late call, such as one from SaverHostProc, must not create the resources again.
    if (frameworkInitialised || frameworkInstance)
        return;
    frameworkInstance = GetModuleHandleA(nullptr);
    InitialiseFramework();
}

int InitialiseFramework() {
    // Set before the work and kept even if registering the classes fails, so that CloseFramework
    // still frees what was created.
    frameworkInitialised = 1;
    agentPresent = 0;
    agentWarningShown = 0;
    ApplyDefaultPrefs();
    for (int corner = 0; corner < 4; ++corner) {
        SetRectEmpty(&cornerRects[corner]);
        cornerMenus[corner] = nullptr;
    }
    CreateCornerMenus();
    // Must come before ReadGeometry, which sizes the corner rectangles by the mark bitmap.
    LoadBitmaps();
    ReadGeometry();
    return RegisterControls();
}

// Stops at the first failure; a monitor class registered before it stays registered until
// UnregisterControls.
int RegisterControls() {
    if (!RegisterControlClass(MONITOR_CLASS, CS_GLOBALCLASS, MonitorControlProc)) {
        TraceLine("Veltrix: failed to register monitor class");
        DebugMessageBox(nullptr, "Failed to register monitor class", "Veltrix DLL");
        return 0;
    }
    if (!RegisterControlClass(MONITOR_WINDOW_CLASS, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, PreviewHostProc)) {
        TraceLine("Veltrix: Failed to register monitor window class");
        DebugMessageBox(nullptr, "Failed to register monitor window class", "Veltrix DLL");
        return 0;
    }
    TraceLine("Veltrix: succesfully registered controls");
    return 1;
}

// A second call does nothing, because the first clears the flag.
void CloseFramework() {
    if (!frameworkInitialised)
        return;
    TraceLine("Veltrix: closing process...");
    if (monitorBitmap)
        DeleteObject(monitorBitmap);
    monitorBitmap = nullptr;
    for (HBITMAP& mark : markBitmaps) {
        if (mark)
            DeleteObject(mark);
        mark = nullptr;
    }
    for (HMENU& menu : cornerMenus) {
        if (menu)
            DestroyMenu(menu);
        menu = nullptr;
    }
    frameworkInitialised = 0;
    UnregisterControls();
}

// Tries both classes even if the first fails, and answers 1 only if both went. Windows refuses to
// unregister a class while a window of it exists, so the controls must be destroyed first.
int UnregisterControls() {
    int result = 1;
    if (!UnregisterClassA(MONITOR_WINDOW_CLASS, frameworkInstance)) {
        TraceLine("Veltrix: failed to unregister monitor window class");
        DebugMessageBox(nullptr, "Failed to unregister monitor window class", "Veltrix");
        result = 0;
    }
    if (!UnregisterClassA(MONITOR_CLASS, frameworkInstance)) {
        TraceLine("Veltrix: failed to unregister monitor class");
        DebugMessageBox(nullptr, "Failed to unregister monitor class", "Veltrix");
        result = 0;
    }
    TraceLine(result ? "Veltrix: successfully unregistered controls" : "Veltrix: error unregistering controls...");
    return result;
}

void CheckFrameworkResources() {
    // Icon 199 serves as the probe for the whole resource set; a failure is only reported, and the
    // caller carries on.
    LoadedIcon icon(LoadIconA(frameworkInstance, MAKEINTRESOURCEA(199)));
    if (icon)
        return;
    MessageBoxA(nullptr,
                "You _MUST_ include the Veltrix resources (framework/resources/framework.rc, which "
                "veltrix_add_saver links into the saver)",
                "Veltrix", MB_OK);
}

int LoadFrameworkString(UINT id, char* buffer, int bufferSize) {
    // Emptied first, so that a string that is not found reads as "" with the result 0; the buffer
    // needs room for at least one character.
    buffer[0] = '\0';
    return LoadStringA(frameworkInstance, id, buffer, bufferSize);
}
