/*
 * Saves measurement documents into temporary folders and checks the bytes on disk, then opens them
 * again and compares what comes back. A save writes a header with the channel lists into the
 * document file and puts each channel's values in a file of its own beside it, so most tests look
 * at the folder as well as the document. Others rewrite the title in place, refuse foreign or
 * newer files, make a save fail halfway, and watch which thread prepares fonts and shows messages
 * during an open. The last part drives the save dialog with prepared answers.
 */
#include "tests/data/model/DataFixture.h"

#include "common/cache/CacheDataTank.h"
#include "framework/core/Cp932.h"
#include "framework/core/File.h"
#include "framework/core/FileSystem.h"
#include "framework/core/ServiceSlot.h"
#include "project/model/DataHeaderReader.h"
#include "framework/core/testing/ScriptedFileDialogs.h"
#include "grid/model/GridStyle.h"
#include "grid/model/TableFaces.h"
#include "grid/model/TableFont.h"
#include "tests/support/ArchiveBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace datatest {
namespace {

namespace fs = std::filesystem;
using kivtest::ByteBuilder;

std::string AsString(const kivtest::Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// The header record alone, read without the values.
CMMAHeader ReadHeader(const fs::path& path)
{
    CKivDataDoc reader;
    CMMAHeader header;
    // The record to fill and the header-only switch must both be set before Serialize, which acts
    // on them while reading.
    reader.SetHeaderRecord(&header);
    reader.SetHeaderOnly(true);
    fw::CFile file(fw::CString(path.string()), fw::CFile::modeRead | fw::CFile::typeBinary);
    fw::CArchive ar(&file, fw::CArchive::load);
    reader.Serialize(ar);
    return header;
}

std::string Title256(const std::string& utf8)
{
    // The title field is counted in CP932 bytes, so the text is converted before it is padded.
    // Four kanji take 8 bytes there, not the 12 of UTF-8, and 248 zeros follow. A longer title
    // would be cut at 256 bytes.
    std::string t = fw::cp932::ToCp932(utf8);
    t.resize(256, '\0');
    return t;
}

class DataFileTest : public DataFixture {
protected:
    // The folder name is also the file's stem, as in COPY/COPY.kivd. A failed save is recorded but
    // doesn't stop the test, and the path is returned either way.
    fs::path Save(CKivDataDoc& doc, const std::string& folder = "D240131120000")
    {
        const fs::path path = FolderPath(folder) / (folder + ".kivd");
        EXPECT_TRUE(doc.OnSaveDocument(fw::CString(path.string())));
        return path;
    }

    // The header as laid out for the fixture's document, channel lists too.
    static std::string ExpectedHeader(CKivDataDoc& doc)
    {
        ByteBuilder b;
        // The signature takes bytes 0 to 13, the version 14 to 17 and the tag 18 to 31. The title
        // therefore starts at 32 and ends at 287, and the measuring method follows at 288. Other
        // tests here rely on these offsets.
        b.Text("KivDataDocmect").I32(7).Text("<KIVDATAHEAD2>").Text(Title256("振動試験"));
        b.I16(2).I32(0).F64(45322.5).F64(3).Text("<CFNAME>").Str("REC0001");
        b.I32(5).I32(0).F64(10).I32(1).Text("<EXT_CLK>").I32(0);
        b.I32(3).Text("<ADDKIND>");
        CKivSPTankData& list = doc.GetBoxArray().GetTankList();
        const char* names[] = {"CH-A", "CH-B", "CH-C"};
        for (int ch = 0; ch < 3; ++ch) {
            CDataTankObject* t = list.GetObjectAt(ch);
            // Format and statistics are read from the live tanks, so this proves where they lie in
            // the file, not that they are right.
            b.I32(ch).Str(names[ch]).Str("V").U16(static_cast<uint16_t>(t->GetFormat()));
            b.F64(t->GetMax()).F64(t->GetMin()).F64(t->GetAverage()).U8('F');
        }
        // Calculated channels start at index 500 of the same tank list. Their entry has the same
        // fields as an input channel's but no closing type byte.
        CDataTankObject* sum = list.GetObjectAt(500);
        b.I32(1).I32(500).Str("SUM").Str("").U16(static_cast<uint16_t>(sum->GetFormat()));
        b.F64(sum->GetMax()).F64(sum->GetMin()).F64(sum->GetAverage());
        b.Text("<KIVDATAHEAD2>");
        return AsString(b.Get());
    }
};

TEST_F(DataFileTest, HeaderAndChannelListsHaveTheirExactBytes)
{
    auto doc = MakeDocument();
    const std::string expected = ExpectedHeader(*doc);
    const fs::path path = Save(*doc);
    const std::string bytes = ReadAll(path);
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(bytes.substr(0, expected.size()), expected);
    // Eight bytes of CP932 text and the first zero of the padding.
    EXPECT_EQ(bytes.substr(32, 9), fw::cp932::ToCp932("振動試験") + std::string(1, '\0'));
    int16_t method = 0;
    // The method is copied out because a byte buffer can't be read as an int16_t in place.
    std::memcpy(&method, bytes.data() + 288, 2);
    EXPECT_EQ(method, 2);
}

TEST_F(DataFileTest, EveryCachedChannelGetsItsOwnFileBesideTheDocument)
{
    auto doc = MakeDocument();
    const fs::path path = Save(*doc);
    const auto names = fw::fs::ListFolder(fw::CString(path.parent_path().string()));
    std::vector<std::string> got;
    for (const auto& n : names)
        got.push_back(n.str());
    // File numbers count from one: tank 0 is CH1, and calculated tank 500 is NO1.
    EXPECT_EQ(got, (std::vector<std::string>{"CH1", "CH2", "CH3", "D240131120000.kivd", "NO1"}));

    ByteBuilder ch2;
    // A channel file opens with its storage mode and its row count, 4 bytes each. The values
    // follow as floats, here 10 to 14, which makes 28 bytes in all.
    ch2.I32(2).I32(5);
    for (int i = 0; i < 5; ++i)
        ch2.F32(10.0f + float(i));
    EXPECT_EQ(ReadAll(path.parent_path() / "CH2"), AsString(ch2.Get()));
}

TEST_F(DataFileTest, ReopenedDocumentEqualsTheSavedOne)
{
    auto doc = MakeDocument();
    const fs::path path = Save(*doc);
    const std::string first = ReadAll(path);
    // The first document is gone before the second opens, so the values below come from the files.
    doc.reset();

    auto back = Open(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTestTitle(), "振動試験");
    EXPECT_EQ(back->GetMeasureMethod(), 2);
    EXPECT_EQ(back->GetStartTime(), 45322.5);
    EXPECT_EQ(back->GetCycleCount(), 3);
    EXPECT_EQ(back->GetCardFileName(), "REC0001");
    EXPECT_EQ(back->GetAdSet().m_nNum, 5);
    EXPECT_EQ(back->GetChannelCount(), 3);
    CKivSPTankData& list = back->GetBoxArray().GetTankList();
    ASSERT_NE(list.GetObjectAt(2), nullptr);
    EXPECT_EQ(list.GetObjectAt(2)->GetName(), "CH-C");
    EXPECT_EQ(list.GetObjectAt(2)->GetValue(4), 24.0);
    ASSERT_NE(list.GetObjectAt(500), nullptr);
    EXPECT_EQ(list.GetObjectAt(500)->GetValue(3), 103.0);
    fw::CString text;
    back->GetBoxArray().GetChannelText(1, 1, text);
    EXPECT_EQ(text, "CH-B");
    // Three input channels and one calculated channel.
    EXPECT_EQ(back->GetUseTanks().GetSize(), 4);

    // Saved again into a fresh folder, the file is the same but for its
    // stored path.
    const fs::path again = Save(*back, "COPY");
    // The path is stored in the file, and the two paths differ in length. Taking each path's
    // length off its file's size leaves equal numbers.
    EXPECT_EQ(ReadAll(again).size() - again.string().size(), first.size() - path.string().size());
    const std::string second = ReadAll(again);
    size_t diff = 0;
    // Only the first 400 bytes are compared. They cover the title, the method and the fields after
    // it, and lie before the stored path.
    while (diff < 400 && second[diff] == first[diff])
        ++diff;
    EXPECT_EQ(diff, 400u) << "first difference at " << diff;
    EXPECT_EQ(ReadAll(again.parent_path() / "CH3"), ReadAll(path.parent_path() / "CH3"));
}

TEST_F(DataFileTest, ChannelFilesRawOrCompressedReopenWithTheirValues)
{
    constexpr int kRows = 20000;
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        auto doc = MakeDocument(kRows);
        doc->GetBoxArray().SetCompressFiles(compress);
        const fs::path path = Save(*doc, compress ? "PACKED" : "RAW");
        const std::string ch2 = ReadAll(path.parent_path() / "CH2");
        ASSERT_GE(ch2.size(), 8u);
        int32_t mode = -1;
        std::memcpy(&mode, ch2.data(), 4);
        // One check serves both rounds: the packed file must carry the compressed mode, and the
        // raw file any other.
        EXPECT_EQ(mode == kCacheStoreCompressed, compress);
        doc.reset();

        auto back = Open(path);
        ASSERT_NE(back, nullptr);
        CKivSPTankData& list = back->GetBoxArray().GetTankList();
        for (int ch : {0, 1, 2, 500}) {
            CDataTankObject* tank = list.GetObjectAt(ch);
            ASSERT_NE(tank, nullptr);
            ASSERT_EQ(tank->GetDataCount(), kRows);
            const double base = ch == 500 ? 100 : ch * 10;
            // Rows are gathered instead of reported one by one, as a bad file could give 20000
            // failures. The message reads wrong[0] only when the check fails, and then there is at
            // least one entry. The values are whole numbers up to 20019, which a float holds
            // exactly, so comparing with != is right.
            std::vector<int> wrong;
            for (int i = 0; i < kRows; ++i)
                if (tank->GetValue(i) != base + i)
                    wrong.push_back(i);
            EXPECT_TRUE(wrong.empty()) << "channel " << ch << ": " << wrong.size() << " wrong from " << wrong[0];
        }
    }
}

TEST_F(DataFileTest, TitleRewriteChangesOnlyTheTitleBytes)
{
    auto doc = MakeDocument();
    const fs::path path = Save(*doc);
    const std::string before = ReadAll(path);
    {
        fw::CFile file(fw::CString(path.string()), fw::CFile::modeReadWrite | fw::CFile::typeBinary);
        EXPECT_TRUE(CKivDataDoc::RewriteDataFileTitle(file, "新しい題名"));
    }
    const std::string after = ReadAll(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 32), before.substr(0, 32));
    EXPECT_EQ(after.substr(32, 256), Title256("新しい題名"));
    // Everything from byte 288 on must stay, since the title is overwritten within its fixed field
    // and nothing moves.
    EXPECT_EQ(after.substr(288), before.substr(288));
}

