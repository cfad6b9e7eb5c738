// A tank loaded from a file that is only ever replaced (a document's
// channel file) reads the raw values where they are and copies them into
// its own file only when it first changes them.

#include "tests/common/cache/CacheTestSupport.h"

#include "common/cache/CacheFile.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"

#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using cachetest::CacheTankTest;
using cachetest::Fill;
using cachetest::ReadBytes;
using cachetest::Values;
using Bytes = std::vector<uint8_t>;

std::vector<float> Wave(int n, float shift = 0)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = i % 97 == 3 ? HUGE_VALF : std::sin(i * 0.01f) * 100.0f + shift;
    return v;
}

class CacheInPlaceTest : public CacheTankTest {
protected:
    // A channel file of `values` (value part of a cache file, raw or coded).
    fs::path WriteChannelFile(const std::string& name, const std::vector<float>& values, bool compress = false)
    {
        CCacheFltDataTank tank;
        Fill(tank, int(values.size()), [&](int i) { return values[size_t(i)]; });
        const fs::path path = sources / name;
        fw::CFile file(fw::CString(path.string()), fw::CFile::modeCreate | fw::CFile::modeWrite);
        fw::CArchive ar(&file, fw::CArchive::store);
        tank.SerializeCacheFile(ar, compress);
        ar.Close();
        file.Close();
        return path;
    }

    static void LoadInPlace(CCacheFltDataTank& tank, const fs::path& path)
    {
        if (!tank.HasFile()) {
            ASSERT_TRUE(tank.CreateCacheFile());
        }
        fw::CFile file(fw::CString(path.string()), fw::CFile::modeRead);
        fw::CArchive ar(&file, fw::CArchive::load);
        tank.LoadCacheFileInPlace(ar);
        EXPECT_EQ(ar.BytesLeft(), 0u);
        ar.Close();
    }

    // Bytes the tanks' own files hold.
    uint64_t CacheBytes() const
    {
        uint64_t bytes = 0;
        for (const std::string& name : CacheFiles())
            bytes += fs::file_size(dir.Path() / name);
        return bytes;
    }

    static Bytes Saved(CCacheFltDataTank& tank, bool compress)
    {
        fw::CMemFile file;
        fw::CArchive ar(&file, fw::CArchive::store);
        tank.SerializeCacheFile(ar, compress);
        ar.Close();
        return file.Detach();
    }

    fs::path sources = [this] {
        fs::create_directories(dir.Path() / "doc");
        return dir.Path() / "doc";
    }();
};

TEST_F(CacheInPlaceTest, RawValuesAreReadWhereTheyAreUntilFirstChanged)
{
    const std::vector<float> values = Wave(50000);
    const fs::path path = WriteChannelFile("CH1", values);
    const Bytes source = ReadBytes(path);

    CCacheFltDataTank tank;
    LoadInPlace(tank, path);
    EXPECT_TRUE(tank.ReadsInPlace());
    EXPECT_EQ(tank.GetArraySize(), 50000);
    EXPECT_EQ(Values(tank), values);
    EXPECT_EQ(CacheBytes(), 0u);
    // Saved as it came, without a copy.
    EXPECT_EQ(Saved(tank, false), source);
    EXPECT_TRUE(tank.ReadsInPlace());

    // The first change copies the values, and only into the tank's file.
    ASSERT_TRUE(tank.SetAt(7, 1.5f));
    ASSERT_TRUE(tank.CloseCacheFile());
    tank.ReleaseWindow();
    EXPECT_FALSE(tank.ReadsInPlace());
    EXPECT_EQ(CacheBytes(), 50000u * sizeof(float));
    std::vector<float> changed = values;
    changed[7] = 1.5f;
    EXPECT_EQ(Values(tank), changed);
    EXPECT_EQ(ReadBytes(path), source);
}

// A reader that picks values where they lie sees those of the document's
// file while they are read there, and the tank's own after the first
// change copied them.
TEST_F(CacheInPlaceTest, ValuesSeenWhereTheyLieAreTheDocumentsThenTheTanksOwn)
{
    const std::vector<float> values = Wave(50000, 1.0f);
    CCacheFltDataTank tank;
    LoadInPlace(tank, WriteChannelFile("CH1", values));
    ASSERT_TRUE(tank.ReadsInPlace());
    const float* in = tank.ValuesInPlace(40000, 200, 0, 50000);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(std::vector<float>(in, in + 200), std::vector<float>(values.begin() + 40000, values.begin() + 40200));

    ASSERT_TRUE(tank.SetAt(40100, -7.0f));
    in = tank.ValuesInPlace(40000, 200, 0, 50000);
    ASSERT_NE(in, nullptr);
    EXPECT_FALSE(tank.ReadsInPlace());
    std::vector<float> changed(values.begin() + 40000, values.begin() + 40200);
    changed[100] = -7.0f;
    EXPECT_EQ(std::vector<float>(in, in + 200), changed);
}

