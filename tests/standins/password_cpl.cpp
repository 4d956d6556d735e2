// Stand-in for the system's screen-saver password provider: answers as the test says (VELTRIX_PASSWORD_ANSWER,
// 1 verified, 0 refused; refused when unset) and records the window it was given and whether the pointer showed.
#include <windows.h>

#include <stdio.h>

#include "tests/standins/standin_log.h"

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND window) {
    // ShowCursor answers the display count after the change; undo the probe at once.
    int cursorCount = ShowCursor(TRUE);
    ShowCursor(FALSE);
    int answer = StandinSetting("VELTRIX_PASSWORD_ANSWER", 0);
    char line[200];
    snprintf(line, sizeof line, "VerifyScreenSavePwd window=%lu cursor=%d answer=%d",
             static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)), cursorCount - 1, answer);
    AppendStandinLog(line);
    return answer;
}
