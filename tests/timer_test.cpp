/*
 * Checks the threads that send a saver window its ticks: how they start, wait, wake and end. A
 * case sets tickAnswer before it makes a window, since the answer to a tick is the period in
 * milliseconds before the next one. It then pumps messages so that ticks are served, and watches
 * the ticks counter, the list of timer threads and a thread handle of its own. Waits of a minute
 * or more are paired with limits of a few seconds, so only a real wake-up can pass.
 */
#include "framework/framework.h"
#include "framework/handles.h"
#include "framework/settings.h"
#include "framework/timer.h"
#include "support/saver_window_fixture.h"

#include <vector>

namespace {

class TimerThreads : public SaverWindowTest {
protected:
    // A handle of the test's own on the newest timer thread: the run's list closes its own once the thread ends.
    static KernelHandle NewestThread() {
        HANDLE copy = nullptr;
        // The head of the list is taken as the newest thread; with an empty list the handle stays
        // null.
        if (timerThreadList) {
            DuplicateHandle(GetCurrentProcess(), timerThreadList->threadHandle, GetCurrentProcess(), &copy, 0, FALSE,
                            DUPLICATE_SAME_ACCESS);
        }
        return KernelHandle(copy);
    }
    // Counts list entries, not running threads: an ended thread can stay listed until a new one
    // starts.
    static int ThreadCount() {
        int count = 0;
        for (TimerThreadNode* node = timerThreadList; node; node = node->next) ++count;
        return count;
    }
};

TEST_F(TimerThreads, PeriodicAnswerKeepsTheTicksComing) {
    tickAnswer = 5;
    MakePreview();
    // Twenty periods of 5 ms take about 100 ms; the 10 seconds are only a limit for a slow
    // machine.
    EXPECT_TRUE(PumpUntil([] { return ticks >= 20; }, 10000));
    EXPECT_EQ(ThreadCount(), 1);
}

TEST_F(TimerThreads, ZeroAnswerTicksBackToBack) {
    // Zero means no wait at all, and must not be taken for a stop.
    tickAnswer = 0;
    MakePreview();
    EXPECT_TRUE(PumpUntil([] { return ticks >= 200; }, 10000));
}

TEST_F(TimerThreads, ThreadRunsOneLevelBelowTheWindowThread) {
    tickAnswer = 50;
    HWND preview = MakePreview();
    ASSERT_TRUE(PumpUntil([] { return ticks >= 1; }, 3000));
    ASSERT_NE(GetTimerRecord(preview), nullptr);
    EXPECT_EQ(GetThreadPriority(NewestThread().get()), GetThreadPriority(GetCurrentThread()) - 1);
}

TEST_F(TimerThreads, SettingsChangeCutsALongWaitShort) {
    tickAnswer = 60000;
    HWND saver = MakeFullScreen();
    ASSERT_TRUE(PumpUntil([] { return ticks >= 1; }, 3000));
    // Shows that the long wait has really begun, so that the second tick below can only come from
    // the settings change.
    PumpFor(100);
    EXPECT_EQ(ticks, 1);
    SettingsSnapshot snapshot = {24, {0, 0, 0, 0}, 0, 5, 60, 0};
    OwnSettingsNotice own(&snapshot);
    SendMessageA(saver, SCRM_SETTINGSCHANGED, 0xE001, reinterpret_cast<LPARAM>(&snapshot));
    EXPECT_TRUE(PumpUntil([] { return ticks >= 2; }, 5000)) << "the wake-up is followed by the next tick at once";
    // The next period counts from that tick: no third tick soon.
    PumpFor(200);
    EXPECT_EQ(ticks, 2);
}

// The two ways a window's ticks are stopped: its WM_DESTROY, and the program's own call.
struct StopCase {
    const char* name;
    bool destroyWindow;
};

TEST_F(TimerThreads, StopDuringALongWaitEndsTheThreadWithoutWaitingOutThePeriod) {
    // With tracing off, the check at the end that nothing was reported would prove nothing.
    prefs.Set(&SaverPrefs::debugTrace, 1);
    const StopCase cases[] = {{"WindowDestroyed", true}, {"ProgramStops", false}};
    for (const StopCase& stop : cases) {
        SCOPED_TRACE(stop.name);
        // The counter is shared by both rounds, so each starts it again from zero.
        ticks = 0;
        tickAnswer = 60000;
        HWND preview = MakePreview();
        ASSERT_TRUE(PumpUntil([] { return ticks >= 1; }, 3000));
        // Taken before the stop, while the thread is sure to be listed.
        KernelHandle thread = NewestThread();
        ASSERT_TRUE(thread);
        if (stop.destroyWindow) {
            DestroyWindow(preview);
        } else {
            ScrStopTimer(preview);
            EXPECT_EQ(GetTimerRecord(preview), nullptr);
        }
        EXPECT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0) << "the stop wakes the thread";
        // Waking for the stop must not send one more tick.
        EXPECT_EQ(ticks, 1);
    }
    // What the run does at its end finds them gone, and has nothing to report.
    WaitForTimerThreads();
    EXPECT_EQ(timerThreadList, nullptr);
    EXPECT_FALSE(traces.Contains("Not all threads have terminated!"));
}

