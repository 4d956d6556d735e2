/*
 * Each append opens and closes the log by itself, so no handle is held between calls and several
 * processes can add lines to one file.
 */
#include "tests/standins/standin_log.h"

#include <windows.h>

void AppendStandinLog(const char* line) {
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA("VELTRIX_STANDIN_LOG", path, sizeof path))
        return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line, lstrlenA(line), &written, nullptr);
    WriteFile(file, "\n", 1, &written, nullptr);
    CloseHandle(file);
}

int StandinSetting(const char* name, int fallback) {
    char text[32];
    if (!GetEnvironmentVariableA(name, text, sizeof text))
        return fallback;
    int value = 0;
    // Reading stops at the first character that is not a digit: "12x" goes from 1 to 12 and ends
    // there. Text with no leading digit gives 0, not the fallback.
    for (const char* digit = text; *digit >= '0' && *digit <= '9'; ++digit) value = value * 10 + (*digit - '0');
    return value;
}
