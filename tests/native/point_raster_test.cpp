// The frame rasterised in memory: the fade keeps 175/255 of each channel, and the points add their colours
// where they land, each channel on its own and held at white.
#include "app/point_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A small picture with a border of marked words beyond its width, so that a write past a row's end shows.
struct Fixture {
    static constexpr int width = 4, height = 3, pitch = 6;
    static constexpr std::uint32_t margin = 0xDEADBEEF;
    std::vector<std::uint32_t> words = std::vector<std::uint32_t>(pitch * height, margin);
    Fixture() {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) At(x, y) = 0;
    }
    RasterPicture Picture() { return RasterPicture{words.data(), width, height, pitch}; }
    std::uint32_t& At(int x, int y) { return words[y * pitch + x]; }
    bool MarginsKept() const {
        for (int y = 0; y < height; ++y)
            for (int x = width; x < pitch; ++x)
                if (words[y * pitch + x] != margin)
                    return false;
        return true;
    }
};

PointVertex Point(float x, float y, std::uint32_t diffuse) {
    return PointVertex{x, y, 0.5f, 2.0f, diffuse};
}

// The steps Direct3D takes under Wine on a 32-bit back buffer, read back from it frame by frame.
TEST(FadePicture, EachChannelKeepsItsShareToTheNearestWholeNumber) {
    struct Case {
        std::uint32_t before, after;
    };
    // 175/255 of 255 is 175; of 128 it is 87.8; of 8 it is 5.49; of 4 it is 2.75; of 1 it is 0.69.
    for (const Case& c : {Case{0x00FFFFFF, 0x00AFAFAF}, Case{0x00800804, 0x00580503}, Case{0x00000000, 0x00000000},
                          Case{0x00FF0001, 0x00AF0001}, Case{0x00261A0C, 0x001A1208}}) {
        Fixture fixture;
        fixture.At(2, 1) = c.before;
        FadePicture(fixture.Picture(), 80);
        EXPECT_EQ(fixture.At(2, 1), c.after) << std::hex << c.before;
    }
}

TEST(FadePicture, RepeatedFadesSettleOnTheLowestStepAndLeaveTheRowsEndsAlone) {
    Fixture fixture;
    for (int y = 0; y < Fixture::height; ++y)
        for (int x = 0; x < Fixture::width; ++x) fixture.At(x, y) = 0x00FFFFFF;
    for (int frame = 0; frame < 40; ++frame) FadePicture(fixture.Picture(), 80);
    for (int y = 0; y < Fixture::height; ++y)
        for (int x = 0; x < Fixture::width; ++x) EXPECT_EQ(fixture.At(x, y), 0x00010101u) << x << ", " << y;
    EXPECT_TRUE(fixture.MarginsKept());
}

TEST(FadePicture, AlphaZeroKeepsAndFullAlphaClears) {
    Fixture fixture;
    fixture.At(0, 0) = 0x00123456;
    FadePicture(fixture.Picture(), 0);
    EXPECT_EQ(fixture.At(0, 0), 0x00123456u);
    FadePicture(fixture.Picture(), 255);
    EXPECT_EQ(fixture.At(0, 0), 0u);
}

TEST(AddPoints, ColoursAddPerChannelAndStopAtWhiteWithoutSpillingIntoTheNext) {
    struct Case {
        std::uint32_t pixel, diffuse, after;
    };
    for (const Case& c : {Case{0x00000000, 0xFF550000, 0x00550000},  // alpha adds nothing
                          Case{0x00F0F0F0, 0x00202020, 0x00FFFFFF},  // every channel held at 255
                          Case{0x000000FF, 0x00000001, 0x000000FF},  // blue full: no carry into green
                          Case{0x0000FF00, 0x00000100, 0x0000FF00},  // green full: no carry into red
                          Case{0x00102030, 0x00010203, 0x00112233}}) {
        Fixture fixture;
        fixture.At(1, 1) = c.pixel;
        const PointVertex vertex = Point(1, 1, c.diffuse);
        AddPoints(fixture.Picture(), &vertex, 1);
        EXPECT_EQ(fixture.At(1, 1), c.after) << std::hex << c.pixel << " + " << c.diffuse;
    }
}

TEST(AddPoints, AVertexLightsThePixelWhoseCentreIsNearest) {
    struct Case {
        float x, y;
        int pixelX, pixelY;  // -1: no pixel of the picture
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    for (const Case& c : {Case{0, 0, 0, 0}, Case{2.4f, 0.6f, 2, 1}, Case{-0.5f, 1, 0, 1}, Case{3.49f, 2.49f, 3, 2},
                          Case{3.5f, 0, -1, -1}, Case{0, 2.5f, -1, -1}, Case{-0.51f, 0, -1, -1}, Case{nan, 1, -1, -1},
                          Case{1, nan, -1, -1}, Case{huge, 1, -1, -1}, Case{-huge, 1, -1, -1}}) {
        Fixture fixture;
        const PointVertex vertex = Point(c.x, c.y, 0x00010203);
        AddPoints(fixture.Picture(), &vertex, 1);
        int lit = 0;
        for (int y = 0; y < Fixture::height; ++y)
            for (int x = 0; x < Fixture::width; ++x) lit += fixture.At(x, y) != 0;
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_TRUE(fixture.MarginsKept());
        if (c.pixelX < 0) {
            EXPECT_EQ(lit, 0);
        } else {
            EXPECT_EQ(lit, 1);
            EXPECT_EQ(fixture.At(c.pixelX, c.pixelY), 0x00010203u);
        }
    }
}

TEST(AddPoints, PointsOnOnePixelAddUp) {
    Fixture fixture;
    const PointVertex vertices[] = {Point(2, 2, 0x00300000), Point(2.2f, 1.8f, 0x00300000), Point(2, 2, 0x00000040)};
    AddPoints(fixture.Picture(), vertices, 3);
    EXPECT_EQ(fixture.At(2, 2), 0x00600040u);
}

// A whole frame of the scene on the preview's size: the points land inside and leave colours of all three maps.
TEST(AddPoints, TheScenesFramesLightThePreviewInEveryChannel) {
    const int width = 152, height = 112;
    std::vector<std::uint32_t> pixels(width * height, 0);
    const RasterPicture picture{pixels.data(), width, height, width};
    FractalScene scene(SceneRect{0, 0, width, height}, std::make_unique<FastRandom>(7));
    for (int frame = 0; frame < 40; ++frame) {
        FadePicture(picture, 80);
        scene.Advance();
        AddPoints(picture, scene.vertices, scene.count);
    }
    int lit = 0, red = 0, green = 0, blue = 0;
    for (std::uint32_t pixel : pixels) {
        lit += pixel != 0;
        red += ((pixel >> 16) & 0xFF) > 40;
        green += ((pixel >> 8) & 0xFF) > 40;
        blue += (pixel & 0xFF) > 40;
    }
    EXPECT_GT(lit, 200);
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_GT(blue, 20);
}

}  // namespace
