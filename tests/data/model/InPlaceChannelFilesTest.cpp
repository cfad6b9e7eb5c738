// An opened document reads its channel files where they are: the work
// folder gets a copy of a channel only once that channel is changed, and
// saves, over the document or elsewhere, keep every value.

#include "tests/data/model/DataFixture.h"

#include "framework/core/FileSystem.h"

#include <filesystem>
#include <map>

namespace datatest {
namespace {

namespace fs = std::filesystem;

constexpr int kRows = 3000;

class InPlaceChannelFilesTest : public DataFixture {
protected:
    fs::path Save(CKivDataDoc& doc, const std::string& folder)
    {
        const fs::path path = FolderPath(folder) / (folder + ".kivd");
        EXPECT_TRUE(doc.OnSaveDocument(fw::CString(path.string())));
        return path;
    }

    // Bytes of the values the work folder holds.
    uint64_t WorkBytes() const
    {
        uint64_t bytes = 0;
        for (const auto& e : fs::directory_iterator(dir / "cache"))
            bytes += e.file_size();
        return bytes;
    }

    // Every file of a document's folder, by name.
    static std::map<std::string, std::string> FolderBytes(const fs::path& document)
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(document.parent_path()))
            files[e.path().filename().string()] = ReadAll(e.path());
        return files;
    }

    static CDataTankObject* Channel(CKivDataDoc& doc, int index)
    {
        return doc.GetBoxArray().GetTankList().GetObjectAt(index);
    }

    // The fixture's values (input channel ch: ch * 10 + i), `changed` at
    // (channel, row) when given.
    static void ExpectValues(CKivDataDoc& doc, int changedChannel = -1, int changedRow = -1, double changed = 0)
    {
        for (int ch = 0; ch < 3; ++ch) {
            int wrong = 0;
            for (int i = 0; i < kRows; ++i) {
                const double want = ch == changedChannel && i == changedRow ? changed : ch * 10 + i;
                wrong += Channel(doc, ch)->GetValue(i) != want;
            }
            EXPECT_EQ(wrong, 0) << "channel " << ch;
        }
    }
};

TEST_F(InPlaceChannelFilesTest, OpenedDocumentCopiesNoChannelItOnlyReads)
{
    auto made = MakeDocument(kRows);
    const fs::path path = Save(*made, "D1");
    made.reset();
    const auto files = FolderBytes(path);
    ASSERT_EQ(WorkBytes(), 0u);

    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ExpectValues(*doc);
    EXPECT_EQ(Channel(*doc, 500)->GetValue(kRows - 1), 100.0 + kRows - 1);
    EXPECT_EQ(WorkBytes(), 0u);

    // Saved elsewhere unchanged: the same channel files, still uncopied.
    const fs::path copy = Save(*doc, "D2");
    EXPECT_EQ(WorkBytes(), 0u);
    auto copied = FolderBytes(copy);
    for (const char* name : {"CH1", "CH2", "CH3", "NO1"})
        EXPECT_EQ(copied[name], files.at(name)) << name;
    EXPECT_EQ(FolderBytes(path), files);
}

// A change copies its channel alone; saved as another document, the change
// is there and the first document's files are as they were.
TEST_F(InPlaceChannelFilesTest, ChangedChannelIsCopiedAloneAndSavedAs)
{
    auto made = MakeDocument(kRows);
    const fs::path path = Save(*made, "D1");
    made.reset();
    const auto files = FolderBytes(path);

    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Channel(*doc, 1)->SetValue(17, -4.5));
    const fs::path copy = Save(*doc, "D2");
    EXPECT_EQ(WorkBytes(), uint64_t(kRows) * sizeof(float));
    EXPECT_EQ(FolderBytes(path), files);
    ExpectValues(*doc, 1, 17, -4.5);
    doc.reset();

    auto back = Open(copy);
    ASSERT_NE(back, nullptr);
    ExpectValues(*back, 1, 17, -4.5);
    auto first = Open(path);
    ASSERT_NE(first, nullptr);
    ExpectValues(*first);
}

// Two documents read one folder; one saves its change over it. The other
// keeps the values it opened, which it can still save elsewhere.
TEST_F(InPlaceChannelFilesTest, SaveOverTheFolderLeavesAnotherReaderItsValues)
{
    auto made = MakeDocument(kRows);
    const fs::path path = Save(*made, "D1");
    made.reset();
    const auto files = FolderBytes(path);

    auto reader = Open(path);
    auto writer = Open(path);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(Channel(*writer, 2)->SetValue(0, 99.0));
    ASSERT_TRUE(writer->OnSaveDocument(fw::CString(path.string())));
    EXPECT_NE(FolderBytes(path).at("CH3"), files.at("CH3"));
    ExpectValues(*reader);

    const fs::path copy = Save(*reader, "D2");
    auto copied = FolderBytes(copy);
    EXPECT_EQ(copied["CH3"], files.at("CH3"));
    reader.reset();
    writer.reset();

    auto changed = Open(path);
    ASSERT_NE(changed, nullptr);
    ExpectValues(*changed, 2, 0, 99.0);
    auto unchanged = Open(copy);
    ASSERT_NE(unchanged, nullptr);
    ExpectValues(*unchanged);
}

// A document saved over itself reads the new files from then on, and the
// work folder is empty again once it is closed.
TEST_F(InPlaceChannelFilesTest, DocumentSavedOverItselfKeepsItsValues)
{
    auto made = MakeDocument(kRows);
    const fs::path path = Save(*made, "D1");
    made.reset();

    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
    ASSERT_TRUE(Channel(*doc, 0)->SetValue(kRows - 1, 7.25));
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
    ExpectValues(*doc, 0, kRows - 1, 7.25);
    doc.reset();
    EXPECT_EQ(WorkBytes(), 0u);

    auto back = Open(path);
    ASSERT_NE(back, nullptr);
    ExpectValues(*back, 0, kRows - 1, 7.25);
}

} // namespace
} // namespace datatest
