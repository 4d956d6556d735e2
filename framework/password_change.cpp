// The change-password mode: the system's password-change service does the work.
#include "framework/password.h"

#include "framework/framework_init.h"
#include "framework/outside_library.h"
#include "framework/prefs.h"

namespace {

constexpr UINT serviceLibraryString = 3520;
constexpr UINT serviceEntryString = 3521;
constexpr UINT providerNameString = 3522;
constexpr UINT neverPasswordString = 3541;

using ChangePasswordEntry = DWORD(WINAPI*)(LPCSTR provider, HWND parent, DWORD reserved1, DWORD reserved2);

// Returns the message box's result, which is IDOK (1) for its single button, so a refusal gives
// the caller the same number as a finished service call.
int RefuseChange(HWND parent) {
    char text[stringBufferSize];
    if (LoadFrameworkString(neverPasswordString, text) <= 0)
        lstrcpynA(text, "Cannot change password", sizeof text);
    return MessageBoxA(parent, text, "Password", MB_OK);
}

}  // namespace

// Gives 2 when a table string, the library or its entry cannot be had; 1 says only that the
// service was called, as its own result is not passed on.
int ChangePassword(HWND parent) {
    if (currentPrefs.neverPassword)
        return RefuseChange(parent);

    char libraryName[stringBufferSize];
    if (LoadFrameworkString(serviceLibraryString, libraryName) <= 0)
        return 2;
    // Must stay in scope until the service call has returned: its destructor frees the library
    // that changePassword points into.
    OutsideLibrary service(libraryName);
    if (!service)
        return 2;
    char entryName[stringBufferSize];
    if (LoadFrameworkString(serviceEntryString, entryName) <= 0)
        return 2;
    auto changePassword = service.EntryAs<ChangePasswordEntry>(entryName);
    if (!changePassword)
        return 2;
    char provider[stringBufferSize];
    if (LoadFrameworkString(providerNameString, provider) <= 0)
        return 2;
    changePassword(provider, parent, 0, 0);
    return 1;
}
