// The saver's own window procedure.
#pragma once

#include <windows.h>

class D3DFramework;
class PreviewPicture;

// How a preview draws its frames: with Direct3D into a back buffer, or the same frame rasterised in memory and
// copied with GDI. The platform's choice is memory under Wine and Direct3D elsewhere.
enum class PreviewDrawing { platformChoice, direct3D, inMemory };

LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The DirectDraw/Direct3D objects a saver window of SaverWndProc draws with, none before its WM_CREATE and after
// its WM_DESTROY.
const D3DFramework* SaverFrameworkOf(HWND window);
// The picture in memory of a preview that draws there, none before its first tick, for other windows and after its
// WM_DESTROY.
const PreviewPicture* SaverPictureOf(HWND window);
// How many frames the window has drawn (its scene has advanced as many steps); 0 for other windows.
unsigned long SaverFramesDrawn(HWND window);
// For the saver windows created from now on in this process: tests and benchmarks set one of the two drawings
// to compare them.
void SetPreviewDrawing(PreviewDrawing drawing);
