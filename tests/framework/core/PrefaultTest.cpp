#include "framework/core/Prefault.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

long PageFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Ends the process with 0 when 800 blocks allocated after the prefault
// faulted in fewer than one page in ten.
[[noreturn]] void AllocateAfterThePrefault()
{
    constexpr size_t kBlock = 4000;
    constexpr size_t kBlocks = 800;  // about 3 MiB, more than a fresh heap keeps free
    fw::PrefaultHeap(kBlock * kBlocks + (size_t{256} << 10));
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    const long before = PageFaultsOfThisThread();
    for (size_t i = 0; i < kBlocks; ++i) {
        auto* block = static_cast<char*>(std::malloc(kBlock));
        if (!block)
            _exit(2);
        block[0] = 1;
        block[kBlock - 1] = 1;
        blocks.push_back(block);
    }
    const long faults = PageFaultsOfThisThread() - before;
    std::fprintf(stderr, "%ld page faults for %zu blocks\n", faults, kBlocks);
    _exit(faults < static_cast<long>(kBlocks / 10) ? 0 : 1);
}

// Blocks allocated after the prefault land in pages already in place: the
// allocations of a start do not fault their memory in page by page. The
// prefault is made where a program starts, on a heap whose free space lies
// at its top; after a few hundred tests, freed blocks spread over the heap
// (some never touched) serve small allocations first, so the allocations
// run in a process of their own.
TEST(HeapPrefault, BlocksAllocatedAfterItFindTheirPagesInPlace)
{
    if (kivtest::kUnderSanitizer)
        GTEST_SKIP() << "a sanitizer's allocator serves these blocks, not the C library's heap";
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process, not a fork of this one
    EXPECT_EXIT(AllocateAfterThePrefault(), ::testing::ExitedWithCode(0), "")
        << "one page fault a page, as without the prefault";
    GTEST_FLAG_SET(death_test_style, style);
}

// A block taken prefaulted is in place: writing all of it faults no page,
// a small block from the heap as a window's megabytes on their own.
TEST(PrefaultedBlock, IsInPlaceWhenWritten)
{
    if (kivtest::kUnderSanitizer)
        GTEST_SKIP() << "a sanitizer counts its own faults";
    for (const size_t bytes : {size_t{1000}, size_t{7} << 20}) {
        SCOPED_TRACE(bytes);
        const fw::tPrefaultedBlock block = fw::AllocatePrefaulted(bytes);
        ASSERT_NE(block.bytes, nullptr);
        EXPECT_GE(block.length, bytes);
        const long before = PageFaultsOfThisThread();
        std::memset(block.bytes, 0x5A, bytes);
        EXPECT_LT(PageFaultsOfThisThread() - before, 4);
        EXPECT_EQ(static_cast<const unsigned char*>(block.bytes)[bytes - 1], 0x5A);
        fw::FreePrefaulted(block);
    }
}

} // namespace
