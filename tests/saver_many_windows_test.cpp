// Several windows of the fractal saver in one process: each previewing monitor of a program's dialog sets up and
// draws on its own picture or device, however often the dialog is opened and closed and however many are open at once.
#include "app/d3d/d3d_framework.h"
#include "app/preview_picture.h"
#include "app/saver_window.h"
#include "framework/framework.h"
#include "support/monitor_dialog.h"
#include "support/process_resources.h"
#include "support/saver_window_fixture.h"
#include "support/screen_pixels.h"

#include <string>
#include <vector>

namespace {

class ManySaverWindows : public SaverWindowTest {
protected:
    void SetUp() override {
        SaverWindowTest::SetUp();
        UseFractalSaverWindows();
    }
    void TearDown() override {
        for (HWND dialog : dialogs_) {
            if (IsWindow(dialog))
                DestroyWindow(dialog);
        }
        saverHooks = SaverHooks{};
        SaverWindowTest::TearDown();
    }

    // Opens the dialog at a place of the screen and starts the saver in its monitor; the preview window.
    HWND OpenPreviewingDialog(int x, int y) {
        HWND dialog = OpenMonitorDialog(x, y);
        if (!dialog)
            return nullptr;
        dialogs_.push_back(dialog);
        return StartMonitorPreview(dialog);
    }

    // What the preview draws on: its picture in memory, or its device.
    static const void* CanvasOf(HWND preview) {
        if (const PreviewPicture* picture = SaverPictureOf(preview))
            return picture;
        const D3DFramework* drawing = SaverFrameworkOf(preview);
        return drawing ? drawing->device : nullptr;
    }

    static RECT ScreenPlaceOf(HWND preview) {
        RECT place;
        GetClientRect(preview, &place);
        MapWindowPoints(preview, nullptr, reinterpret_cast<POINT*>(&place), 2);
        return place;
    }

    // Waits until the saver's picture shows on the screen where the preview is: the black of the picture, whatever
    // the desktop colour of the monitor is, and the points of the cloud on it.
    bool ShowsPicture(HWND preview) {
        const RECT place = ScreenPlaceOf(preview);
        const int area = (place.right - place.left) * (place.bottom - place.top);
        int black = 0, lit = 0;
        bool shown = PumpUntil(
            [&] {
                ScreenPixels seen = CaptureScreen(place);
                black = seen.CountOf(place, RGB(0, 0, 0));
                lit = seen.LitIn(place);
                return black > area / 4 && lit > 100;
            },
            10000);
        if (!shown)
            ADD_FAILURE() << "of " << area << " pixels at (" << place.left << ", " << place.top << "), " << black
                          << " black and " << lit << " lit";
        return shown;
    }

    // Whether the preview's pixels on the screen change within a while: the saver is still drawing there.
    bool KeepsDrawing(HWND preview) {
        const RECT place = ScreenPlaceOf(preview);
        const std::vector<COLORREF> first = CaptureScreen(place).colours;
        return PumpUntil([&] { return CaptureScreen(place).colours != first; }, 5000);
    }

    // One dialog opened, drawing for a moment, and closed.
    void PreviewRound() {
        HWND preview = OpenPreviewingDialog(100, 100);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return CanvasOf(preview) != nullptr; }, 10000));
        PumpFor(30);
        DestroyWindow(dialogs_.back());
    }

    std::vector<HWND> dialogs_;
};

TEST_F(ManySaverWindows, ADialogOpenedAndClosedFiftyTimesDrawsEachTime) {
    for (int round = 1; round <= 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        HWND preview = OpenPreviewingDialog(100, 100);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return CanvasOf(preview) != nullptr; }, 10000)) << "the preview sets up";
        ASSERT_TRUE(ShowsPicture(preview));
        DestroyWindow(dialogs_.back());
        EXPECT_FALSE(IsWindow(preview));
        PumpFor(20);
        ASSERT_EQ(quitCode, -1) << "closing the dialog ends no message loop";
    }
}

TEST_F(ManySaverWindows, PreviewsComingAndGoingLeaveNothingBehind) {
    // The first rounds load the drivers and fill the caches that stay for the life of the process.
    for (int round = 0; round < 3; ++round) PreviewRound();
    const ProcessResources before = MeasureSettledResources(CountProcessThreads());
    for (int round = 0; round < 30; ++round) PreviewRound();
    const ProcessResources after = MeasureSettledResources(before.threads);
    SCOPED_TRACE(DescribeResourceChange(before, after));
    EXPECT_LE(after.threads, before.threads);
    EXPECT_LE(after.handles, before.handles);
    EXPECT_LE(after.userObjects, before.userObjects);
    EXPECT_LE(after.gdiObjects, before.gdiObjects);
    EXPECT_LE(after.windows, before.windows);
    // The private bytes are shown but not held here: under Wine the DirectDraw objects, each released to its last
    // reference, leave memory of their OpenGL adapters behind for the first fifty or so, and only then level off.
}

TEST_F(ManySaverWindows, TwoPreviewsAtOnceDrawEachOnItsOwn) {
    // The second dialog opens over a preview that is already drawing, as when the user opens the display settings
    // again from a program's dialog.
    HWND left = OpenPreviewingDialog(40, 100);
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return CanvasOf(left) != nullptr; }, 10000));
    EXPECT_TRUE(ShowsPicture(left));
    HWND right = OpenPreviewingDialog(420, 100);
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return CanvasOf(right) != nullptr; }, 10000));
    EXPECT_NE(CanvasOf(left), CanvasOf(right));
    EXPECT_TRUE(ShowsPicture(right));
    EXPECT_TRUE(KeepsDrawing(left)) << "the first preview goes on beside the second";

    // The first dialog closes; the second one's saver goes on with what is its own.
    DestroyWindow(dialogs_.front());
    EXPECT_FALSE(IsWindow(left));
    ASSERT_TRUE(IsWindow(right));
    EXPECT_NE(CanvasOf(right), nullptr);
    EXPECT_TRUE(KeepsDrawing(right));
}

}  // namespace
