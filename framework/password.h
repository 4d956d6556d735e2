// Whether the screen-saver password must be asked, and asking the system's password provider.
#pragma once

#include <windows.h>

int NeedPassword();                      // 1 when a password must be asked
int DoVerifyPwDialog(HWND saverWindow);  // IDOK (1) may close, IDCANCEL (2) may not
