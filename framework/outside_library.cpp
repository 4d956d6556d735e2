// Loading outside libraries by full path from the two folders the program trusts.
#include "framework/outside_library.h"

namespace {

// A name with a folder in it would lead out of the two folders.
bool IsBareName(const char* fileName) {
    for (const char* at = fileName; *at; ++at) {
        if (*at == '\\' || *at == '/' || *at == ':')
            return false;
    }
    return fileName[0] != '\0';
}

// Replaces everything after the folder's last separator with the file name; false when it does not fit.
bool PutBesideFolder(char* path, int size, const char* fileName) {
    char* end = path;
    for (char* at = path; *at; ++at) {
        if (*at == '\\' || *at == '/')
            end = at + 1;
    }
    if (end == path || (end - path) + lstrlenA(fileName) >= size)
        return false;
    lstrcpyA(end, fileName);
    return true;
}

// Loads the file only when it is there: a missing library is an ordinary answer, not a load error.
HMODULE LoadExisting(const char* path) {
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    return LoadLibraryA(path);
}

HMODULE LoadFromProgramFolder(const char* fileName) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return nullptr;
    return PutBesideFolder(path, sizeof path, fileName) ? LoadExisting(path) : nullptr;
}

HMODULE LoadFromSystemFolder(const char* fileName) {
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, sizeof path - 1);
    if (length == 0 || length >= sizeof path - 1)
        return nullptr;
    // The system folder comes without its closing separator, unless it is a drive's root.
    if (path[length - 1] != '\\')
        lstrcatA(path, "\\");
    return PutBesideFolder(path, sizeof path, fileName) ? LoadExisting(path) : nullptr;
}

}  // namespace

HMODULE LoadOutsideLibrary(const char* fileName) {
    if (!fileName || !IsBareName(fileName))
        return nullptr;
    if (HMODULE library = LoadFromProgramFolder(fileName))
        return library;
    return LoadFromSystemFolder(fileName);
}
