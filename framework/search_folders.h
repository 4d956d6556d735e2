// The folders searched for the files the framework starts or opens by name.
#pragma once

#include <windows.h>

// In order: 0 the program's own, 1 the system folder, 2 the Windows help folder (only withHelpFolder). Never the
// current directory.
constexpr int searchFolderCount = 3;
bool GetSearchFolder(int index, bool withHelpFolder, char (&folder)[MAX_PATH]);
// folder + "\\" + name; false when that is longer than a path may be.
bool JoinFolderAndName(const char* folder, const char* name, char (&path)[MAX_PATH]);
// The first existing file of any of the names (a list ended by nullptr) in the search folders, each folder tried
// with every name before the next folder; false, with an empty path, when there is none.
bool FindInSearchFolders(const char* const* names, bool withHelpFolder, char (&path)[MAX_PATH]);
