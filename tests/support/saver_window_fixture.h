// Saver windows made in the test process, whose procedure passes everything to DefSaverProc and answers the
// timer tick as the test says, counting ticks.
#pragma once

#include <windows.h>

#include "support/veltrix_test.h"

// What the test saver answers to SCRM_TIMER; passTimerOn hands the tick to DefSaverProc instead.
constexpr LRESULT passTimerOn = 0x7FFFFFF0;

class SaverWindowTest : public VeltrixTest {
public:
    static LRESULT tickAnswer;   // what the saver answers to the next ticks
    static volatile LONG ticks;  // ticks seen so far

protected:
    void SetUp() override;
    void TearDown() override;

    HWND MakeFullScreen();                    // a popup without parent, as the full-screen saver
    HWND MakePreview(HWND parent = nullptr);  // a child: inside a plain window unless a parent is given
    HWND MakeParentWindow(const char* className = "STATIC");

    // Pumps messages until the window is gone or the time is over; remembers the quit code if one came.
    bool PumpUntilDestroyed(HWND window, DWORD timeoutMs);
    // Pumps messages for a while (the window should survive it).
    void PumpFor(DWORD milliseconds);

    int quitCode = -1;  // the code of the last WM_QUIT seen by the pumps

private:
    void PumpPending();  // runs the queued messages, noting a WM_QUIT
    std::vector<HWND> windows_;
};
