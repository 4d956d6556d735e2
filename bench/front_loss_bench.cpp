// Handles of a locked full-screen saver that loses the front again and again. This program starts a copy of itself
// with /s, which runs the real saver window (the fractal) with a password that is always refused, so that each
// loss of the front asks and the saver stays; then takes the front from it with a window of its own N times
// (default 200), each time waiting until the saver has it back. It prints the saver process's kernel handles after
// the set-up and after the losses, by object type; then the same count for as many display-mode changes to the
// saver's mode and back made by this program alone, as the system makes them at each loss and return (Wine leaks
// registry keys there), and exits with 1 when the saver grew by more than that and 1 per 10 losses.
// Usage: front_loss_bench [losses]. It sets "ScreenSaveUsePassword" and "Password Delay" for the run and puts them
// back afterwards. front_loss_bench --mode-changes [pairs]: the mode changes alone (exit code 1 when they leak).
#include <windows.h>

#include <winternl.h>

#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>

#include "app/saver_window.h"
#include "framework/veltrix.h"
#include "support/process_list.h"
#include "support/process_resources.h"
#include "support/pump.h"

namespace {

constexpr DWORD backInFrontMs = 5000;
constexpr DWORD setUpMs = 15000;
constexpr DWORD settleMs = 100;
constexpr char desktopKey[] = "Control Panel\\Desktop";
constexpr char saversKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers";

// In the copy: the fractal saver, whose password is never verified.
LRESULT CALLBACK RefusingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_VERIFYPW)
        return 0;
    return SaverWndProc(window, message, wParam, lParam);
}

// A value as it was before the run, to be put back.
struct SavedValue {
    const char* key;
    const char* name;
    bool present = false;
    DWORD type = 0;
    BYTE data[64] = {};
    DWORD size = sizeof data;
};

