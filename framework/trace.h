// Trace lines on the debugger output and debug message boxes, both only while the preference debugTrace is on.
#pragma once

#include <windows.h>

void TraceLine(const char* text);
void TraceLineFrom(const char* source, const char* text);
int DebugMessageBox(HWND owner, const char* text, const char* caption, UINT extraStyle = 0);

// The usual report of an internal error: the trace line, then the box with the same text.
void ReportError(HWND owner, const char* text, const char* caption);
