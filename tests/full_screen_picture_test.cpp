// The full-screen picture as the user sees it: read from the screen by another process, the fractal where the
// scene draws it, in every part of the 640 x 480 screen, frame after frame.
#include "markers/test_markers.h"
#include "support/full_screen_start.h"
#include "support/process_runner.h"
#include "support/screen_pixels.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

#include <algorithm>
#include <vector>

namespace {

constexpr DWORD windowWaitMs = 15000;
constexpr DWORD setUpWaitMs = 20000;

// The lit pixels of one capture in each quarter of the saver's screen: top left, top right, bottom left, bottom
// right.
struct Quarters {
    int lit[4] = {};
    int Total() const { return lit[0] + lit[1] + lit[2] + lit[3]; }
};

Quarters LitQuarters(const ScreenPixels& pixels) {
    const LONG midX = saverScreen.right / 2, midY = saverScreen.bottom / 2;
    const RECT quarters[4] = {{0, 0, midX, midY},
                              {midX, 0, saverScreen.right, midY},
                              {0, midY, midX, saverScreen.bottom},
                              {midX, midY, saverScreen.right, saverScreen.bottom}};
    Quarters counts;
    for (int quarter = 0; quarter < 4; ++quarter) counts.lit[quarter] = pixels.LitIn(quarters[quarter]);
    return counts;
}

bool IsWhite(COLORREF colour) {
    return GetRValue(colour) >= 0xF0 && GetGValue(colour) >= 0xF0 && GetBValue(colour) >= 0xF0;
}

// A square of white markerSize pixels across whose top-left pixel is (x, y).
bool WhiteSquareAt(const ScreenPixels& pixels, int x, int y) {
    for (int row = y; row < y + markerSize; ++row) {
        for (int column = x; column < x + markerSize; ++column) {
            if (!IsWhite(pixels.At(column, row)))
                return false;
        }
    }
    return true;
}

// The centres of every white square of the marks' size on the saver's screen.
std::vector<POINT> WhiteSquareCentres(const ScreenPixels& pixels) {
    std::vector<POINT> centres;
    for (int y = 0; y + markerSize <= saverScreen.bottom; ++y) {
        for (int x = 0; x + markerSize <= saverScreen.right; ++x) {
            if (!IsWhite(pixels.At(x, y)) || !WhiteSquareAt(pixels, x, y))
                continue;
            // Only the square's top-left corner counts: not white to its left and above.
            if ((x > 0 && WhiteSquareAt(pixels, x - 1, y)) || (y > 0 && WhiteSquareAt(pixels, x, y - 1)))
                continue;
            centres.push_back(POINT{x + markerSize / 2, y + markerSize / 2});
        }
    }
    return centres;
}

constexpr COLORREF flashGrey = RGB(192, 192, 192);
constexpr COLORREF creditInk = RGB(144, 32, 0);

class FullScreenPicture : public VeltrixTest {
protected:
    void SetUp() override { SettleCursorAt(300, 300); }
    void TearDown() override {
        if (!child.Finished()) {
            HWND saver = FindSaver();
            if (saver)
                SetForegroundWindow(saver);
            PressKey('Q');
        }
        ProcessResult result = child.Wait();
        EXPECT_EQ(result.exitCode, 2u);
        EXPECT_FALSE(result.timedOut);
        EXPECT_TRUE(result.boxes.empty());
        VeltrixTest::TearDown();
    }

    // Starts the program full screen and returns once its picture is on the screen and, with flashGone, the
    // credit flash has gone.
    HWND Start(const std::string& program, bool flashGone, const std::vector<std::string>& environment = {}) {
        ProcessOptions options;
        options.timeoutMs = 90000;
        options.environment = environment;
        EXPECT_TRUE(child.Start(program, "\"" + program + "\" /s", options));
        HWND saver = child.WaitForWindow("KeScreenSaverClass", "SaverWindow", windowWaitMs);
        if (!saver)
            return nullptr;
        EXPECT_TRUE(WaitForFullScreenPicture(child, saver, setUpWaitMs, flashGone));
        return saver;
    }
    static HWND FlashOf(HWND saver) { return FindWindowExA(saver, nullptr, "ScrFlash", nullptr); }
    HWND FindSaver() const { return child.WaitForWindow("KeScreenSaverClass", "SaverWindow", 0); }

