// The timer thread of each saver window: it sends its window SCRM_TIMER ticks at the periods the window answers,
// wakes early when the window stops it or a notice comes, and is on the run's list of threads to wait for at its end.
#include "framework/timer.h"

#include <new>

#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/handles.h"
#include "framework/own_messages.h"
#include "framework/prefs.h"
#include "framework/trace.h"
#include "framework/window_table.h"

namespace {

constexpr char timerSlotName[] = "PROP_VELTRIXTIMERDATA";

// Each window's slot is also its property of that name, for whoever looks; but any program can set another
// program's window properties to any number, and the slot read through a forged one would be a forged record. The
// framework finds the slot through this table of the process. Touched on the windows' thread only.
WindowTable<void> timerSlots;

HLOCAL SlotOf(HWND window) {
    return static_cast<HLOCAL>(timerSlots.Get(window));
}
constexpr DWORD timerStackSize = 4096;
constexpr DWORD queueReadyWaitMs = 5000;

bool IsActive(TimerRecord* record) {
    CriticalSectionLock lock(&record->lock);
    return record->active != 0;
}

void ReportThreadMessage(const MSG& message) {
    char text[200];
    // wsprintfA rather than snprintf, which would bring the C++ library's own formatting into every saver.
    wsprintfA(text, "Thread message: msg=%x wParam=%x lParam=%x", message.message,
              static_cast<unsigned>(message.wParam), static_cast<unsigned>(message.lParam));
    TraceLine(text);
    DebugMessageBox(nullptr, text, "Thread message");
}

// Waits until the period, counted from the tick's start, is over, or until the window wakes us. The time spent
// in the tick is taken off the period rather than compared with a deadline: a deadline of tickStart + period
// wraps past 2^32 ms for a long period, and a wait of weeks would become no wait at all. The tick counter's own
// wrap between tickStart and tickEnd does no harm to the difference.
void WaitForNextTick(TimerRecord* record, DWORD tickStart, DWORD tickEnd, DWORD period) {
    DWORD spent = tickEnd - tickStart;
    DWORD wait = period > spent ? period - spent : 0;
    if (wait == 0) {
        Sleep(0);
        return;
    }
    if (WaitForSingleObject(record->wakeEvent, wait) == WAIT_OBJECT_0)
        ResetEvent(record->wakeEvent);
}

// The window side stops us at WM_DESTROY, before the window goes. A window that is gone while ticks are still
// wanted went without its WM_DESTROY: a preview inside another program's window when that program ends without
// closing it (the system then takes the preview down with its parent and tells our thread nothing).
bool WindowVanished(TimerRecord* record, HWND window) {
    return !IsWindow(window) && IsActive(record);
}

bool ThreadHasEnded(HANDLE thread) {
    return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

// A run that opens previews again and again (a dialog with a previewing monitor) would otherwise keep a handle and
// a node for every timer thread it ever had; only the threads still running need waiting for at the end.
void ForgetEndedTimerThreads() {
    TimerThreadNode** link = &timerThreadList;
    while (TimerThreadNode* node = *link) {
        if (ThreadHasEnded(node->threadHandle)) {
            *link = node->next;
            CloseHandle(node->threadHandle);
            delete node;
        } else {
            link = &node->next;
        }
    }
}

void AddToTimerThreadList(TimerThreadNode* node, HANDLE thread) {
    CriticalSectionLock lock(&timerListLock);
    ForgetEndedTimerThreads();
    *node = TimerThreadNode{thread, timerThreadList};
    timerThreadList = node;
}

void FreeTimerRecord(TimerRecord* record) {
    CloseHandle(record->wakeEvent);
    CloseHandle(record->queueReady);
    DeleteCriticalSection(&record->lock);
    delete record;
}

// What the thread needs of its window to end the run as the window's WM_DESTROY would have, had the window gone
// without one. Known only while the window is there, so taken at the start.
struct TickedWindow {
    HWND window;
    DWORD thread;
    bool vanishingEndsTheRun;
};

TickedWindow TickedWindowOf(HWND window) {
    return {window, GetWindowThreadProcessId(window, nullptr), GetParent(window) && DestroyEndsTheRun(window)};
}

// Make our message queue before anyone may post a stop to it: a stop posted to a thread without a queue is lost,
// and the thread would tick for ever.
void MakeMessageQueue(TimerRecord* record) {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(record->queueReady);
}

void EndForVanishedWindow(const TickedWindow& ticked) {
    TraceLine("Thread: the window has gone without being destroyed, so ending the thread");
    if (ticked.vanishingEndsTheRun) {
        TraceLine("Thread: POSTQUITMESSAGE to the window's thread, as its WM_DESTROY would have");
        PostThreadMessageA(ticked.thread, WM_QUIT, 2, 0);
    }
}

// Only a stop sends the WM_QUIT that ends the thread, and it clears active first. Any program can post a WM_QUIT to
// any thread: taken while the window still holds the record, it would end the ticks of a running saver and free the
// record under the window, which uses it at the next stop.
bool IsStopsQuit(TimerRecord* record) {
    if (!IsActive(record))
        return true;
    TraceLine("Thread: a WM_QUIT while ticks are still wanted is no stop of ours, so ignoring it");
    return false;
}

// Asks for ticks until they are no longer wanted. Answers true when the stop's WM_QUIT is still to come, false when
// the thread is to end at once: the WM_QUIT has come already, or the window has gone.
bool TickUntilStopped(TimerRecord* record, const TickedWindow& ticked) {
    MSG message;
    for (;;) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT && IsStopsQuit(record))
                return false;
            if (message.message != WM_QUIT)
                ReportThreadMessage(message);
        }
        if (!IsActive(record))
            return true;
        DWORD tickStart = GetTickCount();
        LRESULT answer = SendOwnMessage(ticked.window, SCRINTERNAL_HADENOUGH, 0, 0);
        DWORD tickEnd = GetTickCount();
        if (answer == 0 && WindowVanished(record, ticked.window)) {
            EndForVanishedWindow(ticked);
            return false;
        }
        if (answer == 0)
            continue;
        if (answer == stopTicks) {
            TraceLine("Thread: infinite delay specified, so posting a 'had enough'");
            PostOwnMessage(ticked.window, SCRINTERNAL_HADENOUGH, 1, 0);
            return true;
        }
        WaitForNextTick(record, tickStart, tickEnd, static_cast<DWORD>(answer));
    }
}

