// Driving the configuration sheet as a user would, from outside the thread that runs it (it is modal there).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

constexpr char configSheetTitle[] = "Screen Saver Properties";

// The process's shown configuration sheet (a top-level dialog with that title), or null.
HWND FindConfigSheet(DWORD processId, const char* title = configSheetTitle);
HWND WaitForConfigSheet(DWORD processId, DWORD timeoutMs, const char* title = configSheetTitle);
// A shown top-level window of the process owned by the owner, with that title, once it is there; or null.
HWND WaitForOwnedWindow(HWND owner, const char* title, DWORD timeoutMs);
// The titles of the tabs of a sheet of this process, in order.
std::vector<std::string> TabTitles(HWND sheet);
// Presses the sheet's Cancel button and waits until the sheet is gone; closes it harder if Cancel did not.
bool CancelConfigSheet(HWND sheet, DWORD timeoutMs);

// Makes an HKCU key read-only for this test, as a locked-down account has it: everyone may read it and change its
// permissions, nobody may set a value. Created when missing; writable again at the end, for the sandbox to remove.
class ReadOnlyRegistryKey {
public:
    explicit ReadOnlyRegistryKey(const char* path);
    ~ReadOnlyRegistryKey();
    ReadOnlyRegistryKey(const ReadOnlyRegistryKey&) = delete;
    ReadOnlyRegistryKey& operator=(const ReadOnlyRegistryKey&) = delete;
    bool Locked() const { return locked_; }

private:
    std::string path_;
    bool locked_ = false;
};

// On a thread of its own: every configuration sheet of the process that shows is handed to the action, then
// cancelled, until the driver is destroyed. Every wait is bounded.
class SheetDriver {
public:
    using Action = std::function<void(HWND sheet)>;
    explicit SheetDriver(Action action = nullptr, DWORD processId = GetCurrentProcessId(),
                         const char* title = configSheetTitle);
    ~SheetDriver();
    SheetDriver(const SheetDriver&) = delete;
    SheetDriver& operator=(const SheetDriver&) = delete;
    int SheetsSeen() const { return seen_; }

private:
    void Run();
    Action action_;
    DWORD processId_;
    const char* title_;
    std::atomic<bool> stop_{false};
    std::atomic<int> seen_{0};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Replaces the text of an edit box of this thread by typing, one key after another, running the thread's messages
// after each key.
void TypeInto(HWND edit, const char* keys);
// One press of the down arrow on a closed drop-down list of this thread, which picks the next entry.
void PickNextEntry(HWND list);

class ChildProcess;

// Hands the sheets of a running child program to the action (as SheetDriver does) until the child has ended: waits
// up to 20 s for a sheet to show and then up to 10 s for the child to end. The number of sheets seen.
int DriveSheetsUntilTheChildEnds(const ChildProcess& child, SheetDriver::Action action);
