// The never-throwing array the framework keeps its window lists and kept registry values in, under the sanitizers:
// what it holds across growth, removal and moves, and that a size it cannot have is refused with the array intact.
#include "framework/plain_array.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <vector>

namespace {

std::vector<int> Contents(const PlainArray<int>& array) {
    return std::vector<int>(array.begin(), array.end());
}

TEST(PlainArray, KeepsItsItemsInOrderAcrossGrowthAndRemoval) {
    PlainArray<int> array;
    for (int item = 0; item < 100; ++item) ASSERT_TRUE(array.Append(item));
    array.RemoveAt(0);
    array.RemoveAt(50);  // item 51
    array.RemoveAt(97);  // the last one, 99
    array.RemoveAt(97);  // past the end: nothing
    std::vector<int> expected;
    for (int item = 1; item < 99; ++item) {
        if (item != 51)
            expected.push_back(item);
    }
    EXPECT_EQ(Contents(array), expected);
}

TEST(PlainArray, ResizeZeroesNewItemsAndKeepsTheFirstOnesWhenShrinking) {
    PlainArray<uint8_t> bytes;
    ASSERT_TRUE(bytes.Resize(3));
    bytes[0] = 7;
    bytes[1] = 8;
    bytes[2] = 9;
    ASSERT_TRUE(bytes.Resize(2));
    ASSERT_TRUE(bytes.Resize(5));
    const std::vector<uint8_t> seen(bytes.begin(), bytes.end());
    EXPECT_EQ(seen, (std::vector<uint8_t>{7, 8, 0, 0, 0}));
    bytes.Clear();
    EXPECT_EQ(bytes.Size(), 0u);
}

TEST(PlainArray, AMoveTakesTheItemsAndLeavesTheSourceEmpty) {
    PlainArray<int> source;
    ASSERT_TRUE(source.Append(1));
    ASSERT_TRUE(source.Append(2));
    PlainArray<int> target;
    ASSERT_TRUE(target.Append(5));
    target = static_cast<PlainArray<int>&&>(source);
    EXPECT_EQ(Contents(target), (std::vector<int>{1, 2}));
    EXPECT_EQ(source.Size(), 0u);
    EXPECT_TRUE(source.Append(3)) << "the emptied source is usable again";
    PlainArray<int> constructed(static_cast<PlainArray<int>&&>(target));
    EXPECT_EQ(Contents(constructed), (std::vector<int>{1, 2}));
}

TEST(PlainArray, ASizeItCannotHaveIsRefusedAndTheItemsStay) {
    PlainArray<int> array;
    ASSERT_TRUE(array.Append(4));
    // More bytes than the address space holds: refused before any arithmetic can wrap round.
    EXPECT_FALSE(array.Reserve(SIZE_MAX / sizeof(int) + 1));
    EXPECT_FALSE(array.Resize(SIZE_MAX / 2));
    EXPECT_EQ(Contents(array), (std::vector<int>{4}));
}

}  // namespace