// Once ticks are no longer wanted the only thing left is the WM_QUIT of the stop; wait for it without spending the
// processor.
void WaitForQuit(TimerRecord* record) {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got < 0 || (got == 0 && IsStopsQuit(record)))
            return;
        if (got > 0)
            ReportThreadMessage(message);
    }
}

}  // namespace

DWORD WINAPI TimerThread(void* parameter) {
    TimerRecord* record = static_cast<TimerRecord*>(parameter);
    const TickedWindow ticked = TickedWindowOf(record->window);
    MakeMessageQueue(record);
    if (TickUntilStopped(record, ticked))
        WaitForQuit(record);
    TraceLine("Thread coming to an end. Deleting threaddata");
    FreeTimerRecord(record);
    return 0;
}

void ScrStartTimer(HWND window) {
    EnsureInitialised();
    if (currentPrefs.noTimers) {
        TraceLine("ScrStartTimer: Timers have been turned off in the prefs: they are not being initialized");
        return;
    }
    TraceLine("ScrStartTimer: creating a timer...");
    // A window without a slot could never find its record again, so nothing could stop the thread.
    if (!SlotOf(window)) {
        TraceLine("ScrStartTimer: the window has no timer slot, so no timer can be stopped: not starting one");
        return;
    }
    if (GetTimerRecord(window)) {
        TraceLine("ScrStartTimer: cannot restart, because one was already there!");
        return;
    }
    // Both are had before the thread starts: a thread that is not on the run's list is not waited for at the end.
    // Without them the window goes on without ticks, as it does when the thread cannot be made.
    TimerRecord* record = new (std::nothrow) TimerRecord();
    TimerThreadNode* node = new (std::nothrow) TimerThreadNode();
    if (!record || !node) {
        delete record;
        delete node;
        return;
    }
    SetTimerRecord(window, record);
    TraceLine("ScrStartTimer: am able to work with timers!");
    InitializeCriticalSection(&record->lock);
    record->wakeEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    record->queueReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    record->window = window;
    record->active = 1;
    record->threadHandle = CreateThread(nullptr, timerStackSize, TimerThread, record, 0, &record->threadId);
    if (!record->threadHandle) {
        SetTimerRecord(window, nullptr);
        FreeTimerRecord(record);
        delete node;
        return;
    }
    AddToTimerThreadList(node, record->threadHandle);
    SetThreadPriority(record->threadHandle, GetThreadPriority(GetCurrentThread()) - 1);
    // The thread only makes its queue here; it sends nothing to this thread before, so waiting cannot deadlock.
    WaitForSingleObject(record->queueReady, queueReadyWaitMs);
}

