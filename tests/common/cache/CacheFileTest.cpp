// A cache file's length is set without work the file system would add:
// a length it already has is left alone, and a file cut to nothing closes
// its descriptor (on ext4 a descriptor that closes after such a cut forces
// whatever was written since out to the disk, every value of a work file).
// A file that holds its bytes in memory keeps the file's bytes exactly,
// and hands them to the file when they outgrow the bound or are spilled.

#include "common/cache/CacheFile.h"
#include "tests/common/cache/CacheTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

timespec ModifiedAt(const std::filesystem::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mtim;
}

class CacheFileLengthTest : public ::testing::Test {
protected:
    CacheFileLengthTest()
    {
        std::ofstream(path, std::ios::binary).write("12345678", 8);
        file.SetPath(fw::CString(path.string()));
    }

    kivtest::TempDir dir;
    std::filesystem::path path = dir / "~WW0001.tmp";
    CCacheFile file;
};

TEST_F(CacheFileLengthTest, TheLengthItHasLeavesTheFileAlone)
{
    // A day back: a cut would set the modification time to now.
    const timespec dayBack{ModifiedAt(path).tv_sec - 86400, 0};
    const std::array<timespec, 2> times{dayBack, dayBack};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times.data(), 0), 0);
    file.SetLength(8);
    EXPECT_EQ(ModifiedAt(path).tv_sec, dayBack.tv_sec);
    EXPECT_EQ(file.GetLength(), 8u);
}

TEST_F(CacheFileLengthTest, ACutToNothingClosesTheDescriptorAndTheFileTakesNewBytes)
{
    EXPECT_EQ(file.GetLength(), 8u);
    ASSERT_TRUE(file.HoldsDescriptor());
    file.SetLength(0);
    EXPECT_FALSE(file.HoldsDescriptor());
    EXPECT_EQ(file.GetLength(), 0u);
    file.WriteAt(0, "abc", 3);
    char back[4] = {};
    EXPECT_EQ(file.ReadAt(0, back, 4), 3u);
    EXPECT_STREQ(back, "abc");
}

std::string FileBytes(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = cachetest::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// A new, empty file holding its bytes in memory, under a bound of 4 KiB.
class CacheFileHeldTest : public ::testing::Test {
protected:
    CacheFileHeldTest()
    {
        std::ofstream(path, std::ios::binary);
        file.SetPath(fw::CString(path.string()));
        CCacheFile::SetHeldLimit(4096);
        file.HoldInMemory();
    }
    ~CacheFileHeldTest() override { CCacheFile::SetHeldLimit(0); }

    std::string ReadBack()
    {
        std::string bytes(file.GetLength(), '?');
        EXPECT_EQ(file.ReadAt(0, bytes.data(), bytes.size()), bytes.size());
        return bytes;
    }

    kivtest::TempDir dir;
    std::filesystem::path path = dir / "~WW0002.tmp";
    CCacheFile file;
};

TEST_F(CacheFileHeldTest, BytesStayInMemoryUntilSpilledAndThenAreTheFilesExactly)
{
    file.WriteAt(2, "abc", 3);
    file.SetLength(8);
    ASSERT_TRUE(file.IsHeld());
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_GE(CCacheFile::GetHeldBytes(), 8u);
    const std::string expected("\0\0abc\0\0\0", 8);
    EXPECT_EQ(ReadBack(), expected);
    // Read in place where they were written; the zeros beyond are read.
    const auto* inPlace = static_cast<const char*>(file.MappedAt(0, 5, 0, 8));
    ASSERT_NE(inPlace, nullptr);
    EXPECT_EQ(std::string(inPlace, 5), expected.substr(0, 5));
    EXPECT_EQ(file.MappedAt(0, 8, 0, 8), nullptr);
    file.Spill();
    EXPECT_FALSE(file.IsHeld());
    EXPECT_EQ(FileBytes(path), expected);
    EXPECT_EQ(CCacheFile::GetHeldBytes(), 0u);
    // From then on the file takes every write.
    file.WriteAt(8, "z", 1);
    EXPECT_EQ(FileBytes(path), expected + "z");
}

TEST_F(CacheFileHeldTest, AWriteBeyondTheBoundSpillsAndLosesNothing)
{
    const std::string first(1000, 'a');
    const std::string second(5000, 'b');
    file.WriteAt(0, first.data(), first.size());
    ASSERT_TRUE(file.IsHeld());
    file.WriteAt(first.size(), second.data(), second.size());
    EXPECT_FALSE(file.IsHeld());
    EXPECT_EQ(CCacheFile::GetHeldBytes(), 0u);
    EXPECT_EQ(FileBytes(path), first + second);
}

TEST_F(CacheFileHeldTest, ALengthBeyondTheBoundSpillsWithZeros)
{
    file.WriteAt(0, "xy", 2);
    file.SetLength(10000);
    EXPECT_FALSE(file.IsHeld());
    EXPECT_EQ(FileBytes(path), "xy" + std::string(9998, '\0'));
}

TEST_F(CacheFileHeldTest, CopiedIntoAnotherFileAsTheFileWouldBe)
{
    file.WriteAt(0, "values", 6);
    file.SetLength(9);
    const std::filesystem::path target = dir / "CH1";
    const int fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "head", 4), 4);
    file.CopyInto(fd, 4, 9, fw::CString(target.string()));
    // More than the file holds is an end of file, naming the cache file.
    try {
        file.CopyInto(fd, 13, 10, fw::CString(target.string()));
        ADD_FAILURE() << "copied beyond the end";
    } catch (const fw::CFileException& e) {
        EXPECT_EQ(e.m_cause, fw::CFileException::endOfFile);
        EXPECT_EQ(e.m_strFileName, fw::CString(path.string()));
    }
    ::close(fd);
    EXPECT_EQ(FileBytes(target), std::string("headvalues\0\0\0", 13));
    EXPECT_TRUE(file.IsHeld());
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(CacheFileHeldTest, BytesOfAFileGivenUpAreNeitherWrittenNorSeenByItsNextFile)
{
    file.WriteAt(0, "gone", 4);
    const std::filesystem::path next = dir / "~WW0003.tmp";
    std::ofstream(next, std::ios::binary);
    file.SetPath(fw::CString(next.string()));
    EXPECT_FALSE(file.IsHeld());
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    file.HoldInMemory();
    EXPECT_EQ(file.GetLength(), 0u);
    file.SetLength(4);
    EXPECT_EQ(ReadBack(), std::string(4, '\0'));
    // A view frees the room: its bytes are the viewed file's.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_TRUE(file.Borrow(fd, fw::CString(path.string()), 0, 0));
    ::close(fd);
    EXPECT_EQ(CCacheFile::GetHeldBytes(), 0u);
}

// The memory of a file that went serves the next one, which sees none of
// its bytes.
TEST_F(CacheFileHeldTest, TheNextFileReadsZerosWhereTheFileBeforeItHeldBytes)
{
    const std::string secret(3000, 's');
    {
        CCacheFile before;
        before.SetPath(fw::CString(path.string()));
        before.HoldInMemory();
        before.WriteAt(0, secret.data(), secret.size());
        ASSERT_TRUE(before.IsHeld());
    }
    file.SetLength(secret.size());
    ASSERT_TRUE(file.IsHeld());
    EXPECT_EQ(ReadBack(), std::string(secret.size(), '\0'));
    file.WriteAt(10, "x", 1);
    EXPECT_EQ(ReadBack(), std::string(10, '\0') + "x" + std::string(secret.size() - 11, '\0'));
}

} // namespace
