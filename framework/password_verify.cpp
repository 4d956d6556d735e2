// Whether the screen-saver password must be asked before a full-screen saver closes, and asking the system's
// password provider. The framework keeps no password itself: the switch is the system's per-user setting and the
// provider deals with the user.
#include "framework/password.h"

#include "framework/fault_guard.h"
#include "framework/framework_init.h"
#include "framework/handles.h"
#include "framework/outside_library.h"
#include "framework/prefs.h"
#include "framework/saver_state.h"
#include "framework/settings.h"
#include "framework/trace.h"
#include "framework/resources/resource_ids.h"

namespace {

using VerifyPasswordEntry = WindowEntry;

// Only consulted while passwordGate lets the program's preferences decide; then returns 1 or 0, else -1.
int PreferenceAnswer() {
    if (!passwordGate)
        return -1;
    if (currentPrefs.alwaysPassword)
        return 1;
    if (currentPrefs.neverPassword)
        return 0;
    return -1;
}

bool WithinPasswordDelay() {
    // Unsigned arithmetic absorbs a wrap of the tick counter since the start; a negative delay typed by the user
    // compares as a very large number, so it never runs out.
    DWORD elapsedMs = GetTickCount() - startTick;
    return passwordDelay > elapsedMs / 1000;
}

// What the system's switch said, with the trace that tells it.
struct SwitchVerdict {
    int needed;
    const char* trace;
};

const SwitchVerdict noKeyString = {0, "NeedPassword: failed to load screensaver reg. key string. Aborting"};
const SwitchVerdict noKey = {0, "NeedPassword: could not get screensaver reg. key. Aborting"};
const SwitchVerdict noValueName = {0, "NeedPassword: failed to load 'usepw' key name. Aborting"};
const SwitchVerdict noValue = {0, "NeedPassword: failed to get 'usepw' value from registry. Aborting"};
// A switch that is there but is no number cannot say the lock is off.
const SwitchVerdict unreadableValue = {1, "NeedPassword: the 'usepw' value is no number, so we do need the password"};
const SwitchVerdict switchOn = {1, "NeedPassword: yes, we do need the password"};
const SwitchVerdict switchOff = {0, "NeedPassword: no, we don't need the password"};

// The switch as the run read it when it started; none until then.
const SwitchVerdict* runSwitch = nullptr;

const SwitchVerdict& ReadUsePasswordSwitch() {
    char keyName[stringBufferSize];
    if (LoadFrameworkString(IDS_DESKTOP_KEY, keyName) <= 0)
        return noKeyString;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return noKey;
    RegistryKey key(opened);
    char valueName[stringBufferSize];
    if (LoadFrameworkString(IDS_USE_PASSWORD_VALUE, valueName) <= 0)
        return noValueName;
    // Read as every stored number is: "0" stored as a string is off, not the nonzero bytes of its character.
    DWORD usePassword = 0;
    bool present = false;
    if (!QueryStoredNumber(key.get(), valueName, &usePassword, &present))
        return present ? unreadableValue : noValue;
    return usePassword != 0 ? switchOn : switchOff;
}

int CallProvider(VerifyPasswordEntry verify, HWND saverWindow) {
    // The saver hides the pointer; the provider's dialog needs it.
    ShowCursor(TRUE);
    TraceLine("DoVerifyPwDialog: about to do VerifyScreenSavePwd...");
    // A provider that faults has verified nothing: the saver stays, as after a wrong password, rather than
    // ending with the desktop open.
    BOOL verified = FALSE;
    if (!CallWithFaultGuard(verify, saverWindow, &verified))
        verified = FALSE;
    ShowCursor(FALSE);
    return verified;
}

}  // namespace

int NeedPassword() {
    int preferred = PreferenceAnswer();
    if (preferred >= 0)
        return preferred;
    TraceLine("NeedPassword? Checking the timer");
    if (WithinPasswordDelay()) {
        TraceLine("Nope, we're within the delay...");
        return 0;
    }
    TraceLine("NeedPassword?: checking the registry");
    if (!runSwitch)
        DecidePasswordSwitch();
    TraceLine(runSwitch->trace);
    return runSwitch->needed;
}

void DecidePasswordSwitch() {
    runSwitch = &ReadUsePasswordSwitch();
}

bool PastPasswordDelay() {
    return !WithinPasswordDelay();
}

int DoVerifyPwDialog(HWND saverWindow) {
    TraceLine("DoVerifyPwDialog: using Master Password Router");
    char libraryName[stringBufferSize];
    if (LoadFrameworkString(IDS_PWVERIFY_LIBRARY, libraryName) <= 0) {
        TraceLine("DoVerifyPwDialog: failed to load pwdprovidername string. Aborting");
        return IDOK;
    }
    // Loaded for this one verification and released right after it.
    OutsideLibrary provider(libraryName);
    if (!provider) {
        TraceLine("DoVerifyPwDialog: unable to load pwdprovider library. Aborting");
        return IDOK;
    }
    char entryName[stringBufferSize];
    if (LoadFrameworkString(IDS_PWVERIFY_ENTRY, entryName) <= 0) {
        TraceLine("DoVerifyPwDialog: failed to load 'verifypw' string. Aborting");
        return IDOK;
    }
    auto verify = provider.EntryAs<VerifyPasswordEntry>(entryName);
    if (!verify) {
        TraceLine("DoVerifyPwDialog: could not get verifypw proc address. Aborting");
        return IDOK;
    }
    BOOL verified = CallProvider(verify, saverWindow);
    provider.reset();
    if (verified) {
        TraceLine("DoVerifyPwDialog: verifypwd returned TRUE!. Returing IDOK");
        return IDOK;
    }
    TraceLine("DoVerifyPwDialog: verifypwd returned FALSE. Returning IDCANCEL");
    return IDCANCEL;
}
