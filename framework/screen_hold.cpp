// What keeps the full-screen saver window over the whole screen, whichever program asks it to go.
#include "framework/screen_hold.h"

#include "framework/cover_windows.h"
#include "framework/prefs.h"
#include "framework/saver_state.h"
#include "framework/trace.h"

namespace {

// Above the rest, or under a window of this process (an owned prompt): nothing of another program comes between.
bool KeepsItsHeight(HWND insertAfter) {
    return insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
           (IsWindow(insertAfter) && IsWindowOfThisProcess(insertAfter));
}

bool CoversTheScreen(HWND window) {
    RECT bounds = {};
    GetWindowRect(window, &bounds);
    return bounds.left <= 0 && bounds.top <= 0 && bounds.right >= GetSystemMetrics(SM_CXSCREEN) &&
           bounds.bottom >= GetSystemMetrics(SM_CYSCREEN);
}

bool IsTopLevel(HWND window) {
    return GetAncestor(window, GA_PARENT) == GetDesktopWindow();
}

bool IsTopmost(HWND window) {
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool InFront() {
    HWND front = GetForegroundWindow();
    return front && IsWindowOfThisProcess(front);
}

}  // namespace

bool IsWindowOfThisProcess(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

bool HoldsTheScreen(HWND window) {
    return IsFullScreenWindow(window) && !currentPrefs.debugWindow && !BeingDestroyed(window);
}

void KeepInPlace(HWND window, WINDOWPOS* change) {
    if (!HoldsTheScreen(window))
        return;
    change->flags &= ~SWP_HIDEWINDOW;
    if (!(change->flags & SWP_NOMOVE)) {
        change->x = 0;
        change->y = 0;
    }
    if (!(change->flags & SWP_NOSIZE)) {
        if (change->cx < GetSystemMetrics(SM_CXSCREEN))
            change->cx = GetSystemMetrics(SM_CXSCREEN);
        if (change->cy < GetSystemMetrics(SM_CYSCREEN))
            change->cy = GetSystemMetrics(SM_CYSCREEN);
    }
    if (!(change->flags & SWP_NOZORDER) && !KeepsItsHeight(change->hwndInsertAfter))
        change->flags |= SWP_NOZORDER;
}

void KeepStyle(HWND window, WPARAM which, STYLESTRUCT* style) {
    if (HoldsTheScreen(window))
        KeepCoveringStyle(which, style);
}

void KeepCoveringStyle(WPARAM which, STYLESTRUCT* style) {
    if (which == static_cast<WPARAM>(GWL_STYLE)) {
        style->styleNew |= WS_VISIBLE;
        style->styleNew &= ~(WS_CHILD | WS_MINIMIZE);
    } else if (which == static_cast<WPARAM>(GWL_EXSTYLE)) {
        style->styleNew |= WS_EX_TOPMOST;
        style->styleNew &= ~(WS_EX_TRANSPARENT | WS_EX_LAYERED);
    }
}

bool RefusesMinimise(HWND window, int showCommand) {
    const bool minimises = showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED ||
                           showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_FORCEMINIMIZE;
    if (!minimises || !(HoldsTheScreen(window) || IsCoverWindow(window)))
        return false;
    TraceLine("full DefSaverProc: refusing to be minimised, as the full-screen saver stays as it is");
    return true;
}

bool ScreenLost(HWND window) {
    if (!HoldsTheScreen(window))
        return false;
    return !IsTopLevel(window) || IsIconic(window) || !IsWindowVisible(window) || !CoversTheScreen(window) ||
           !IsTopmost(window) || !InFront() || !GetFocus();
}

void TakeScreenBack(HWND window) {
    // Taking it back moves the window itself, and its WM_WINDOWPOSCHANGED comes here again.
    static bool takingBack = false;
    if (takingBack || !ScreenLost(window))
        return;
    takingBack = true;
    TraceLine("full DefSaverProc: the screen was taken from the saver, so taking it back");
    if (!IsTopLevel(window))
        SetParent(window, nullptr);
    if (IsIconic(window))
        ShowWindow(window, SW_SHOWNOACTIVATE);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The prompt of the password provider, while it is up, is what must have the front.
    if (!InFront())
        SetForegroundWindow(GetLastActivePopup(window));
    // Hidden and shown again, the window is in front without the keyboard focus: keys would come as system keys.
    if (!GetFocus())
        SetFocus(GetLastActivePopup(window));
    takingBack = false;
}
