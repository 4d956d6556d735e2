// Each saver window's own timer thread: it asks the window for a tick and waits as long as the answer says.
#pragma once

#include <windows.h>

struct TimerRecord {
    HWND window;            // the saver window served
    CRITICAL_SECTION lock;  // guards active
    INT32 active;           // ticks are wanted; cleared to stop the thread
    HANDLE wakeEvent;       // manual reset; signalled to cut the current wait short
    DWORD threadId;         // where the WM_QUIT of a stop goes
    HANDLE threadHandle;    // also on timerThreadList, which closes it once the thread has ended
    HANDLE queueReady;      // signalled once the thread has a message queue, so no stop can be lost
};

// The window's answer to a tick request when it wants no more ticks.
constexpr LRESULT stopTicks = -1;

void CreateTimerSlot(HWND window);
void FreeTimerSlot(HWND window);
void SetTimerRecord(HWND window, TimerRecord* record);
TimerRecord* GetTimerRecord(HWND window);
// Clears active under the record's lock, wakes the thread from its wait and posts the WM_QUIT that ends it.
void StopTimerThread(TimerRecord* record);
DWORD WINAPI TimerThread(void* record);
