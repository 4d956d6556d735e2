// The example saver that paints with plain GDI through the framework's frame calls, started as the system starts
// a screen saver: full screen it animates and a key closes it; its /p preview inside another program's window
// shows its lines on the screen.
#include "framework/veltrix_resources.h"
#include "support/process_runner.h"
#include "support/screen_pixels.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

#include <string>

namespace {

constexpr DWORD windowWaitMs = 15000;
constexpr DWORD drawingWaitMs = 15000;

std::string GdiLines() {
    return ExampleSaverPath("gdi_lines", "gdi_lines.scr");
}

std::string Quoted(const std::string& program) {
    return "\"" + program + "\"";
}

// Lines on the black of the saver's picture: more black than anything else (a desktop not yet covered has none),
// and some lit pixels.
bool ShowsLines(const ScreenPixels& seen, const RECT& part, int lit) {
    const int area = (part.right - part.left) * (part.bottom - part.top);
    return seen.CountOf(part, RGB(0, 0, 0)) > area / 2 && seen.LitIn(part) > lit;
}

std::string Describe(const ScreenPixels& seen, const RECT& part) {
    return "black " + std::to_string(seen.CountOf(part, RGB(0, 0, 0))) + ", lit " + std::to_string(seen.LitIn(part)) +
           " of " + std::to_string((part.right - part.left) * (part.bottom - part.top));
}

// Captures the part of the screen until it shows lines, the program has ended or the time is over; the last
// capture.
ScreenPixels CaptureUntilLines(const ChildProcess& program, const RECT& part, int lit) {
    ScreenPixels seen;
    PumpMessagesUntil(
        [&] {
            seen = CaptureScreen(part);
            return ShowsLines(seen, part, lit) || program.Finished();
        },
        drawingWaitMs);
    return seen;
}

class GdiLinesSaver : public VeltrixTest {
protected:
    void TearDown() override {
        saver.Terminate();
        saver.Wait();
        host.Terminate();
        host.Wait();
        VeltrixTest::TearDown();
    }

    ChildProcess saver;
    ChildProcess host;
};

TEST_F(GdiLinesSaver, FullScreenAnimatesAndAKeyClosesIt) {
    SettleCursorAt(300, 300);
    ASSERT_TRUE(saver.Start(GdiLines(), Quoted(GdiLines()) + " /s"));
    HWND window = saver.WaitForWindow("KeScreenSaverClass", "SaverWindow", windowWaitMs);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }, 5000));
    // Below the credit flash, which sits at the top of the screen for its first seconds.
    const RECT lower = {0, GetSystemMetrics(SM_CYSCREEN) / 3, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN)};
    const ScreenPixels seen = CaptureUntilLines(saver, lower, 200);
    EXPECT_TRUE(ShowsLines(seen, lower, 200)) << Describe(seen, lower);
    EXPECT_TRUE(PumpUntil([&] { return ScreenChanges(lower); }, drawingWaitMs)) << "the picture animates";

    SetForegroundWindow(window);
    PressKey('Q');
    EXPECT_TRUE(PumpUntil([&] { return saver.Finished(); }, windowWaitMs)) << "a key closes the saver";
    ProcessResult result = saver.Wait();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(result.boxes.empty());
}

// The display settings list the saver by the name in its own resources.
TEST_F(GdiLinesSaver, ItsFileCarriesItsOwnName) {
    HMODULE file = LoadLibraryExA(GdiLines().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(file, nullptr);
    char name[64] = "";
    LoadStringA(file, VELTRIX_IDS_SAVER_NAME, name, sizeof name);
    FreeLibrary(file);
    EXPECT_STREQ(name, "GDI Lines");
}

// The host is another program, as the system's display settings are: its black client area holds the preview.
TEST_F(GdiLinesSaver, PreviewInAnotherProgramsWindowShowsOnTheScreen) {
    const std::string hostProgram = StandinPath("preview_host.exe");
    ASSERT_TRUE(host.Start(hostProgram, Quoted(hostProgram)));
    HWND hostWindow = host.WaitForWindow("VeltrixPreviewHost", nullptr, windowWaitMs);
    ASSERT_NE(hostWindow, nullptr);
    ASSERT_TRUE(
        saver.Start(GdiLines(), Quoted(GdiLines()) + " /p " + std::to_string(reinterpret_cast<UINT_PTR>(hostWindow))));
    HWND preview = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            preview = FindWindowExA(hostWindow, nullptr, "KeScreenSaverClass", "SaverPreview");
            return preview != nullptr || saver.Finished();
        },
        windowWaitMs));
    ASSERT_NE(preview, nullptr);
    // The preview has the host window's outer size at its client area's corner: the host's client area shows
    // what of it can be seen.
    RECT place;
    const RECT previewClient = ClientOnScreen(preview), hostClient = ClientOnScreen(hostWindow);
    ASSERT_TRUE(IntersectRect(&place, &previewClient, &hostClient));

    const ScreenPixels seen = CaptureUntilLines(saver, place, 100);
    EXPECT_TRUE(ShowsLines(seen, place, 100)) << Describe(seen, place);
    EXPECT_TRUE(PumpUntil([&] { return ScreenChanges(place); }, drawingWaitMs)) << "the preview animates";

    PostMessageA(hostWindow, WM_CLOSE, 0, 0);  // the host destroys its window, and the preview with it
    EXPECT_TRUE(PumpUntil([&] { return saver.Finished(); }, windowWaitMs)) << "the preview ends with its window";
    ProcessResult result = saver.Wait();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(result.boxes.empty());
}

}  // namespace
