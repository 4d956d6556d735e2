// Stand-in for the system's password-change service: records how it was asked.
#include <windows.h>

#include <stdio.h>

#include "tests/standins/standin_log.h"

extern "C" __declspec(dllexport) DWORD WINAPI
    PwdChangePasswordA(LPCSTR provider, HWND parent, DWORD reserved1, DWORD reserved2) {
    char line[300];
    // A null provider is written as "(null)" because %s needs a valid string; text beyond 299
    // characters is cut off.
    snprintf(line, sizeof line, "PwdChangePasswordA provider=%s parent=%lu reserved=%lu,%lu",
             provider ? provider : "(null)", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(parent)),
             static_cast<unsigned long>(reserved1), static_cast<unsigned long>(reserved2));
    AppendStandinLog(line);
    // Zero is NO_ERROR, so the caller sees success whatever it passed, though no password changes
    // here.
    return 0;
}
