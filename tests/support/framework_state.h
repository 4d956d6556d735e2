// The framework's process-wide state as the tests and benchmarks set it up by hand: the one place that knows how
// the preferences and the timer list are kept, so that a change there is followed here and nowhere else.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "framework/framework.h"
#include "framework/prefs.h"

// Preference switches written straight into the current set, as a saver's own code would find them, without going
// through ScrSetPrefs (whose copy would also bring in the defaults). Each switch changed is put back as it was
// when the holder goes, so a case run after another in the same process starts from the same preferences.
class ScopedPrefs {
public:
    using Switch = INT32 SaverPrefs::*;

    ScopedPrefs() = default;
    ScopedPrefs(const ScopedPrefs&) = delete;
    ScopedPrefs& operator=(const ScopedPrefs&) = delete;
    ~ScopedPrefs() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) currentPrefs.*(it->first) = it->second;
    }

    ScopedPrefs& Set(Switch field, INT32 value) {
        saved_.emplace_back(field, currentPrefs.*field);
        currentPrefs.*field = value;
        return *this;
    }

private:
    std::vector<std::pair<Switch, INT32>> saved_;
};

// An empty timer list with its lock made, as RunSaver leaves it for a run that allows timers: for starting or
// waiting for timer threads outside a run. Made again for each case; the lock is never in use between cases.
inline void PrepareTimerList() {
    timerThreadList = nullptr;
    InitializeCriticalSection(&timerListLock);
}

// Lists a thread as the timer code does. The list closes the handle it holds, so it gets a copy: the caller keeps
// its own handle to wait on.
inline void ListTimerThread(HANDLE thread) {
    HANDLE listed = nullptr;
    DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &listed, 0, FALSE, DUPLICATE_SAME_ACCESS);
    EnterCriticalSection(&timerListLock);
    timerThreadList = new TimerThreadNode{listed, timerThreadList};
    LeaveCriticalSection(&timerListLock);
}
