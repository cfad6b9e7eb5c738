// A cache file's length is set without work the file system would add:
// a length it already has is left alone, and a file cut to nothing closes
// its descriptor (on ext4 a descriptor that closes after such a cut forces
// whatever was written since out to the disk, every value of a work file).

#include "common/cache/CacheFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <fstream>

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

} // namespace
