// The creation parameter of every saver window, made by the window's creator and freed at its WM_CREATE.
#pragma once

#include <windows.h>

enum : INT32 {
    saverWindowFullScreen = 0,
    saverWindowInMonitor = 1,           // preview made by CreatePreview, usually inside a monitor control
    saverWindowCommandLinePreview = 2,  // preview made by the /p mode
};

struct SaverCreateParam {
    INT32 reserved;
    INT32 windowMode;
};
