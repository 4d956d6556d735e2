// Full-screen Direct3D under Wine when the saver window has child windows (the framework's credit flash).
//
// When DirectDraw takes the window for exclusive mode, Wine makes the OpenGL drawable behind it at the window's size
// of that moment, the desktop's. A window without children draws into an X window of its own that follows the
// window's size. A window with a child, where Wine finds no X Composite extension, gets an off-screen pixmap instead,
// and the pixmap is not made again when the mode change shrinks the window to 640 x 480: OpenGL draws into the
// pixmap's bottom rows and Wine copies its top rows to the window, so the picture lands (desktop height - 480) pixels
// too low. Wine makes the pixmap again, at the window's present size, whenever a new child window appears. Each copy
// covers the whole window, its children too, unless the window clips its children; and while the window asks for a
// paint on every tick, its children are never offered one.
#pragma once

#include <windows.h>

// Before the device is made: the frames of the window will leave its child windows alone.
void KeepChildrenAboveFrames(HWND window);
// After the device is made: the drawable is made again at the window's size, and the children are painted once.
void FitDrawableToWindow(HWND window);
