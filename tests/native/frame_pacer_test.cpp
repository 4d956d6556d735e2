// The pace of full-screen frames where the flip does not wait for the display.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FramePacer, RefreshRatesAndTheirPeriods) {
    struct Case {
        unsigned hz;
        std::int64_t period;
    };
    // 0 and 1 are what drivers report for the hardware's default rate.
    for (const Case& c :
         {Case{0, 16667}, Case{1, 16667}, Case{60, 16667}, Case{75, 13333}, Case{85, 11765}, Case{100, 10000}}) {
        EXPECT_EQ(FramePacer(c.hz).Period(), c.period) << c.hz << " Hz";
    }
}

// Asked every 5 ms, as the saver's timer ticks, the pacer lets one frame through per refresh; the frames keep to
// the grid of refresh times of the first one.
TEST(FramePacer, FrequentAsksGetOneFramePerRefresh) {
    FramePacer pacer(60);
    std::vector<std::int64_t> drawnAt;
    for (std::int64_t now = 1000; now < 1000 + 500000; now += 5000) {
        if (pacer.FrameDue(now))
            drawnAt.push_back(now);
    }
    // 500 ms at 60 Hz.
    EXPECT_EQ(drawnAt.size(), 30u);
    for (size_t i = 1; i < drawnAt.size(); ++i) {
        EXPECT_GE(drawnAt[i] - drawnAt[i - 1], 15000) << i;
        EXPECT_LE(drawnAt[i] - drawnAt[i - 1], 20000) << i;
    }
}

// Asking again exactly when UntilNextRefresh says gives frames exactly one period apart.
TEST(FramePacer, AskingAtTheNextRefreshGivesEvenSpacing) {
    FramePacer pacer(75);
    std::int64_t now = 123456;
    ASSERT_TRUE(pacer.FrameDue(now));
    for (int frame = 0; frame < 20; ++frame) {
        std::int64_t wait = pacer.UntilNextRefresh(now + 2000);  // asked 2 ms after the frame was drawn
        EXPECT_EQ(wait, 13333 - 2000);
        now += 2000 + wait;
        EXPECT_TRUE(pacer.FrameDue(now)) << frame;
        EXPECT_EQ(pacer.UntilNextRefresh(now), 13333);
    }
}

// A frame a little late keeps the grid; one late by a whole period or more starts a new grid from itself, with no
// burst of frames to catch up.
TEST(FramePacer, LateFramesKeepOrRestartTheGridWithoutABurst) {
    FramePacer pacer(100);  // 10 ms
    EXPECT_EQ(pacer.UntilNextRefresh(0), 0);
    EXPECT_TRUE(pacer.FrameDue(0));
    EXPECT_FALSE(pacer.FrameDue(9999));
    EXPECT_TRUE(pacer.FrameDue(12000));  // 2 ms late: the next refresh stays at 20 ms
    EXPECT_EQ(pacer.UntilNextRefresh(12000), 8000);
    EXPECT_FALSE(pacer.FrameDue(19000));
    EXPECT_TRUE(pacer.FrameDue(55000));  // 35 ms late: a new grid from 55 ms
    EXPECT_FALSE(pacer.FrameDue(56000));
    EXPECT_EQ(pacer.UntilNextRefresh(56000), 9000);
    EXPECT_TRUE(pacer.FrameDue(65000));
    EXPECT_EQ(pacer.UntilNextRefresh(65000), 10000);
}

}  // namespace
