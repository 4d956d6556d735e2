// A bare library name is also looked up in the current directory, so the saver builds the full path itself.
#include "framework/outside_library.h"

namespace {

// The folder part of a path, with its final backslash; false when the path has none.
bool CutToFolder(char* path) {
    char* lastSlash = nullptr;
    for (char* character = path; *character; ++character) {
        if (*character == '\\' || *character == '/')
            lastSlash = character;
    }
    if (!lastSlash)
        return false;
    lastSlash[1] = '\0';
    return true;
}

HMODULE LoadFromFolder(const char* folder, const char* fileName) {
    char path[MAX_PATH];
    if (lstrlenA(folder) + lstrlenA(fileName) + 2 > MAX_PATH)
        return nullptr;
    lstrcpyA(path, folder);
    int length = lstrlenA(path);
    if (length > 0 && path[length - 1] != '\\')
        lstrcatA(path, "\\");
    lstrcatA(path, fileName);
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    return LoadLibraryA(path);
}

}  // namespace

HMODULE LoadOutsideLibrary(const char* fileName) {
    char folder[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, folder, sizeof folder);
    if (length > 0 && length < sizeof folder && CutToFolder(folder)) {
        if (HMODULE module = LoadFromFolder(folder, fileName))
            return module;
    }
    length = GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder)
        return nullptr;
    return LoadFromFolder(folder, fileName);
}
