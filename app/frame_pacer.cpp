// Frames at the display's pace.
#include "app/frame_pacer.h"

namespace {

// Holds one upcoming refresh time, which FrameDue moves on and UntilNextRefresh only reads, so a
// caller asks FrameDue before working out its wait.
constexpr unsigned defaultRefreshHz = 60;
constexpr std::int64_t microsecondsPerSecond = 1000000;

}  // namespace

FramePacer::FramePacer(unsigned refreshHz) {
    const unsigned hz = refreshHz <= 1 ? defaultRefreshHz : refreshHz;
    // Half the divisor rounds to nearest: 60 Hz gives 1000030 / 60 = 16667.
    period_ = (microsecondsPerSecond + hz / 2) / hz;
}

bool FramePacer::FrameDue(std::int64_t now) {
    if (!started_ || now - nextRefresh_ >= period_) {
        started_ = true;
        nextRefresh_ = now + period_;
        return true;
    }
    if (now < nextRefresh_)
        return false;
    // Stepping from the grid, not from now, keeps small delays from adding up.
    nextRefresh_ += period_;
    return true;
}

std::int64_t FramePacer::UntilNextRefresh(std::int64_t now) const {
    if (!started_ || now >= nextRefresh_)
        return 0;
    return nextRefresh_ - now;
}
