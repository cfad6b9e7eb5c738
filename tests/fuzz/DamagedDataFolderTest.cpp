// A kept data folder whose calculated channel's tank claims gigabytes of
// values in a few bytes, opened as the program opens a document: it is
// refused with a message naming the document, and the open writes no more
// than the record's own few kilobytes.

#include "data/model/DataClasses.h"
#include "data/model/KivDataDoc.h"
#include "framework/core/testing/ServiceScope.h"
#include "fuzz/FilePack.h"
#include "fuzz/FuzzTarget.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The bytes this process has handed to write(2) and its kin so far.
uint64_t BytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "wchar:")
            return value;
    }
    return 0;
}

TEST(DamagedDataFolder, ATankClaimingGigabytesIsRefusedNamingTheDocumentWithoutWritingThem)
{
    kivfuzz::RegisterEverything();
    RegisterDataClasses();
    // The pack's names, in the data folder target's order.
    constexpr std::array<const char*, 5> kNames = {"data.kivd", "CH1", "CH2", "CH3", "NO1"};
    const std::filesystem::path kept =
        std::filesystem::path(KIV_FUZZ_REGRESSIONS) / "data_folder_fuzz" / "one-leaf-stream-writes-gigabytes";
    std::ifstream in(kept, std::ios::binary);
    const std::string pack{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(pack.empty());
    kivtest::TempDir dir;
    const std::string folder = (dir / "D1").string();
    kivfuzz::WriteFolder(folder, kivfuzz::UnpackFiles(reinterpret_cast<const uint8_t*>(pack.data()), pack.size(),
                                                      kNames));

    fw::test::ServiceScope services;
    const uint64_t before = BytesWritten();
    auto doc = std::make_unique<CKivDataDoc>();
    doc->m_bAutoDelete = false;
    EXPECT_FALSE(doc->OnOpenDocument(fw::CString(folder + "/data.kivd")));
    doc.reset();
    EXPECT_LT(BytesWritten() - before, uint64_t(1) << 20);

    const auto prompts = services.prompt.Prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].text.str().find(folder + "/data.kivd"), std::string::npos) << prompts[0].text.str();
    EXPECT_NE(prompts[0].text.str().find("ファイルの形式が正しくありません。"), std::string::npos);
}

} // namespace
