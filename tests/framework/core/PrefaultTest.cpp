#include "framework/core/Prefault.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <sys/resource.h>

namespace {

long PageFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Blocks allocated after the prefault land in pages already in place: the
// allocations of a start do not fault their memory in page by page.
TEST(HeapPrefault, BlocksAllocatedAfterItFindTheirPagesInPlace)
{
    if (kivtest::kUnderSanitizer)
        GTEST_SKIP() << "a sanitizer's allocator serves these blocks, not the C library's heap";
    constexpr size_t kBlock = 4000;
    constexpr size_t kBlocks = 800;  // about 3 MiB, more than a test's heap keeps free
    fw::PrefaultHeap(kBlock * kBlocks + (size_t{256} << 10));
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    const long before = PageFaultsOfThisThread();
    for (size_t i = 0; i < kBlocks; ++i) {
        auto* block = static_cast<char*>(std::malloc(kBlock));
        ASSERT_NE(block, nullptr);
        block[0] = 1;
        block[kBlock - 1] = 1;
        blocks.push_back(block);
    }
    const long faults = PageFaultsOfThisThread() - before;
    for (char* block : blocks)
        std::free(block);
    EXPECT_LT(faults, static_cast<long>(kBlocks / 10)) << "one page fault a page, as without the prefault";
}

} // namespace
