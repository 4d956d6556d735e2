/*
 * Takes snapshots of the system's windows and processes and filters them by process id or by
 * program file name. The results are already ageing when returned, so a caller waiting for a
 * window has to ask again.
 */
#include "support/process_list.h"

#include <string.h>
#include <tlhelp32.h>

namespace {

struct WindowSearch {
    DWORD processId;
    std::vector<HWND>* windows;
};

BOOL CALLBACK CollectWindowOf(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId)
        search->windows->push_back(window);
    // TRUE keeps the enumeration going, since a process can own several top-level windows.
    return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
    std::vector<HWND> windows;
    WindowSearch search{processId, &windows};
    EnumWindows(CollectWindowOf, reinterpret_cast<LPARAM>(&search));
    return windows;
}

bool ListProcessesNamed(const char* fileName, std::vector<ListedProcess>* found) {
    found->clear();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        const char* baseName = strrchr(entry.szExeFile, '\\');
        // The name may come with a folder: C:\a\veltrix.scr is compared as veltrix.scr, a bare
        // name as it is.
        baseName = baseName ? baseName + 1 : entry.szExeFile;
        if (lstrcmpiA(baseName, fileName) == 0)
            found->push_back(ListedProcess{entry.th32ProcessID, entry.th32ParentProcessID});
    }
    CloseHandle(snapshot);
    return true;
}
