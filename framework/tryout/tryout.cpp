// The try-out program for saver authors: it does for any saver what the system's display settings page does. The
// saver's /p preview runs in a 152 x 112 window on the screen of a monitor picture, Settings runs its /c:<window>
// and Preview its /s, and how each run ended (its exit code) is shown below the buttons and written to the
// debugger output. Usage: veltrix_tryout.exe <path of the .scr>
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "framework/arrow_cursor.h"
#include "framework/framework_init.h"
#include "framework/handles.h"
#include "framework/monitor/monitor.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/tryout/tryout_window.h"

namespace {

// What the user asked for that waits until the preview in the monitor has ended.
enum class Mode { none, settings, fullScreen };

constexpr UINT_PTR previewStopTimer = 1;
constexpr UINT previewStopMs = 5000;  // a preview still running this long after its window went is ended
constexpr int clientWidth = 304, clientHeight = 284;
constexpr int monitorX = 60, monitorY = 10;

char saverPath[MAX_PATH] = "";  // the saver being tried
HWND mainWindow = nullptr;
HWND previewWindow = nullptr;    // the window on the monitor's screen that the /p preview draws in
KernelHandle previewProcess;     // the /p run, while it lasts
KernelHandle modeProcess;        // the /c or /s run the user asked for, while it lasts
Mode modeWaiting = Mode::none;   // asked for, to start once the preview has ended
Mode modeRunning = Mode::none;   // what modeProcess runs
char modeArguments[32] = "";     // its arguments, for the lines that tell how it went
char previewArguments[32] = "";  // the /p run's arguments

// Every line the window shows also goes to the debugger output, where tests and authors' debuggers see it.
void Show(int controlId, const char* text) {
    SetDlgItemTextA(mainWindow, controlId, text);
    char line[300];
    snprintf(line, sizeof line, "Veltrix try-out: %s", text);
    OutputDebugStringA(line);
}

const char* ModeName(Mode mode) {
    return mode == Mode::settings ? "Settings" : "Preview";
}

// What a configuration run's exit code means to the system's display settings.
const char* SettingsMeaning(DWORD exitCode) {
    switch (exitCode) {
        case 0:
            return ": Cancel";
        case 1:
            return ": OK";
        case 2:
            return ": failure";
        default:
            return "";
    }
}

void EnableButtons(BOOL enable) {
    EnableWindow(GetDlgItem(mainWindow, tryoutSettingsId), enable);
    EnableWindow(GetDlgItem(mainWindow, tryoutFullScreenId), enable);
}

// Starts the saver with the arguments, as the system starts it: the command line is the quoted path and them.
bool StartSaver(const char* arguments, KernelHandle* process, DWORD* error) {
    char commandLine[MAX_PATH + 64];
    snprintf(commandLine, sizeof commandLine, "\"%s\" %s", saverPath, arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(saverPath, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        *error = GetLastError();
        return false;
    }
    CloseHandle(started.hThread);
    process->reset(started.hProcess);
    return true;
}

DWORD ExitCodeOf(HANDLE process) {
    DWORD exitCode = 0;
    GetExitCodeProcess(process, &exitCode);
    return exitCode;
}

// The preview window sits on the monitor picture's screen, above the picture.
HWND CreatePreviewWindow() {
    HWND window =
        CreateWindowExA(0, TRYOUT_PREVIEW_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        monitorX + screenRect.left, monitorY + screenRect.top, tryoutPreviewWidth, tryoutPreviewHeight,
                        mainWindow, reinterpret_cast<HMENU>(tryoutPreviewId), GetModuleHandleA(nullptr), nullptr);
    // Children start at the bottom of their siblings under Wine: the picture would paint over it.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
}

void StartPreview() {
    if (!previewWindow)
        previewWindow = CreatePreviewWindow();
    snprintf(previewArguments, sizeof previewArguments, "/p %lu",
             static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(previewWindow)));
    char text[100];
    DWORD error = 0;
    if (StartSaver(previewArguments, &previewProcess, &error))
        snprintf(text, sizeof text, "The preview (%s) runs", previewArguments);
    else
        snprintf(text, sizeof text, "The preview (%s) could not be started (error %lu)", previewArguments,
                 static_cast<unsigned long>(error));
    Show(tryoutPreviewStatusId, text);
}

// A saver's preview ends with its window: the window goes, and a preview that has not ended a while later is ended.
void StopPreview() {
    if (previewWindow)
        DestroyWindow(previewWindow);
    previewWindow = nullptr;
    if (previewProcess)
        SetTimer(mainWindow, previewStopTimer, previewStopMs, nullptr);
}

void StartMode(Mode mode) {
    if (mode == Mode::settings)
        snprintf(modeArguments, sizeof modeArguments, "/c:%lu",
                 static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(mainWindow)));
    else
        snprintf(modeArguments, sizeof modeArguments, "/s");
    char text[100];
    DWORD error = 0;
    if (!StartSaver(modeArguments, &modeProcess, &error)) {
        snprintf(text, sizeof text, "%s (%s) could not be started (error %lu)", ModeName(mode), modeArguments,
                 static_cast<unsigned long>(error));
        Show(tryoutResultId, text);
        EnableButtons(TRUE);
        StartPreview();
        return;
    }
    modeRunning = mode;
    snprintf(text, sizeof text, "%s (%s) runs", ModeName(mode), modeArguments);
    Show(tryoutResultId, text);
}

