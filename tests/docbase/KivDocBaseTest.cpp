// The instrument-document base: its archive form, frame placements, test
// title, operation data and the rows of its time list graph.

#include "tests/docbase/DocFixture.h"

#include "common/tank/DataTankObject.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Cp932.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace apptest;

namespace {

// Saves test documents, reopens them and compares the raw file bytes, the restored state and the
// graph rows with values worked out by hand. Two small helpers build the expected bytes, so the
// archive form is checked without going through the archive code. Round trips run as NewDoc,
// DoSave, OnCloseDocument and Open, which makes the second document take its state from the file.
// Views are locals of the tests, so each is removed, or its document closed, before the test ends.
std::string Le32(int32_t v)
{
    std::string s(4, '\0');
    // The copy keeps the machine's own byte order, which on a little-endian machine turns 5 into
    // the bytes 5, 0, 0, 0.
    std::memcpy(s.data(), &v, 4);
    return s;
}

std::string ArchiveString(const std::string& ascii)
{
    // A single length byte goes before the text, so this form holds only for texts shorter than
    // 255 bytes. An empty text becomes one zero byte.
    return std::string(1, static_cast<char>(ascii.size())) + ascii;
}

class KivDocBaseTest : public DocFixture {};

TEST_F(KivDocBaseTest, ArchiveFormOfTheBaseParts)
{
    CTestKivDoc* doc = NewDoc();
    const std::string path = PathOf("form.kivt");
    // The expected path has one length byte in front, so a temporary folder with a longer path
    // must stop the test here.
    ASSERT_LT(path.size(), 255u);
    ASSERT_TRUE(doc->DoSave(path.c_str(), true));
    const CDocIdent id = doc->GetDocIdent();

    // With the one-byte empty payload the whole file is path.size() + 17 bytes: 1 + path, 1, 8, 2,
    // 4 and 1. A new document has the operation-data flag on and the edit lock off without any
    // call.
    const std::string expected = ArchiveString(path)        // saved path
                                 + std::string(1, '\0')     // edit lock
                                 + Le32(id.GetAppId()) + Le32(id.GetTimeStamp())
                                 + std::string(2, '\0')     // no frame placements
                                 + Le32(1)                  // operation-data flag
                                 + ArchiveString("");       // the test document's payload
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(KivDocBaseTest, ArchiveFormOfAFramePlacement)
{
    CTestKivDoc* doc = NewDoc();
    CTestView view(5);
    view.placement = MakePlacement(2);
    doc->AddView(&view);
    const std::string path = PathOf("placed.kivt");
    ASSERT_TRUE(doc->DoSave(path.c_str(), true));
    doc->RemoveView(&view);

    const FramePlacement& p = view.placement;
    // The count needs the explicit length 2, since a plain literal would end at its zero byte.
    // After count and key come eleven 32-bit values, starting with the 44 itself, which is 44
    // bytes; the entry is 50 bytes long.
    const std::string entry = std::string("\x01\x00", 2) + Le32(5) + Le32(44) + Le32(int32_t(p.flags)) +
                              Le32(int32_t(p.showCmd)) + Le32(-1) + Le32(-1) + Le32(-1) + Le32(-1) +
                              Le32(20) + Le32(40) + Le32(320) + Le32(240);
    const std::string bytes = ReadAll(path);
    // Skips the length byte, the path, the edit lock and the two 32-bit identifier halves. For a
    // path of 20 bytes the placements start at offset 30.
    const size_t at = 1 + path.size() + 1 + 8;
    // substr throws when the offset lies beyond the end, so a file that is too short has to fail
    // here first.
    ASSERT_GE(bytes.size(), at + entry.size());
    EXPECT_EQ(bytes.substr(at, entry.size()), entry);
}

TEST_F(KivDocBaseTest, FileWithoutSavedPathKeepsItsIdentifier)
{
    const std::string path = PathOf("nopath.kivt");
    // In order: empty path, lock on, identifier 7 and 9, no placements, flag off, payload "x".
    // That makes 18 bytes, with lock and flag both opposite to a new document's values.
    WriteAll(path, ArchiveString("") + std::string(1, '\1') + Le32(7) + Le32(9) + std::string(2, '\0') + Le32(0) +
                       ArchiveString("x"));
    CTestKivDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDocIdent(), CDocIdent(7, 9));
    EXPECT_TRUE(doc->IsEditLocked());
    EXPECT_FALSE(doc->HasOpData()) << "a file written with the flag off reads back with it off";
    EXPECT_EQ(doc->m_payload.str(), "x");
}

TEST_F(KivDocBaseTest, OperationDataFlagAndEditLockRoundTrip)
{
    CTestKivDoc* doc = NewDoc();
    // Both settings are moved away from what a new document has, so a load that skipped them would
    // show.
    doc->SetOpDataFlag(false);
    EXPECT_TRUE(doc->ToggleEditLock());
    const std::string path = PathOf("flags.kivt");
    ASSERT_TRUE(doc->DoSave(path.c_str(), true));
    doc->OnCloseDocument();
    CTestKivDoc* again = Open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->HasOpData());
    EXPECT_TRUE(again->IsEditLocked());
}

