// The separate preview program named on the command line.
#pragma once

#include <windows.h>

// Finds or starts the program and hands back its hosting child; none when it could not be had.
HWND LaunchPreviewProgram(const char* argument);
