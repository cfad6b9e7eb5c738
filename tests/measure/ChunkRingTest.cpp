#include "measure/model/ChunkRing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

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

// A worker that finds the ring full waits for the store to free a slot;
// a store that did not come within the wait is not waited for again, and
// not even asked to wake the worker, until it has taken a chunk.
TEST(ChunkRingTest, AFullRingWaitsForTheStoreOnlyUntilItStaysAway)
{
    using namespace std::chrono;
    CChunkRing ring;
    ring.Reset(1000, 2000);
    for (unsigned k = 0; k < 2; ++k) {
        ASSERT_FALSE(ring.Claim(1000).empty());
        ring.Commit(k * 10, 10, 1000);
    }

    // The store comes while the worker waits: the worker gets its slot.
    std::thread store([&] {
        std::this_thread::sleep_for(milliseconds(20));
        ring.Drop(ring.Peek(0, 10));
    });
    EXPECT_FALSE(ring.Claim(1000, seconds(30)).empty());
    store.join();
    ring.Commit(20, 10, 1000);

    // It does not come: the worker reads its chunk elsewhere after the wait...
    auto start = steady_clock::now();
    EXPECT_TRUE(ring.Claim(1000, milliseconds(30)).empty());
    EXPECT_GE(steady_clock::now() - start, milliseconds(30));
    // ...and at once from then on, however long it would wait.
    start = steady_clock::now();
    EXPECT_TRUE(ring.Claim(1000, seconds(30)).empty());
    EXPECT_LT(steady_clock::now() - start, seconds(10));

    // Once the store has taken a chunk, it is waited for again.
    ring.Drop(ring.Peek(10, 20));
    EXPECT_FALSE(ring.Claim(1000, seconds(30)).empty());
}

// The chunks are received straight into the slots; the kernel's copy into
// them is fastest when they start on a page, as slots of whole pages do.
TEST(ChunkRingTest, SlotsOfWholePagesStartOnAPage)
{
    CChunkRing ring;
    ring.Reset(15 * 4096, 4 * 15 * 4096);
    for (unsigned k = 0; k < 4; ++k) {
        const std::span<uint8_t> slot = ring.Claim(15 * 4096);
        ASSERT_FALSE(slot.empty());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slot.data()) % 4096, 0u) << "slot " << k;
        ring.Commit(k * 10, 10, slot.size());
    }
}
