#include "framework/core/MappedReadGuard.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t kPage = 4096;

// Two pages of a file, mapped; the file can then be cut under the mapping
// as another program would cut it.
class MappedFile {
public:
    explicit MappedFile(const std::string& path)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        const std::string bytes(2 * kPage, 'k');
        if (m_fd < 0 || ::write(m_fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            return;
        void* base = ::mmap(nullptr, 2 * kPage, PROT_READ, MAP_SHARED, m_fd, 0);
        m_base = base == MAP_FAILED ? nullptr : static_cast<const volatile char*>(base);
    }
    ~MappedFile()
    {
        if (m_base)
            ::munmap(const_cast<char*>(m_base), 2 * kPage);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool IsMapped() const { return m_base != nullptr; }
    bool Cut() { return ::ftruncate(m_fd, 0) == 0; }
    // The sum of the second page's bytes.
    long ReadSecondPage() const
    {
        long sum = 0;
        for (size_t i = kPage; i < 2 * kPage; ++i)
            sum += m_base[i];
        return sum;
    }

private:
    int m_fd = -1;
    const volatile char* m_base = nullptr;
};

// A read of pages that are there runs through; a read of pages cut from
// under the mapping ends at the fault and answers false, and the thread
// goes on, to the next guarded read too. An inner guard answers for its
// own read only.
TEST(MappedReadGuard, ReadOfACutFileAnswersFalseAndTheProgramGoesOn)
{
    kivtest::TempDir dir;
    MappedFile file((dir.Path() / "CH1").string());
    ASSERT_TRUE(file.IsMapped());
    long sum = 0;
    EXPECT_TRUE(fw::GuardMappedRead([&] { sum = file.ReadSecondPage(); }));
    EXPECT_EQ(sum, long('k') * long(kPage));

    ASSERT_TRUE(file.Cut());
    bool after = false;
    EXPECT_FALSE(fw::GuardMappedRead([&] {
        file.ReadSecondPage();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_FALSE(fw::GuardMappedRead([&] { file.ReadSecondPage(); }));

    bool inner = true;
    bool outerWentOn = false;
    EXPECT_TRUE(fw::GuardMappedRead([&] {
        inner = fw::GuardMappedRead([&] { file.ReadSecondPage(); });
        outerWentOn = true;
    }));
    EXPECT_FALSE(inner);
    EXPECT_TRUE(outerWentOn);
}

// Outside a guard the fault ends the process as it did before any guard:
// by the signal, or through the report of a sanitizer's handler that was
// there first.
TEST(MappedReadGuardDeathTest, FaultOutsideAGuardStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    kivtest::TempDir dir;
    const auto faultOutside = [&] {
        MappedFile file((dir.Path() / "CH1").string());
        fw::GuardMappedRead([&] { file.ReadSecondPage(); });
        file.Cut();
        file.ReadSecondPage();
    };
    if (kivtest::kUnderSanitizer)
        EXPECT_DEATH(faultOutside(), "BUS");
    else
        EXPECT_EXIT(faultOutside(), ::testing::KilledBySignal(SIGBUS), "");
}

} // namespace
