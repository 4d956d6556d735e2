#include "framework/monitor/corners.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bits outside the corner fields that a rewrite of a corner must keep: the display mode and the bits above.
constexpr long otherBits = MS_CORNERS | 0x50000000L;

TEST(CornerStyle, EachCornerReadsBackWhatWasWrittenAndLeavesTheRestAlone) {
    // Start from the other corners set to Never, so that a write spilling into a neighbour shows.
    for (int corner = 0; corner < cornerCount; ++corner) {
        for (int state = 0; state < cornerStateCount; ++state) {
            SCOPED_TRACE("corner " + std::to_string(corner) + ", state " + std::to_string(state));
            long before = otherBits;
            for (int each = 0; each < cornerCount; ++each) before |= MS_CORNERNEV(each);
            const long after = WithCornerState(before, corner, state);
            EXPECT_EQ(CornerStateOf(after, corner), state);
            for (int each = 0; each < cornerCount; ++each) {
                if (each != corner)
                    EXPECT_EQ(CornerStateOf(after, each), cornerNever) << "corner " << each;
            }
            EXPECT_EQ(after & ~MS_CORNERFIELDS, otherBits);
        }
    }
}

TEST(CornerStyle, AFieldWithBothBitsReadsAsDefaultAndIsWrittenOver) {
    const long both = MS_CTOPRIGHTNOW | MS_CTOPRIGHTNEV;
    EXPECT_EQ(CornerStateOf(both, 1), cornerDefault);
    EXPECT_EQ(WithCornerState(both, 1, cornerNow), MS_CTOPRIGHTNOW);
    EXPECT_EQ(WithCornerState(both, 1, cornerDefault), 0);
}

TEST(CornerStyle, AStateOutOfRangeIsWrittenAsDefault) {
    // Settings read from elsewhere may hold any byte.
    for (int state : {3, 200, -1}) EXPECT_EQ(WithCornerState(MS_CBOTLEFTNOW, 3, state), 0) << state;
}

TEST(CornerMenuCommand, EveryItemDecodesToItsCornerAndState) {
    for (int corner = 0; corner < cornerCount; ++corner) {
        for (int state = 0; state < cornerStateCount; ++state) {
            int readCorner = -1, readState = -1;
            ASSERT_TRUE(ReadCornerMenuCommand(CornerMenuCommand(corner, state), &readCorner, &readState));
            EXPECT_EQ(readCorner, corner);
            EXPECT_EQ(readState, state);
        }
    }
}

TEST(CornerMenuCommand, IdentifiersOutOfRangeNameNoChoice) {
    const unsigned identifiers[] = {0x1003, 0x10FF, 0x1401, 0x1F00, 0x1203};
    for (unsigned id : identifiers) {
        int corner = -1, state = -1;
        EXPECT_FALSE(ReadCornerMenuCommand(id, &corner, &state)) << std::hex << id;
        EXPECT_EQ(corner, -1);
        EXPECT_EQ(state, -1);
    }
}

}  // namespace
