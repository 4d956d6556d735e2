#include "support/process_resources.h"

#include <psapi.h>
#include <stdio.h>
#include <tlhelp32.h>

namespace {

DWORD CountThreads() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    DWORD count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

BOOL CALLBACK CountChildWindow(HWND, LPARAM counter) {
    ++*reinterpret_cast<DWORD*>(counter);
    return TRUE;
}

BOOL CALLBACK CountOwnWindow(HWND window, LPARAM counter) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == GetCurrentProcessId()) {
        ++*reinterpret_cast<DWORD*>(counter);
        EnumChildWindows(window, CountChildWindow, counter);
    }
    return TRUE;
}

DWORD CountWindows() {
    DWORD count = 0;
    EnumWindows(CountOwnWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

void AppendLine(std::string& text, const char* name, unsigned long long before, unsigned long long after) {
    char line[120];
    snprintf(line, sizeof line, "%-14s %12llu %12llu %+12lld\n", name, before, after,
             static_cast<long long>(after) - static_cast<long long>(before));
    text += line;
}

}  // namespace

ProcessResources MeasureProcessResources() {
    ProcessResources counts;
    HANDLE process = GetCurrentProcess();
    counts.threads = CountThreads();
    GetProcessHandleCount(process, &counts.handles);
    counts.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    counts.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    counts.windows = CountWindows();
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        counts.privateBytes = memory.PrivateUsage;
    return counts;
}

std::string DescribeResourceChange(const ProcessResources& before, const ProcessResources& after) {
    std::string text = "resource             before        after   difference\n";
    AppendLine(text, "threads", before.threads, after.threads);
    AppendLine(text, "handles", before.handles, after.handles);
    AppendLine(text, "USER objects", before.userObjects, after.userObjects);
    AppendLine(text, "GDI objects", before.gdiObjects, after.gdiObjects);
    AppendLine(text, "windows", before.windows, after.windows);
    AppendLine(text, "private bytes", before.privateBytes, after.privateBytes);
    return text;
}
