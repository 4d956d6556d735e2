// The run shared by every entry style, and the run modes of the command line.
#include "framework/framework.h"

#include "framework/command_line.h"
#include "framework/config/config.h"
#include "framework/framework_init.h"
#include "framework/handles.h"
#include "framework/password.h"
#include "framework/prefs.h"
#include "framework/preview_launcher.h"
#include "framework/trace.h"

int saverRunning = 0;
HINSTANCE programInstance = nullptr;
int ownAboutDialog = 0;
DLGPROC configPageProc = nullptr;
SaverHooks saverHooks = {};
TimerThreadNode* timerThreadList = nullptr;
HWND commandLinePreviewParent = nullptr;
CRITICAL_SECTION timerListLock;

namespace {

constexpr DWORD timerThreadWaitMs = 10000;
// Held by the process of the running full-screen saver; the system drops it when that process ends.
constexpr char fullScreenRunMutexName[] = "Veltrix full-screen saver running";

int RunMessageLoop() {
    MSG message;
    // GetMessageA answers -1 only for bad arguments; treat it like the end of the loop rather than spin.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

// The full-screen run ends when its window is destroyed: closed with the password, or ended by the program. A
// WM_QUIT that comes while the window is still there was posted by someone else (any program can post one to any
// thread): while a password would be asked it is ignored, or the saver would be gone without it; otherwise the run
// ends as a close does, by destroying the window, whose WM_DESTROY stops its timer thread. Ending the loop with
// the window still there would leave the timer thread sending ticks to a thread that no longer reads them.
bool EndsTheFullScreenRun(HWND window) {
    if (!IsWindow(window))
        return true;
    if (NeedPassword()) {
        TraceLine("WM_QUIT: the saver is still there and needs its password, so ignoring it");
        return false;
    }
    TraceLine("WM_QUIT: the saver is still there, so destroying it");
    DestroyWindow(window);
    // Its WM_DESTROY posted the quit of the run, which is not needed now: the run answers the code of the quit
    // that came, as it did before the window was destroyed here.
    MSG ownQuit;
    PeekMessageA(&ownQuit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    return true;
}

int RunFullScreenLoop(HWND window) {
    MSG message;
    for (;;) {
        BOOL result = GetMessageA(&message, nullptr, 0, 0);
        if (result < 0)
            break;
        if (result == 0) {
            if (EndsTheFullScreenRun(window))
                break;
            continue;
        }
        // The system sends WM_DESTROY, never posts it: a posted one came from another program.
        if (message.message == WM_DESTROY) {
            TraceLine("WM_DESTROY: posted, not sent by DestroyWindow, so ignoring it");
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

// Waits for one thread, answering what is sent to this thread meanwhile: a timer thread may be in the middle of
// a tick request to a window of this thread, which it could not finish while this thread only waited.
DWORD WaitForThreadAnsweringSends(HANDLE thread, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        DWORD remaining = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
        DWORD result = MsgWaitForMultipleObjects(1, &thread, FALSE, remaining, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + 1)
            return result;
        // Looking at the queue delivers the messages sent to this thread, and takes nothing from it.
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
}

// Waits for every handle, all within the one time limit.
DWORD WaitForAllThreads(HANDLE* handles, DWORD count, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (DWORD index = 0; index < count; ++index) {
        DWORD elapsed = GetTickCount() - start;
        DWORD remaining = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
        DWORD result = WaitForThreadAnsweringSends(handles[index], remaining);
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
    // A preview as big as the screen inside the desktop could be neither seen to end nor ended by the user.
    if (!parent || parent == GetDesktopWindow())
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
        // No saver window is left to cover it, but another topmost window may be: the box comes in front.
        DebugMessageBox(nullptr, "Not all threads have terminated", "ThreadTimer error", MB_TOPMOST | MB_SETFOREGROUND);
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
    // One full-screen saver at a time, of whichever program on the framework: two would take the front from each
    // other, each uncovering the desktop as it asks for the password. A second run ends at once, showing nothing.
    KernelHandle oneSaver(CreateMutexA(nullptr, FALSE, fullScreenRunMutexName));
    const bool anotherRuns = GetLastError() == ERROR_ALREADY_EXISTS;
    if (!oneSaver.get() || anotherRuns) {
        TraceLine("RunFullScreenMode: a full-screen saver is running already, so not starting another");
        return 2;
    }
    HWND window = saverHooks.createFullScreen ? saverHooks.createFullScreen() : nullptr;
    if (!window)
        return 2;
    BOOL previouslyRunning = FALSE;
    SystemParametersInfoA(SPI_SCREENSAVERRUNNING, TRUE, &previouslyRunning, 0);
    int quitCode = RunFullScreenLoop(window);
    SystemParametersInfoA(SPI_SCREENSAVERRUNNING, FALSE, &previouslyRunning, 0);
    return quitCode;
}

int RunPreviewMode(HWND parent) {
    // Known before the window is made: its timer thread decides at its start how the window's end ends the run.
    commandLinePreviewParent = parent;
    HWND window = saverHooks.createPreview ? saverHooks.createPreview(parent, 0) : nullptr;
    int quitCode = window ? RunMessageLoop() : 2;
    commandLinePreviewParent = nullptr;
    return quitCode;
}

int RunChangePasswordMode(HWND parent) {
    return saverHooks.changePassword ? saverHooks.changePassword(parent) : 2;
}