void OnPreviewEnded() {
    KillTimer(mainWindow, previewStopTimer);
    char text[100];
    snprintf(text, sizeof text, "The preview (%s) ended with %lu", previewArguments,
             static_cast<unsigned long>(ExitCodeOf(previewProcess.get())));
    previewProcess.reset();
    Show(tryoutPreviewStatusId, text);
    const Mode waiting = modeWaiting;
    modeWaiting = Mode::none;
    if (waiting != Mode::none)
        StartMode(waiting);
}

void OnModeEnded() {
    const DWORD exitCode = ExitCodeOf(modeProcess.get());
    modeProcess.reset();
    char text[100];
    snprintf(text, sizeof text, "%s (%s) ended with %lu%s", ModeName(modeRunning), modeArguments,
             static_cast<unsigned long>(exitCode), modeRunning == Mode::settings ? SettingsMeaning(exitCode) : "");
    modeRunning = Mode::none;
    Show(tryoutResultId, text);
    // The saver's sheet disabled this window as its owner; a saver that ended without closing it left it so.
    EnableWindow(mainWindow, TRUE);
    EnableButtons(TRUE);
    // The preview starts again, as on the system's page: it shows the settings just chosen.
    StartPreview();
}

// Settings and Preview first end the preview in the monitor, as the system's page does.
void OnModeButton(Mode mode) {
    if (modeRunning != Mode::none || modeWaiting != Mode::none)
        return;
    EnableButtons(FALSE);
    if (!previewProcess) {
        StopPreview();
        StartMode(mode);
        return;
    }
    modeWaiting = mode;
    StopPreview();
}

void OnPreviewStopTimer() {
    KillTimer(mainWindow, previewStopTimer);
    if (previewProcess)
        TerminateProcess(previewProcess.get(), 2);
}

HWND AddControl(const char* className, const char* text, DWORD style, int x, int y, int width, int height, int id) {
    HWND control =
        CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, mainWindow,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

// The file name alone: the whole path seldom fits.
const char* FileNameOf(const char* path) {
    const char* name = path;
    for (const char* at = path; *at; ++at)
        if (*at == '\\' || *at == '/')
            name = at + 1;
    return name;
}

void OnCreate(HWND window) {
    mainWindow = window;
    // The picture only, at its own size: the screen area stays free for the preview window above it.
    AddControl(MONITOR_CLASS, "", WS_CLIPSIBLINGS | MS_NOTHING, monitorX, monitorY, monitorWidth, monitorHeight,
               tryoutMonitorId);
    AddControl("STATIC", FileNameOf(saverPath), SS_CENTER | SS_NOPREFIX, 10, 186, clientWidth - 20, 16,
               tryoutSaverNameId);
    AddControl("BUTTON", "Se&ttings...", WS_TABSTOP | BS_PUSHBUTTON, 60, 206, 88, 24, tryoutSettingsId);
    AddControl("BUTTON", "Pre&view", WS_TABSTOP | BS_PUSHBUTTON, 156, 206, 88, 24, tryoutFullScreenId);
    AddControl("STATIC", "", SS_LEFT | SS_NOPREFIX, 10, 240, clientWidth - 20, 16, tryoutPreviewStatusId);
    AddControl("STATIC", "", SS_LEFT | SS_NOPREFIX, 10, 258, clientWidth - 20, 16, tryoutResultId);
    StartPreview();
}

// The window goes with its preview; the run it asked for (a sheet, the full-screen saver) is the user's to end.
void OnDestroy() {
    StopPreview();
    if (previewProcess && WaitForSingleObject(previewProcess.get(), previewStopMs) == WAIT_TIMEOUT)
        TerminateProcess(previewProcess.get(), 2);
    previewProcess.reset();
    PostQuitMessage(0);
}

LRESULT CALLBACK TryoutProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            OnCreate(window);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == tryoutSettingsId)
                OnModeButton(Mode::settings);
            else if (LOWORD(wParam) == tryoutFullScreenId)
                OnModeButton(Mode::fullScreen);
            return 0;
        case WM_TIMER:
            if (wParam == previewStopTimer)
                OnPreviewStopTimer();
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool RegisterClasses(HINSTANCE instance) {
    WNDCLASSA tryout = {};
    tryout.lpfnWndProc = TryoutProc;
    tryout.hInstance = instance;
    tryout.hCursor = LoadArrowCursor();
    tryout.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    tryout.lpszClassName = TRYOUT_CLASS;
    // The preview window is black until the saver's window covers it.
    WNDCLASSA preview = {};
    preview.lpfnWndProc = DefWindowProcA;
    preview.hInstance = instance;
    preview.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    preview.lpszClassName = TRYOUT_PREVIEW_CLASS;
    return RegisterClassA(&tryout) && RegisterClassA(&preview);
}

