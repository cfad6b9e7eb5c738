#include "framework/core/SpillArray.h"

#include "framework/core/ParallelRun.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Entry {
    double low = 0.0;
    double high = 0.0;
    int64_t index = 0;
};

// Entries whose fields tell where they were written.
Entry Made(int64_t i)
{
    return {double(i) * 0.5, double(i) * 2.0, i};
}

void Append(fw::CSpillArray<Entry>& array, int64_t from, int64_t to)
{
    for (int64_t i = from; i < to; ++i) {
        Entry& e = array.emplace_back();
        e = Made(i);
    }
}

// As Append, in stretches of a few sizes taken whole: a stretch crosses the
// end of the write buffer, of a region and of the memory kept.
void AppendStretches(fw::CSpillArray<Entry>& array, int64_t from, int64_t to)
{
    const int64_t sizes[] = {1, 7, 1000, 5003, 64, 20011};
    std::vector<Entry> stretch;
    for (int k = 0; from < to; ++k) {
        const int64_t n = std::min(sizes[k % std::size(sizes)], to - from);
        stretch.clear();
        for (int64_t i = from; i < from + n; ++i)
            stretch.push_back(Made(i));
        array.append(stretch.data(), stretch.size());
        from += n;
    }
}

// The first entry that is not what was written at its index, or -1.
int64_t FirstWrong(const fw::CSpillArray<Entry>& array)
{
    for (size_t i = 0; i < array.size(); ++i) {
        const Entry& e = array[i];
        if (e.index != int64_t(i) || e.low != double(i) * 0.5 || e.high != double(i) * 2.0)
            return int64_t(i);
    }
    return -1;
}

// As FirstWrong, the entries copied out one by one, from the end back:
// the last ones while they are still in the write buffer.
int64_t FirstWrongCopied(const fw::CSpillArray<Entry>& array)
{
    for (size_t i = array.size(); i-- > 0;) {
        const Entry e = array.At(i);
        if (e.index != int64_t(i) || e.low != double(i) * 0.5 || e.high != double(i) * 2.0)
            return int64_t(i);
    }
    return -1;
}

class SpillArrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("spill-test-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        fw::SetSpillFolder(fw::CString(m_folder.string()));
    }
    void TearDown() override
    {
        fw::SetSpillFolder(fw::CString());
        fs::remove_all(m_folder);
    }
    fs::path m_folder;
};

constexpr int64_t kSmall = 1000;                       // stays in memory
constexpr int64_t kLong = (int64_t{32} << 20) / 24;     // 32 MiB of entries

// Grown entry by entry, reserved ahead, cut back and grown again: every
// entry reads back as written, and the long arrays live in a file.
TEST_F(SpillArrayTest, EntriesReadBackAsWrittenInMemoryAndInAFile)
{
    struct Case {
        const char* name;
        int64_t reserve;
        int64_t count;
        bool inFile;
        void (*append)(fw::CSpillArray<Entry>&, int64_t, int64_t) = Append;
    } cases[] = {
        {"short", 0, kSmall, false},
        {"long, grown as it came", 0, kLong / 4, true},
        {"long, reserved ahead", kLong / 4, kLong / 4, true},
        {"long, reserved short", kLong / 16, kLong / 4, true},
        {"short, in stretches", 0, kSmall, false, AppendStretches},
        {"long, in stretches", 0, kLong / 4, true, AppendStretches},
        {"long, reserved ahead, in stretches", kLong / 4, kLong / 4, true, AppendStretches},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::CSpillArray<Entry> array;
        array.reserve(size_t(c.reserve));
        c.append(array, 0, c.count);
        ASSERT_EQ(array.size(), size_t(c.count));
        EXPECT_EQ(array.InFile(), c.inFile);
        EXPECT_EQ(FirstWrong(array), -1);
        array.resize(size_t(c.count / 3));
        c.append(array, c.count / 3, c.count);
        EXPECT_EQ(array.size(), size_t(c.count));
        EXPECT_EQ(FirstWrong(array), -1);
        EXPECT_EQ(array.Span().size(), array.size());
    }
    // The files have no names: nothing is left in the folder.
    EXPECT_TRUE(fs::is_empty(m_folder));
}

