#include "framework/core/HeldArena.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// Blocks lie side by side from the range's start; a block grows where it
// is only into free room after it; freed neighbours join, so that a block
// as long as both fits where they were; a freed stretch keeps no values
// in the whole huge pages it spans, and a huge page it shares with a block
// keeps the block's.
TEST(HeldArena, BlocksPackGrowIntoFreeRoomAndFreedNeighboursJoin)
{
    fw::CHeldArena arena(16 * kMiB);
    uint64_t got = 0;
    char* a = arena.Allocate(3 * kMiB, got);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(got, 3 * kMiB);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % fw::CHeldArena::kHugePage, 0u);
    char* b = arena.Allocate(1000, got);
    ASSERT_EQ(b, a + 3 * kMiB);
    EXPECT_EQ(got, fw::CHeldArena::kGrain);
    EXPECT_TRUE(arena.Holds(b) && !arena.Holds(&got));

    EXPECT_FALSE(arena.Extend(a, 3 * kMiB, 4 * kMiB, got)) << "grew over the block after it";
    EXPECT_TRUE(arena.Extend(b, fw::CHeldArena::kGrain, 2 * kMiB, got));
    EXPECT_EQ(got, 2 * kMiB);
    EXPECT_EQ(arena.Allocate(1, got), b + 2 * kMiB);

    std::memset(a, 7, 3 * kMiB);
    arena.Free(b, 2 * kMiB);
    EXPECT_EQ(a[3 * kMiB - 1], 7) << "the huge page a block shares with a freed one went back";
    arena.Free(a, 3 * kMiB);
    char* joined = arena.Allocate(5 * kMiB, got);
    EXPECT_EQ(joined, a);
    EXPECT_EQ(joined[0], 0) << "a whole huge page of a freed stretch kept its values";
    EXPECT_EQ(arena.Allocate(16 * kMiB, got), nullptr);
}

} // namespace
