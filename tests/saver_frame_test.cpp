// The saver's own window procedure drawing the fractal into a preview window, read back as the user would see it.
#include "app/d3d/d3d_framework.h"
#include "app/preview_picture.h"
#include "app/saver_window.h"
#include "framework/framework.h"
#include "framework/timer.h"
#include "support/saver_window_fixture.h"
#include "support/screen_pixels.h"

#include <stdint.h>

namespace {

// Opens the saver's window as a child of a window in this process, lets its timer set up the
// device, and then draws frames on demand. Pictures are judged either from the locked back buffer
// or from a capture of the screen. The order matters: StartPreview, then RunUntilDrawing, which
// stops the timer so that no tick draws between two reads, then DrawOneFrame as often as a case
// needs. Further cases make the set-up fail with an empty client area, or check what is released
// when the window goes.
constexpr int previewWidth = 152;
constexpr int previewHeight = 112;

// One picture of the back buffer: red, green and blue of every pixel, 8 bits each.
struct Picture {
    // Both stay 0 when the buffer could not be read, which the callers' size checks then catch.
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Rows follow each other without padding: in a picture 152 wide, green of pixel (2, 1) is at
    // (152 + 2) * 3 + 1 = 463.
    int Channel(int x, int y, int channel) const { return rgb[(y * width + x) * 3 + channel]; }
    bool Lit(int x, int y) const { return Channel(x, y, 0) || Channel(x, y, 1) || Channel(x, y, 2); }
};

// Moves the masked bits down and stretches them to 0..255. With mask 0x07E0 the shift is 5 and the
// top value 63, so a field of 32 becomes 32 * 255 / 63 = 129.
int ChannelOf(uint32_t pixel, uint32_t mask) {
    // Without a set bit the search for the shift below would find no end.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / top);
}

Picture ReadBackBuffer(const D3DFramework* framework) {
    Picture picture;
    DDSURFACEDESC2 desc = {};
    // DirectDraw requires the size to be filled in before the call.
    desc.dwSize = sizeof desc;
    if (!framework || !framework->backBuffer ||
        framework->backBuffer->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) {
        return picture;
    }
    picture.width = static_cast<int>(desc.dwWidth);
    picture.height = static_cast<int>(desc.dwHeight);
    int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (int y = 0; y < picture.height; ++y) {
        // The pitch is the distance between rows in bytes and may exceed width times pixel size,
        // so rows are found by it alone.
        const uint8_t* row = static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        for (int x = 0; x < picture.width; ++x) {
            uint32_t pixel = 0;
            // Copies just the bytes of one pixel; the rest of the value stays 0, and no aligned
            // address is needed.
            memcpy(&pixel, row + x * bytes, bytes);
            picture.rgb.push_back(ChannelOf(pixel, desc.ddpfPixelFormat.dwRBitMask));
            picture.rgb.push_back(ChannelOf(pixel, desc.ddpfPixelFormat.dwGBitMask));
            picture.rgb.push_back(ChannelOf(pixel, desc.ddpfPixelFormat.dwBBitMask));
        }
    }
    // The surface must be unlocked before the next frame can be drawn to it.
    framework->backBuffer->Unlock(nullptr);
    return picture;
}

Picture ReadPictureInMemory(const PreviewPicture* inMemory) {
    Picture picture;
    if (!inMemory)
        return picture;
    const RasterPicture raster = inMemory->Raster();
    picture.width = raster.width;
    picture.height = raster.height;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            const uint32_t pixel = raster.pixels[y * raster.pitch + x];
            picture.rgb.push_back((pixel >> 16) & 0xFF);
            picture.rgb.push_back((pixel >> 8) & 0xFF);
            picture.rgb.push_back(pixel & 0xFF);
        }
    }
    return picture;
}

struct Drawing {
    const char* name;
    PreviewDrawing drawing;
};

void PrintTo(const Drawing& drawing, std::ostream* out) {
    *out << drawing.name;
}

