// The saver run state, the list of full-screen saver windows and a hook that notes which of them are being destroyed.
#include "framework/saver_state.h"

#include <vector>

POINT savedCursorPos = {};
DWORD startTick = 0;
int dialogActive = 0;
UINT32 passwordDelay = 0;
INT32 mouseThreshold = 0;
int activeConfigOn = 0;
int closePending = 0;
int passwordGate = 0;

namespace {

std::vector<HWND> fullScreenWindows;

HHOOK destroyHook = nullptr;
DWORD destroyHookThread = 0;
std::vector<HWND> windowsBeingDestroyed;

LRESULT CALLBACK DestroyHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND && IsFullScreenWindow(reinterpret_cast<HWND>(wParam)))
        windowsBeingDestroyed.push_back(reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(destroyHook, code, wParam, lParam);
}

void Forget(std::vector<HWND>& windows, HWND window) {
    for (size_t index = 0; index < windows.size(); ++index) {
        if (windows[index] == window) {
            windows.erase(windows.begin() + index);
            return;
        }
    }
}

bool Holds(const std::vector<HWND>& windows, HWND window) {
    for (HWND known : windows) {
        if (known == window)
            return true;
    }
    return false;
}

}  // namespace

void NoteFullScreenWindow(HWND window) {
    ForgetFullScreenWindow(window);
    fullScreenWindows.push_back(window);
}

void ForgetFullScreenWindow(HWND window) {
    Forget(fullScreenWindows, window);
}

bool IsFullScreenWindow(HWND window) {
    return Holds(fullScreenWindows, window);
}

void WatchDestroyWindow() {
    if (destroyHook)
        return;
    destroyHook = SetWindowsHookExA(WH_CBT, DestroyHookProc, nullptr, GetCurrentThreadId());
    destroyHookThread = GetCurrentThreadId();
}

bool DestroyAnnounced(HWND window) {
    if (!destroyHook || GetWindowThreadProcessId(window, nullptr) != destroyHookThread)
        return true;
    return Holds(windowsBeingDestroyed, window);
}

void ForgetDestroyAnnounced(HWND window) {
    Forget(windowsBeingDestroyed, window);
}