// An answer is a period in milliseconds; counted from a tick's start, the longest ones pass 2^32 ms.
TEST_F(TimerThreads, PeriodsAtTheTopOfTheRangeAreALongWait) {
    // The largest answer short of the stop, the one a saver was seen to give, and one that is negative as a result.
    const DWORD periods[] = {0xFFFFFFFE, 0xFFF00000, 0x80000000};
    for (DWORD period : periods) {
        SCOPED_TRACE(period);
        ticks = 0;
        // Added to a tick's start in 32 bits, such a period would wrap: 1000 + 0xFFFFFFFE gives
        // 998, a time already past, and the next tick would come at once.
        tickAnswer = static_cast<LRESULT>(period);
        HWND preview = MakePreview();
        ASSERT_TRUE(PumpUntil([] { return ticks >= 1; }, 3000));
        KernelHandle thread = NewestThread();
        PumpFor(300);
        EXPECT_EQ(ticks, 1) << "no second tick at once";
        // A wait of 0 only asks for the state. It rules out a thread that has ended, which would
        // also leave the count at 1.
        EXPECT_EQ(WaitForSingleObject(thread.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it is in its wait";
        DestroyWindow(preview);
        EXPECT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
    }
}

TEST_F(TimerThreads, StartingTwiceLeavesOneThread) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    tickAnswer = 20;
    HWND preview = MakePreview();
    ASSERT_TRUE(PumpUntil([] { return ticks >= 1; }, 3000));
    // The window's own start has already made the thread, so this second one must be refused and
    // leave the list as it was.
    ScrStartTimer(preview);
    EXPECT_EQ(ThreadCount(), 1);
    EXPECT_TRUE(traces.Contains("ScrStartTimer: cannot restart, because one was already there!"));
}

TEST_F(TimerThreads, WindowWithoutASlotGetsNoThread) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    // A window of the system's STATIC class, not made as a saver window.
    HWND plain = CreateWindowExA(0, "STATIC", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ScrStartTimer(plain);
    EXPECT_EQ(timerThreadList, nullptr);
    EXPECT_EQ(GetTimerRecord(plain), nullptr);
    DestroyWindow(plain);
}

TEST_F(TimerThreads, StopRightAfterTheStartIsNeverLost) {
    tickAnswer = 5;
    // The stop meets a thread that has hardly begun; repeating it lets the two meet at different
    // moments.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        HWND preview = MakePreview();
        // Start the thread before the window's queued start request would, and stop it at once.
        ScrStartTimer(preview);
        KernelHandle thread = NewestThread();
        ASSERT_TRUE(thread);
        ScrStopTimer(preview);
        // A tick it sent before seeing the stop is served while we pump.
        EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0; }, 3000));
        DestroyWindow(preview);
        PumpFor(5);
    }
}

TEST_F(TimerThreads, PreviewsThatComeAndGoLeaveOnlyTheirRunningThreadsListed) {
    tickAnswer = 5;
    std::vector<KernelHandle> ended;
    for (int round = 0; round < 10; ++round) {
        HWND preview = MakePreview();
        ASSERT_TRUE(PumpUntil([] { return ticks >= 1; }, 3000));
        ended.push_back(NewestThread());
        DestroyWindow(preview);
        // Asked with a wait of 0 between messages, because a thread in the middle of sending a
        // tick can end only after this thread has served it.
        ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(ended.back().get(), 0) == WAIT_OBJECT_0; }, 3000));
        // Reset only after the thread has ended, so that no late tick of the old preview can
        // satisfy the next round's wait.
        ticks = 0;
    }
    MakePreview();
    ASSERT_TRUE(PumpUntil([] { return ticks >= 1; }, 3000));
    EXPECT_EQ(ThreadCount(), 1) << "the ended threads are forgotten, and their handles closed, as a new one starts";
}

