// Composing trace lines, cut to fit so that their endings survive, and the debug message boxes.
#include "framework/trace.h"

#include "framework/prefs.h"

#include <string.h>

namespace {

// Every line is composed in a buffer of this size; a longer text is cut so that its suffix survives.
constexpr size_t traceBufferSize = 200;
constexpr char plainSuffix[] = "___________  \n\r";
constexpr char prefixedSuffix[] = "_________  \n\r";
constexpr char prefixSeparator[] = ": ";

// Appends text to line (of traceBufferSize bytes) as far as it fits after keeping room for the reserve.
void AppendCut(char* line, const char* text, size_t reserve) {
    size_t used = strlen(line);
    size_t room = traceBufferSize - 1 - reserve;
    if (used >= room)
        return;
    strncat(line, text, room - used);
}

}  // namespace

void TraceLine(const char* text) {
    if (!currentPrefs.debugTrace)
        return;
    char line[traceBufferSize] = "";
    AppendCut(line, text ? text : "", sizeof plainSuffix - 1);
    strcat(line, plainSuffix);
    OutputDebugStringA(line);
}

void TraceLineFrom(const char* source, const char* text) {
    if (!currentPrefs.debugTrace)
        return;
    const size_t suffixLength = sizeof prefixedSuffix - 1;
    char line[traceBufferSize] = "";
    AppendCut(line, source ? source : "", suffixLength + sizeof prefixSeparator - 1);
    strcat(line, prefixSeparator);
    AppendCut(line, text ? text : "", suffixLength);
    strcat(line, prefixedSuffix);
    OutputDebugStringA(line);
}

int DebugMessageBox(HWND owner, const char* text, const char* caption, UINT extraStyle) {
    if (!currentPrefs.debugTrace)
        return 0;
    return MessageBoxA(owner, text, caption, MB_OK | extraStyle);
}

void ReportError(HWND owner, const char* text, const char* caption) {
    TraceLine(text);
    DebugMessageBox(owner, text, caption);
}
