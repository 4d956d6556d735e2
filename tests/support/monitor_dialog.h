// A program's own dialog that holds one monitor control in MS_PREVIEW mode, as a dialog editor lays it out, and the
// fractal saver started inside it.
#pragma once

#include <windows.h>

constexpr WORD monitorDialogControlId = 100;

// Makes the saver windows of this process those of the fractal saver, as its run would: the window class, and the
// preview creation that CreatePreview uses.
void UseFractalSaverWindows();
// A modeless dialog at a screen point, shown without taking the activation; none when it could not be made.
HWND OpenMonitorDialog(int x, int y);
// The preview made by CreatePreview on the dialog's monitor, or none.
HWND StartMonitorPreview(HWND dialog);
