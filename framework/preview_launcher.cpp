// Finds or starts the separate preview program named on the command line and hands back its hosting child.
// The program is started from the saver's folder or the system folder only.
#include "framework/preview_launcher.h"

#include "framework/framework_init.h"
#include "framework/search_folders.h"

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

// The preview program's file, with or without ".exe", beside the saver or in the system folder; never the
// current directory, where any file of that name would run.
bool FindPreviewProgram(const char* lowerName, char (&path)[MAX_PATH]) {
    char withExtension[stringBufferSize + sizeof ".exe"];
    lstrcpyA(withExtension, lowerName);
    lstrcatA(withExtension, ".exe");
    const char* names[] = {lowerName, withExtension, nullptr};
    return FindInSearchFolders(names, false, path);
}

// Starts the program by its full path; false after its message has been shown.
bool StartPreviewProgram(const char* lowerName, const char* caption) {
    char path[MAX_PATH];
    if (!FindPreviewProgram(lowerName, path)) {
        ShowLauncherMessage(notStartedMessage, caption);
        return false;
    }
    // The command line is the quoted path, so that a folder with spaces is not read as a shorter program's name.
    char commandLine[MAX_PATH + 2];
    lstrcpyA(commandLine, "\"");
    lstrcatA(commandLine, path);
    lstrcatA(commandLine, "\"");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(path, commandLine, nullptr, nullptr, FALSE,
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
