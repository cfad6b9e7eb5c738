/*
 * Exercises the edits a data document offers: inserting and deleting calculated channels and
 * sample rows, table texts, the time unit and the GPS channel list. A test takes a document from
 * the fixture, edits it through CKivDataDoc, then reads the effect back from the definitions, from
 * the tank list or from both, since the two have to stay in step. Three numberings meet here:
 * definition row r is tank list index 500 + r and is written NO(r + 1) in a formula, so row 3 is
 * index 503 and NO(4). One test also replaces the installed host to see what is announced to
 * graphs.
 */
#include "tests/data/model/DataFixture.h"

#include "common/calc/CashCalcuDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "chart/model/GraphUpdateHints.h"
#include "data/model/KivDataBoxPropaty.h"

#include <filesystem>
#include <vector>

namespace datatest {
namespace {

class EditingTest : public DataFixture {
protected:
    // Calculated channels NO1..NO`n` named "Nk" with the formula "=CH(1)".
    void MakeCalcChannels(CKivDataDoc& doc, int n)
    {
        for (int row = 0; row < n; ++row) {
            // Column 0 of the definitions holds the name and column 1 the formula. A failed ASSERT
            // in this void helper leaves only the helper: the failure is recorded, but the calling
            // test goes on.
            ASSERT_TRUE(doc.SetDefinitionText(0, row, fw::Format("N%d", row + 1), nullptr));
            ASSERT_TRUE(doc.SetDefinitionText(1, row, "=CH(1)", nullptr));
        }
    }
    fw::CString Definition(CKivDataDoc& doc, int column, int row)
    {
        fw::CString text;
        doc.GetDefinitions()->GetObjectAt(column)->GetValueText(row, text, false);
        return text;
    }
    fw::CString NameOf(CKivDataDoc& doc, int channel)
    {
        CDataTankObject* tank = doc.GetBoxArray().GetTankList().GetObjectAt(channel);
        // An empty slot gives "(none)", so a wrong index shows up as a failed comparison instead
        // of a null dereference.
        return tank ? tank->GetName() : fw::CString("(none)");
    }
};

TEST_F(EditingTest, InsertedCalculatedRowsMoveChannelsAndFormulaReferences)
{
    auto doc = MakeDocument();
    MakeCalcChannels(*doc, 5);
    ASSERT_TRUE(doc->SetDefinitionText(1, 0, "=NO(4)*2", nullptr));
    // Rows 2 and 3 are the new ones, so whatever stood at row 2 or later moves down by two: N3
    // goes from row 2 to 4 (index 504), and NO(4), which is row 3, becomes NO(6).
    ASSERT_TRUE(doc->InsertCalcChannels(2, 3));
    EXPECT_EQ(NameOf(*doc, 504), "N3");
    EXPECT_EQ(NameOf(*doc, 506), "N5");
    EXPECT_EQ(Definition(*doc, 0, 4), "N3");
    EXPECT_EQ(Definition(*doc, 0, 2), "");
    EXPECT_EQ(Definition(*doc, 1, 0), "=NO(6)*2");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(EditingTest, ReferencesMoveByTheInsertedCountWhenTheRangeRunsPastTheLastChannel)
{
    auto doc = MakeDocument();
    MakeCalcChannels(*doc, 5);
    ASSERT_TRUE(doc->SetDefinitionText(1, 0, "=NO(5)", nullptr));
    // Rows 3..6 when only rows 0..4 exist: four rows go in before NO5.
    ASSERT_TRUE(doc->InsertCalcChannels(3, 6));
    // The shift is the full 6 - 3 + 1 = 4 rows: N4 goes from row 3 to 7, N5 from row 4 to 8, and
    // NO(5) becomes NO(9). Counting only the existing rows 3 and 4 would give NO(7).
    EXPECT_EQ(Definition(*doc, 0, 7), "N4");
    EXPECT_EQ(Definition(*doc, 0, 8), "N5");
    EXPECT_EQ(NameOf(*doc, 508), "N5");
    EXPECT_EQ(Definition(*doc, 1, 0), "=NO(9)");
}

// Records what the graph pages are told, as the program's host would pass it on.
class GraphHintRecorder : public CDataDocHost {
public:
    using CDataDocHost::CDataDocHost;
    void UpdateAllGraphDocs(intptr_t hint, fw::CObject* hintObject) override
    {
        // The cast yields null for another hint class or for no hint object. The fields are then
        // recorded as zeros, and insertDelete tells such an entry from a real range that holds
        // zeros.
        const auto* change = dynamic_cast<const CUpdateGraphInsertDelete*>(hintObject);
        seen.push_back({hint, change != nullptr, change ? change->m_first : 0, change ? change->m_second : 0,
                        change ? change->m_key : 0, change ? change->m_object : nullptr});
    }
    struct Seen {
        intptr_t hint;
        bool insertDelete;
        int32_t first, second, key;
        CDataTankList* list;
    };
    std::vector<Seen> seen;
};

TEST_F(EditingTest, CalculatedRowsAreAnnouncedToGraphPagesAsTheProjectDoes)
{
    auto doc = MakeDocument();
    MakeCalcChannels(*doc, 5);
    GraphHintRecorder recorder{&manager};
    IDataDocHost* old = InstallDataDocHost(&recorder);
    doc->InsertCalcChannels(1, 2);
    doc->DeleteCalcChannels(3, 3);
    // The former host goes back before the first ASSERT, because an ASSERT that fails returns at
    // once and would leave the installed pointer aimed at a recorder that no longer exists.
    InstallDataDocHost(old);
    ASSERT_EQ(recorder.seen.size(), 2u);
    const CDataTankList* list = &doc->GetBoxArray().GetTankList();
    // Hint 13 goes with the insertion and 14 with the deletion. The range is given in tank list
    // indices, not definition rows: inserted rows 1..2 arrive as 501..502, deleted row 3 as
    // 503..503.
    struct Case {
        intptr_t hint;
        int32_t first, second;
    } cases[] = {{13, 501, 502}, {14, 503, 503}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& seen = recorder.seen[i];
        EXPECT_EQ(seen.hint, cases[i].hint) << i;
        EXPECT_TRUE(seen.insertDelete) << "the hint class graph objects read";
        EXPECT_EQ(seen.first, cases[i].first) << i;
        EXPECT_EQ(seen.second, cases[i].second) << i;
        EXPECT_EQ(seen.key, -1) << "no list in particular";
        EXPECT_EQ(seen.list, list) << i;
    }
}

TEST_F(EditingTest, InsertingAfterTheLastChannelMovesNoTank)
{
    auto doc = MakeDocument();
    MakeCalcChannels(*doc, 2);
    const int size = doc->GetBoxArray().GetTankList().GetSize();
    // Only rows 0 and 1 are in use, so there is nothing to shift. The call still succeeds, and the
    // tank list must not grow to make room for rows 5 and 6.
    ASSERT_TRUE(doc->InsertCalcChannels(5, 6));
    EXPECT_EQ(doc->GetBoxArray().GetTankList().GetSize(), size);
    EXPECT_EQ(NameOf(*doc, 501), "N2");
}

TEST_F(EditingTest, DeletedCalculatedRowsCloseTheGap)
{
    auto doc = MakeDocument();
    MakeCalcChannels(*doc, 4);
    ASSERT_TRUE(doc->SetDefinitionText(1, 0, "=NO(4)", nullptr));
    // Two rows go, so N4 moves up from row 3 to row 1 (index 501), and the reference to it changes
    // from NO(4) to NO(2).
    ASSERT_TRUE(doc->DeleteCalcChannels(1, 2));
    EXPECT_EQ(NameOf(*doc, 501), "N4");
    EXPECT_EQ(Definition(*doc, 0, 1), "N4");
    EXPECT_EQ(Definition(*doc, 1, 0), "=NO(2)");
}

TEST_F(EditingTest, ChannelTableTakesOnlyNameUnitAndFormatOfChannelsThatAreOn)
{
    auto doc = MakeDocument();
    // Emptying the kColSet text switches channel 2 off. The modified flag is cleared afterwards,
    // so that the checks below see the table edits alone.
    doc->GetBoxArray().SetChannelText(2, CKivDataBoxPropaty::kColSet, "");
    doc->SetModifiedFlag(false);
    // For a channel that is off the call returns true and changes nothing, so true does not mean
    // that a text was stored. The edit with 9, 9 below is refused with false instead.
    EXPECT_TRUE(doc->SetChannelTableText(1, 1, 2, "IGNORED", nullptr));
    EXPECT_EQ(NameOf(*doc, 2), "CH-C");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->SetChannelTableText(9, 9, 0, "2.0", nullptr));
    EXPECT_TRUE(doc->SetChannelTableText(1, 1, 0, "FORCE", nullptr));
    EXPECT_EQ(NameOf(*doc, 0), "FORCE");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(EditingTest, TimeUnitInMinutesGivesTheStepAndItsDigits)
{
    auto doc = MakeDocument();
    // The clock is in milliseconds: 500 ms is 0.5 s, and 0.5 / 60 = 0.00833... minutes, compared
    // here to 15 significant digits.
    doc->GetAdSet().m_dClk = 500;
    doc->SetTimeUnit(2);
    auto* time = dynamic_cast<CTimeDataTank*>(doc->GetBoxArray().GetTankList().GetTimeTank());
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(fw::Format("%.15g", time->GetInterval()), "0.00833333333333333");
    EXPECT_EQ(time->GetFormat(), 17);
    EXPECT_EQ(doc->GetAdSet().m_nUnit, 2);
    EXPECT_EQ(time->GetName(), "計測時間");
}

// The time column's figures follow the rows held, as after opening the
// saved document: 4 of 4096 rows deleted at 1 ms move its mean from 2.0475
// to 2.0455 s and its maximum to 4.091 s; inserted rows (the undo) move
// them back.
TEST_F(EditingTest, TimeColumnFiguresFollowDeletedAndInsertedRows)
{
    auto made = MakeDocument(4096);
    made->GetAdSet().m_dClk = 1;
    made->SetTimeUnit(1);
    const std::filesystem::path first = FolderPath("ROWS") / "ROWS.kivd";
    ASSERT_TRUE(made->OnSaveDocument(fw::CString(first.string())));
    auto doc = Open(first);
    ASSERT_NE(doc, nullptr);
    // This pointer is read again after the deletion, the save and the insertion, so the document
    // has to update the same time tank rather than replace it.
    CDataTankObject* time = doc->GetBoxArray().GetTankList().GetTimeTank();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(fw::Format("%.6g", time->GetAverage()), "2.0475");
    doc->DeleteRows(10, 13);
    EXPECT_EQ(fw::Format("%.6g", time->GetAverage()), "2.0455");
    EXPECT_EQ(fw::Format("%.6g", time->GetMax()), "4.091");

    const std::filesystem::path copy = FolderPath("COPY") / "COPY.kivd";
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(copy.string())));
    auto reopened = Open(copy);
    ASSERT_NE(reopened, nullptr);
    // Compared as exact doubles, not as rounded text: the figure updated in place has to equal the
    // one found on opening, to the last bit.
    EXPECT_EQ(reopened->GetBoxArray().GetTankList().GetTimeTank()->GetAverage(), time->GetAverage())
        << "the same number as after opening the saved rows";

    doc->InsertRows(10, 13);
    EXPECT_EQ(fw::Format("%.6g", time->GetAverage()), "2.0475");
}

TEST_F(EditingTest, GpsChannelsAreThoseWithGpsSourceCodes)
{
    auto doc = MakeDocument();
    // The codes are assigned through a reference, so the GPS list is rebuilt by an explicit call.
    // Code 3 puts CH-B in the list; 0 and 16 add no entry.
    doc->GetBoxArray().GetSourceCodes() = {0, 3, 16};
    doc->RebuildGpsChannels();
    ASSERT_EQ(doc->GetGpsChannels().GetSize(), 1);
    EXPECT_EQ(doc->GetGpsChannels().GetObjectAt(0)->GetName(), "CH-B");
    EXPECT_TRUE(doc->HasCanGpsVoiceData());
}

} // namespace
} // namespace datatest
