/*
 * Takes a snapshot of what the process holds and prints two snapshots side by side.
 * MeasureProcessResources asks the system's own counters first and turns to slower table scans
 * where these answer 0. A caller measures once, does its work, measures again with
 * MeasureSettledResources, passing the earlier thread count, and gives both results to
 * DescribeResourceChange. Nothing is kept between calls.
 */
#include "support/process_resources.h"

#include "support/process_list.h"
#include "support/pump.h"

#include <psapi.h>
#include <stdio.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <map>
#include <vector>

namespace {

// Wine's ntdll exports this function and the one of Windows does not, so finding it is enough; it
// is not called.
bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace

// Wine answers the process's handle count with 0; its list of every handle in the system has the real ones.
DWORD CountHandlesInSystemList(DWORD processId, std::map<int, HandlesOfType>* byType) {
    struct HandleEntry {
        ULONG processId;
        BYTE objectType;
        BYTE flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    constexpr SYSTEM_INFORMATION_CLASS systemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
    std::vector<BYTE> list(1 << 20);
    ULONG length = 0;
    NTSTATUS status;
    // The needed size is not known beforehand, so the buffer doubles from 1 MB until the list
    // fits. The last try is at 64 MB; if that is too small as well, the status stays an error and
    // the result is 0.
    while ((status = NtQuerySystemInformation(systemHandleInformation, list.data(), static_cast<ULONG>(list.size()),
                                              &length)) == static_cast<NTSTATUS>(0xC0000004L) /* too small */
           && list.size() < (64u << 20)) {
        list.resize(list.size() * 2);
    }
    if (status != 0)
        return 0;
    const ULONG count = *reinterpret_cast<const ULONG*>(list.data());
    // The entries follow the 4-byte count directly. This fits a 32-bit build, where pointers take
    // 4 bytes and each entry 16.
    const HandleEntry* entries = reinterpret_cast<const HandleEntry*>(list.data() + sizeof(ULONG));
    DWORD own = 0;
    for (ULONG index = 0; index < count; ++index) {
        if (entries[index].processId != processId)
            continue;
        ++own;
        if (!byType)
            continue;
        HandlesOfType& ofType = (*byType)[entries[index].objectType];
        ++ofType.count;
        // Each further handle of a type replaces the sample, so the last one in the list remains.
        // It is a value in the listed process and means nothing in another one.
        ofType.sample = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(entries[index].handle));
    }
    return own;
}

namespace {

// Wine does not count GDI objects either; its table of them, which the process block points to as on Windows,
// has one 24-byte entry per handle, free when its type is 0. The stock objects are in it too, the same every time.
DWORD CountWineGdiObjects() {
#pragma pack(push, 4)
    struct GdiEntry {
        unsigned long long object;
        USHORT ownerProcess;
        USHORT lockAndCount;
        USHORT unique;
        BYTE type;
        BYTE flags;
        unsigned long long userPointer;
    };
#pragma pack(pop)
    // The scan steps through the table by this size; a different one would read types from the
    // middle of entries.
    static_assert(sizeof(GdiEntry) == 24, "Wine's GDI handle entry");
    constexpr size_t gdiTableOffset = 0x94;  // of the 32-bit process block
    constexpr int gdiTableEntries = 0x10000;
// The headers' reading of the thread block through FS looks to the compiler like a read of an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    const BYTE* processBlock = reinterpret_cast<const BYTE*>(NtCurrentTeb()->ProcessEnvironmentBlock);
#pragma GCC diagnostic pop
    const GdiEntry* table = *reinterpret_cast<const GdiEntry* const*>(processBlock + gdiTableOffset);
    if (!table)
        return 0;
    DWORD used = 0;
    // Each comparison adds 0 or 1, so this counts the entries in use.
    for (int index = 0; index < gdiTableEntries; ++index) used += table[index].type != 0;
    return used;
}

// Returning TRUE keeps the enumeration going; FALSE would end it after the first child.
BOOL CALLBACK CountChildWindow(HWND, LPARAM counter) {
    ++*reinterpret_cast<DWORD*>(counter);
    return TRUE;
}

DWORD CountWindows() {
    DWORD count = 0;
    for (HWND window : TopLevelWindowsOf(GetCurrentProcessId())) {
        ++count;
        // EnumChildWindows goes down through grandchildren too, so one call per top-level window
        // covers its whole tree.
        EnumChildWindows(window, CountChildWindow, reinterpret_cast<LPARAM>(&count));
    }
    return count;
}

void AppendLine(std::string& text, const char* name, unsigned long long before, unsigned long long after) {
    char line[120];
    // Both counts become signed before the subtraction, so 12 before and 10 after print as -2 and
    // not as a huge unsigned number. The widths match the heading in DescribeResourceChange.
    snprintf(line, sizeof line, "%-14s %12llu %12llu %+12lld\n", name, before, after,
             static_cast<long long>(after) - static_cast<long long>(before));
    text += line;
}

}  // namespace

DWORD CountProcessThreads() {
    // A thread snapshot covers the whole system whatever process id is given, hence the owner
    // check in the loop.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    DWORD count = 0;
    THREADENTRY32 entry = {};
    // Thread32First fails unless the size is filled in.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

ProcessResources MeasureProcessResources() {
    ProcessResources counts;
    HANDLE process = GetCurrentProcess();
    counts.threads = CountProcessThreads();
    GetProcessHandleCount(process, &counts.handles);
    if (!counts.handles)
        counts.handles = CountHandlesInSystemList(GetCurrentProcessId());
    counts.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    counts.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    // Only under Wine is a 0 replaced, since the table's offset and entry layout are Wine's own.
    // On Windows a 0 stands.
    if (!counts.gdiObjects && RunningUnderWine())
        counts.gdiObjects = CountWineGdiObjects();
    counts.windows = CountWindows();
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        // Wine leaves the private figure at 0 and gives the same one as the committed memory.
        counts.privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
    }
    return counts;
}

// The outcome of the wait is dropped: when threads are still left after timeoutMs, the measurement
// is taken anyway and shows them.
ProcessResources MeasureSettledResources(DWORD threads, DWORD timeoutMs) {
    PumpMessagesUntil([&] { return CountProcessThreads() <= threads; }, timeoutMs);
    // If the thread count is low enough at once, the wait above returns without running a message,
    // so messages already queued get their turn here, for about 50 ms at most.
    PumpQueuedMessages(50);
    return MeasureProcessResources();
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