TEST_F(KivDocBaseTest, FramesComeBackAtTheirSavedPlaces)
{
    CTestKivDoc* doc = NewDoc();
    // first and sameFrame share frame key 1, so three views give two saved entries. The view
    // attached first decides the entry: placement 1 is expected below, not 3.
    CTestView first(1), second(2), sameFrame(1);
    first.placement = MakePlacement(1);
    second.placement = MakePlacement(2);
    sameFrame.placement = MakePlacement(3);
    doc->AddView(&first);
    doc->AddView(&second);
    doc->AddView(&sameFrame);
    const std::string path = PathOf("frames.kivt");
    ASSERT_TRUE(doc->DoSave(path.c_str(), true));
    doc->OnCloseDocument();

    CTestKivDoc* again = Open(path);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetFramePlacements().GetCount(), 2u) << "one entry per frame";
    // Key 7 matches neither saved entry, yet the view gets placement 1. An existing view takes the
    // first entry by order, not by key.
    CTestView view(7);
    again->AddView(&view);
    again->RestoreFramePlacements();
    EXPECT_EQ(view.placement, MakePlacement(1));
    // One view cannot take two entries, so the second comes through CTestHost::OpenNewFrame, which
    // keeps the new view where the test can see it.
    ASSERT_EQ(host.newFrames.size(), 1u);
    EXPECT_EQ(host.newFrames[0]->placement, MakePlacement(2));
    // Restoring uses the entries up.
    EXPECT_TRUE(again->GetFramePlacements().IsEmpty());
    again->OnCloseDocument();
}

TEST_F(KivDocBaseTest, TestTitleIsCutAtCp932Bytes)
{
    struct Case {
        const char* name;
        std::string text;
        size_t storedBytes;
        bool whole;
    };
    // The limit is 256 bytes, and "あ" takes two bytes in CP932. 255 + 2 = 257 is too long, and the
    // character is dropped whole rather than split, leaving 255; 254 + 2 = 256 still fits.
    const Case cases[] = {
        {"300 single-byte", std::string(300, 'a'), 256, false},
        {"double-byte at 256", std::string(255, 'a') + "あ", 255, false},
        {"exactly 256", std::string(254, 'a') + "あ", 256, true},
    };
    CTestKivDoc* doc = NewDoc();
    CTestView view(1);
    doc->AddView(&view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flag and hints are reset for each case, so every call must itself mark the document
        // modified and send exactly one hint.
        doc->SetModifiedFlag(false);
        view.hints.clear();
        EXPECT_EQ(doc->SetTestTitle(c.text.c_str()), c.whole);
        EXPECT_EQ(fw::cp932::ByteLength(doc->GetTestTitle().str()), c.storedBytes);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(view.hints, std::vector<intptr_t>{kHintFrameTextsChanged});
    }
    doc->RemoveView(&view);
}

