/*
 * Holds what the framework's tests share: the constructor cleans the registry and resets the
 * message box record, and TearDown prints the traces of a failed test and turns each unexpected
 * box into a failure.
 */
#include "support/veltrix_test.h"

#include <stdio.h>

#include "framework/veltrix.h"
#include "support/pump.h"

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
    SetCursorPos(x, y);
    int steady = 0;
    // Wants five matching reads in a row, 10 ms apart; a stray move starts the count again. After
    // 100 attempts it returns without a word.
    for (int attempt = 0; attempt < 100 && steady < 5; ++attempt) {
        PumpMessages();
        Sleep(10);
        POINT cursor;
        GetCursorPos(&cursor);
        if (cursor.x == x && cursor.y == y) {
            ++steady;
        } else {
            steady = 0;
            SetCursorPos(x, y);
        }
    }
}

void SetTracing(bool on) {
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = on ? 1 : 0;
    ScrSetPrefs(prefs);
}
