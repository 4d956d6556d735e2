#include "support/veltrix_test.h"

#include "framework/veltrix.h"

VeltrixTest::VeltrixTest()
    : registry({screenSaversKey, "Software\\VeltrixTests"}, {{desktopKey, "ScreenSaveUsePassword"}}) {
    MessageBoxes::Reset();
}

void VeltrixTest::TearDown() {
    for (const RecordedBox& box : MessageBoxes::Unexpected()) {
        ADD_FAILURE() << "unexpected message box \"" << box.caption << "\": " << box.text;
    }
}

void VeltrixTest::PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void SetTracing(bool on) {
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = on ? 1 : 0;
    ScrSetPrefs(prefs);
}