ULONGLONG ThreadCpuMs(HANDLE thread) {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(thread, &created, &exited, &kernel, &user);
    ULONGLONG total = (static_cast<ULONGLONG>(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime) +
                      (static_cast<ULONGLONG>(user.dwHighDateTime) << 32 | user.dwLowDateTime);
    // Thread times are in units of 100 ns, 10000 to the millisecond: a total of 2000000 gives 200.
    return total / 10000;
}

TEST_F(TimerThreads, ThreadWithTicksTurnedOffWaitsQuietlyForItsQuit) {
    tickAnswer = 5;
    HWND preview = MakePreview();
    ASSERT_TRUE(PumpUntil([] { return ticks >= 1; }, 3000));
    TimerRecord* record = GetTimerRecord(preview);
    ASSERT_NE(record, nullptr);
    KernelHandle thread = NewestThread();
    // Copied while the record is still on the window; the quit below needs nothing else from it.
    DWORD threadId = record->threadId;
    EnterCriticalSection(&record->lock);
    record->active = 0;  // ticks no longer wanted, and the quit not sent yet
    LeaveCriticalSection(&record->lock);
    SetTimerRecord(preview, nullptr);
    // Lets a tick already under way finish before the measuring begins.
    PumpFor(100);
    ULONGLONG before = ThreadCpuMs(thread.get());
    PumpFor(1000);
    // A thread that spins could use up to the whole second; one that waits uses next to nothing.
    EXPECT_LT(ThreadCpuMs(thread.get()) - before, 200u) << "the thread must wait, not poll";
    PostThreadMessageA(threadId, WM_QUIT, 0, 0);
    EXPECT_EQ(WaitForSingleObject(thread.get(), 3000), WAIT_OBJECT_0);
}

TEST_F(TimerThreads, OtherThreadMessagesAreReportedAndDropped) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    // Announced first, because the fixture's TearDown turns unexpected boxes into failures.
    MessageBoxes::ExpectBoxes();
    tickAnswer = 20;
    HWND preview = MakePreview();
    ASSERT_TRUE(PumpUntil([] { return ticks >= 1; }, 3000));
    PostThreadMessageA(GetTimerRecord(preview)->threadId, WM_USER + 5, 0x12, 0x34);
    ASSERT_TRUE(MessageBoxes::WaitForBoxes(1, 5000));
    // The numbers are hexadecimal: WM_USER is 0x400, so WM_USER + 5 shows as 405.
    EXPECT_EQ(MessageBoxes::Recorded()[0].text, "Thread message: msg=405 wParam=12 lParam=34");
    EXPECT_EQ(MessageBoxes::Recorded()[0].caption, "Thread message");
    LONG before = ticks;
    EXPECT_TRUE(PumpUntil([&] { return ticks > before + 3; }, 5000)) << "ticking goes on";
}

TEST_F(TimerThreads, NoTimersPreferenceMeansNoTicks) {
    prefs.Set(&SaverPrefs::noTimers, 1);
    prefs.Set(&SaverPrefs::debugTrace, 1);
    tickAnswer = 5;
    HWND preview = MakePreview();
    // Long enough for forty periods of 5 ms, so a count of 0 is no accident of timing.
    PumpFor(200);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(timerThreadList, nullptr);
    // Destroying the window asks for the stop, which is where the trace checked next comes from.
    DestroyWindow(preview);
    EXPECT_TRUE(traces.Contains("ScrStopTimer: Timers have been turned off: you can not destroy them."));
    // The window is gone by now, yet the trace expected is still the one about the preference.
    ScrStartTimer(preview);
    EXPECT_TRUE(
        traces.Contains("ScrStartTimer: Timers have been turned off in the prefs: they are not being initialized"));
}

TEST_F(TimerThreads, StopWithoutWindowIsTraced) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    ScrStopTimer(nullptr);
    EXPECT_TRUE(traces.Contains("ScrStopTimer: hwnd is null!"));
}

}  // namespace
