// Finds or starts the separate preview program named on the command line and hands back its hosting child.
#include "framework/framework.h"

#include <string.h>

namespace {

constexpr UINT programNameString = 50;
constexpr UINT notStartedMessage = 51;
constexpr UINT notRespondingMessage = 52;
constexpr UINT initialisationFailedMessage = 53;
constexpr UINT notFoundMessage = 54;
constexpr UINT noChildMessage = 55;
constexpr DWORD idleWaitMs = 2000;

// The user must see these whether or not tracing is on; a message that does not load is skipped.
void ShowLauncherMessage(UINT id, const char* caption) {
    char text[200];
    if (LoadFrameworkString(id, text, 199) > 0)
        MessageBoxA(nullptr, text, caption, MB_OK);
}

// The first word after the mode letter, lower-cased, in a working copy of 100 bytes.
void FirstWordAfterLetter(const char* argument, char (&word)[100]) {
    const char* cursor = argument + 1;
    while (*cursor == ' ') ++cursor;
    size_t length = 0;
    while (cursor[length] && cursor[length] != ' ' && length < sizeof word - 1) ++length;
    memcpy(word, cursor, length);
    word[length] = '\0';
    CharLowerBuffA(word, static_cast<DWORD>(length));
}

// Starts the program; false after its message has been shown.
bool StartPreviewProgram(char* lowerName, const char* caption) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(lowerName, lowerName, nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process)) {
        ShowLauncherMessage(notStartedMessage, caption);
        return false;
    }
    DWORD idle = WaitForInputIdle(process.hProcess, idleWaitMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (idle == WAIT_TIMEOUT) {
        ShowLauncherMessage(notRespondingMessage, caption);
        return false;
    }
    if (idle == WAIT_FAILED) {
        ShowLauncherMessage(initialisationFailedMessage, caption);
        return false;
    }
    return true;
}

}  // namespace

HWND LaunchPreviewProgram(const char* argument) {
    if (!argument || !*argument)
        return nullptr;
    char caption[stringBufferSize];
    if (LoadFrameworkString(programNameString, caption) <= 0)
        return nullptr;
    char lowerName[stringBufferSize];
    lstrcpynA(lowerName, caption, sizeof lowerName);
    CharLowerBuffA(lowerName, lstrlenA(lowerName));

    char word[100];
    FirstWordAfterLetter(argument, word);
    if (lstrcmpA(word, lowerName) != 0)
        return nullptr;

    HWND programWindow = FindWindowA(lowerName, nullptr);
    if (!programWindow) {
        if (!StartPreviewProgram(lowerName, caption))
            return nullptr;
        programWindow = FindWindowA(lowerName, nullptr);
        if (programWindow)
            SetForegroundWindow(programWindow);
    }
    if (!programWindow) {
        ShowLauncherMessage(notFoundMessage, caption);
        return nullptr;
    }
    HWND host = GetWindow(programWindow, GW_CHILD);
    if (!host)
        ShowLauncherMessage(noChildMessage, caption);
    return host;
}
