// Whether the screen-saver password must be asked, asking the system's password provider, and changing it.
#pragma once

#include <windows.h>

int NeedPassword();  // 1 when a password must be asked
// Reads the system's password switch for the run: what it says when the run starts holds until the next run, so
// that another program cannot turn the lock off under a running saver. NeedPassword reads it at its first call
// when no run has.
void DecidePasswordSwitch();
// True once the run is past its password delay: from then on a close asks for the password, if the switch is on.
bool PastPasswordDelay();
int DoVerifyPwDialog(HWND saverWindow);  // IDOK (1) may close, IDCANCEL (2) may not
// The change-password mode's work, done by the system's password-change service.
int ChangePassword(HWND parent);
