// The window-procedure entry, the run shared by every entry style, and the run modes of the command line.
#include "framework/framework.h"

#include "framework/command_line.h"
#include "framework/handles.h"
#include "framework/prefs.h"
#include "framework/trace.h"

int saverRunning = 0;
HINSTANCE programInstance = nullptr;
int ownAboutDialog = 0;
DLGPROC configPageProc = nullptr;
SaverHooks saverHooks = {};
TimerThreadNode* timerThreadList = nullptr;
CRITICAL_SECTION timerListLock;

namespace {

WNDPROC saverWindowProc = nullptr;           // the saver's own procedure, registered for KeScreenSaverClass
void (*saverInitProc)(HINSTANCE) = nullptr;  // called once by ScrExecuteWndProc
INT32 reservedEntryValue = 0;                // stored for the program, read by nothing

constexpr DWORD timerThreadWaitMs = 10000;

int RunMessageLoop() {
    MSG message;
    // GetMessageA answers -1 only for bad arguments; treat it like the end of the loop rather than spin.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

// Waits for every handle at once; more than the system's limit of one wait are waited for in groups.
DWORD WaitForAllThreads(HANDLE* handles, DWORD count, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (DWORD first = 0; first < count; first += MAXIMUM_WAIT_OBJECTS) {
        DWORD group = count - first < MAXIMUM_WAIT_OBJECTS ? count - first : MAXIMUM_WAIT_OBJECTS;
        DWORD elapsed = GetTickCount() - start;
        DWORD remaining = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
        DWORD result = WaitForMultipleObjects(group, handles + first, TRUE, remaining);
        if (result == WAIT_TIMEOUT || result == WAIT_FAILED)
            return result;
    }
    return WAIT_OBJECT_0;
}

HWND WindowFromNumber(const ParsedCommandLine& parsed) {
    if (!parsed.hasNumber)
        return nullptr;
    HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(parsed.number));
    return IsWindow(window) ? window : nullptr;
}

int DispatchPreview(const ParsedCommandLine& parsed) {
    HWND parent = LaunchPreviewProgram(parsed.modeText);
    if (!parent)
        parent = WindowFromNumber(parsed);
    if (!parent)
        return 2;
    return RunPreviewMode(parent);
}

int DispatchChangePassword(const ParsedCommandLine& parsed) {
    HWND parent = WindowFromNumber(parsed);
    if (!parent)
        parent = GetForegroundWindow();
    return RunChangePasswordMode(parent);
}

}  // namespace

void WaitForTimerThreads() {
    if (!timerThreadList)
        return;
    DWORD count = 0;
    HANDLE* handles = nullptr;
    {
        CriticalSectionLock lock(&timerListLock);
        for (TimerThreadNode* node = timerThreadList; node; node = node->next) ++count;
        handles = new HANDLE[count];
        DWORD index = 0;
        for (TimerThreadNode* node = timerThreadList; node; node = node->next) handles[index++] = node->threadHandle;
    }
    if (WaitForAllThreads(handles, count, timerThreadWaitMs) == WAIT_TIMEOUT) {
        TraceLine("Not all threads have terminated!");
        DebugMessageBox(nullptr, "Not all threads have terminated", "ThreadTimer error");
    }
    delete[] handles;
    CriticalSectionLock lock(&timerListLock);
    while (timerThreadList) {
        TimerThreadNode* node = timerThreadList;
        timerThreadList = node->next;
        CloseHandle(node->threadHandle);
        delete node;
    }
}

int ScrExecuteWndProc(HINSTANCE instance, WNDPROC saverProc, DLGPROC pageProc, void (*initProc)(HINSTANCE),
                      INT32 reserved) {
    EnsureInitialised();
    if (saverRunning)
        return 2;
    ownAboutDialog = FindResourceA(instance, MAKEINTRESOURCEA(2004), MAKEINTRESOURCEA(5) /* RT_DIALOG */) != nullptr;
    saverWindowProc = saverProc;
    configPageProc = pageProc;
    saverInitProc = initProc;
    reservedEntryValue = reserved;
    if (saverInitProc)
        saverInitProc(instance);

    // Its result is not looked at: a failed registration shows as a failed window creation later.
    RegisterSaverClass(instance, saverWindowProc);

    SaverHooks hooks = {CreatePreviewWindow, CreateFullScreenWindow, RunConfigSheet, ShowAboutBox, ChangePassword};
    return RunSaver(instance, hooks);
}

ATOM RegisterSaverClass(HINSTANCE instance, WNDPROC saverProc) {
    // The saver draws everything itself; a hollow brush keeps the system from erasing over its picture.
    return RegisterSaverWindowClass(instance, "KeScreenSaverClass", saverProc, NULL_BRUSH);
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

int RunSaver(HINSTANCE instance, const SaverHooks& hooks) {
    // Before any mode: a saver built without the framework's resources is first tried full screen or as a
    // preview as often as in the configuration, and its developer must hear of it whichever comes first.
    CheckFrameworkResources();
    saverRunning = 1;
    saverHooks = hooks;
    programInstance = instance;
    timerThreadList = nullptr;
    if (!currentPrefs.noTimers)
        InitializeCriticalSection(&timerListLock);

    int result = DispatchCommandLine();

    saverRunning = 0;
    CloseFramework();
    WaitForTimerThreads();
    return result;
}

int DispatchCommandLine() {
    const char* commandLine = GetCommandLineA();
    if (!commandLine)
        return 2;
    return DispatchCommandText(commandLine);
}

int DispatchCommandText(const char* commandLine) {
    ParsedCommandLine parsed = ParseCommandLine(commandLine);
    switch (parsed.mode) {
        case RunMode::FullScreen:
            return RunFullScreenMode();
        case RunMode::Preview:
            return DispatchPreview(parsed);
        case RunMode::ChangePassword:
            return DispatchChangePassword(parsed);
        case RunMode::Configure:
            return DoConfigDialog(GetForegroundWindow(), 0);
        case RunMode::ConfigureNoParent:
            return DoConfigDialog(nullptr, 0);
        case RunMode::Invalid:
            break;
    }
    return 2;
}

int RunFullScreenMode() {
    HWND window = saverHooks.createFullScreen ? saverHooks.createFullScreen() : nullptr;
    if (!window)
        return 2;
    BOOL previouslyRunning = FALSE;
    SystemParametersInfoA(SPI_SCREENSAVERRUNNING, TRUE, &previouslyRunning, 0);
    int quitCode = RunMessageLoop();
    SystemParametersInfoA(SPI_SCREENSAVERRUNNING, FALSE, &previouslyRunning, 0);
    return quitCode;
}

int RunPreviewMode(HWND parent) {
    HWND window = saverHooks.createPreview ? saverHooks.createPreview(parent, 0) : nullptr;
    if (!window)
        return 2;
    return RunMessageLoop();
}

int RunChangePasswordMode(HWND parent) {
    return saverHooks.changePassword ? saverHooks.changePassword(parent) : 2;
}

void CheckFrameworkResources() {
    HICON icon = LoadIconA(frameworkInstance, MAKEINTRESOURCEA(199));
    if (icon) {
        DestroyIcon(icon);
        return;
    }
    MessageBoxA(nullptr,
                "You _MUST_ include the Veltrix resources (framework/resources/framework.rc, which "
                "veltrix_add_saver links into the saver)",
                "Veltrix", MB_OK);
}

int LoadFrameworkString(UINT id, char* buffer, int bufferSize) {
    buffer[0] = '\0';
    return LoadStringA(frameworkInstance, id, buffer, bufferSize);
}