// Each case runs with the preview drawing with Direct3D and in memory.
class SaverFrames : public SaverWindowTest, public ::testing::WithParamInterface<Drawing> {
protected:
    void SetUp() override {
        SaverWindowTest::SetUp();
        programInstance = GetModuleHandleA(nullptr);
        RegisterSaverClass(programInstance, SaverWndProc);
        SetPreviewDrawing(GetParam().drawing);
    }
    void TearDown() override {
        SetPreviewDrawing(PreviewDrawing::platformChoice);
        SaverWindowTest::TearDown();
    }
    // A preview of the saver inside a window of this process, as the system's preview monitor would hold it.
    HWND StartPreview(int width = previewWidth, int height = previewHeight) {
        host = MakeParentWindow();
        MoveWindow(host, 300, 200, width, height, TRUE);
        RECT client;
        GetClientRect(host, &client);
        preview = CreateWindowExA(0, "KeScreenSaverClass", "SaverPreview", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                  client.bottom, host, nullptr, programInstance, nullptr);
        return preview;
    }
    // Lets the saver's own timer set it up and draw, then takes the ticks away so that the test draws each frame.
    bool RunUntilDrawing() {
        bool drawing = PumpUntil([this] { return Canvas() != nullptr; }, 10000);
        PumpFor(300);
        ScrStopTimer(preview);
        PumpFor(50);
        return drawing;
    }
    const D3DFramework* Drawing() const { return SaverFrameworkOf(preview); }
    IDirect3DDevice3* Device() const { return Drawing() ? Drawing()->device : nullptr; }
    // What the preview draws on: its device or its picture in memory.
    const void* Canvas() const {
        if (const PreviewPicture* inMemory = SaverPictureOf(preview))
            return inMemory;
        return Device();
    }
    Picture ReadFrame() const {
        const PreviewPicture* inMemory = SaverPictureOf(preview);
        return inMemory ? ReadPictureInMemory(inMemory) : ReadBackBuffer(Drawing());
    }
    void DrawOneFrame() { RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

    HWND host = nullptr;
    HWND preview = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Drawings, SaverFrames,
                         ::testing::Values(Drawing{"Direct3D", PreviewDrawing::direct3D},
                                           Drawing{"InMemory", PreviewDrawing::inMemory}),
                         [](const ::testing::TestParamInfo<Drawing>& info) { return info.param.name; });

TEST_P(SaverFrames, PreviewShowsPointsOfAllThreeChannelsInsideTheView) {
    ASSERT_NE(StartPreview(), nullptr);
    ASSERT_TRUE(RunUntilDrawing());
    RECT client;
    GetClientRect(preview, &client);
    for (int frame = 0; frame < 40; ++frame) DrawOneFrame();
    Picture picture = ReadFrame();
    ASSERT_EQ(picture.width, client.right);
    ASSERT_EQ(picture.height, client.bottom);
    int lit = 0, channelLit[3] = {};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!picture.Lit(x, y))
                continue;
            ++lit;
            for (int channel = 0; channel < 3; ++channel) channelLit[channel] += picture.Channel(x, y, channel) > 40;
        }
    }
    EXPECT_GT(lit, 200) << "the cloud of 8001 points covers a good part of a small preview";
    EXPECT_GT(channelLit[0], 20) << "red points";
    EXPECT_GT(channelLit[1], 20) << "green points";
    EXPECT_GT(channelLit[2], 20) << "blue points";
}

TEST_P(SaverFrames, PreviewFramesReachTheScreen) {
    ASSERT_NE(StartPreview(), nullptr);
    ASSERT_TRUE(RunUntilDrawing());
    RECT place;
    GetClientRect(preview, &place);
    MapWindowPoints(preview, nullptr, reinterpret_cast<POINT*>(&place), 2);
    const int area = (place.right - place.left) * (place.bottom - place.top);
    ScreenPixels seen;
    int black = 0, points = 0;
    // The screen may show a frame a moment after it was drawn.
    PumpUntil(
        [&] {
            DrawOneFrame();
            seen = CaptureScreen(place);
            black = seen.CountOf(place, RGB(0, 0, 0));
            points = seen.LitIn(place);
            return black > area / 4 && points > 100;
        },
        3000);
    EXPECT_GT(black, area / 4) << "the black of the picture, of " << area << " pixels";
    EXPECT_GT(points, 100) << "points of the cloud";
}

