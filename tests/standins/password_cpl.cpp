// Stand-in for the system's screen-saver password provider. It answers as the test says: VELTRIX_PASSWORD_ANSWER
// in its environment, else the DWORD "PasswordAnswer" under HKCU\Software\VeltrixTests (which a test can change
// while the saver runs), else 0; 1 means verified. It records the window it was given and the pointer's display
// count during the call.
#include <windows.h>

#include <stdio.h>

#include "tests/standins/standin_log.h"

namespace {

int AnswerFromRegistry() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\VeltrixTests", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD answer = 0, size = sizeof answer;
    if (RegQueryValueExA(key, "PasswordAnswer", nullptr, nullptr, reinterpret_cast<BYTE*>(&answer), &size) !=
        ERROR_SUCCESS) {
        answer = 0;
    }
    RegCloseKey(key);
    return static_cast<int>(answer);
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND window) {
    // ShowCursor answers the display count after the change; undo the probe at once.
    int cursorCount = ShowCursor(TRUE);
    ShowCursor(FALSE);
    int answer = StandinSetting("VELTRIX_PASSWORD_ANSWER", -1);
    if (answer < 0)
        answer = AnswerFromRegistry();
    char line[200];
    snprintf(line, sizeof line, "VerifyScreenSavePwd window=%lu cursor=%d answer=%d",
             static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)), cursorCount - 1, answer);
    AppendStandinLog(line);
    return answer;
}
