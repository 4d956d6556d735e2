// The three entry styles. In the window-procedure style the framework makes the saver windows with the program's
// procedure; in the callback and message styles the program makes them and answers for the configuration sheet,
// the About box and the password change itself, through procedures or through a host window, and falls back to
// the framework's behaviour for what it leaves.
#include "framework/framework.h"

#include "framework/config/config.h"
#include "framework/creation_record.h"
#include "framework/framework_init.h"
#include "framework/password.h"

namespace {

constexpr char dummyClassName[] = "DummyScreenSaverClass";

// The window-procedure style's arguments: the saver's own procedure, registered for the saver window class, the
// program's initialisation, called once before the run, and a value stored for the program and read by nothing.
WNDPROC saverWindowProc = nullptr;
void (*saverInitProc)(HINSTANCE) = nullptr;
INT32 reservedEntryValue = 0;

// The callback style's procedures, and the message style's host; kept after the run.
SaverCreateCallback createCallback = nullptr;
SaverConfigCallback configCallback = nullptr;
SaverAboutCallback aboutCallback = nullptr;
SaverChangePasswordCallback changePasswordCallback = nullptr;
HWND hostWindow = nullptr;

// The first and the last message that SaverHostProc leaves unhandled: the host messages and two spare numbers.
constexpr UINT firstHostMessage = SCRM_HOST_CREATEMONITORPREVIEW;
constexpr UINT lastHostMessage = 0x806D;

// A run mode would wait in its message loop for a window that does not exist: an answer that names no window (a
// stale or made-up handle) counts as a failed creation.
HWND WindowOrNone(HWND answer) {
    return answer && IsWindow(answer) ? answer : nullptr;
}

// The program's window is the saver window of this mode, whatever its class: ScrGetWindowMode answers for it too,
// and it is set up as a saver window even if its procedure kept WM_CREATE from DefSaverProc.
HWND NotedSaverWindow(HWND answer, INT32 windowMode) {
    HWND window = WindowOrNone(answer);
    NoteWindowMode(window, windowMode);
    return CompleteSaverWindow(window, windowMode);
}

void RegisterDummyClass(HINSTANCE instance, int stockBrush) {
    // As in the window-procedure style, a failed registration shows as a failed window creation later.
    RegisterSaverWindowClass(instance, dummyClassName, DefSaverProc, stockBrush);
}

// What every entry does before the run; false when a run is already on.
bool PrepareRun() {
    EnsureInitialised();
    if (saverRunning)
        return false;
    ownAboutDialog = 0;  // only the window-procedure style shows a program's own About dialog
    return true;
}

INT32 PreviewMode(int inMonitor) {
    return inMonitor ? saverWindowInMonitor : saverWindowCommandLinePreview;
}

// Mode 1 of the host dialog is the active configuration.
int ActiveConfigFlag(HWND hostDialog) {
    const ConfigHostParam* param = HostParamOf(hostDialog);
    return param ? param->mode : 0;
}

// --- The callback style's hooks ---

HWND CreateThroughCallback(INT32 windowMode, HWND parent) {
    OwnedCreationRecord record(windowMode, parent, dummyClassName);
    if (!createCallback)
        return CreateFromRecord(*record.Get());
    return NotedSaverWindow(createCallback(windowMode, record.Get()), windowMode);
}

HWND CallbackCreatePreview(HWND parent, int inMonitor) {
    return CreateThroughCallback(PreviewMode(inMonitor), parent);
}

HWND CallbackCreateFullScreen() {
    return CreateThroughCallback(saverWindowFullScreen, nullptr);
}

int CallbackRunConfigSheet(HWND hostDialog, PROPSHEETHEADERA* header) {
    if (configCallback) {
        int result = configCallback(hostDialog, header, ActiveConfigFlag(hostDialog));
        if (result != SCR_USEDEFAULT)
            return result;
    }
    return static_cast<int>(PropertySheetA(header));
}

// A dialog for the parent through the program's override, or the framework's own when there is none or it asks
// for the default.
int OverrideOrDefault(int (*override)(HWND parent), HWND parent, int (*frameworkDefault)(HWND parent)) {
    if (override) {
        int result = override(parent);
        if (result != SCR_USEDEFAULT)
            return result;
    }
    return frameworkDefault(parent);
}

int CallbackShowAbout(HWND parent) {
    // With ownAboutDialog cleared, this is the framework's own About box.
    return OverrideOrDefault(aboutCallback, parent, ShowAboutBox);
}

int CallbackChangePassword(HWND parent) {
    return OverrideOrDefault(changePasswordCallback, parent, ChangePassword);
}

// --- The message style's hooks ---

// Asks the host with each message in turn; the first that it answers decides. Without an answer the framework
// makes the window from the record itself.
HWND CreateThroughHost(INT32 windowMode, HWND parent, const UINT* messages, int messageCount) {
    OwnedCreationRecord record(windowMode, parent, dummyClassName);
    for (int index = 0; index < messageCount; ++index) {
        LRESULT answer = SendMessageA(hostWindow, messages[index], static_cast<WPARAM>(windowMode),
                                      reinterpret_cast<LPARAM>(record.Get()));
        // A non-zero answer says that the host took the creation on. If it names no window, the creation failed:
        // asking on could have the host make a second window from the same record, and a fallback of ours would
        // run a saver the host meant to refuse.
        if (answer)
            return NotedSaverWindow(reinterpret_cast<HWND>(answer), windowMode);
    }
    return CreateFromRecord(*record.Get());
}

HWND HostCreatePreview(HWND parent, int inMonitor) {
    const UINT messages[] = {inMonitor ? SCRM_HOST_CREATEMONITORPREVIEW : SCRM_HOST_CREATECMDPREVIEW,
                             SCRM_HOST_CREATEPREVIEW, SCRM_HOST_CREATEWINDOW};
    return CreateThroughHost(PreviewMode(inMonitor), parent, messages, 3);
}

HWND HostCreateFullScreen() {
    const UINT messages[] = {SCRM_HOST_CREATEFULLSCREEN, SCRM_HOST_CREATEWINDOW};
    return CreateThroughHost(saverWindowFullScreen, nullptr, messages, 2);
}

// Whether the host handled a message about a dialog of the parent.
bool HostHandled(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    return SendMessageA(hostWindow, message, wParam, lParam) != 0;
}

int HostRunConfigSheet(HWND hostDialog, PROPSHEETHEADERA* header) {
    if (HostHandled(SCRM_HOST_CONFIG, reinterpret_cast<WPARAM>(hostDialog), reinterpret_cast<LPARAM>(header)))
        return 1;
    return static_cast<int>(PropertySheetA(header));
}

int HostShowAbout(HWND parent) {
    if (HostHandled(SCRM_HOST_ABOUT, reinterpret_cast<WPARAM>(parent)))
        return 1;
    return ShowAboutBox(parent);
}

int HostChangePassword(HWND parent) {
    if (HostHandled(SCRM_HOST_CHANGEPASSWORD, reinterpret_cast<WPARAM>(parent)))
        return 1;
    return ChangePassword(parent);
}

}  // namespace

