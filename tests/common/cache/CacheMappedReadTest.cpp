// A reader that picks a few values at each of many places (a drawing's
// pixel columns) sees them where they lie in the tank's file, through a
// mapping the file keeps from call to call. What it sees must be the
// tank's values whatever happened since the mapping was made: values set
// in the window and written past it, appends beyond what was mapped, a cut
// and regrowth of the file, a file made anew.

#include "tests/common/cache/CacheTestSupport.h"

#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"

#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

using cachetest::CacheTankTest;
using cachetest::Fill;

// Empty when the values in place at [index, index + count) are those the
// tank reads, else what differs.
std::string InPlaceDiffers(CCacheFltDataTank& tank, int64_t index, int count)
{
    const float* in = tank.ValuesInPlace(index, count, 0, tank.GetArraySize());
    if (!in)
        return "not in place";
    std::vector<float> read(static_cast<size_t>(count));
    if (!tank.ReadValues(index, count, read.data()))
        return "not readable";
    for (int i = 0; i < count; ++i)
        if (in[i] != read[size_t(i)])
            return "value " + std::to_string(index + i) + ": " + std::to_string(in[i]) + " in place, " +
                   std::to_string(read[size_t(i)]) + " read";
    return {};
}

TEST_F(CacheTankTest, ValuesInPlaceFollowWritesAppendsCutsAndANewFile)
{
    constexpr int n = 300'000;
    CCacheFltDataTank tank;
    Fill(tank, n, [](int i) { return float(i); });
    ASSERT_TRUE(tank.CloseCacheFile());
    EXPECT_EQ(InPlaceDiffers(tank, 1000, 64), "");
    const float* first = tank.ValuesInPlace(1000, 2, 0, n);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[1], 1001.0f);

    // Set in the window (not yet written back) and written past it.
    ASSERT_TRUE(tank.SetAt(1001, -1.0f));
    const float far = -2.0f;
    ASSERT_TRUE(tank.WriteValues(250'000, 1, &far));
    EXPECT_EQ(InPlaceDiffers(tank, 1000, 64), "");
    EXPECT_EQ(tank.ValuesInPlace(1001, 1, 0, n)[0], -1.0f);
    EXPECT_EQ(InPlaceDiffers(tank, 249'990, 20), "");

    // Appended beyond the mapped end.
    for (int i = n; i < n + 5000; ++i)
        ASSERT_TRUE(tank.SetValue(i, -float(i)));
    EXPECT_EQ(InPlaceDiffers(tank, n - 10, 5010), "");

    // Cut, then grown again: nothing beyond the store is shown, and the
    // values after the cut are the new ones, markers where nothing was set.
    ASSERT_TRUE(tank.ResizeArray(1000));
    EXPECT_EQ(tank.ValuesInPlace(999, 2, 0, 1000), nullptr);
    EXPECT_EQ(InPlaceDiffers(tank, 900, 100), "");
    ASSERT_TRUE(tank.ResizeArray(4000));
    ASSERT_TRUE(tank.SetValue(3999, 5.0));
    ASSERT_TRUE(tank.CloseCacheFile());
    EXPECT_EQ(InPlaceDiffers(tank, 990, 3010), "");
    float marker = 0;
    ASSERT_TRUE(tank.ReadValues(2000, 1, &marker));
    EXPECT_EQ(tank.ValuesInPlace(2000, 1, 0, 4000)[0], marker);

    // Cleared and filled again, and a file made anew (it may take the name
    // of the old one): the new values, not those of the file that went.
    tank.Clear();
    EXPECT_EQ(tank.ValuesInPlace(0, 1, 0, 1), nullptr);
    Fill(tank, 2000, [](int i) { return 0.5f * float(i); });
    EXPECT_EQ(InPlaceDiffers(tank, 0, 2000), "");
    ASSERT_TRUE(tank.CreateCacheFile());
    Fill(tank, 3000, [](int i) { return 3.0f - float(i); });
    ASSERT_TRUE(tank.CloseCacheFile());
    EXPECT_EQ(InPlaceDiffers(tank, 0, 3000), "");
}

// A read of values that lie in the mapping (a drawing's first and last
// points near the columns it sees in place) is copied from it: the tank's
// values, and, once the file is cut under the mapping by another program,
// the failure told with the file's name, not a fault of the process.
TEST_F(CacheTankTest, ReadsInsideTheMappingAreTheValuesAndACutUnderItIsTold)
{
    constexpr int n = 300'000;
    CCacheFltDataTank tank;
    Fill(tank, n, [](int i) { return float(i) * 0.25f; });
    ASSERT_TRUE(tank.CloseCacheFile());
    ASSERT_NE(tank.ValuesInPlace(1000, 64, 0, n), nullptr);
    ASSERT_TRUE(tank.SetAt(2000, -3.0f));
    std::vector<float> read(16);
    for (const int at : {0, 1990, 150'000, n - 16}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(tank.ReadValues(at, 16, read.data()));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(read[size_t(i)], at + i == 2000 ? -3.0f : float(at + i) * 0.25f);
    }

    const std::string path = tank.GetFilePath().str();
    std::filesystem::resize_file(path, 100'000 * sizeof(float));
    ASSERT_TRUE(tank.ReadValues(99'000, 16, read.data()));
    EXPECT_EQ(read[0], 99'000 * 0.25f);
    // The values the file lost are empty, never another value; the cut is
    // told once, naming the file and the first value lost.
    services.prompt.ExpectText(fw::CString(path + "\nこのファイルは途中で切れているため、100001 番目"), 1);
    ASSERT_TRUE(tank.ReadValues(200'000, 16, read.data()));
    EXPECT_EQ(read, std::vector<float>(16, HUGE_VALF));
    ASSERT_TRUE(tank.ReadValues(250'000, 16, read.data()));
    EXPECT_EQ(read, std::vector<float>(16, HUGE_VALF));
}

// Cursors on several threads at once, while the tank is held for shared
// reads, each read every value as the tank holds it, though a mapping was
// made before (its touch budget given up under one reader would unmap it
// under another), and no mapping is made meanwhile; the tank reads as
// before once they end.
TEST_F(CacheTankTest, SharedReadsOnThreadsReadBesideTheMapping)
{
    constexpr int n = 400'000;
    CCacheFltDataTank tank;
    Fill(tank, n, [](int i) { return float(i % 1000) - 0.5f; });
    ASSERT_TRUE(tank.CloseCacheFile());
    // Its values go out into its file, where a drawing reads them in place.
    ASSERT_FALSE(tank.GetFilePath().IsEmpty());
    ASSERT_NE(tank.ValuesInPlace(1000, 64, 0, n), nullptr);
    std::unique_ptr<CZELDataPoter> values(tank.CreateReadingPoter(0, n));
    ASSERT_TRUE(tank.BeginSharedReads());
    EXPECT_EQ(tank.ValuesInPlace(1000, 64, 0, n), nullptr);
    constexpr int kReaders = 4;
    std::vector<std::unique_ptr<CZELDataPtr>> cursors;
    for (int r = 0; r < kReaders; ++r) {
        cursors.emplace_back(values->CreateCursor());
        cursors.back()->LimitCopies(4096);
        cursors.back()->SkipValues(int64_t(r) * n / kReaders);
    }
    std::vector<int> wrong(kReaders, 0);
    {
        std::vector<std::jthread> readers;
        for (int r = 0; r < kReaders; ++r)
            readers.emplace_back([&, r] {
                std::vector<double> read(256);
                std::vector<uint8_t> valid(256);
                for (int at = r * n / kReaders; at < (r + 1) * n / kReaders; at += 256) {
                    const int got = cursors[size_t(r)]->ReadBlock(read.data(), valid.data(), 256);
                    for (int i = 0; i < got; ++i)
                        wrong[size_t(r)] += !valid[size_t(i)] || read[size_t(i)] != float((at + i) % 1000) - 0.5f;
                }
            });
    }
    tank.EndSharedReads();
    EXPECT_EQ(wrong, std::vector<int>(kReaders, 0));
    EXPECT_EQ(InPlaceDiffers(tank, 1000, 64), "");
}

// The statistics pass reads the file on several threads at once; a mapping
// made before by a drawing is no place for them to read (the touch budget
// one gives up would unmap it under the others).
TEST_F(CacheTankTest, StatisticsOnThreadsReadBesideTheMapping)
{
    constexpr int n = 4'000'000;
    CCacheFltDataTank tank;
    Fill(tank, n, [](int i) { return float(i % 1000) - 0.5f; });
    ASSERT_TRUE(tank.CloseCacheFile());
    ASSERT_TRUE(tank.SetAt(n / 2, 5000.0f));
    // Its values go out into its file, where a drawing reads them in place.
    ASSERT_FALSE(tank.GetFilePath().IsEmpty());
    ASSERT_NE(tank.ValuesInPlace(1000, 64, 0, n), nullptr);
    double max = 0, min = 0, average = 0;
    ASSERT_TRUE(tank.ReadStatistics(max, min, average, 4));
    EXPECT_EQ(max, 5000.0);
    EXPECT_EQ(min, -0.5);
    EXPECT_EQ(InPlaceDiffers(tank, 1000, 64), "");
}

} // namespace
