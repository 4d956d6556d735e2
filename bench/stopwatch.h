// Milliseconds between two moments, from the performance counter.
#pragma once

#include <windows.h>

// Subtracts performance counter readings and scales by the counter's frequency: 20000 ticks at 10
// MHz give 2 ms. Readings passed in reverse order give a negative result.
inline LARGE_INTEGER StopwatchNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

inline double MillisecondsBetween(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

inline double MillisecondsSince(const LARGE_INTEGER& start) {
    return MillisecondsBetween(start, StopwatchNow());
}
