#include "measure/model/ChunkRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

// A ring takes the memory the last one gave back, so that a transfer does
// not touch a fresh page for every chunk the one before it already held.
TEST(ChunkRingTest, ARingTakesTheMemoryTheLastOneGaveBack)
{
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "destroyed");
        const uint8_t* held = nullptr;
        {
            CChunkRing ring;
            ring.Reset(1000, 10000);
            held = ring.Claim(1000).data();
            ASSERT_NE(held, nullptr);
            if (released)
                ring.Release();
        }
        // Memory given back to the heap would go to the next taker.
        const auto other = std::make_unique<uint8_t[]>(10000);
        CChunkRing next;
        next.Reset(1000, 10000);
        EXPECT_EQ(next.Claim(1000).data(), held);
    }
}
