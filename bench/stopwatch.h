// Milliseconds between two moments, from the performance counter.
#pragma once

#include <windows.h>

inline LARGE_INTEGER StopwatchNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

inline double MillisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(StopwatchNow().QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
}