// The saver's path is the whole of the command line after the program's own, with or without quotes.
bool ReadSaverPath(const char* commandLine) {
    const char* at = commandLine;
    if (*at == '"') {
        at = strchr(at + 1, '"');
        at = at ? at + 1 : "";
    } else {
        while (*at && *at != ' ') ++at;
    }
    while (*at == ' ') ++at;
    size_t length = strlen(at);
    while (length > 0 && at[length - 1] == ' ') --length;
    if (length >= 2 && at[0] == '"' && at[length - 1] == '"') {
        ++at;
        length -= 2;
    }
    if (length == 0 || length >= sizeof saverPath)
        return false;
    memcpy(saverPath, at, length);
    saverPath[length] = '\0';
    return true;
}

HWND CreateMainWindow(HINSTANCE instance) {
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT bounds = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&bounds, style, FALSE);
    char title[MAX_PATH + 32];
    snprintf(title, sizeof title, "Veltrix try-out - %s", FileNameOf(saverPath));
    return CreateWindowExA(0, TRYOUT_CLASS, title, style, CW_USEDEFAULT, CW_USEDEFAULT, bounds.right - bounds.left,
                           bounds.bottom - bounds.top, nullptr, nullptr, instance, nullptr);
}

// Handles the end of a run the window waits for.
void OnProcessEnded(HANDLE ended) {
    if (ended == previewProcess.get())
        OnPreviewEnded();
    else if (ended == modeProcess.get())
        OnModeEnded();
}

// The message loop also watches the saver's runs, so their ends are handled on this thread like any message.
int RunMessageLoop() {
    for (;;) {
        HANDLE watched[2];
        DWORD count = 0;
        if (previewProcess)
            watched[count++] = previewProcess.get();
        if (modeProcess)
            watched[count++] = modeProcess.get();
        const DWORD woken = MsgWaitForMultipleObjects(count, watched, FALSE, INFINITE, QS_ALLINPUT);
        if (woken < WAIT_OBJECT_0 + count) {
            OnProcessEnded(watched[woken - WAIT_OBJECT_0]);
            continue;
        }
        // The messages there are now, and no more, so that an ending run is seen between them.
        MSG message;
        for (int handled = 0; handled < 100 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++handled) {
            if (message.message == WM_QUIT)
                return static_cast<int>(message.wParam);
            if (!IsDialogMessageA(mainWindow, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int showState) {
    if (!ReadSaverPath(GetCommandLineA())) {
        MessageBoxA(nullptr, "Give the path of the screen saver to try: veltrix_tryout.exe <saver.scr>",
                    "Veltrix try-out", MB_OK | MB_ICONINFORMATION);
        return 2;
    }
    // The monitor picture is the framework's control, with its pictures from this program's resources.
    EnsureInitialised();
    if (!RegisterClasses(instance) || !CreateMainWindow(instance))
        return 2;
    ShowWindow(mainWindow, showState);
    UpdateWindow(mainWindow);
    return RunMessageLoop();
}
