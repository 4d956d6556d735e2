// The saver's own window procedure.
#pragma once

#include <windows.h>

class D3DFramework;

LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The DirectDraw/Direct3D objects a saver window of SaverWndProc draws with, none before its WM_CREATE and after
// its WM_DESTROY.
const D3DFramework* SaverFrameworkOf(HWND window);
// The frames a saver window of SaverWndProc has drawn so far, for the benchmarks; 0 without its state.
unsigned long SaverFramesDrawnBy(HWND window);
