/*
 * Shared helpers for the tests: class registration, a page count for PDF files, a temporary folder
 * tied to an object's lifetime, and the resident memory of the process.
 */
#include "tests/support/TestSupport.h"

#include "common/base/CommonBaseClasses.h"
#include "common/cache/CacheClasses.h"
#include "common/calc/CalcClasses.h"
#include "common/tank/TankClasses.h"
#include "framework/core/Object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <unistd.h>

namespace kivtest {

void RegisterAllClasses()
{
    fw::RegisterClasses();
    RegisterCommonBaseClasses();
    RegisterTankClasses();
    RegisterCacheClasses();
    RegisterCalcClasses();
}

int PdfPageCount(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty and so gives -1 too.
    if (bytes.rfind("%PDF", 0) != 0)
        return -1;
    // The character after "/Page" must not be an s, which keeps the page tree's "/Type /Pages" out
    // of the count.
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

TempDir::TempDir()
{
    const char* base = std::getenv("KIV_TEST_TMP");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "kivtest-XXXXXX").string();
    // mkdtemp writes the name it chose over the Xs in place, so pattern then holds the real
    // folder.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info && info->result() && info->result()->Failed())
        return; // keep the evidence
    // The overload with an error code does not throw on a failed removal, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

double ResidentMiB()
{
    double kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %lf", &kib) == 1)
                break;
        std::fclose(f);
    }
    // VmRSS is given in kB, so 2048 becomes 2.0; without the file or the line the result is 0.
    return kib / 1024.0;
}

} // namespace kivtest