    ChildProcess child;
};

TEST_F(FullScreenPicture, MarksOfTheViewAreWhereTheSceneDrawsThem) {
    ASSERT_NE(Start(TestBuildProgram(), true, {"VELTRIX_TEST_MARKERS=1"}), nullptr);
    MarkerPlace places[markerCount];
    MarkerPlaces(saverScreen.left, saverScreen.top, saverScreen.right, saverScreen.bottom, places);
    // Several looks, each of a different frame: the marks are in every one, in place, and nowhere else.
    for (int look = 0; look < 4; ++look) {
        ScreenPixels pixels = CaptureScreen(saverScreen);
        ASSERT_TRUE(pixels.Read());
        std::vector<POINT> found = WhiteSquareCentres(pixels);
        for (const MarkerPlace& place : places) {
            auto atPlace = [&](const POINT& centre) {
                return std::abs(centre.x - place.x) <= 1 && std::abs(centre.y - place.y) <= 1;
            };
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), atPlace))
                << "look " << look << ": no mark at (" << place.x << ", " << place.y << ")";
        }
        EXPECT_EQ(found.size(), static_cast<size_t>(markerCount)) << "look " << look;
        for (const POINT& centre : found) printf("look %d: mark at (%ld, %ld)\n", look, centre.x, centre.y);
        Sleep(250);
    }
}

// The fractal is centred on the screen and moves about it: over several seconds every quarter of the screen shows
// part of it, and no look finds the screen black. (A picture drawn too low leaves the upper quarters dark.)
TEST_F(FullScreenPicture, TheFractalFillsEveryQuarterOfTheScreenOverSeveralSeconds) {
    ASSERT_NE(Start(ProductProgram(), true), nullptr);
    constexpr int looks = 24;
    Quarters sum;
    int blackLooks = 0;
    for (int look = 0; look < looks; ++look) {
        ScreenPixels pixels = CaptureScreen(saverScreen);
        ASSERT_TRUE(pixels.Read());
        Quarters counts = LitQuarters(pixels);
        printf("look %2d: lit %5d %5d %5d %5d\n", look, counts.lit[0], counts.lit[1], counts.lit[2], counts.lit[3]);
        blackLooks += counts.Total() == 0;
        for (int quarter = 0; quarter < 4; ++quarter) sum.lit[quarter] += counts.lit[quarter];
        Sleep(250);
    }
    EXPECT_EQ(blackLooks, 0);
    for (int quarter = 0; quarter < 4; ++quarter) {
        EXPECT_GT(sum.lit[quarter], sum.Total() / 50) << "quarter " << quarter << " of the screen stays dark";
    }
}

// The credit flash shows over the running picture, with its text, where the framework put it.
TEST_F(FullScreenPicture, TheCreditFlashShowsOverThePicture) {
    HWND saver = Start(ProductProgram(), false);
    ASSERT_NE(saver, nullptr);
    HWND flash = FlashOf(saver);
    ASSERT_NE(flash, nullptr) << "the flash has gone before the picture came";
    RECT box;
    GetWindowRect(flash, &box);
    const int area = (box.right - box.left) * (box.bottom - box.top);
    bool seenBoth = false;
    // Frames come after the flash was drawn; look at a few of them while the flash is up.
    for (int look = 0; look < 4 && FlashOf(saver); ++look) {
        ScreenPixels pixels = CaptureScreen(saverScreen);
        if (!FlashOf(saver))
            break;  // gone during the look
        int grey = pixels.CountOf(box, flashGrey), ink = pixels.CountOf(box, creditInk);
        printf("look %d: flash (%ld, %ld)-(%ld, %ld): %d grey, %d ink of %d\n", look, box.left, box.top, box.right,
               box.bottom, grey, ink, area);
        EXPECT_GT(grey, area / 2);
        EXPECT_GT(ink, 0);
        RECT below = {0, box.bottom, saverScreen.right, saverScreen.bottom};
        EXPECT_GT(pixels.LitIn(below), 0) << "the picture goes on beside the flash";
        seenBoth = true;
        Sleep(200);
    }
    EXPECT_TRUE(seenBoth);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
}

}  // namespace
