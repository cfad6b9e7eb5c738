#include "tests/data/model/DataFixture.h"

#include "data/model/DataHeaderReaderImpl.h"
#include "project/model/DataHeaderReader.h"

#include <filesystem>

namespace datatest {
namespace {

namespace fs = std::filesystem;

// The history scan reads thousands of headers: a file that is no data
// document, or one of a newer version, fails the read without a message
// of its own (the scan tells the user once).
TEST_F(DataFixture, HeaderScanOfDamagedFilesShowsNoMessage)
{
    auto doc = MakeDocument();
    const fs::path good = FolderPath("GOOD") / "GOOD.kivd";
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(good.string())));
    std::string newer = ReadAll(good);
    newer[14] = 8;
    const fs::path newerPath = FolderPath("NEWER") / "NEWER.kivd";
    WriteAll(newerPath, newer);
    const fs::path other = FolderPath("OTHER") / "OTHER.kivd";
    WriteAll(other, "KivProjectDocm and more bytes than a magic");

    CKivDataHeaderReader reader;
    for (const fs::path& path : {newerPath, other}) {
        CMMAHeader header;
        EXPECT_ANY_THROW(reader.ReadHeader(fw::CString(path.string()), header)) << path;
    }
    CMMAHeader header;
    EXPECT_TRUE(reader.ReadHeader(fw::CString(good.string()), header));
    EXPECT_EQ(header.cardFileName, "REC0001");
    EXPECT_TRUE(services.prompt.Prompts().empty());
}

} // namespace
} // namespace datatest
