// The windows and processes of the system as another program sees them: what a task list shows.
#pragma once

#include <windows.h>

#include <vector>

// The top-level windows whose thread belongs to the process, in the system's order (topmost first).
std::vector<HWND> TopLevelWindowsOf(DWORD processId);

struct ListedProcess {
    DWORD processId;
    DWORD parentId;
};
// The running processes whose program file has this name (any case, any folder); false when the system's list
// cannot be read.
bool ListProcessesNamed(const char* fileName, std::vector<ListedProcess>* found);