// The owner replaces the file by a rename and removes it: the values the
// tank read stay what they were, and a save writes them unchanged.
TEST_F(CacheInPlaceTest, ValuesOutliveTheirFileBeingReplacedAndRemoved)
{
    const std::vector<float> values = Wave(20000);
    const fs::path path = WriteChannelFile("CH1", values);
    const Bytes source = ReadBytes(path);
    CCacheFltDataTank tank;
    LoadInPlace(tank, path);

    fs::rename(WriteChannelFile("NEW", Wave(300, 5)), path);
    EXPECT_EQ(Values(tank), values);
    fs::remove(path);
    EXPECT_EQ(Values(tank), values);
    EXPECT_EQ(Saved(tank, false), source);

    // Coded from where it is, and back again.
    const Bytes coded = Saved(tank, true);
    EXPECT_TRUE(tank.ReadsInPlace());
    CCacheFltDataTank back;
    ASSERT_TRUE(back.CreateCacheFile());
    fw::CMemFile in{std::span<const uint8_t>(coded)};
    fw::CArchive ar(&in, fw::CArchive::load);
    back.SerializeCacheFile(ar, false);
    EXPECT_EQ(Values(back), values);

    // Read by name, the values are in the tank's file.
    const fs::path own = tank.GetFilePath().str();
    EXPECT_FALSE(tank.ReadsInPlace());
    EXPECT_EQ(ReadBytes(own), Bytes(source.begin() + 8, source.end()));
}

struct CutCase {
    const char* name;
    int keep;
};

class CacheInPlaceCutTest : public CacheInPlaceTest, public ::testing::WithParamInterface<CutCase> {};

// A cut or a clear copies nothing beyond the new end.
TEST_P(CacheInPlaceCutTest, CutCopiesOnlyWhatStays)
{
    const std::vector<float> values = Wave(30000);
    const fs::path path = WriteChannelFile("CH1", values);
    CCacheFltDataTank tank;
    LoadInPlace(tank, path);
    const int keep = GetParam().keep;
    if (keep == 0)
        tank.Clear();
    else
        ASSERT_TRUE(tank.ResizeArray(keep));
    EXPECT_FALSE(tank.ReadsInPlace());
    EXPECT_EQ(CacheBytes(), uint64_t(keep) * sizeof(float));
    EXPECT_EQ(Values(tank), std::vector<float>(values.begin(), values.begin() + keep));
}

