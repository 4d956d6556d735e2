// The one way the tests run a thread's messages.
#pragma once

#include <windows.h>

// Dispatches this thread's queued messages, but for no longer than the budget. A saver whose frame takes longer
// than its tick always has another message waiting (the paint of the next tick), so a loop that runs "until the
// queue is empty" may never end. A WM_QUIT taken from the queue leaves its code in quitCode when one is given.
void PumpQueuedMessages(DWORD budgetMs = 20, int* quitCode = nullptr);

// Runs this thread's messages until the predicate holds or the time is over; the predicate's last answer.
template <typename Predicate>
bool PumpMessagesUntil(Predicate done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        PumpQueuedMessages();
        Sleep(1);
    }
    return true;
}