TEST_F(DataFileTest, TitleRewriteLeavesForeignAndShortFilesAlone)
{
    struct Case {
        const char* name;
        std::string bytes;
        unsigned message;
    };
    // The signature is right and there is room for a title, so the version alone is the reason to
    // refuse.
    const std::string v8 = AsString(ByteBuilder().Text("KivDataDocmect").I32(8).Fill(400, 0).Get());
    const Case cases[] = {
        {"foreign", std::string(400, 'x'), 521},
        {"short", "KivDataDocmect" + std::string(20, '\0'), 521},
        {"newer", v8, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        WriteAll(path, c.bytes);
        // Message 521 is recognised by part of its text, the other by its number.
        if (c.message == 521)
            services.prompt.ExpectText("の書類ではありません", fw::IDOK);
        else
            services.prompt.Expect(c.message, fw::IDOK);
        {
            fw::CFile file(fw::CString(path.string()), fw::CFile::modeReadWrite | fw::CFile::typeBinary);
            EXPECT_FALSE(CKivDataDoc::RewriteDataFileTitle(file, "X"));
        }
        // The file was open for writing, so a refusal must come before the first byte is changed.
        EXPECT_EQ(ReadAll(path), c.bytes);
    }
}

TEST_F(DataFileTest, NewerVersionIsRefusedAndNothingLoaded)
{
    auto doc = MakeDocument();
    const fs::path path = Save(*doc);
    std::string bytes = ReadAll(path);
    // Byte 14 is the low byte of the little-endian version, which turns 7 into 8.
    bytes[14] = 8;
    WriteAll(path, bytes);
    services.prompt.Expect(175, fw::IDOK);
    EXPECT_EQ(Open(path), nullptr);
}

TEST_F(DataFileTest, HeaderReaderFillsTheRecordFromTheChannelLists)
{
    auto doc = MakeDocument();
    const fs::path path = Save(*doc);
    const CMMAHeader header = ReadHeader(path);
    EXPECT_EQ(header.title, "振動試験");
    EXPECT_EQ(header.cardFileName, "REC0001");
    // The record lists input and calculated channels in one row, so the calculated one comes at
    // index 3 and keeps its number 500.
    ASSERT_EQ(header.channels.size(), 4u);
    EXPECT_EQ(header.channels[1].name, "CH-B");
    EXPECT_EQ(header.channels[1].valueType, 'F');
    EXPECT_EQ(header.channels[3].number, 500);
    EXPECT_EQ(header.channels[3].name, "SUM");
}

// A channel negated and saved, then set back and saved, keeps the extremes
// of its values as they are now, an input channel and a calculated one.
TEST_F(DataFileTest, StoredExtremesAreThoseOfTheValuesNow)
{
    auto doc = MakeDocument();
    CDataTankObject* input = doc->GetBoxArray().GetTankList().GetObjectAt(1);
    // Fills CH-B with 10 to 14, or with -10 to -14 for a sign of -1.
    auto setInput = [&](double sign) {
        for (int i = 0; i < 5; ++i)
            input->SetValue(i, sign * (10 + i));
    };
    setInput(-1);
    // CH(2) counts from one and so reads tank 1, the one setInput fills. The new definition gives
    // values only after RecalculateAll.
    ASSERT_TRUE(doc->SetDefinitionText(1, 0, "=-CH(2)", nullptr));
    doc->RecalculateAll();
    Save(*doc, "NEGATED");
    setInput(1);
    ASSERT_TRUE(doc->SetDefinitionText(1, 0, "=CH(2)", nullptr));
    doc->RecalculateAll();
    const fs::path path = Save(*doc, "BACK");

    const CMMAHeader header = ReadHeader(path);
    ASSERT_EQ(header.channels.size(), 4u);
    // These are positions in the header record. In the tank list further down the same two
    // channels are 1 and 500.
    for (size_t c : {size_t{1}, size_t{3}}) {
        SCOPED_TRACE(header.channels[c].name.str());
        EXPECT_EQ(header.channels[c].max, 14.0);
        EXPECT_EQ(header.channels[c].min, 10.0);
    }
    EXPECT_EQ(input->GetMax(), 14.0) << "and the list shows them";
    doc.reset();

    // Opened again, the channels hold those extremes, not the negated ones.
    auto back = Open(path);
    ASSERT_NE(back, nullptr);
    CKivSPTankData& list = back->GetBoxArray().GetTankList();
    for (int c : {1, 500}) {
        SCOPED_TRACE(c);
        ASSERT_NE(list.GetObjectAt(c), nullptr);
        EXPECT_EQ(list.GetObjectAt(c)->GetMax(), 14.0);
        EXPECT_EQ(list.GetObjectAt(c)->GetMin(), 10.0);
    }
}

// What the opening thread readied, and which thread that was.
struct RecordedFaces final : ITableFaces {
    void Ready(std::span<const fw::LOGFONT> faces) override
    {
        // The span only borrows the caller's fonts, so they are copied for the checks made after
        // the call.
        readied.assign(faces.begin(), faces.end());
        thread = std::this_thread::get_id();
        ++calls;
    }
    std::vector<fw::LOGFONT> readied;
    std::thread::id thread;
    int calls = 0;
};

TEST_F(DataFileTest, OpeningReadiesTheChannelPageFacesOnItsOwnThreadBesideTheStatistics)
{
    auto doc = MakeDocument();
    const fs::path path = Save(*doc);
    doc.reset();

    RecordedFaces faces;
    // Declared after the recorder and thus removed before it goes, so the installed service never
    // points at a dead object.
    const fw::ScopedInstall<ITableFaces> installed(faces);
    auto back = Open(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(faces.calls, 1);
    EXPECT_EQ(faces.thread, std::this_thread::get_id()) << "where the pages will measure and paint them";
    // The channel page's panes share one face, which a table shows at its
    // own size.
    const CZELGridStyle& channels = *back->GetStyle(CKivDataDoc::kStyleChannel);
    ASSERT_EQ(faces.readied.size(), 1u);
    EXPECT_EQ(faces.readied[0], AtTableSize(channels.GetPane(kPaneSheet).m_format.lf));
    // The statistics taken meanwhile are those of the values, 10 to 14.
    CDataTankObject* read = back->GetBoxArray().GetTankList().GetObjectAt(1);
    EXPECT_EQ(read->GetMax(), 14.0);
    EXPECT_EQ(read->GetMin(), 10.0);
    // The mean of 10, 11, 12, 13 and 14.
    EXPECT_EQ(read->GetAverage(), 12.0);
}

// The messages shown, and on which thread each was.
struct ThreadRecordingPrompt final : fw::IPrompt {
    // Answers OK at once, so the open runs on without a user.
    int MessageBox(const fw::CString& text, unsigned, unsigned, unsigned) override
    {
        texts.push_back(text.str());
        threads.push_back(std::this_thread::get_id());
        return fw::IDOK;
    }
    std::vector<std::string> texts;
    std::vector<std::thread::id> threads;
};

TEST_F(DataFileTest, WhatTheStatisticsPassTellsIsToldOnTheOpeningThreadOnceItHasEnded)
{
    auto doc = MakeDocument();
    const fs::path path = Save(*doc);
    doc.reset();

    // The record's file is read, then a channel file is cut under it
    // before the statistics are taken: the pass meets the cut.
    auto back = std::make_unique<CKivDataDoc>();
    const fw::CString name(path.string());
    // OnOpenDocument isn't used here, because the file must be cut between reading the document
    // and taking the statistics. The steps run in the order BeginOpen, ReadDocumentFile, EndOpen.
    ASSERT_TRUE(back->BeginOpen(name));
    ASSERT_TRUE(back->ReadDocumentFile(name));
    // Two floats are 8 bytes, so the file shrinks from 28 to 20. Its header still promises 5 rows
    // while only 3 are left.
    fs::resize_file(path.parent_path() / "CH2", fs::file_size(path.parent_path() / "CH2") - 2 * sizeof(float));
    ThreadRecordingPrompt prompt;
    {
        const fw::ScopedInstall<fw::IPrompt> installed(prompt);
        // A short channel file is reported, but the open still succeeds.
        EXPECT_TRUE(back->EndOpen(name, true));
    }
    ASSERT_EQ(prompt.texts.size(), 1u);
    EXPECT_NE(prompt.texts[0].find("CH2"), std::string::npos) << prompt.texts[0];
    EXPECT_EQ(prompt.threads[0], std::this_thread::get_id()) << "a window's thread answers no message while it waits";
}

TEST_F(DataFileTest, FailedSaveLeavesNoStagedFilesAndTheOldDocumentWhole)
{
    auto doc = MakeDocument();
    const fs::path path = Save(*doc);
    const fs::path folder = path.parent_path();
    const std::string oldDoc = ReadAll(path);
    const std::string oldCh1 = ReadAll(folder / "CH1");
    // The record that commits the new files cannot be written: a folder
    // holds its name.
    fs::create_directory(folder / ".D240131120000.kivd.commit");
    CDataTankObject* tank = doc->GetBoxArray().GetTankList().GetObjectAt(0);
    // The changed value would show in CH1 if the failed save had replaced any part of it.
    tank->SetValue(0, 999);
    services.prompt.Expect(61732, fw::IDOK);
    EXPECT_FALSE(doc->OnSaveDocument(fw::CString(path.string())));
    // The blocking folder goes first, so that the listing shows only what the save itself left and
    // the open finds no such entry.
    fs::remove(folder / ".D240131120000.kivd.commit");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CH1", "CH2", "CH3", "D240131120000.kivd", "NO1"}));
    EXPECT_EQ(ReadAll(path), oldDoc);
    EXPECT_EQ(ReadAll(folder / "CH1"), oldCh1);
    auto back = Open(path);
    ASSERT_NE(back, nullptr);
    // The old value, not the 999 set before the failed save.
    EXPECT_EQ(back->GetBoxArray().GetTankList().GetObjectAt(0)->GetValue(0), 0.0);
}

TEST_F(DataFileTest, SaveTargetIsAFolderNamedLikeTheFile)
{
    auto doc = MakeDocument();
    const fs::path base = FolderPath("place");
    // The path goes in and out: place/RUN.kivd is turned into place/RUN/RUN.kivd, and the folder
    // is created.
    fw::CString path((base / "RUN.kivd").string());
    EXPECT_TRUE(doc->CheckSaveTarget(path, "RUN", ".kivd"));
    EXPECT_EQ(path.str(), (base / "RUN" / "RUN.kivd").string());
    EXPECT_TRUE(fs::is_directory(base / "RUN"));

    // A folder holding channel files of another document is refused.
    WriteAll(base / "RUN" / "CH1", "x");
    // The first path was rewritten by the call above, so the same choice is made afresh.
    fw::CString again((base / "RUN.kivd").string());
    services.prompt.Expect(721, fw::IDOK);
    EXPECT_FALSE(doc->CheckSaveTarget(again, "RUN", ".kivd"));
    // With the document itself in the folder the message changes from 721, for channel files
    // alone, to 477.
    WriteAll(base / "RUN" / "RUN.kivd", "x");
    services.prompt.Expect(477, fw::IDOK);
    EXPECT_FALSE(doc->CheckSaveTarget(again, "RUN", ".kivd"));
}

} // namespace
} // namespace datatest

