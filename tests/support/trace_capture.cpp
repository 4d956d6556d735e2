/*
 * Collects what this process writes with OutputDebugStringA through a vectored exception handler.
 * The constructor makes the list before it installs the handler, and the destructor removes the
 * handler before it frees the list. One critical section guards the list, since any thread may
 * trace, and readers work on a copy. The list and the handler are global, so only one capture may
 * live at a time.
 */
#include "support/trace_capture.h"

#include <windows.h>

#include <algorithm>

namespace {

CRITICAL_SECTION captureLock;
bool captureLockReady = false;
std::vector<std::string>* capturedLines = nullptr;
PVOID handlerHandle = nullptr;

// OutputDebugStringA raises this exception; with no debugger attached we see it first and take the text.
LONG CALLBACK OnDebugString(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode != DBG_PRINTEXCEPTION_C)
        return EXCEPTION_CONTINUE_SEARCH;
    // The first argument of this exception is the text's length, the second its address.
    const char* text = reinterpret_cast<const char*>(info->ExceptionRecord->ExceptionInformation[1]);
    EnterCriticalSection(&captureLock);
    if (capturedLines && text)
        capturedLines->push_back(text);
    LeaveCriticalSection(&captureLock);
    // Ends the exception here, so OutputDebugStringA returns to its caller as usual.
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

TraceCapture::TraceCapture() {
    // The lock is made once and kept for later captures.
    if (!captureLockReady) {
        InitializeCriticalSection(&captureLock);
        captureLockReady = true;
    }
    EnterCriticalSection(&captureLock);
    capturedLines = new std::vector<std::string>();
    LeaveCriticalSection(&captureLock);
    handlerHandle = AddVectoredExceptionHandler(1, OnDebugString);
}

TraceCapture::~TraceCapture() {
    RemoveVectoredExceptionHandler(handlerHandle);
    EnterCriticalSection(&captureLock);
    delete capturedLines;
    capturedLines = nullptr;
    LeaveCriticalSection(&captureLock);
}

std::vector<std::string> TraceCapture::Lines() const {
    EnterCriticalSection(&captureLock);
    std::vector<std::string> copy = *capturedLines;
    LeaveCriticalSection(&captureLock);
    return copy;
}

std::vector<std::string> TraceCapture::Texts() const {
    std::vector<std::string> texts;
    for (const std::string& line : Lines()) texts.push_back(StripTraceSuffix(line));
    return texts;
}

bool TraceCapture::Contains(const std::string& text) const {
    std::vector<std::string> texts = Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void TraceCapture::Clear() {
    EnterCriticalSection(&captureLock);
    capturedLines->clear();
    LeaveCriticalSection(&captureLock);
}

std::string StripTraceSuffix(const std::string& line) {
    // The longer suffix is tried first: the shorter one is its tail, and taking that off would
    // leave underscores behind.
    for (const char* suffix : {"___________  \n\r", "_________  \n\r"}) {
        std::string tail(suffix);
        if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
            return line.substr(0, line.size() - tail.size());
        }
    }
    return line;
}
