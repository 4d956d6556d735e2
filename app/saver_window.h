// The saver's own window procedure.
#pragma once

#include <windows.h>

LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