TEST_F(KivDocBaseTest, NewContentsMakeOperationDataAndDefaultTitle)
{
    CTestKivDoc* doc = NewDoc();
    // A title other than the default, so the check below proves that CreateNewContents puts the
    // default back.
    doc->SetTestTitle("別の題");
    ASSERT_TRUE(doc->CreateNewContents());
    EXPECT_EQ(doc->GetTestTitle().str(), "試験タイトル");
    CDataTankList* tanks = doc->GetOpDataTanks();
    ASSERT_NE(tanks, nullptr);
    ASSERT_EQ(tanks->GetSize(), 3);
    const char* names[] = {"Op.Data1", "Op.Data2", "Op.Data3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(tanks->GetAt(i)->GetName().str(), names[i]);
        EXPECT_EQ(tanks->GetAt(i)->GetKind(), 5 + i);
        EXPECT_EQ(tanks->GetAt(i)->GetDataCount(), 1);
    }
    doc->SetOpDataValue(1, 0, 2.5);
    EXPECT_DOUBLE_EQ(tanks->GetAt(1)->GetValue(0), 2.5);

    CTestKivDoc* without = NewDoc();
    without->SetOpDataAllowed(false);
    without->CreateNewContents();
    EXPECT_EQ(without->GetOpDataTanks(), nullptr);
}

// Gives the first Y channel of each row from index 1 on; row 0 is passed over, as it is checked
// for the document's identifier instead. An empty list gives an empty result.
std::vector<int> RowChannels(CTestKivDoc& doc)
{
    GraphProfileList rows;
    doc.GetGraphTimeList().GetRows(rows);
    std::vector<int> channels;
    for (size_t i = 1; i < rows.size(); ++i)
        channels.push_back(rows[i]->FirstYChannel());
    return channels;
}

TEST_F(KivDocBaseTest, GraphRowsFollowTheChannelsAndKeepTheirSettings)
{
    CTestKivDoc* doc = NewDoc();
    doc->m_channelCount = 3;
    // Of the three measured channels, number 1 is off and drops out. 499 serves as the X channel
    // of the rows, 500 gets a row because it has a name, and 501 gets none, which leaves 0, 2 and
    // 500.
    doc->SetChannel(0, -1);
    doc->SetChannel(1, -1000);  // switched off
    doc->SetChannel(2, 22);
    doc->SetChannel(499, 0, "time");
    doc->SetChannel(500, 0, "NO1");
    doc->SetChannel(501, 0);  // calculated channel without a name
    doc->RebuildGraphList();
    EXPECT_EQ(RowChannels(*doc), (std::vector<int>{0, 2, 500}));

    GraphProfileList rows;
    doc->GetGraphTimeList().GetRows(rows);
    EXPECT_EQ(rows[0]->docIdent, doc->GetDocIdent());
    EXPECT_EQ(rows[1]->xChannels, std::vector<int16_t>{499});
    EXPECT_EQ(rows[1]->yLists, std::vector<int16_t>{2});
    // Held by a shared pointer so that the later comparison can ask for the very same object, not
    // just an equal value.
    auto settings = std::make_shared<int>(42);
    rows[1]->seriesSettings = settings;
    doc->GetGraphTimeList().EditRows(rows);

    doc->SetChannel(1, -1);
    doc->SetChannel(2, -1000);
    doc->RebuildGraphList();
    EXPECT_EQ(RowChannels(*doc), (std::vector<int>{0, 1, 500}));
    // Emptied so that the check cannot be met by the rows edited above.
    rows.clear();
    doc->GetGraphTimeList().GetRows(rows);
    // Channel 0 has a row before and after the rebuild, while channel 1 joins and channel 2
    // leaves.
    EXPECT_EQ(rows[1]->seriesSettings, settings) << "a row that stays keeps its settings";
}

TEST_F(KivDocBaseTest, LoadedGraphRowsHoldTheirTanks)
{
    CTestKivDoc* doc = NewDoc();
    doc->m_channelCount = 1;
    CDataTankObject* channel = doc->SetChannel(0, -1);
    CDataTankObject* time = doc->SetChannel(499, 0, "time");
    doc->RebuildGraphList();
    // Counted after the rebuild, so the difference below belongs to OnDocumentLoaded alone.
    const int channelRefs = channel->GetRefCount();
    const int timeRefs = time->GetRefCount();
    doc->OnDocumentLoaded();
    // The single row uses channel 0 for Y and 499 for X, hence one more reference on each.
    EXPECT_EQ(channel->GetRefCount(), channelRefs + 1);
    EXPECT_EQ(time->GetRefCount(), timeRefs + 1);
}

} // namespace
