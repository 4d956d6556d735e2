// Whether the screen-saver password must be asked, asking the system's password provider, and changing it.
#pragma once

#include <windows.h>

int NeedPassword();                      // 1 when a password must be asked
int DoVerifyPwDialog(HWND saverWindow);  // IDOK (1) may close, IDCANCEL (2) may not
// The change-password mode's work, done by the system's password-change service.
int ChangePassword(HWND parent);
