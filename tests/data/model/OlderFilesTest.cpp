/*
 * Takes the bytes of a saved ".kivd", cuts or extends them, and opens the result to check what the
 * loader fills in, reports or refuses. Three tests get their file from SaveFixture, edit it
 * through ReadAll and WriteAll and hand the path to Open; the test of the cut record saves a
 * document of its own, since it must set a unit type before the save. The channel lists are read
 * straight from built bytes, and the refusal needs no saved document.
 */
#include "tests/data/model/DataFixture.h"

#include "instrument/KivUnitTypes.h"
#include "project/model/DataHeaderReader.h"
#include "tests/support/ArchiveBytes.h"

#include <filesystem>

namespace datatest {
namespace {

namespace fs = std::filesystem;
using kivtest::ByteBuilder;

class OlderFilesTest : public DataFixture {
protected:
    // A saved document's folder and the bytes of its ".kivd".
    fs::path SaveFixture()
    {
        auto doc = MakeDocument();
        const fs::path path = FolderPath("OLD") / "OLD.kivd";
        // An EXPECT, because an ASSERT returns without a value and would not compile in a function
        // that returns a path.
        EXPECT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
        return path;
    }
};

TEST_F(OlderFilesTest, FileWithoutCardNameLoadsWithAnEmptyOne)
{
    const fs::path path = SaveFixture();
    std::string bytes = ReadAll(path);
    // Offset 310 is fixed, so the tag is checked first: had it moved, the erase would hit other
    // fields. The erase takes 16 bytes, the 8 of the tag and the 8 behind it.
    ASSERT_EQ(bytes.substr(310, 8), "<CFNAME>");
    bytes.erase(310, 8 + 1 + 7);
    WriteAll(path, bytes);
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetCardFileName(), "");
    // These values show that the rest of the record still reads right with the 16 bytes gone.
    EXPECT_EQ(doc->GetAdSet().m_nNum, 5);
    EXPECT_EQ(doc->GetBoxArray().GetTankList().GetObjectAt(1)->GetValue(2), 12.0);
}

TEST_F(OlderFilesTest, FileWithoutUnit463SectionGetsTheDefaultLayouts)
{
    const fs::path path = SaveFixture();
    std::string bytes = ReadAll(path);
    const size_t at = bytes.find("<KIV463>");
    ASSERT_NE(at, std::string::npos);
    WriteAll(path, bytes.substr(0, at));
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    for (int s = CKivDataDoc::kStyleGpsValues; s <= CKivDataDoc::kStyleVoice; ++s)
        EXPECT_NE(doc->GetStyle(CKivDataDoc::Style(s)), nullptr) << s;
    CZELGridStyle::SheetSize size;
    doc->GetStyle(CKivDataDoc::kStyleVoice)->GetSheetSize(size);
    EXPECT_EQ(size.cols, 3);
}

// Only a file from before the CAN, voice and GPS unit ends where its
// section would begin: a record that holds the unit had it written, and
// its file cut exactly there is told as one cut inside the section is.
TEST_F(OlderFilesTest, ARecordOfTheUnit463CutAtItsSectionIsToldAndGetsTheDefaultLayouts)
{
    auto doc = MakeDocument();
    CDataBoxPropaty* box = doc->GetBoxArray().GetBox(0);
    ASSERT_NE(box, nullptr);
    box->SetUnitType(2, CKivUnitTypes::kCanUnit);
    const fs::path path = FolderPath("CUT") / "CUT.kivd";
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
    doc.reset();
    std::string bytes = ReadAll(path);
    const size_t at = bytes.find("<KIV463>");
    ASSERT_NE(at, std::string::npos);
    WriteAll(path, bytes.substr(0, at));
    // The prompt is announced before Open, since the load itself raises it.
    services.prompt.ExpectText("CUT.kivd\n\nファイルの末尾が壊れているため", fw::IDOK);
    auto opened = Open(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(services.prompt.Problems(), "");
    // The unit type survives because it is read from bytes ahead of the cut.
    EXPECT_EQ(opened->GetBoxArray().GetBox(0)->GetUnitType(2), CKivUnitTypes::kCanUnit);
    CZELGridStyle::SheetSize size;
    opened->GetStyle(CKivDataDoc::kStyleVoice)->GetSheetSize(size);
    EXPECT_EQ(size.cols, 3) << "the voice list's default layout";
}

TEST_F(OlderFilesTest, VoiceCaptureValueIsReadAndNotWrittenAgain)
{
    const fs::path path = SaveFixture();
    std::string bytes = ReadAll(path);
    const size_t at = bytes.find("<KIV463>");
    ASSERT_NE(at, std::string::npos);
    const kivtest::Bytes extra = ByteBuilder().Text("<VdCptr>").F64(12.5);
    // at + 8 is right behind the tag, so the value becomes the first thing in the section.
    bytes.insert(at + 8, std::string(extra.begin(), extra.end()));
    WriteAll(path, bytes);
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    const fs::path again = FolderPath("AGAIN") / "AGAIN.kivd";
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(again.string())));
    EXPECT_EQ(ReadAll(again).find("<VdCptr>"), std::string::npos);
}

TEST_F(OlderFilesTest, ChannelListsWithoutKindsReadAsFloat)
{
    // The first list announces 2 entries: channel 0 with its fields and a bare -1 that yields no
    // channel. With channel 500 of the second list that makes the 2 channels checked below, and no
    // byte left over shows that nothing but the number is read for the -1.
    const kivtest::Bytes lists = ByteBuilder()
                                     .I32(2)
                                     .I32(0).Str("A").Str("V").U16(3).F64(1).F64(-1).F64(0)
                                     .I32(-1)
                                     .I32(1)
                                     .I32(500).Str("S").Str("").U16(0).F64(2).F64(0).F64(1);
    CKivDataBoxArray boxes;
    CMMAHeader header;
    const uint64_t left = kivtest::LoadBytes(lists, [&](fw::CArchive& ar) { boxes.ReadChannelLists(ar, &header); });
    EXPECT_EQ(left, 0u);
    ASSERT_EQ(header.channels.size(), 2u);
    EXPECT_EQ(header.channels[0].name, "A");
    EXPECT_EQ(header.channels[0].valueType, 'F');
    EXPECT_EQ(header.channels[0].format, 3);
    EXPECT_EQ(header.channels[1].number, 500);
    EXPECT_EQ(header.channels[1].max, 2.0);
}

TEST_F(OlderFilesTest, NotADataFileIsRefusedByName)
{
    const fs::path path = dir / "other.kivd";
    WriteAll(path, std::string(64, 'z'));
    services.prompt.ExpectText("の書類ではありません", fw::IDOK);
    EXPECT_EQ(Open(path), nullptr);
}

} // namespace
} // namespace datatest