namespace datatest {
namespace {

class SaveAsTest : public DataFixture {
protected:
    fw::test::ScriptedFileDialogs dialogs;
};

TEST_F(SaveAsTest, SaveAsMakesAFolderAndNeverTakesAnotherDocumentsPlace)
{
    auto first = MakeDocument();
    const fs::path base = FolderPath("place");
    dialogs.AnswerSave(fw::CString((base / "RUN.kivd").string()));
    // With an empty name DoSave takes its path from the save dialog, which gives the answer queued
    // above.
    ASSERT_TRUE(first->DoSave(fw::CString(), true));
    EXPECT_TRUE(fs::exists(base / "RUN" / "RUN.kivd"));
    EXPECT_TRUE(fs::exists(base / "RUN" / "CH1"));
    EXPECT_EQ(first->GetPathName().str(), (base / "RUN" / "RUN.kivd").string());
    const std::string ch1 = ReadAll(base / "RUN" / "CH1");

    // Three rows instead of five make this document's CH1 differ, so overwriting the first one
    // would be noticed.
    auto second = MakeDocument(3);
    // Answers are used in the order queued. RUN is refused with message 477, the dialog comes up
    // again, and NEXT is taken.
    dialogs.AnswerSave(fw::CString((base / "RUN.kivd").string()));
    dialogs.AnswerSave(fw::CString((base / "NEXT.kivd").string()));
    services.prompt.Expect(477, fw::IDOK);
    ASSERT_TRUE(second->DoSave(fw::CString(), true));
    EXPECT_TRUE(fs::exists(base / "NEXT" / "NEXT.kivd"));
    EXPECT_EQ(ReadAll(base / "RUN" / "CH1"), ch1);
}

} // namespace
} // namespace datatest
