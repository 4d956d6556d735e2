// Where the framework looks for the files it starts or opens by name: the program's own folder, then the system
// folder, then (for help) the Windows help folder. Never the current directory: it is often a folder of documents
// the user was given, and a file planted there under one of these names would run as part of the saver.
#include "framework/search_folders.h"

#include "framework/framework.h"

namespace {

// The folder of the program's module, without the closing backslash; false when its path cannot be read.
bool ProgramFolder(char (&folder)[MAX_PATH]) {
    DWORD length = GetModuleFileNameA(programInstance, folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    char* lastSlash = nullptr;
    for (char* cursor = folder; *cursor; cursor = CharNextA(cursor)) {
        if (*cursor == '\\' || *cursor == '/')
            lastSlash = cursor;
    }
    if (!lastSlash)
        return false;
    *lastSlash = '\0';
    return true;
}

bool WindowsHelpFolder(char (&folder)[MAX_PATH]) {
    UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    if (length == 0 || length + sizeof "\\help" > MAX_PATH)
        return false;
    lstrcatA(folder, folder[length - 1] == '\\' ? "help" : "\\help");
    return true;
}

bool SystemFolder(char (&folder)[MAX_PATH]) {
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH;
}

bool IsFile(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool GetSearchFolder(int index, bool withHelpFolder, char (&folder)[MAX_PATH]) {
    folder[0] = '\0';
    switch (index) {
        case 0:
            return ProgramFolder(folder);
        case 1:
            return SystemFolder(folder);
        case 2:
            return withHelpFolder && WindowsHelpFolder(folder);
        default:
            return false;
    }
}

bool JoinFolderAndName(const char* folder, const char* name, char (&path)[MAX_PATH]) {
    int folderLength = lstrlenA(folder);
    bool needsSlash = folderLength > 0 && folder[folderLength - 1] != '\\';
    if (folderLength + (needsSlash ? 1 : 0) + lstrlenA(name) >= MAX_PATH)
        return false;
    lstrcpyA(path, folder);
    if (needsSlash)
        lstrcatA(path, "\\");
    lstrcatA(path, name);
    return true;
}

bool FindInSearchFolders(const char* const* names, bool withHelpFolder, char (&path)[MAX_PATH]) {
    char folder[MAX_PATH];
    for (int index = 0; index < searchFolderCount; ++index) {
        if (!GetSearchFolder(index, withHelpFolder, folder))
            continue;
        for (const char* const* name = names; *name; ++name) {
            if (JoinFolderAndName(folder, *name, path) && IsFile(path))
                return true;
        }
    }
    path[0] = '\0';
    return false;
}
