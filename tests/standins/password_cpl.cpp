// Stand-in for the system's screen-saver password provider. It answers as the test says: VELTRIX_PASSWORD_ANSWER
// in its environment, else the DWORD "PasswordAnswer" under HKCU\Software\VeltrixTests (which a test can change
// while the saver runs), else 0; 1 means verified. As a provider with a fault would, answer 2 makes it fault inside
// the call (a write through a null pointer), and answer 3 on a thread of its own while the call waits. It records the
// window it was given and the pointer's display count during the call.
//
// A real provider asks the user in a window owned by the saver window. VELTRIX_PASSWORD_PROMPT, else the DWORD
// "PasswordPrompt" there, makes the stand-in do the same before it answers: 1 a plain white popup of its own,
// modal as a dialog is (the owner is disabled while it is up), kept up until "PromptDone" there is nonzero;
// 2 a message box, which the test answers; 3 no window at all, as a hung prompt: the call blocks without reading
// its thread's messages until "PromptDone". Each is given up after promptLimitMs. The log tells where the window
// is while it is up.
#include <windows.h>

#include <stdio.h>

#include "tests/standins/standin_log.h"

namespace {

constexpr char testsKey[] = "Software\\VeltrixTests";
constexpr int whitePopup = 1, messageBox = 2, hungPrompt = 3;  // 0: no prompt
constexpr DWORD promptLimitMs = 20000;
constexpr char popupClass[] = "VeltrixPasswordPrompt";
constexpr RECT popupBounds = {170, 140, 470, 340};  // inside the 640 x 480 screen of a full-screen saver
constexpr char boxText[] = "Type your screen-saver password";
constexpr char boxCaption[] = "Screen Saver Password";

DWORD TestValue(const char* name) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, testsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0, size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        value = 0;
    RegCloseKey(key);
    return value;
}

int Setting(const char* environmentName, const char* registryName) {
    int value = StandinSetting(environmentName, -1);
    return value >= 0 ? value : static_cast<int>(TestValue(registryName));
}

void LogWindow(const char* what, HWND window) {
    RECT bounds = {};
    GetWindowRect(window, &bounds);
    char line[200];
    snprintf(line, sizeof line, "%s window=%lu rect=%ld,%ld,%ld,%ld", what,
             static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)), bounds.left, bounds.top, bounds.right,
             bounds.bottom);
    AppendStandinLog(line);
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakePopup(HWND owner) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PopupProc;
    windowClass.hInstance = GetModuleHandleA("PASSWORD.CPL");
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = popupClass;
    RegisterClassA(&windowClass);  // fails harmlessly when a former call registered it
    return CreateWindowExA(WS_EX_DLGMODALFRAME, popupClass, "Password", WS_POPUP, popupBounds.left, popupBounds.top,
                           popupBounds.right - popupBounds.left, popupBounds.bottom - popupBounds.top, owner, nullptr,
                           windowClass.hInstance, nullptr);
}

// As a dialog box does: the owner takes no input while the popup is up, and this thread's messages go on.
void ShowWhitePopup(HWND owner) {
    HWND popup = MakePopup(owner);
    if (!popup) {
        AppendStandinLog("prompt could not be made");
        return;
    }
    EnableWindow(owner, FALSE);
    ShowWindow(popup, SW_SHOW);
    UpdateWindow(popup);
    LogWindow("prompt up", popup);
    const DWORD start = GetTickCount();
    while (!TestValue("PromptDone") && GetTickCount() - start < promptLimitMs) {
        MSG message;
        // Bounded by time as well: a saver that draws slower than it ticks always has a paint waiting.
        const DWORD round = GetTickCount();
        while (GetTickCount() - round < 20 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    EnableWindow(owner, TRUE);
    DestroyWindow(popup);
    AppendStandinLog("prompt down");
}

HWND boxOwner = nullptr;

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpA(className, "#32770") != 0 || GetWindow(window, GW_OWNER) != boxOwner)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND OwnBox() {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    return box;
}

DWORD boxStart = 0;
bool boxLogged = false;

// Runs inside the message box's own loop: tells the log once the box shows, and ends it after the limit.
void CALLBACK WatchBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = OwnBox();
    if (!box)
        return;
    if (!boxLogged && IsWindowVisible(box)) {
        boxLogged = true;
        LogWindow("prompt up", box);
    }
    if (GetTickCount() - boxStart > promptLimitMs)
        EndDialog(box, IDCANCEL);
}

void ShowMessageBox(HWND owner) {
    boxOwner = owner;
    boxStart = GetTickCount();
    boxLogged = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, WatchBox);
    AppendStandinLog("prompt asked");
    MessageBoxA(owner, boxText, boxCaption, MB_OK);
    KillTimer(nullptr, timer);
    AppendStandinLog("prompt down");
}

// Reads no message meanwhile: whatever is sent or posted to the saver's thread waits.
void HangUntilDone() {
    AppendStandinLog("prompt hung");
    const DWORD start = GetTickCount();
    while (!TestValue("PromptDone") && GetTickCount() - start < promptLimitMs) Sleep(10);
    AppendStandinLog("prompt down");
}

constexpr int faultInCall = 2, faultOnThread = 3;

void WriteThroughNull() {
    *static_cast<int volatile*>(nullptr) = 1;
}

DWORD WINAPI FaultingThread(void*) {
    WriteThroughNull();
    return 0;
}

// Logs first, so that the test knows the fault is under way.
void Fault(int how) {
    AppendStandinLog(how == faultInCall ? "faulting in the call" : "faulting on a thread");
    if (how == faultInCall)
        WriteThroughNull();
    HANDLE thread = CreateThread(nullptr, 0, FaultingThread, nullptr, 0, nullptr);
    // The process ends with the fault; the wait is bounded all the same.
    WaitForSingleObject(thread, promptLimitMs);
    CloseHandle(thread);
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND window) {
    // ShowCursor answers the display count after the change; undo the probe at once.
    int cursorCount = ShowCursor(TRUE);
    ShowCursor(FALSE);
    int answer = Setting("VELTRIX_PASSWORD_ANSWER", "PasswordAnswer");
    char line[200];
    snprintf(line, sizeof line, "VerifyScreenSavePwd window=%lu cursor=%d answer=%d",
             static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)), cursorCount - 1, answer);
    AppendStandinLog(line);
    if (answer == faultInCall || answer == faultOnThread) {
        Fault(answer);
        return FALSE;
    }
    switch (Setting("VELTRIX_PASSWORD_PROMPT", "PasswordPrompt")) {
        case whitePopup:
            ShowWhitePopup(window);
            break;
        case messageBox:
            ShowMessageBox(window);
            break;
        case hungPrompt:
            HangUntilDone();
            break;
        default:
            break;
    }
    return answer;
}
