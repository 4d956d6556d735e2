/*
 * Drains the calling thread's message queue within a time budget, and goes on dispatching after a
 * WM_QUIT instead of stopping there.
 */
#include "support/pump.h"

void PumpQueuedMessages(DWORD budgetMs, int* quitCode) {
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start <= budgetMs && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT && quitCode)
            *quitCode = static_cast<int>(message.wParam);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
