// The full-screen saver keeps the screen whoever asks: its place, its size, its parent, its place at the top and its
// visibility. Any program of the same user can move, size, hide, minimise or re-parent another program's window,
// or put another window in front of it; each would uncover the desktop without the password. What the system lets
// us refuse is refused as it is asked; what gets past (a new parent, a lost front) is taken back at once.
#pragma once

#include <windows.h>

bool IsWindowOfThisProcess(HWND window);
// A full-screen saver window that is not the debug window and is not being destroyed: the one that holds the screen.
bool HoldsTheScreen(HWND window);

// WM_WINDOWPOSCHANGING: the window stays at (0, 0), at least as big as the screen, shown, and no lower than it is.
void KeepInPlace(HWND window, WINDOWPOS* change);
// WM_STYLECHANGING: it stays a visible top-level window, topmost, neither minimised nor see-through.
void KeepStyle(HWND window, WPARAM which, STYLESTRUCT* style);
// The same for any window that covers a monitor in the run (the saver's, and the framework's covers).
void KeepCoveringStyle(WPARAM which, STYLESTRUCT* style);
// The thread's CBT hook, on HCBT_MINMAX: true when the window must not be minimised.
bool RefusesMinimise(HWND window, int showCommand);
// Whatever got past: a parent that is not the desktop, a minimised, hidden, moved or shrunk window, one that is no
// longer topmost, or that lost the front or the keyboard focus. Puts the window back and takes the front again.
void TakeScreenBack(HWND window);
// True when TakeScreenBack has anything to do.
bool ScreenLost(HWND window);
