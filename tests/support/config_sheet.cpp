/*
 * Finds a process's shown dialogs by title and works them through window messages, polling because
 * the sheet runs its own modal loop. The lookups all end in FindShown, and WaitFor repeats them
 * until a time limit. SheetDriver runs the same lookup on a thread of its own: each sheet found
 * goes to the action, is counted and then cancelled. Its atomics carry the stop request, the count
 * and the end of the thread between the two threads. Apart from this, ReadOnlyRegistryKey swaps a
 * key's access list for its lifetime.
 */
#include "support/config_sheet.h"

#include <commctrl.h>
#include <prsht.h>

#include "support/process_list.h"
#include "support/process_runner.h"
#include "support/pump.h"

#include <string>

namespace {

// owner null: any top-level window.
bool IsShownDialog(HWND window, HWND owner, const char* title) {
    if (!IsWindowVisible(window))
        return false;
    // Only dialogs: reading another window's text sends it a message, and its thread may be waiting for us.
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) != "#32770")
        return false;
    if (owner && GetWindow(window, GW_OWNER) != owner)
        return false;
    char windowTitle[100] = "";
    GetWindowTextA(window, windowTitle, sizeof windowTitle);
    return std::string(windowTitle) == title;
}

HWND FindShown(DWORD processId, HWND owner, const char* title) {
    for (HWND window : TopLevelWindowsOf(processId)) {
        if (IsShownDialog(window, owner, title))
            return window;
    }
    return nullptr;
}

// Looks once before checking the time, so a timeout of 0 still finds a window that is already
// there. The unsigned subtraction stays right when the tick count wraps to 0.
template <typename Found>
HWND WaitFor(Found find, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = find())
            return window;
        if (GetTickCount() - start > timeoutMs)
            return nullptr;
        Sleep(20);
    }
}

// A window that is merely hidden counts as gone, even if it has not been destroyed.
bool GoneWithin(HWND window, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

}  // namespace

namespace {

// Sets the key's access list to one entry for everyone with the rights given; every right when rights is 0.
bool SetEveryonesRights(const char* path, DWORD rights) {
    HKEY key = nullptr;
    // Asks for WRITE_DAC alone, a right the locked list still grants, so the same call can later
    // unlock the key.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, WRITE_DAC, &key) != ERROR_SUCCESS)
        return false;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    BYTE listBuffer[256];
    auto* list = reinterpret_cast<ACL*>(listBuffer);
    InitializeAcl(list, sizeof listBuffer, ACL_REVISION);
    AddAccessAllowedAce(list, ACL_REVISION, rights ? rights : KEY_ALL_ACCESS, everyone);
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    // The descriptor only points to the list, so listBuffer has to stay in place until
    // RegSetKeySecurity has run.
    SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE);
    LONG status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
    FreeSid(everyone);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

}  // namespace

ReadOnlyRegistryKey::ReadOnlyRegistryKey(const char* path) : path_(path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        RegCloseKey(key);
    // Without WRITE_DAC in the list, the destructor could not open the key by this list to restore
    // it.
    locked_ = SetEveryonesRights(path, KEY_READ | WRITE_DAC);
}

ReadOnlyRegistryKey::~ReadOnlyRegistryKey() {
    SetEveryonesRights(path_.c_str(), 0);
}

HWND FindConfigSheet(DWORD processId, const char* title) {
    return FindShown(processId, nullptr, title);
}

HWND WaitForConfigSheet(DWORD processId, DWORD timeoutMs, const char* title) {
    return WaitFor([&] { return FindConfigSheet(processId, title); }, timeoutMs);
}

HWND WaitForOwnedWindow(HWND owner, const char* title, DWORD timeoutMs) {
    DWORD processId = 0;
    GetWindowThreadProcessId(owner, &processId);
    return WaitFor([&] { return FindShown(processId, owner, title); }, timeoutMs);
}

std::vector<std::string> TabTitles(HWND sheet) {
    HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    std::vector<std::string> titles;
    int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[100] = "";
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        // The control writes through this pointer, which is valid only in our own address space;
        // hence the sheet must belong to this process.
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        titles.push_back(text);
    }
    return titles;
}

bool CancelConfigSheet(HWND sheet, DWORD timeoutMs) {
    // Posted, not sent, so that a busy sheet thread cannot hold up the caller beyond the timeout.
    PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    if (GoneWithin(sheet, timeoutMs))
        return true;
    PostMessageA(sheet, WM_CLOSE, 0, 0);
    GoneWithin(sheet, timeoutMs);
    // False means that Cancel alone did not do it, even when WM_CLOSE then closed the sheet.
    return false;
}

// The thread starts inside the initializer list and uses the other members at once, so thread_
// must stay the last one declared.
SheetDriver::SheetDriver(Action action, DWORD processId, const char* title)
    : action_(std::move(action)), processId_(processId), title_(title), thread_([this] { Run(); }) {}

SheetDriver::~SheetDriver() {
    stop_ = true;
    // The driver's calls may wait for this thread's windows: keep answering them until it has ended.
    while (!finished_) PumpQueuedMessages(20);
    thread_.join();
}

void SheetDriver::Run() {
    while (!stop_) {
        HWND sheet = FindConfigSheet(processId_, title_);
        if (!sheet) {
            Sleep(20);
            continue;
        }
        if (action_)
            action_(sheet);
        // Counted before the cancel, so SheetsSeen can already be above 0 while the sheet is still
        // showing.
        ++seen_;
        CancelConfigSheet(sheet, 5000);
    }
    finished_ = true;
}

void TypeInto(HWND edit, const char* keys) {
    // Selects the whole text, so the first key typed replaces it. With no keys the old text stays,
    // selected.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char* key = keys; *key; ++key) {
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*key), 1);
        PumpQueuedMessages();
    }
}

void PickNextEntry(HWND list) {
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    // The flags of a real key release: repeat count 1, with bits 30 and 31 set for a key that was
    // down and is going up.
    SendMessageA(list, WM_KEYUP, VK_DOWN, 0xC0000001);
    PumpQueuedMessages();
}

int DriveSheetsUntilTheChildEnds(const ChildProcess& child, SheetDriver::Action action) {
    SheetDriver driver(std::move(action), child.ProcessId());
    // A child that ends without showing a sheet stops this wait early, and the result is then
    // normally 0.
    PumpMessagesUntil([&] { return driver.SheetsSeen() > 0 || child.Finished(); }, 20000);
    PumpMessagesUntil([&] { return child.Finished(); }, 10000);
    return driver.SheetsSeen();
}
