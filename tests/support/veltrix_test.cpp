/*
 * Gives each case fresh message box records and, at its end, prints the captured traces if it
 * failed and turns unexpected boxes into failures.
 */
#include "support/veltrix_test.h"

#include <stdio.h>

#include "framework/veltrix.h"
#include "support/pump.h"
#include "support/user_input.h"

VeltrixTest::VeltrixTest()
    : registry({screenSaversKey, "Software\\VeltrixTests"}, {{desktopKey, "ScreenSaveUsePassword"}}) {
    MessageBoxes::Reset();
}

void VeltrixTest::TearDown() {
    if (HasFailure()) {
        for (const std::string& text : traces.Texts()) printf("trace: %s\n", text.c_str());
    }
    for (const RecordedBox& box : MessageBoxes::Unexpected()) {
        ADD_FAILURE() << "unexpected message box \"" << box.caption << "\": " << box.text;
    }
}

void VeltrixTest::PumpMessages() {
    PumpQueuedMessages();
}

void VeltrixTest::SettleCursorAt(int x, int y) {
    SettlePointerAt(x, y);
}

void SetTracing(bool on) {
    SaverPrefs* prefs = ScrGetPrefs();
    // Only this switch is changed; the others go back as ScrGetPrefs gave them.
    prefs->debugTrace = on ? 1 : 0;
    ScrSetPrefs(prefs);
}