void SaveAndSet(SavedValue* saved, DWORD value) {
    HKEY key;
    if (RegCreateKeyA(HKEY_CURRENT_USER, saved->key, &key) != ERROR_SUCCESS)
        return;
    saved->present = RegQueryValueExA(key, saved->name, nullptr, &saved->type, saved->data, &saved->size) == 0;
    RegSetValueExA(key, saved->name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void PutBack(const SavedValue& saved) {
    HKEY key;
    if (RegOpenKeyA(HKEY_CURRENT_USER, saved.key, &key) != ERROR_SUCCESS)
        return;
    if (saved.present)
        RegSetValueExA(key, saved.name, 0, saved.type, saved.data, saved.size);
    else
        RegDeleteValueA(key, saved.name);
    RegCloseKey(key);
}

bool SaverInFront(DWORD saverProcess) {
    DWORD owner = 0;
    if (HWND front = GetForegroundWindow())
        GetWindowThreadProcessId(front, &owner);
    return owner == saverProcess;
}

// The name of a handle's object type, read from a copy of one of them.
std::string TypeName(HANDLE process, HANDLE handle) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(process, handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return "?";
    alignas(8) BYTE information[512] = {};
    ULONG length = 0;
    std::string name = "?";
    if (NtQueryObject(copy, ObjectTypeInformation, information, sizeof information, &length) == 0) {
        const UNICODE_STRING& text = *reinterpret_cast<const UNICODE_STRING*>(information);
        name.clear();
        for (USHORT index = 0; index < text.Length / 2; ++index) name += static_cast<char>(text.Buffer[index]);
    }
    CloseHandle(copy);
    return name;
}

void PrintHandles(HANDLE process, const char* when, DWORD total, const std::map<int, HandlesOfType>& byType) {
    printf("%s: %lu handles;", when, static_cast<unsigned long>(total));
    for (const auto& type : byType) {
        printf(" %s %lu", TypeName(process, type.second.sample).c_str(), static_cast<unsigned long>(type.second.count));
    }
    printf("\n");
}

// The comparison: what the display-mode changes alone cost, with none of our code. Under Wine each loss of the
// front puts the desktop's mode back and taking the front again sets the saver's. Answers the growth.
long ModeChangeGrowth(int pairs) {
    std::map<int, HandlesOfType> before, after;
    const DWORD handlesBefore = CountHandlesInSystemList(GetCurrentProcessId(), &before);
    DEVMODEA saverMode = {};
    saverMode.dmSize = sizeof saverMode;
    saverMode.dmPelsWidth = 640;
    saverMode.dmPelsHeight = 480;
    saverMode.dmBitsPerPel = 16;
    saverMode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    for (int pair = 0; pair < pairs; ++pair) {
        ChangeDisplaySettingsExA(nullptr, &saverMode, nullptr, CDS_FULLSCREEN, nullptr);
        ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr);
    }
    const DWORD handlesAfter = CountHandlesInSystemList(GetCurrentProcessId(), &after);
    printf("%d pairs of display-mode changes by this program alone\n", pairs);
    PrintHandles(GetCurrentProcess(), "before", handlesBefore, before);
    PrintHandles(GetCurrentProcess(), "after", handlesAfter, after);
    const long growth = static_cast<long>(handlesAfter) - static_cast<long>(handlesBefore);
    printf("difference: %+ld handles\n", growth);
    return growth;
}

int RunBench(int losses) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string commandLine = std::string("\"") + self + "\" /s";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION saver = {};
    if (!CreateProcessA(self, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &saver)) {
        printf("could not start the saver\n");
        return 1;
    }
    HWND thief = CreateWindowExA(0, "STATIC", "front_loss_bench", WS_POPUP | WS_VISIBLE, 700, 500, 100, 100, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    // The set-up is done once the saver is in front and its mode is set.
    PumpMessagesUntil([&] { return SaverInFront(saver.dwProcessId) && GetSystemMetrics(SM_CXSCREEN) == 640; }, setUpMs);
    PumpMessagesUntil([] { return false; }, 2000);
    std::map<int, HandlesOfType> before, after;
    const DWORD handlesBefore = CountHandlesInSystemList(saver.dwProcessId, &before);
    int regained = 0;
    const DWORD start = GetTickCount();
    for (int loss = 0; loss < losses; ++loss) {
        SetForegroundWindow(thief);
        if (PumpMessagesUntil([&] { return SaverInFront(saver.dwProcessId); }, backInFrontMs))
            ++regained;
        PumpMessagesUntil([] { return false; }, settleMs);
    }
    const DWORD elapsed = GetTickCount() - start;
    PumpMessagesUntil([] { return false; }, 1000);
    const DWORD handlesAfter = CountHandlesInSystemList(saver.dwProcessId, &after);
    const bool stillRunning = WaitForSingleObject(saver.hProcess, 0) == WAIT_TIMEOUT;
    printf("%d losses of the front in %lu ms, the saver back in front after %d of them, %s\n", losses,
           static_cast<unsigned long>(elapsed), regained, stillRunning ? "still running" : "ended");
    PrintHandles(saver.hProcess, "after the set-up", handlesBefore, before);
    PrintHandles(saver.hProcess, "after the losses", handlesAfter, after);
    printf("difference: %+ld handles\n", static_cast<long>(handlesAfter) - static_cast<long>(handlesBefore));
    TerminateProcess(saver.hProcess, 0);
    WaitForSingleObject(saver.hProcess, 5000);
    CloseHandle(saver.hProcess);
    CloseHandle(saver.hThread);
    DestroyWindow(thief);
    // What the system's own mode changes leak is not the saver's.
    const long systemGrowth = ModeChangeGrowth(losses);
    const long saverGrowth = static_cast<long>(handlesAfter) - static_cast<long>(handlesBefore);
    printf("the saver's own: %+ld handles\n", saverGrowth - systemGrowth);
    return saverGrowth - systemGrowth > losses / 10 || !stillRunning ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && lstrcmpiA(argv[1], "/s") == 0) {
        return ScrExecuteWndProc(GetModuleHandleA(nullptr), RefusingSaverProc, nullptr, nullptr, 0);
    }
    if (argc > 1 && lstrcmpA(argv[1], "--mode-changes") == 0)
        return ModeChangeGrowth(argc > 2 ? atoi(argv[2]) : 200) > 0 ? 1 : 0;
    const int losses = argc > 1 ? atoi(argv[1]) : 200;
    SavedValue usePassword{desktopKey, "ScreenSaveUsePassword"};
    SavedValue delay{saversKey, "Password Delay"};
    SaveAndSet(&usePassword, 1);
    SaveAndSet(&delay, 0);
    const int result = RunBench(losses > 0 ? losses : 200);
    PutBack(usePassword);
    PutBack(delay);
    return result;
}