// Elements read while the array still grows, in place and copied out: what
// was written before a read, and what comes after it, reads back as
// written, through cuts inside and before the part last written.
TEST_F(SpillArrayTest, ReadsBetweenAppendsSeeEveryElement)
{
    fw::CSpillArray<Entry> array;
    int64_t count = 0;
    const int64_t steps[] = {kLong / 8, 1, 700, 5, kLong / 16};
    for (int64_t step : steps) {
        Append(array, count, count + step);
        count += step;
        ASSERT_EQ(FirstWrongCopied(array), -1) << "after appending to " << count;
        ASSERT_EQ(FirstWrong(array), -1) << "after appending to " << count;
        ASSERT_EQ(array.size(), size_t(count));
    }
    ASSERT_TRUE(array.InFile());
    for (int64_t cut : {count - 3, count - 2000, count / 2 + 1}) {
        array.resize(size_t(cut));
        Append(array, cut, cut + 1500);
        count = cut + 1500;
        ASSERT_EQ(array.size(), size_t(count));
        ASSERT_EQ(FirstWrongCopied(array), -1) << "after a cut to " << cut;
        ASSERT_EQ(FirstWrong(array), -1) << "after a cut to " << cut;
    }
}

// Long arrays share the work file of their folder: a program of many long
// channels does not spend a descriptor on each.
TEST_F(SpillArrayTest, ManyLongArraysHoldOneDescriptor)
{
    const auto descriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = descriptors();
    std::vector<std::unique_ptr<fw::CSpillArray<Entry>>> arrays;
    for (int i = 0; i < 64; ++i) {
        arrays.push_back(std::make_unique<fw::CSpillArray<Entry>>());
        Append(*arrays.back(), 0, 4000);
        ASSERT_TRUE(arrays.back()->InFile());
    }
    EXPECT_LE(descriptors() - before, 1);
    for (const auto& array : arrays)
        EXPECT_EQ(FirstWrong(*array), -1);
}

// Arrays grown on many threads at once, as the open reads long channels
// side by side: each reads back as written, and the threads hold no more
// work files than the machine has cores.
TEST_F(SpillArrayTest, ArraysGrownSideBySideReadBackAndShareFewFiles)
{
    const auto descriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = descriptors();
    constexpr int kThreads = 12;
    std::vector<std::unique_ptr<fw::CSpillArray<Entry>>> arrays(kThreads * 4);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&arrays, t] {
            for (int i = t; i < int(arrays.size()); i += kThreads) {
                arrays[i] = std::make_unique<fw::CSpillArray<Entry>>();
                arrays[i]->reserve(size_t(kLong / 64));
                Append(*arrays[i], 0, kLong / 64);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_LE(descriptors() - before, long(fw::CoreCount()));
    for (const auto& array : arrays) {
        ASSERT_TRUE(array->InFile());
        EXPECT_EQ(FirstWrong(*array), -1);
    }
}

// Arrays that are gone hold nothing on the disk, and an array grown after
// them, whose regions start again from the front of the emptied file,
// reads back as written.
TEST_F(SpillArrayTest, ArraysThatAreGoneHoldNoBlocksAndTheNextReadBack)
{
    const auto workFileBlocks = [this] {
        // Unnamed files show as "<folder>/#<inode> (deleted)".
        blkcnt_t blocks = -1;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const fs::path target = fs::read_symlink(entry.path(), ec);
            struct stat st {};
            if (!ec && target.string().rfind(m_folder.string() + "/", 0) == 0 &&
                ::stat(entry.path().c_str(), &st) == 0)
                blocks = std::max<blkcnt_t>(blocks, 0) + st.st_blocks;
        }
        return blocks;
    };
    std::vector<std::unique_ptr<fw::CSpillArray<Entry>>> arrays;
    for (int i = 0; i < 3; ++i) {
        arrays.push_back(std::make_unique<fw::CSpillArray<Entry>>());
        Append(*arrays.back(), 0, kLong / 16);
        ASSERT_TRUE(arrays.back()->InFile());
        ASSERT_EQ(FirstWrong(*arrays.back()), -1);
    }
    EXPECT_GT(workFileBlocks(), 0);
    arrays.clear();
    EXPECT_EQ(workFileBlocks(), 0);
    fw::CSpillArray<Entry> next;
    Append(next, 0, kLong / 8);
    ASSERT_TRUE(next.InFile());
    EXPECT_EQ(FirstWrong(next), -1);
}

