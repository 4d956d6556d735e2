// The saver run state, the list of full-screen saver windows and a hook that notes which of them are being destroyed.
#include "framework/saver_state.h"

#include "framework/plain_array.h"
#include "framework/screen_hold.h"

#include <new>

POINT savedCursorPos = {};
DWORD startTick = 0;
int dialogActive = 0;
UINT32 passwordDelay = 0;
INT32 mouseThreshold = 0;
int activeConfigOn = 0;
volatile LONG closePending = 0;
int passwordGate = 0;

namespace {

PlainArray<HWND> fullScreenWindows;

HHOOK destroyHook = nullptr;
DWORD destroyHookThread = 0;
PlainArray<HWND> windowsBeingDestroyed;

// The lists are kept from window and hook procedures, which no exception may leave: PlainArray throws none.
bool Remember(PlainArray<HWND>& windows, HWND window) {
    return windows.Append(window);
}

// The hook notes full-screen windows only: with room for each of them it never needs more.
bool MakeRoomForDestroys() {
    return windowsBeingDestroyed.Reserve(fullScreenWindows.Size());
}

LRESULT CALLBACK DestroyHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND && IsFullScreenWindow(reinterpret_cast<HWND>(wParam)))
        Remember(windowsBeingDestroyed, reinterpret_cast<HWND>(wParam));
    // Another program's ShowWindow reaches this thread too: the system runs it on the window's own thread.
    if (code == HCBT_MINMAX && RefusesMinimise(reinterpret_cast<HWND>(wParam), LOWORD(lParam)))
        return 1;
    return CallNextHookEx(destroyHook, code, wParam, lParam);
}

void Forget(PlainArray<HWND>& windows, HWND window) {
    for (size_t index = 0; index < windows.Size(); ++index) {
        if (windows[index] == window) {
            windows.RemoveAt(index);
            return;
        }
    }
}

bool Holds(const PlainArray<HWND>& windows, HWND window) {
    for (HWND known : windows) {
        if (known == window)
            return true;
    }
    return false;
}

}  // namespace

void PostCloseOnce(HWND window) {
    if (InterlockedExchange(&closePending, 1))
        return;
    if (!PostMessageA(window, WM_CLOSE, 0, 0))
        InterlockedExchange(&closePending, 0);
}

bool NoteFullScreenWindow(HWND window) {
    ForgetFullScreenWindow(window);
    if (Remember(fullScreenWindows, window) && MakeRoomForDestroys())
        return true;
    ForgetFullScreenWindow(window);
    return false;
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

bool BeingDestroyed(HWND window) {
    return destroyHook && Holds(windowsBeingDestroyed, window);
}

void ForgetDestroyAnnounced(HWND window) {
    Forget(windowsBeingDestroyed, window);
}

POINT CursorOrigin() {
    return savedCursorPos;
}

void SetCursorOrigin(POINT origin) {
    savedCursorPos = origin;
}
