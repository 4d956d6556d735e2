/*
 * Checks the exact text the trace functions emit and the box DebugMessageBox shows, both switched
 * by the debugTrace preference. Each test sets that preference first, makes its calls, then
 * compares what traces and MessageBoxes recorded. Counts are asserted before a line or box is
 * indexed, so a missing one ends the test instead of reading past the end.
 */
#include "framework/trace.h"
#include "support/veltrix_test.h"

namespace {

class TraceOutput : public VeltrixTest {};

TEST_F(TraceOutput, PlainLineEndsWithElevenUnderscores) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    TraceLine("WM_KEYUP: ignoring it");
    ASSERT_EQ(traces.Lines().size(), 1u);
    EXPECT_EQ(traces.Lines()[0], "WM_KEYUP: ignoring it___________  \n\r");
}

TEST_F(TraceOutput, PrefixedLineEndsWithNineUnderscores) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    TraceLineFrom("full DefSaverProc", "WM_CREATE...");
    ASSERT_EQ(traces.Lines().size(), 1u);
    EXPECT_EQ(traces.Lines()[0], "full DefSaverProc: WM_CREATE..._________  \n\r");
}

TEST_F(TraceOutput, SilentWithoutDebugTrace) {
    prefs.Set(&SaverPrefs::debugTrace, 0);
    TraceLine("hidden");
    TraceLineFrom("preview DefSaverProc", "hidden");
    // Zero is no button's ID, so it tells a suppressed box from an answered one.
    EXPECT_EQ(DebugMessageBox(nullptr, "hidden", "Prefs error"), 0);
    EXPECT_TRUE(traces.Lines().empty());
    EXPECT_TRUE(MessageBoxes::Recorded().empty());
}

TEST_F(TraceOutput, OverlongLineKeepsItsSuffixWithinTheBuffer) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    std::string text(400, 'x');
    TraceLine(text.c_str());
    TraceLineFrom(text.c_str(), "tail");
    ASSERT_EQ(traces.Lines().size(), 2u);
    for (const std::string& line : traces.Lines()) {
        // The cap covers the suffix too: the plain line has room for 184 x's before its 15 closing
        // characters.
        EXPECT_EQ(line.size(), 199u);
        EXPECT_EQ(line.back(), '\r');
    }
    // The 13 are nine underscores, two spaces and "\n\r"; the 2 is the separator, expected at
    // index 184. The long prefix is cut to make room for it, and nothing of "tail" fits.
    EXPECT_EQ(traces.Lines()[1].substr(199 - 13 - 2, 2), ": ");
}

TEST_F(TraceOutput, DebugBoxShowsTextAndCaptionWithOwner) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    MessageBoxes::ExpectBoxes(IDOK);
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(DebugMessageBox(owner, "Failed to register monitor class", "Veltrix DLL"), IDOK);
    std::vector<RecordedBox> boxes = MessageBoxes::Recorded();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Failed to register monitor class");
    EXPECT_EQ(boxes[0].caption, "Veltrix DLL");
    EXPECT_EQ(boxes[0].owner, owner);
    DestroyWindow(owner);
}

DWORD WINAPI TraceFromThread(void*) {
    TraceLine("from a timer thread");
    return 0;
}

TEST_F(TraceOutput, TracesFromAnotherThreadAreCapturedToo) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    HANDLE thread = CreateThread(nullptr, 0, TraceFromThread, nullptr, 0, nullptr);
    // The thread has to finish tracing before the captured lines are searched.
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    EXPECT_TRUE(traces.Contains("from a timer thread"));
}

}  // namespace