// A long array costs the process a window of memory, not its length.
TEST_F(SpillArrayTest, ALongArrayDoesNotStayInTheProcesssMemory)
{
    if (kivtest::kUnderSanitizer)
        GTEST_SKIP() << "a sanitizer's own memory beside the pages grows with the array";
    fw::CSpillArray<Entry> array;
    array.reserve(size_t(kLong));
    const double before = kivtest::ResidentMiB();
    Append(array, 0, kLong);
    const double grew = kivtest::ResidentMiB() - before;
    ASSERT_TRUE(array.InFile());
    EXPECT_LT(grew, 8.0) << "32 MiB of entries held in memory";
    EXPECT_EQ(FirstWrong(array), -1);
}

// A folder that takes no file leaves the array in memory, whole.
TEST_F(SpillArrayTest, WithoutAFolderTheArrayStaysInMemory)
{
    fw::SetSpillFolder(fw::CString((m_folder / "missing").string()));
    fw::CSpillArray<Entry> array;
    Append(array, 0, kLong / 8);
    EXPECT_FALSE(array.InFile());
    EXPECT_EQ(array.size(), size_t(kLong / 8));
    EXPECT_EQ(FirstWrong(array), -1);
}

// Arrays kept in memory side by side, grown in turns so that each grows
// beside its neighbours, some gone between the turns so that the others
// grow into the room they leave, and a new one made there: every element
// reads back as written.
TEST_F(SpillArrayTest, ArraysInMemorySideBySideGrowWithoutTouchingTheirNeighbours)
{
    std::vector<std::unique_ptr<fw::CSpillArray<Entry>>> arrays;
    for (int k = 0; k < 6; ++k)
        arrays.push_back(std::make_unique<fw::CSpillArray<Entry>>());
    const int64_t step = 300; // a few pages of entries each turn
    const auto grow = [&](int64_t turn) {
        for (auto& array : arrays)
            if (array)
                Append(*array, turn * step, (turn + 1) * step);
    };
    grow(0);
    grow(1);
    arrays[1].reset();
    arrays[3].reset();
    fw::CSpillArray<Entry> next;
    Append(next, 0, step);
    grow(2);
    grow(3);
    Append(next, step, 4 * step);
    for (auto& array : arrays) {
        if (!array)
            continue;
        EXPECT_FALSE(array->InFile());
        EXPECT_EQ(array->size(), size_t(4 * step));
        EXPECT_EQ(FirstWrong(*array), -1);
    }
    EXPECT_EQ(FirstWrong(next), -1);
}

// A work folder that fills up while the array grows (a file system of
// 256 KiB of its own): the array goes back to memory with every element,
// and grows on there.
TEST_F(SpillArrayTest, AnArrayWhoseFolderFillsUpGoesOnInMemory)
{
    const fs::path small = m_folder / "small";
    fs::create_directories(small);
    if (geteuid() != 0 || ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "a file system of its own needs root";
    fw::SetSpillFolder(fw::CString(small.string()));
    {
        // Grown step by step, and reserved whole ahead: a write of the
        // buffer meets the full disk, not only a copy into a larger region.
        fw::CSpillArray<Entry> grown, reserved, stretched;
        reserved.reserve(size_t(kLong / 8));
        stretched.reserve(size_t(kLong / 8));
        for (fw::CSpillArray<Entry>* array : {&grown, &reserved, &stretched}) {
            if (array == &stretched)
                AppendStretches(*array, 0, kLong / 8);
            else
                Append(*array, 0, kLong / 8);
            EXPECT_FALSE(array->InFile());
            EXPECT_EQ(array->size(), size_t(kLong / 8));
            EXPECT_EQ(FirstWrong(*array), -1);
        }
    }
    fw::SetSpillFolder(fw::CString(m_folder.string()));
    ::umount2(small.c_str(), MNT_DETACH);
}

} // namespace
