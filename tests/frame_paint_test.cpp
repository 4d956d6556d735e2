// The framework's frame calls inside one process: the frame's picture is the client area's size and starts black,
// what is painted into it reaches the window on the screen, the paint that was waiting is done with, and the calls
// refuse what is no window without harm.
#include "framework/veltrix.h"
#include "support/picture.h"
#include "support/process_resources.h"
#include "support/screen_pixels.h"
#include "support/veltrix_test.h"

#include <string>

namespace {

constexpr COLORREF windowColour = RGB(90, 120, 200);  // what the window paints itself when it is asked to
constexpr COLORREF ink = RGB(230, 30, 30);
constexpr RECT bounds = {200, 200, 360, 320};  // a popup: its client area is all of it
constexpr int width = 160, height = 120;

RECT OnScreen(int left, int top, int right, int bottom) {
    return {bounds.left + left, bounds.top + top, bounds.left + right, bounds.top + bottom};
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

class FramePaint : public VeltrixTest {
protected:
    void SetUp() override {
        window = MakePlainWindow(windowColour, WS_POPUP, bounds);
        ASSERT_NE(window, nullptr);
        PumpUntil([&] { return CaptureScreen(bounds).CountOf(bounds, windowColour) == width * height; }, 5000);
    }
    void TearDown() override {
        if (IsWindow(window))
            DestroyWindow(window);
        VeltrixTest::TearDown();
    }
    // The screen once the window's pending messages have run, when the window would have painted itself.
    ScreenPixels SettledScreen() {
        PumpMessages();
        return CaptureScreen(bounds);
    }

    HWND window = nullptr;
};

TEST_F(FramePaint, TheFrameIsTheClientAreaStartingBlackAndShowsInsteadOfTheWaitingPaint) {
    InvalidateRect(window, nullptr, TRUE);
    ScrFrame frame;
    HDC dc = ScrBeginFrame(window, &frame);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(frame.dc, dc);
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, height);
    BITMAP picture = {};
    ASSERT_TRUE(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof picture, &picture));
    EXPECT_EQ(picture.bmWidth, width);
    EXPECT_EQ(picture.bmHeight, height);
    Fill(dc, {0, 0, width / 2, height}, ink);
    ScrEndFrame(window, &frame);
    EXPECT_EQ(frame.dc, nullptr) << "the frame is emptied";

    RECT waiting;
    EXPECT_FALSE(GetUpdateRect(window, &waiting, FALSE)) << "the client area is validated";
    const ScreenPixels seen = SettledScreen();
    EXPECT_EQ(seen.CountOf(OnScreen(0, 0, width / 2, height), ink), width / 2 * height);
    EXPECT_EQ(seen.CountOf(OnScreen(width / 2, 0, width, height), RGB(0, 0, 0)), width / 2 * height)
        << "what was not painted is black";
    EXPECT_EQ(seen.CountOf(bounds, windowColour), 0) << "the window's own paint did not come after the frame";
}

TEST_F(FramePaint, PresentingCopiesFromTheSourcePointToTheClientsCorner) {
    Picture source(2 * width, height);
    Fill(source.dc(), {0, 0, width, height}, RGB(0, 0, 0));
    Fill(source.dc(), {width, 0, 2 * width, height}, ink);
    Fill(source.dc(), {width, 0, width + 10, 10}, RGB(20, 200, 20));  // marks the source point
    ASSERT_TRUE(ScrPresentFrame(window, source.dc(), width, 0, width / 2, height));

    const ScreenPixels seen = SettledScreen();
    EXPECT_EQ(seen.CountOf(OnScreen(0, 0, 10, 10), RGB(20, 200, 20)), 100);
    EXPECT_EQ(seen.CountOf(OnScreen(0, 0, width / 2, height), ink), width / 2 * height - 100);
    EXPECT_EQ(seen.CountOf(OnScreen(width / 2, 0, width, height), windowColour), width / 2 * height)
        << "nothing beyond the copied size";
}

TEST_F(FramePaint, AWindowWithNoClientAreaStillGivesAPictureToPaintInto) {
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    ScrFrame frame;
    HDC dc = ScrBeginFrame(window, &frame);
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(frame.width, 0);
    EXPECT_EQ(frame.height, 0);
    ScrEndFrame(window, &frame);
    EXPECT_EQ(frame.dc, nullptr);
}

TEST_F(FramePaint, FramesLeaveNoGdiObjectBehind) {
    ScrFrame frame;
    ScrBeginFrame(window, &frame);  // the first frame may make what GDI keeps for good
    ScrEndFrame(window, &frame);
    const ProcessResources before = MeasureProcessResources();
    for (int i = 0; i < 50; ++i) {
        ScrBeginFrame(window, &frame);
        ScrEndFrame(window, &frame);
    }
    const ProcessResources after = MeasureProcessResources();
    EXPECT_EQ(after.gdiObjects, before.gdiObjects) << DescribeResourceChange(before, after);
}

// What is not a window: the calls answer NULL or FALSE and free nothing that is not theirs.
struct NoWindowCase {
    const char* label;
    bool destroyed;  // a window that was destroyed; otherwise none at all
};

class FramePaintWithoutWindow : public VeltrixTest, public ::testing::WithParamInterface<NoWindowCase> {
protected:
    HWND Target() {
        if (!GetParam().destroyed)
            return nullptr;
        HWND gone = MakePlainWindow(windowColour, WS_POPUP, bounds);
        DestroyWindow(gone);
        return gone;
    }
};

TEST_P(FramePaintWithoutWindow, GivesNoFrameAndCopiesNothing) {
    HWND target = Target();
    ScrFrame frame;
    EXPECT_EQ(ScrBeginFrame(target, &frame), nullptr);
    EXPECT_EQ(frame.dc, nullptr);
    ScrEndFrame(target, &frame);
    Picture source(8, 8);
    EXPECT_FALSE(ScrPresentFrame(target, source.dc(), 0, 0, 8, 8));
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePaintWithoutWindow,
                         ::testing::Values(NoWindowCase{"NoWindow", false}, NoWindowCase{"DestroyedWindow", true}),
                         [](const ::testing::TestParamInfo<NoWindowCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(FramePaint, NoFrameRecordOrNoSourceIsRefused) {
    EXPECT_EQ(ScrBeginFrame(window, nullptr), nullptr);
    ScrEndFrame(window, nullptr);
    EXPECT_FALSE(ScrPresentFrame(window, nullptr, 0, 0, width, height));
}

}  // namespace
