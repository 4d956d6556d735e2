// The preview drawn in memory beside the one drawn with Direct3D, each in a window of its own, as the user sees
// them on the screen over a few seconds: as many lit pixels, the same mix of colours and brightness, and both
// moving all the time.
#include "app/saver_window.h"
#include "framework/framework.h"
#include "support/saver_window_fixture.h"
#include "support/screen_pixels.h"

#include <cmath>
#include <string>

namespace {

constexpr int previewWidth = 152, previewHeight = 112;
constexpr int samples = 8;
constexpr DWORD sampleSpacingMs = 400;
constexpr DWORD setUpWaitMs = 10000;

// What one look at a preview shows: how many pixels are lit, and of those how many have each channel in each of
// four ranges of brightness.
struct Look {
    static constexpr int bins = 4;
    int lit = 0;
    int channelBins[3][bins] = {};

    static int BinOf(int value) { return value < 32 ? 0 : value < 96 ? 1 : value < 176 ? 2 : 3; }
    static Look Of(const ScreenPixels& seen) {
        Look look;
        for (COLORREF colour : seen.colours) {
            if (colour == RGB(0, 0, 0))
                continue;
            ++look.lit;
            const int channels[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
            for (int channel = 0; channel < 3; ++channel) ++look.channelBins[channel][BinOf(channels[channel])];
        }
        return look;
    }
};

// The share of the pixels that differ between two looks at the same place.
double ChangedShare(const ScreenPixels& before, const ScreenPixels& after) {
    if (before.colours.size() != after.colours.size() || before.colours.empty())
        return 0.0;
    size_t changed = 0;
    for (size_t index = 0; index < before.colours.size(); ++index)
        changed += before.colours[index] != after.colours[index];
    return double(changed) / double(before.colours.size());
}

// The looks of one preview over the whole run, added up.
struct Record {
    RECT place = {};
    ScreenPixels last;
    Look total;
    double leastChange = 1.0;

    void Add(const ScreenPixels& seen) {
        const Look look = Look::Of(seen);
        total.lit += look.lit;
        for (int channel = 0; channel < 3; ++channel)
            for (int bin = 0; bin < Look::bins; ++bin)
                total.channelBins[channel][bin] += look.channelBins[channel][bin];
        if (last.Read())
            leastChange = std::min(leastChange, ChangedShare(last, seen));
        last = seen;
    }
    double Share(int channel, int bin) const {
        return total.lit ? double(total.channelBins[channel][bin]) / total.lit : 0;
    }
};

class PreviewDrawings : public SaverWindowTest {
protected:
    void SetUp() override {
        SaverWindowTest::SetUp();
        programInstance = GetModuleHandleA(nullptr);
        RegisterSaverClass(programInstance, SaverWndProc);
    }
    void TearDown() override {
        SetPreviewDrawing(PreviewDrawing::platformChoice);
        SaverWindowTest::TearDown();
    }
    // A preview of the given drawing in a host window of its own at a place of the screen.
    HWND StartPreview(PreviewDrawing drawing, int left, int top) {
        SetPreviewDrawing(drawing);
        HWND host = MakeParentWindow();
        MoveWindow(host, left, top, previewWidth, previewHeight, TRUE);
        RECT client;
        GetClientRect(host, &client);
        return CreateWindowExA(0, "KeScreenSaverClass", "SaverPreview", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                               client.bottom, host, nullptr, programInstance, nullptr);
    }
    static RECT PlaceOf(HWND preview) {
        RECT place;
        GetClientRect(preview, &place);
        MapWindowPoints(preview, nullptr, reinterpret_cast<POINT*>(&place), 2);
        return place;
    }
    // Both set up and showing points on the screen.
    bool BothShowing(const RECT& first, const RECT& second) {
        return PumpUntil(
            [&] { return CaptureScreen(first).LitIn(first) > 100 && CaptureScreen(second).LitIn(second) > 100; },
            setUpWaitMs);
    }
};

TEST_F(PreviewDrawings, InMemoryShowsTheSameKindOfPictureAsDirect3D) {
    HWND direct3D = StartPreview(PreviewDrawing::direct3D, 100, 200);
    HWND inMemory = StartPreview(PreviewDrawing::inMemory, 400, 200);
    ASSERT_NE(direct3D, nullptr);
    ASSERT_NE(inMemory, nullptr);
    Record device, memory;
    device.place = PlaceOf(direct3D);
    memory.place = PlaceOf(inMemory);
    ASSERT_TRUE(BothShowing(device.place, memory.place));
    // The first frames of each are left to fade: both pictures start from whatever their buffers held.
    PumpFor(1000);
    for (int sample = 0; sample < samples; ++sample) {
        PumpFor(sampleSpacingMs);
        device.Add(CaptureScreen(device.place));
        memory.Add(CaptureScreen(memory.place));
    }

    const double litRatio = double(memory.total.lit) / std::max(device.total.lit, 1);
    EXPECT_GT(litRatio, 0.6) << memory.total.lit << " lit in memory, " << device.total.lit << " with Direct3D";
    EXPECT_LT(litRatio, 1.67) << memory.total.lit << " lit in memory, " << device.total.lit << " with Direct3D";
    const char* channelNames[3] = {"red", "green", "blue"};
    for (int channel = 0; channel < 3; ++channel) {
        for (int bin = 0; bin < Look::bins; ++bin) {
            EXPECT_NEAR(memory.Share(channel, bin), device.Share(channel, bin), 0.15)
                << channelNames[channel] << " in brightness range " << bin;
        }
    }
    // Every look finds a good part of the picture changed: both keep moving.
    EXPECT_GT(device.leastChange, 0.05);
    EXPECT_GT(memory.leastChange, 0.05);
}

}  // namespace