TEST_P(SaverFrames, TrailsFadeBy175Of255WhereNoPointLands) {
    ASSERT_NE(StartPreview(), nullptr);
    ASSERT_TRUE(RunUntilDrawing());
    for (int frame = 0; frame < 30; ++frame) DrawOneFrame();
    Picture before = ReadFrame();
    DrawOneFrame();
    Picture after = ReadFrame();
    ASSERT_EQ(before.rgb.size(), after.rgb.size());
    int faded = 0, brightened = 0, darkerThanTheFade = 0;
    for (size_t index = 0; index < before.rgb.size(); ++index) {
        int old = before.rgb[index];
        if (old < 16)
            continue;  // too dark to tell a fade from rounding
        int expected = old * 175 / 255;
        int now = after.rgb[index];
        if (now < expected - 3) {
            ++darkerThanTheFade;
        } else if (now <= expected + 3) {
            ++faded;
        } else {
            ++brightened;  // a point landed here
        }
    }
    EXPECT_GT(faded, 100);
    EXPECT_GT(brightened, 0) << "new points keep landing";
    EXPECT_EQ(darkerThanTheFade, 0) << "no pixel loses more than the fade takes";
}

// A tick asks for the next one no later than the next refresh of the display (60 Hz when it does not say).
TEST_P(SaverFrames, LaterTicksNeverSetUpAgainAndAskAgainWithinARefresh) {
    ASSERT_NE(StartPreview(), nullptr);
    ASSERT_TRUE(RunUntilDrawing());
    const void* canvas = Canvas();
    for (int tick = 0; tick < 5; ++tick) {
        const LRESULT answer = SendMessageA(preview, SCRM_TIMER, 0, 0);
        EXPECT_GE(answer, 1);
        EXPECT_LE(answer, 17);
    }
    EXPECT_EQ(Canvas(), canvas);
}

TEST_P(SaverFrames, FailedSetUpDrawsNothingAndStillCloses) {
    // A window without any client area: the back buffer cannot be made.
    host = MakeParentWindow();
    preview = CreateWindowExA(0, "KeScreenSaverClass", "SaverPreview", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, host, nullptr,
                              programInstance, nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(SendMessageA(preview, SCRM_TIMER, 0, 0), 5);
    ASSERT_NE(Drawing(), nullptr);
    EXPECT_EQ(Canvas(), nullptr);
    EXPECT_EQ(Drawing()->primary, nullptr);
    DrawOneFrame();
    SendMessageA(preview, WM_ERASEBKGND, 0, 0);
    EXPECT_EQ(SendMessageA(preview, SCRM_TIMER, 0, 0), 5);
    SendMessageA(preview, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(preview));
}

TEST_P(SaverFrames, AfterAFailedSetUpDeactivationClosesTheFullScreenSaver) {
    SetTracing(true);
    host = MakeParentWindow();
    preview = CreateWindowExA(0, "KeScreenSaverClass", "SaverPreview", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, host, nullptr,
                              programInstance, nullptr);
    ASSERT_NE(preview, nullptr);
    SendMessageA(preview, SCRM_TIMER, 0, 0);
    ASSERT_NE(Drawing(), nullptr);
    ASSERT_EQ(Canvas(), nullptr);
    HWND fullScreen = CreateWindowExA(0, "KeScreenSaverClass", "SaverWindow", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240,
                                      nullptr, nullptr, programInstance, nullptr);
    ASSERT_NE(fullScreen, nullptr);
    SendMessageA(fullScreen, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(PumpUntilDestroyed(fullScreen, 5000)) << "the failed set-up must not swallow deactivations for good";
    EXPECT_TRUE(traces.Contains("full DefSaverProc: WM_ACTIVATE: about to inactivate window, so sending Close"));
}

TEST_P(SaverFrames, DestroyReleasesTheFramework) {
    if (GetParam().drawing != PreviewDrawing::direct3D)
        GTEST_SKIP() << "a preview in memory has no DirectDraw object";
    ASSERT_NE(StartPreview(), nullptr);
    ASSERT_TRUE(RunUntilDrawing());
    // Our own reference on the window's DirectDraw object is the last one once the window has let go of it.
    IDirectDraw4* directDraw = Drawing()->directDraw;
    ASSERT_NE(directDraw, nullptr);
    directDraw->AddRef();
    DestroyWindow(preview);
    EXPECT_EQ(Drawing(), nullptr);
    EXPECT_EQ(directDraw->Release(), 0u);
}

}  // namespace