int ScrExecuteWndProc(HINSTANCE instance, WNDPROC saverProc, DLGPROC pageProc, void (*initProc)(HINSTANCE),
                      INT32 reserved) {
    if (!PrepareRun())
        return 2;
    ownAboutDialog = FindResourceA(instance, MAKEINTRESOURCEA(2004), MAKEINTRESOURCEA(5) /* RT_DIALOG */) != nullptr;
    saverWindowProc = saverProc;
    configPageProc = pageProc;
    saverInitProc = initProc;
    reservedEntryValue = reserved;
    if (saverInitProc)
        saverInitProc(instance);

    // Its result is not looked at: a failed registration shows as a failed window creation later.
    RegisterSaverClass(instance, saverWindowProc);

    SaverHooks hooks = {CreatePreviewWindow, CreateFullScreenWindow, RunConfigSheet, ShowAboutBox, ChangePassword};
    return RunSaver(instance, hooks);
}

int ScrExecuteCallbacks(HINSTANCE instance, SaverCreateCallback create, SaverConfigCallback config,
                        SaverAboutCallback about, SaverChangePasswordCallback changePassword) {
    if (!PrepareRun())
        return 2;
    createCallback = create;
    configCallback = config;
    aboutCallback = about;
    changePasswordCallback = changePassword;
    // The window paints nothing of its own: a hollow brush leaves whatever was under it.
    RegisterDummyClass(instance, NULL_BRUSH);
    SaverHooks hooks = {CallbackCreatePreview, CallbackCreateFullScreen, CallbackRunConfigSheet, CallbackShowAbout,
                        CallbackChangePassword};
    return RunSaver(instance, hooks);
}

int ScrExecuteMessages(HINSTANCE instance, HWND host) {
    if (!PrepareRun())
        return 2;
    hostWindow = host;
    RegisterDummyClass(instance, GRAY_BRUSH);
    SaverHooks hooks = {HostCreatePreview, HostCreateFullScreen, HostRunConfigSheet, HostShowAbout, HostChangePassword};
    return RunSaver(instance, hooks);
}

LRESULT CALLBACK SaverHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EnsureInitialised();
    if (message >= firstHostMessage && message <= lastHostMessage)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}