void StopTimerThread(TimerRecord* record) {
    {
        CriticalSectionLock lock(&record->lock);
        record->active = 0;
    }
    // Cut the thread's current wait short, or a long period would hold the thread, and the end of the run that
    // waits for it, until the period is over. The wake comes before the quit: once the WM_QUIT is in its queue the
    // thread may end and free the record with its event at any time, and until then it cannot.
    SetEvent(record->wakeEvent);
    PostThreadMessageA(record->threadId, WM_QUIT, 0, 0);
}

void ScrStopTimer(HWND window) {
    if (!window) {
        TraceLine("ScrStopTimer: hwnd is null!");
        return;
    }
    EnsureInitialised();
    if (currentPrefs.noTimers) {
        TraceLine("ScrStopTimer: Timers have been turned off: you can not destroy them.");
        return;
    }
    TimerRecord* record = GetTimerRecord(window);
    if (!record) {
        TraceLine("ScrStopTimer: the timer had already been destroyed. This isn't necessarily bad.");
        return;
    }
    TraceLine("ScrStopTimer: destroying timer...");
    StopTimerThread(record);
    SetTimerRecord(window, nullptr);
}

void CreateTimerSlot(HWND window) {
    HLOCAL slot = LocalAlloc(LMEM_ZEROINIT, sizeof(TimerRecord*));
    if (!slot)
        return;
    if (void* contents = LocalLock(slot)) {
        *static_cast<TimerRecord**>(contents) = nullptr;
        LocalUnlock(slot);
    }
    if (!timerSlots.Set(window, slot)) {
        LocalFree(slot);
        return;
    }
    SetPropA(window, timerSlotName, slot);
}

void SetTimerRecord(HWND window, TimerRecord* record) {
    HLOCAL slot = SlotOf(window);
    if (!slot)
        return;
    void* contents = LocalLock(slot);
    if (!contents)
        return;
    *static_cast<TimerRecord**>(contents) = record;
    LocalUnlock(slot);
}

TimerRecord* GetTimerRecord(HWND window) {
    HLOCAL slot = SlotOf(window);
    if (!slot)
        return nullptr;
    void* contents = LocalLock(slot);
    if (!contents)
        return nullptr;
    TimerRecord* record = *static_cast<TimerRecord**>(contents);
    LocalUnlock(slot);
    return record;
}

void FreeTimerSlot(HWND window) {
    HLOCAL slot = static_cast<HLOCAL>(timerSlots.Take(window));
    if (!slot)
        return;
    LocalFree(slot);
    RemovePropA(window, timerSlotName);
}
