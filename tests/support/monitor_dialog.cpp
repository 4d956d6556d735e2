/*
 * Prepares the test process to host the fractal saver, opens a dialog with one monitor control and
 * starts a preview on that control. UseFractalSaverWindows comes before StartMonitorPreview,
 * because it registers the window class and fills saverHooks with the preview creation.
 */
#include "support/monitor_dialog.h"

#include "app/saver_window.h"
#include "framework/config/config.h"
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/password.h"
#include "support/dialog_template.h"

void UseFractalSaverWindows() {
    EnsureInitialised();
    programInstance = GetModuleHandleA(nullptr);
    RegisterSaverClass(programInstance, SaverWndProc);
    saverHooks = SaverHooks{CreatePreviewWindow, CreateFullScreenWindow, RunConfigSheet, ShowAboutBox, ChangePassword};
}

HWND OpenMonitorDialog(int x, int y) {
    return OpenOneControlDialog(MONITOR_CLASS, WS_CHILD | WS_VISIBLE | MS_PREVIEW, monitorDialogControlId, x, y);
}

HWND StartMonitorPreview(HWND dialog) {
    return CreatePreview(GetDlgItem(dialog, monitorDialogControlId));
}
