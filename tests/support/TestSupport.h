#pragma once

#include <filesystem>
#include <string>

namespace kivtest {

// A sanitizer serves the program's allocations itself and keeps memory of
// its own beside every byte the program touches: measures of the process's
// heap and resident memory say nothing of the program there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
#else
inline constexpr bool kUnderSanitizer = false;
#endif

// Registers every serialisable class the linked libraries offer, as the
// program does at start-up.
void RegisterAllClasses();

// The pages of a PDF file as its page objects count them; -1 when the
// file is no PDF.
int PdfPageCount(const std::filesystem::path& path);

// The process's resident memory now, in MiB.
double ResidentMiB();

// A fresh folder for one test, removed again when the test passed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace kivtest
