// What this process holds of the system's resources, as a task manager would show it: what must not grow while
// saver windows come and go.
#pragma once

#include <windows.h>

#include <map>
#include <string>

struct ProcessResources {
    DWORD threads = 0;
    DWORD handles = 0;        // kernel handles
    DWORD userObjects = 0;    // windows, menus, cursors...; 0 where the system does not count them (Wine)
    DWORD gdiObjects = 0;     // bitmaps, brushes, DCs...; under Wine read from its handle table
    DWORD windows = 0;        // top-level and child windows of this process's threads
    SIZE_T privateBytes = 0;  // memory committed for this process alone
};

ProcessResources MeasureProcessResources();
// The kernel handles of any process, from the system's list of handles; by the system's number of their object
// type as well when asked, each type with one of its handles (a value in that process).
struct HandlesOfType {
    DWORD count = 0;
    HANDLE sample = nullptr;
};
DWORD CountHandlesInSystemList(DWORD processId, std::map<int, HandlesOfType>* byType = nullptr);
// The threads of this process: the first count, and the cheap one to wait on.
DWORD CountProcessThreads();
// Measures once the process is back to at most the given number of threads (timer threads of closed saver windows
// end a moment after them), running this thread's messages meanwhile, for at most the time given.
ProcessResources MeasureSettledResources(DWORD threads, DWORD timeoutMs = 5000);
// One line per resource: its name, the two counts and the difference.
std::string DescribeResourceChange(const ProcessResources& before, const ProcessResources& after);
