// Stand-in for another program that comes up while the saver runs, as a background program's message or a program
// starting does. "box" on its command line: a plain MessageBoxA ("Another program"), which ends the program when it
// is answered. "window": a top-level window ("another program") with an edit box that takes the foreground and
// the keyboard focus, and ends on WM_CLOSE; "window x y width height" puts it there, and "behind" after that shows
// it without taking the foreground, as a program the user left open. "typer": the same window, which, once it has
// taken the foreground, types a key every 20 ms itself (typedKeys of them, the first 20 ms after it came up), as a
// user typing at that moment would, and then logs its edit box's text and "typing done". Either way it ends by
// itself after a minute. It
// records in the file named by VELTRIX_STANDIN_LOG when it is up and, at its end, the box's answer or the text its
// edit box received.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "tests/standins/standin_log.h"

namespace {

constexpr DWORD lifetimeMs = 60000;
constexpr UINT_PTR lifetimeTimer = 1;
constexpr int editId = 100;
constexpr UINT_PTR typingTimer = 2;
constexpr UINT typingPeriodMs = 20;
constexpr int typedKeys = 50;

bool typer = false;
int keysTyped = 0;

DWORD WINAPI EndAfterLifetime(LPVOID) {
    Sleep(lifetimeMs);
    AppendStandinLog("foreground program: lifetime over");
    ExitProcess(3);
}

int ShowBox() {
    AppendStandinLog("foreground program: box up");
    int answer = MessageBoxA(nullptr, "A message of another program", "Another program", MB_OK);
    char line[100];
    snprintf(line, sizeof line, "foreground program: box answered %d", answer);
    AppendStandinLog(line);
    return 0;
}

void LogEditText(HWND window) {
    char text[200] = "";
    GetDlgItemTextA(window, editId, text, sizeof text);
    char line[300];
    snprintf(line, sizeof line, "foreground program: edit text \"%s\"", text);
    AppendStandinLog(line);
}

void TypeKey(WORD key) {
    INPUT presses[2] = {};
    presses[0].type = presses[1].type = INPUT_KEYBOARD;
    presses[0].ki.wVk = presses[1].ki.wVk = key;
    presses[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, presses, sizeof(INPUT));
}

void OnTypingTimer(HWND window) {
    if (keysTyped == typedKeys)
        return;
    TypeKey('U');
    if (++keysTyped < typedKeys)
        return;
    KillTimer(window, typingTimer);
    LogEditText(window);
    AppendStandinLog("foreground program: typing done");
}

LRESULT CALLBACK ProgramProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS:
            SetFocus(GetDlgItem(window, editId));
            return 0;
        case WM_TIMER:
            if (wParam == typingTimer) {
                OnTypingTimer(window);
                return 0;
            }
            LogEditText(window);
            DestroyWindow(window);
            return 0;
        case WM_CLOSE:
            LogEditText(window);
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

int ShowWindowWithEdit(HINSTANCE instance, const char* commandLine) {
    int x = 40, y = 40, width = 300, height = 120;
    sscanf(commandLine, "window %d %d %d %d", &x, &y, &width, &height);
    const bool front = strstr(commandLine, "behind") == nullptr;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ProgramProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = "VeltrixForegroundProgram";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "VeltrixForegroundProgram", "another program", WS_OVERLAPPEDWINDOW, x, y, width,
                                  height, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 260, 24, window,
                    reinterpret_cast<HMENU>(editId), instance, nullptr);
    SetTimer(window, lifetimeTimer, lifetimeMs, nullptr);
    ShowWindow(window, front ? SW_SHOW : SW_SHOWNOACTIVATE);
    if (front) {
        SetForegroundWindow(window);
        SetFocus(GetDlgItem(window, editId));
    }
    AppendStandinLog("foreground program: window up");
    if (typer)
        SetTimer(window, typingTimer, typingPeriodMs, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR commandLine, int /*showState*/) {
    CloseHandle(CreateThread(nullptr, 0, EndAfterLifetime, nullptr, 0, nullptr));
    if (strstr(commandLine, "box"))
        return ShowBox();
    typer = strstr(commandLine, "typer") != nullptr;
    return ShowWindowWithEdit(instance, commandLine);
}