INSTANTIATE_TEST_SUITE_P(Cuts, CacheInPlaceCutTest,
                         ::testing::Values(CutCase{"Clear", 0}, CutCase{"Shrink", 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Coded values are expanded, and an archive in memory has no file to read
// from: both are copied as before.
TEST_F(CacheInPlaceTest, CodedAndInMemoryValuesAreCopied)
{
    const std::vector<float> values = Wave(20000);
    CCacheFltDataTank coded;
    LoadInPlace(coded, WriteChannelFile("CH1", values, true));
    EXPECT_FALSE(coded.ReadsInPlace());
    EXPECT_EQ(Values(coded), values);

    const Bytes raw = ReadBytes(WriteChannelFile("CH2", values));
    CCacheFltDataTank inMemory;
    ASSERT_TRUE(inMemory.CreateCacheFile());
    fw::CMemFile in{std::span<const uint8_t>(raw)};
    fw::CArchive ar(&in, fw::CArchive::load);
    inMemory.LoadCacheFileInPlace(ar);
    EXPECT_FALSE(inMemory.ReadsInPlace());
    EXPECT_EQ(Values(inMemory), values);
}

// A channel file saved to disk has its values copied from file to file;
// it holds the bytes a save into memory holds, and what the archive
// writes after the values lands after them: for a tank's own values,
// values with an unwritten tail of empty markers, and values read where
// they were loaded from.
TEST_F(CacheInPlaceTest, SavedToDiskHoldsTheBytesOfASaveIntoMemory)
{
    const std::vector<float> values = Wave(30000);
    CCacheFltDataTank own;
    Fill(own, int(values.size()), [&](int i) { return values[size_t(i)]; });
    CCacheFltDataTank tailed;
    ASSERT_TRUE(tailed.CreateCacheFile());
    ASSERT_TRUE(tailed.SetSize(int(values.size()), false));
    ASSERT_TRUE(tailed.WriteValues(0, 12000, values.data()));
    CCacheFltDataTank viewing;
    LoadInPlace(viewing, WriteChannelFile("SRC", values));
    ASSERT_TRUE(viewing.ReadsInPlace());
    const struct {
        const char* name;
        CCacheFltDataTank* tank;
    } cases[] = {{"own", &own}, {"tailed", &tailed}, {"viewing", &viewing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes expected = Saved(*c.tank, false);
        const int32_t after = 0x5AA5F00D;
        expected.insert(expected.end(), reinterpret_cast<const uint8_t*>(&after),
                        reinterpret_cast<const uint8_t*>(&after) + sizeof after);
        const fs::path path = sources / (std::string("saved-") + c.name);
        {
            fw::CFile file(fw::CString(path.string()), fw::CFile::modeCreate | fw::CFile::modeWrite);
            fw::CArchive ar(&file, fw::CArchive::store);
            c.tank->SerializeCacheFile(ar, false);
            ar << after;
            ar.Close();
        }
        EXPECT_EQ(ReadBytes(path), expected);
    }
    EXPECT_TRUE(viewing.ReadsInPlace());
}

// A channel file cut by another program under a tank that reads it in
// place (a value list open on it): the values it still holds read as they
// are, the lost ones as empty values, never those of another row, and the
// cut is told once, however often the lost rows are read (each paint of the
// list reads them again). A save keeps the count with the lost values
// empty; the first change copies the values with the lost ones empty.
TEST_F(CacheInPlaceTest, ACutChannelFileIsToldOnceAndItsLostValuesAreEmpty)
{
    const std::vector<float> values = Wave(5000, 1.0f);
    const fs::path path = WriteChannelFile("CH1", values);
    CCacheFltDataTank tank;
    LoadInPlace(tank, path);
    ASSERT_TRUE(tank.ReadsInPlace());
    constexpr int kept = 23;
    // Mode and count (8 bytes), then 23 whole values and half of one.
    fs::resize_file(path, 8 + kept * sizeof(float) + 2);
    EXPECT_EQ(tank.GetReadableCount(), kept);
    EXPECT_EQ(services.prompt.Prompts().size(), 0u) << "asking is no read";

    services.prompt.ExpectText("このファイルは途中で切れているため、24 番目から後の値を読めません。", 1);
    std::vector<float> expected(values.begin(), values.begin() + kept);
    expected.resize(values.size(), HUGE_VALF);
    EXPECT_EQ(Values(tank), expected);
    float v = 0;
    tank.GetAt(4999, v);
    EXPECT_EQ(v, HUGE_VALF);
    EXPECT_EQ(Values(tank), expected) << "read again";
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    EXPECT_NE(services.prompt.Prompts()[0].text.str().find(path.string()), std::string::npos);

    const Bytes saved = Saved(tank, false);
    CCacheFltDataTank reread;
    ASSERT_TRUE(reread.CreateCacheFile());
    fw::CMemFile in{std::span<const uint8_t>(saved)};
    fw::CArchive ar(&in, fw::CArchive::load);
    reread.SerializeCacheFile(ar, false);
    EXPECT_EQ(Values(reread), expected) << "saved with the lost values empty";

    ASSERT_TRUE(tank.SetAt(3, -7.0f));
    expected[3] = -7.0f;
    EXPECT_EQ(Values(tank), expected) << "copied with the lost values empty";
    EXPECT_FALSE(tank.ReadsInPlace());
    ASSERT_TRUE(tank.MoveRange(4000, 1000, 10));
    std::copy(expected.begin() + 4000, expected.end(), expected.begin() + 10);
    EXPECT_EQ(Values(tank), expected);
    EXPECT_EQ(services.prompt.Prompts().size(), 1u);
}

// The first change being a move (a row deleted or inserted) copies the
// viewed values with the moved ones already in place: the tank holds what a
// copy and then a move would give, and the document's file stays as it was.
struct ViewMove {
    const char* name;
    int source, count, destination;
};

class CacheInPlaceMoveTest : public CacheInPlaceTest, public ::testing::WithParamInterface<ViewMove> {};

TEST_P(CacheInPlaceMoveTest, MovesAsACopyThenAMoveWould)
{
    const ViewMove& move = GetParam();
    const std::vector<float> values = Wave(40000, 3.0f);
    const fs::path path = WriteChannelFile("CH1", values);
    const Bytes source = ReadBytes(path);
    CCacheFltDataTank tank;
    LoadInPlace(tank, path);
    ASSERT_TRUE(tank.ReadsInPlace());
    ASSERT_TRUE(tank.MoveRange(move.source, move.count, move.destination));
    std::vector<float> expected = values;
    std::copy(values.begin() + move.source, values.begin() + move.source + move.count,
              expected.begin() + move.destination);
    EXPECT_FALSE(tank.ReadsInPlace());
    EXPECT_EQ(Values(tank), expected);
    EXPECT_EQ(ReadBytes(path), source);
    EXPECT_EQ(services.prompt.Prompts().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CacheInPlaceMoveTest,
    ::testing::Values(ViewMove{"OneRowDeletedNearTheStart", 11, 39989, 10}, ViewMove{"OneRowInserted", 10, 39989, 11},
                      ViewMove{"ABlockToTheFront", 30000, 10000, 0}, ViewMove{"TheFrontToTheEnd", 0, 5000, 35000}),
    [](const ::testing::TestParamInfo<ViewMove>& info) { return std::string(info.param.name); });

// A cut met first by a change (the first write, or the first move of a
// row deleted, copies the viewed values as far as the file still holds
// them) is told the same, once, and the lost values are empty.
struct FirstChange {
    const char* name;
    bool (*make)(CCacheFltDataTank&);
    void (*expect)(std::vector<float>&);
};

class CacheInPlaceCutChangeTest : public CacheInPlaceTest, public ::testing::WithParamInterface<FirstChange> {};

TEST_P(CacheInPlaceCutChangeTest, ACutMetByTheFirstChangeIsToldOnce)
{
    const std::vector<float> values = Wave(3000, 2.0f);
    const fs::path path = WriteChannelFile("CH2", values);
    CCacheFltDataTank tank;
    LoadInPlace(tank, path);
    fs::resize_file(path, 8 + 100 * sizeof(float));
    services.prompt.ExpectText("101 番目から後", 1);
    ASSERT_TRUE(GetParam().make(tank));
    EXPECT_FALSE(tank.ReadsInPlace());
    std::vector<float> expected(values.begin(), values.begin() + 100);
    expected.resize(values.size(), HUGE_VALF);
    GetParam().expect(expected);
    EXPECT_EQ(Values(tank), expected);
    EXPECT_EQ(tank.GetReadableCount(), 100);
    EXPECT_EQ(services.prompt.Prompts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CacheInPlaceCutChangeTest,
    ::testing::Values(
        FirstChange{"AWriteAtTheEnd",
                    [](CCacheFltDataTank& tank) {
                        const float five = 5.0f;
                        return tank.WriteValues(2999, 1, &five);
                    },
                    [](std::vector<float>& expected) { expected[2999] = 5.0f; }},
        FirstChange{"ARowDeleted", [](CCacheFltDataTank& tank) { return tank.MoveRange(11, 2989, 10); },
                    [](std::vector<float>& expected) {
                        std::copy(expected.begin() + 11, expected.end(), expected.begin() + 10);
                    }}),
    [](const ::testing::TestParamInfo<FirstChange>& info) { return std::string(info.param.name); });

// The views keep descriptors of their own under a bound; beyond it, tanks
// copy their values as before.
TEST_F(CacheInPlaceTest, TanksBeyondTheViewsBoundCopyTheirValues)
{
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    rlimit lowered = old;
    lowered.rlim_cur = std::min<rlim_t>(128, old.rlim_max);
    setrlimit(RLIMIT_NOFILE, &lowered);
    const int bound = CCacheFile::GetBorrowLimit();
    EXPECT_EQ(bound, int(lowered.rlim_cur / 4));

    const std::vector<float> values = Wave(3000);
    const fs::path path = WriteChannelFile("CH1", values);
    const int before = CCacheFile::GetBorrowsHeld();
    std::vector<std::unique_ptr<CCacheFltDataTank>> tanks;
    int inPlace = 0;
    for (int i = 0; i < bound + 5; ++i) {
        tanks.push_back(std::make_unique<CCacheFltDataTank>());
        LoadInPlace(*tanks.back(), path);
        inPlace += tanks.back()->ReadsInPlace();
    }
    EXPECT_EQ(inPlace, bound - before);
    EXPECT_EQ(CCacheFile::GetBorrowsHeld(), bound);
    for (auto& tank : tanks)
        EXPECT_EQ(Values(*tank), values);
    tanks.clear();
    EXPECT_EQ(CCacheFile::GetBorrowsHeld(), before);
    setrlimit(RLIMIT_NOFILE, &old);
}

} // namespace
