// The framework's one-line credit, shown for 2.5 s at the top left of a full-screen saver.
#pragma once

#include <windows.h>

// The text of the credit: one line, zero-terminated.
extern const char creditText[];

void ShowCreditFlash(HWND saverWindow);
LRESULT CALLBACK CreditFlashProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The flash window holds its data (font and timer): from its WM_CREATE until its WM_DESTROY has freed them.
bool CreditFlashHoldsData(HWND window);
