#include "framework/core/CopyPhase.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace fw;

// A buffer is placed at the file bytes' own place in a cache line, or less
// than one element before it, never before the buffer's start nor beyond
// its slack, and aligned for its elements.
TEST(CopyPhase, PlacesTheBufferAtOrJustBeforeTheBytesPlaceInACacheLine)
{
    alignas(64) static unsigned char block[4 * kCopyPhaseSlack];
    struct Case {
        const char* name;
        std::size_t start; // the buffer's offset in the block
        std::uint64_t phase;
        std::size_t align;
    };
    const Case cases[] = {
        {"a borrowed channel after an 8-byte header, floats", 16, 8, 4},
        {"the same from a buffer on a line", 0, 8, 4},
        {"a file of its own", 48, 0, 4},
        {"doubles after a header of 4096 + 24 bytes", 32, 4096 + 24, 8},
        {"a header that is no multiple of the element", 16, 6, 4},
        {"a phase beyond a line", 8, 200, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char* buffer = block + c.start;
        auto* placed = static_cast<unsigned char*>(InCopyPhase(buffer, c.phase, c.align));
        EXPECT_GE(placed, buffer);
        EXPECT_LT(placed, buffer + kCopyPhaseSlack);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(placed) % c.align, 0u);
        const std::uint64_t behind = (c.phase - reinterpret_cast<std::uintptr_t>(placed)) % kCopyPhaseSlack;
        EXPECT_LT(behind, c.align);
    }
    float values[32];
    float* placed = InCopyPhase(values, 8);
    EXPECT_EQ((reinterpret_cast<std::uintptr_t>(placed) - 8) % kCopyPhaseSlack, 0u);
}

} // namespace
