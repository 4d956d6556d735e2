// Dismiss latency. Run with the path of veltrix.scr: 20 times, the time from an injected key press to the end
// of the saver's process; and 20 times (in a copy of this program started with /s) the time from WM_CLOSE to the
// end of RunSaver inside the process.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/veltrix.h"
#include "support/process_list.h"

namespace {

constexpr int runs = 20;
constexpr DWORD settleMs = 700;

LARGE_INTEGER frequency;
LARGE_INTEGER closePosted;

double MillisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// Inside the copy started with /s: the first tick asks the saver to close.
LRESULT CALLBACK ClosingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_TIMER) {
        if (closePosted.QuadPart == 0) {
            QueryPerformanceCounter(&closePosted);
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        return 5;
    }
    return DefSaverProc(window, message, wParam, lParam);
}

int RunInProcess() {
    QueryPerformanceFrequency(&frequency);
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = 1;
    ScrSetPrefs(prefs);
    ScrExecuteWndProc(GetModuleHandleA(nullptr), ClosingSaverProc, nullptr, nullptr, 0);
    printf("%.3f\n", MillisecondsSince(closePosted));
    return 0;
}

HWND SaverWindowOf(DWORD processId) {
    for (HWND window : TopLevelWindowsOf(processId)) {
        char title[32] = "";
        GetWindowTextA(window, title, sizeof title);
        if (lstrcmpA(title, "SaverWindow") == 0)
            return window;
    }
    return nullptr;
}

double KeyToExit(const std::string& program) {
    std::string commandLine = "\"" + program + "\" /s";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return -1;
    }
    HWND saver = nullptr;
    for (int attempt = 0; attempt < 500 && !saver; ++attempt) {
        Sleep(20);
        saver = SaverWindowOf(process.dwProcessId);
    }
    Sleep(settleMs);
    SetForegroundWindow(saver);
    INPUT key[2] = {};
    key[0].type = INPUT_KEYBOARD;
    key[0].ki.wVk = 'Q';
    key[1] = key[0];
    key[1].ki.dwFlags = KEYEVENTF_KEYUP;
    LARGE_INTEGER pressed;
    QueryPerformanceCounter(&pressed);
    SendInput(2, key, sizeof(INPUT));
    WaitForSingleObject(process.hProcess, 20000);
    double elapsed = MillisecondsSince(pressed);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

double CloseToEndOfRun(const std::string& self) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::string commandLine = "\"" + self + "\" /s";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    BOOL started =
        CreateProcessA(self.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started)
        return -1;
    std::string output;
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read) output.append(buffer, read);
    WaitForSingleObject(process.hProcess, 20000);
    CloseHandle(readEnd);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return atof(output.c_str());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && lstrcmpiA(argv[1], "/s") == 0)
        return RunInProcess();
    if (argc < 2) {
        printf("usage: dismiss_bench <path of veltrix.scr>\n");
        return 1;
    }
    QueryPerformanceFrequency(&frequency);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::vector<double> keyToExit, closeToEnd;
    for (int run = 0; run < runs; ++run) {
        keyToExit.push_back(KeyToExit(argv[1]));
        closeToEnd.push_back(CloseToEndOfRun(self));
    }
    printf(
        "dismiss latency over %d runs: key press to end of process median %.1f ms (min %.1f, max %.1f); "
        "WM_CLOSE to end of RunSaver median %.3f ms (min %.3f, max %.3f)\n",
        runs, Median(keyToExit), *std::min_element(keyToExit.begin(), keyToExit.end()),
        *std::max_element(keyToExit.begin(), keyToExit.end()), Median(closeToEnd),
        *std::min_element(closeToEnd.begin(), closeToEnd.end()),
        *std::max_element(closeToEnd.begin(), closeToEnd.end()));
    return 0;
}
