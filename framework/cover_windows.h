// Black windows of the framework over every monitor but the one the full-screen saver window is on (and over that
// one too while the saver is minimised). They are made with the saver window and go with it; input on them is input
// on the saver.
#pragma once

#include <windows.h>

#include "framework/monitor_list.h"

// Covers every other monitor; the saver window is then the one being covered for.
void CoverOtherMonitors(HWND saver);
// Fits the covers to the monitors as they are now and to the saver window's place (a minimised saver covers
// nothing), and puts them in front. Does nothing for another window than the one being covered for.
void FitCoverWindows(HWND saver);
// After the saver took the screen back from another program: the saver window on the whole primary monitor again
// (the restore of a minimised window gives back the size it had before its display mode was set), and the covers
// fitted and in front.
void TakeBackMonitors(HWND saver);
// Destroys the covers of the saver window.
void UncoverMonitors(HWND saver);
// One of the covers of the run: it refuses to be minimised, as the saver window does.
bool IsCoverWindow(HWND window);
// The window that covers a monitor in the run: a cover, the saver window on its own monitor, or none for any other
// window than the one being covered for.
HWND WindowCovering(HWND saver, const MonitorPlace& monitor);
