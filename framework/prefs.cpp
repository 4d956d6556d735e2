// The current preferences, their defaults and the copies in and out of ScrGetPrefs and ScrSetPrefs.
#include "framework/prefs.h"

#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/trace.h"

SaverPrefs currentPrefs;

namespace {

// Set once the defaults have been applied: a later initialisation must not undo installed preferences.
bool defaultsApplied = false;

constexpr int prefsTextLimit = 256;

// Copies every field but size; the texts keep at most 255 characters and their terminator.
void CopyPrefsFields(SaverPrefs& target, const SaverPrefs& source) {
    target.allowActiveConfig = source.allowActiveConfig;
    target.allowMuteSound = source.allowMuteSound;
    target.debugTrace = source.debugTrace;
    target.debugWindow = source.debugWindow;
    target.noAboutMenu = source.noAboutMenu;
    target.noMonitorNotify = source.noMonitorNotify;
    target.noTimers = source.noTimers;
    lstrcpynA(target.text1, source.text1, prefsTextLimit);
    lstrcpynA(target.text2, source.text2, prefsTextLimit);
    target.alwaysPassword = source.alwaysPassword;
    target.neverPassword = source.neverPassword;
    target.passwordForActiveConfig = source.passwordForActiveConfig;
}

}  // namespace

void ApplyDefaultPrefs() {
    if (defaultsApplied)
        return;
    SaverPrefs defaults = {};
    defaults.allowMuteSound = 1;
    defaults.passwordForActiveConfig = 1;
    CopyPrefsFields(currentPrefs, defaults);
    defaultsApplied = true;
}

SaverPrefs* ScrGetPrefs() {
    EnsureInitialised();
    ApplyDefaultPrefs();
    SaverPrefs* prefs = new SaverPrefs();
    prefs->size = sizeof(SaverPrefs);
    CopyPrefsFields(*prefs, currentPrefs);
    return prefs;
}

void ScrSetPrefs(SaverPrefs* prefs) {
    EnsureInitialised();
    if (saverRunning) {
        ReportError(nullptr, "You are not allowed to set prefs while screensaver is running", "Prefs error");
        delete prefs;
        return;
    }
    if (!prefs) {
        ReportError(nullptr, "ScrSetPrefs called with NULL preferences", "Prefs error");
        return;
    }
    // debugTrace arrives first, so the new value already decides whether the warning below is seen.
    CopyPrefsFields(currentPrefs, *prefs);
    if (currentPrefs.alwaysPassword && currentPrefs.neverPassword) {
        ReportError(nullptr, "You have set always-require-password AND never-require-password, which is silly!",
                    "Prefs error");
    }
    delete prefs;
}
