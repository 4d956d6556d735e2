// The thread that keeps the front for the full-screen saver.
#include "framework/front_guard.h"

#include "framework/saver_state.h"
#include "framework/screen_hold.h"
#include "framework/trace.h"

#include <new>

namespace {

// Short against a user's typing: keys come 20 ms apart at the fastest, and the first one after another program
// took the front must already find the saver there.
constexpr DWORD lookPeriodMs = 5;
constexpr DWORD endWaitMs = 2000;
constexpr DWORD guardStackSize = 4096;

struct FrontGuard {
    HWND saverWindow;
    HANDLE stop;
    HANDLE thread;
};

// Touched on the saver window's thread only.
FrontGuard* guard = nullptr;
// Set and cleared on the saver window's thread, read by the guard's.
volatile LONG guardPaused = 0;

// Asks nothing of the saver's thread: the front, visibility and the last active popup are the system's to answer,
// and taking the front for a window of another thread only tells that thread, it does not wait for it. A window
// that is hidden is being destroyed (the saver refuses to be hidden otherwise).
DWORD WINAPI WatchTheFront(void* parameter) {
    const FrontGuard* watched = static_cast<const FrontGuard*>(parameter);
    HWND toldOf = nullptr;  // traced once for each window that takes the front
    while (WaitForSingleObject(watched->stop, lookPeriodMs) == WAIT_TIMEOUT) {
        HWND front = GetForegroundWindow();
        if (guardPaused || !front || IsWindowOfThisProcess(front) || !IsWindowVisible(watched->saverWindow))
            continue;
        const bool newLoss = front != toldOf;
        if (newLoss)
            TraceLine("full DefSaverProc: another program took the front, so the guard takes it back");
        toldOf = front;
        SetForegroundWindow(GetLastActivePopup(watched->saverWindow));
        // The loss counts as the saver's deactivation would, which its own thread may now never see: it closes, with
        // the password if one is needed. A dialog over the saver (the provider's prompt) takes no close.
        if (newLoss && !dialogActive)
            PostCloseOnce(watched->saverWindow);
    }
    return 0;
}

void EndGuard(FrontGuard* ending) {
    if (ending->thread) {
        SetEvent(ending->stop);
        WaitForSingleObject(ending->thread, endWaitMs);
        CloseHandle(ending->thread);
    }
    if (ending->stop)
        CloseHandle(ending->stop);
    delete ending;
}

}  // namespace

void StartGuardingTheFront(HWND saverWindow) {
    if (guard || !HoldsTheScreen(saverWindow))
        return;
    guard = new (std::nothrow) FrontGuard{saverWindow, CreateEventA(nullptr, TRUE, FALSE, nullptr), nullptr};
    if (!guard)
        return;
    DWORD threadId = 0;
    if (guard->stop)
        guard->thread = CreateThread(nullptr, guardStackSize, WatchTheFront, guard, 0, &threadId);
    // It must run when another program has just come up, whatever the saver's own threads are doing.
    if (guard->thread)
        SetThreadPriority(guard->thread, THREAD_PRIORITY_ABOVE_NORMAL);
}

void StopGuardingTheFront(HWND saverWindow) {
    if (!guard || guard->saverWindow != saverWindow)
        return;
    EndGuard(guard);
    guard = nullptr;
}

void PauseGuardingTheFront(bool paused) {
    InterlockedExchange(&guardPaused, paused ? 1 : 0);
}
