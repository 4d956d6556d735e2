// The configuration dialog.
#include "framework/framework.h"

#include "framework/trace.h"

int DoConfigDialog(HWND /*parent*/, int /*mode*/) {
    // The property sheet and its hidden host come next; until then the mode only announces itself.
    TraceLine("Veltrix: DoConfigDialog: starting...");
    return 0;
}

int RunConfigSheet(HWND /*host*/, PROPSHEETHEADERA* header) {
    return static_cast<int>(PropertySheetA(header));
}
