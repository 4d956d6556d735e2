// Frames at the display's pace where flipping does not wait for the vertical blank (Wine's does not): at most one
// frame per refresh, on a steady grid of refresh times.
#pragma once

#include <cstdint>

class FramePacer {
public:
    // refreshHz: the display mode's refresh rate as the driver reports it; 0 and 1 mean the hardware's default,
    // taken as 60.
    explicit FramePacer(unsigned refreshHz = 60);

    // Microseconds between two refreshes.
    std::int64_t Period() const { return period_; }
    // Whether a frame may be drawn at `now` (microseconds of a steady clock): the first time, and whenever the next
    // refresh time has come, which then moves on by one period. Late by a whole period or more, the grid starts
    // again from now, so a slow frame is never followed by a burst of quick ones.
    bool FrameDue(std::int64_t now);
    // Microseconds from `now` to the next refresh time; 0 when it has come.
    std::int64_t UntilNextRefresh(std::int64_t now) const;

private:
    std::int64_t period_;
    std::int64_t nextRefresh_ = 0;
    bool started_ = false;
};
