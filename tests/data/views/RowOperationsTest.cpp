// Samples inserted, deleted, kept and thinned for every channel through the
// value list, the marks following their samples, and one level of undo
// and redo through the document's journal.

#include "docbase/naming/NamingStrings.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "common/tank/UseTankList.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataFrame.h"
#include "grid/model/GridStyle.h"
#include "project/views/DataTextOptions.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace dataview {
namespace {

// Runs the row commands of the value list on a fresh document and checks the sample count, single
// values, marks and the undo state afterwards. A test opens the list, selects whole rows, sets up
// the answer to this prompt and then runs the command, in that order. The answer decides the
// course: No runs with an undo record, Yes runs without one, Cancel leaves the document as it was.
// One record is held, and undoing twice in a row redoes the command. Later tests cover the text
// export and numbers typed into cells.
constexpr unsigned kMsgSlowUndo = 493;

class RowOperations : public DataViewFixture {
protected:
    // Fills doc as well as returning the view, since Value and the tests read the document
    // directly. The result is null if the file does not open or the view is not found, so callers
    // assert on it first.
    CKivDataChDataView* OpenValues(int rows, const std::vector<int32_t>& marks)
    {
        doc = OpenData(rows, marks);
        if (!doc)
            return nullptr;
        FrameOf(doc)->OnDataView(prjcmd::kPageDataList);
        return ViewOf<CKivDataChDataView>(doc);
    }
    // Whole rows first..last (0-based) selected.
    void SelectRows(CKivDataChDataView* view, int32_t first, int32_t last) { view->SelectRows(first + 1, last + 1); }
    // In the fixture's data a sample is 10000 times its channel plus its index, so a value tells
    // where it came from: 20019 is channel 2, original index 19.
    double Value(int channel, int index) { return doc->GetUseTanks().GetObjectAt(channel)->GetValue(index); }

    CKivDataDoc* doc = nullptr;
};

// Rows 10 to 19 go: mark 5 lies before them and stays, 15 lies inside and is dropped, 30 moves to
// 20. The sheet's row count has to follow the samples, so it is checked too.
TEST_F(RowOperations, DeleteRemovesMarksInsideAndMovesLaterOnesBack)
{
    CKivDataChDataView* view = OpenValues(100, {5, 15, 30});
    ASSERT_NE(view, nullptr);
    SelectRows(view, 10, 19);
    ASSERT_TRUE(IsEnabled(view, tablecmd::kDeleteRows));
    services.prompt.Expect(kMsgSlowUndo, fw::IDNO);
    Run(view, tablecmd::kDeleteRows);
    EXPECT_EQ(doc->GetSampleCount(), 90);
    EXPECT_EQ(Value(0, 10), 20.0);
    EXPECT_EQ(Value(1, 9), 10009.0);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{5, 20}));
    EXPECT_EQ(doc->GetStyle(CKivDataDoc::kStyleValues)->m_sheet.m_nRows, 90);
    EXPECT_TRUE(doc->IsModified());
}

// The marks sit on both sides of each border of the kept rows 10 to 19: 9 and 20 are dropped,
// while 10 and 19 become 0 and 9.
TEST_F(RowOperations, KeepMovesTheKeptMarksToTheStart)
{
    CKivDataChDataView* view = OpenValues(100, {9, 10, 19, 20});
    ASSERT_NE(view, nullptr);
    SelectRows(view, 10, 19);
    services.prompt.Expect(kMsgSlowUndo, fw::IDNO);
    Run(view, tablecmd::kDeleteOutside);
    EXPECT_EQ(doc->GetSampleCount(), 10);
    EXPECT_EQ(Value(0, 0), 10.0);
    EXPECT_EQ(Value(2, 9), 20019.0);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{0, 9}));
}

// As many rows are inserted as are selected, before the first of them. Ten rows at index 10 push
// the old sample 10 and its mark to 20, while mark 9 stays.
TEST_F(RowOperations, InsertMovesMarksAtAndAfterTheFirstRow)
{
    CKivDataChDataView* view = OpenValues(100, {9, 10});
    ASSERT_NE(view, nullptr);
    SelectRows(view, 10, 19);
    services.prompt.Expect(kMsgSlowUndo, fw::IDNO);
    Run(view, tablecmd::kInsertRows);
    EXPECT_EQ(doc->GetSampleCount(), 110);
    EXPECT_EQ(Value(0, 20), 10.0);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{9, 20}));
}

// The mark at 15 was inside the deleted rows, so it can come back only from the undo record. The
// second undo drops it again and moves 30 to 20.
TEST_F(RowOperations, UndoPutsDeletedRowsAndMarksBackAndASecondUndoDeletesThemAgain)
{
    CKivDataChDataView* view = OpenValues(100, {15, 30});
    ASSERT_NE(view, nullptr);
    SelectRows(view, 10, 19);
    services.prompt.Expect(kMsgSlowUndo, fw::IDNO);
    Run(view, tablecmd::kDeleteRows);
    ASSERT_TRUE(IsEnabled(view, fw::ID_EDIT_UNDO));
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetSampleCount(), 100);
    for (int i : {9, 10, 15, 19, 20, 99})
        EXPECT_EQ(Value(1, i), 10000.0 + i) << i;
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{15, 30}));
    // No prompt answer is set up for the undo steps; the one above served the delete command.
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetSampleCount(), 90);
    EXPECT_EQ(Value(1, 10), 10020.0);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{20}));
}

// The kept rows lie in the middle, so undo has to restore 0 to 9 in front and 20 to 99 behind.
// Mark 12 is at 2 while only the kept rows remain, and marks 3 and 97 show that both ends regain
// theirs.
TEST_F(RowOperations, UndoOfKeepRestoresBothEndsUpToTheLastSample)
{
    CKivDataChDataView* view = OpenValues(100, {3, 12, 97});
    ASSERT_NE(view, nullptr);
    SelectRows(view, 10, 19);
    services.prompt.Expect(kMsgSlowUndo, fw::IDNO);
    Run(view, tablecmd::kDeleteOutside);
    ASSERT_EQ(doc->GetSampleCount(), 10);
    Run(view, fw::ID_EDIT_UNDO);
    ASSERT_EQ(doc->GetSampleCount(), 100);
    for (int i : {0, 9, 10, 19, 20, 99})
        EXPECT_EQ(Value(2, i), 20000.0 + i) << i;
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{3, 12, 97}));
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetSampleCount(), 10);
    EXPECT_EQ(Value(2, 0), 20010.0);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2}));
}

// The maximum, minimum and mean the value list shows above each column are
// those of the restored samples once an undo has put rows back, not those
// of the rows as they were before the samples were read in again.
TEST_F(RowOperations, UndoOfARowCommandLeavesTheStatisticsOfTheRestoredSamples)
{
    struct Case {
        const char* name;
        unsigned command;
    };
    const Case cases[] = {
        {"delete", tablecmd::kDeleteRows},
        {"keep", tablecmd::kDeleteOutside},
    };
    struct Statistics {
        double max, min, average;
        // The defaulted comparison looks at all three numbers, so the ASSERT_NE below passes as
        // soon as one differs.
        bool operator==(const Statistics&) const = default;
    };
    const auto statistics = [this](int channel) {
        const CDataTankObject* tank = doc->GetUseTanks().GetObjectAt(channel);
        return Statistics{tank->GetMax(), tank->GetMin(), tank->GetAverage()};
    };
    for (const Case& c : cases) {
        CKivDataChDataView* view = OpenValues(100, {});
        ASSERT_NE(view, nullptr) << c.name;
        // Taken before the command and compared exactly afterwards: the same samples must give the
        // same doubles, with no tolerance.
        const std::vector<Statistics> before{statistics(0), statistics(1), statistics(2)};
        SelectRows(view, 10, 19);
        services.prompt.Expect(kMsgSlowUndo, fw::IDNO);
        Run(view, c.command);
        // Makes sure the command had an effect to undo. Deleting 10 to 19 leaves the first and
        // last samples, so maximum and minimum stay and only the mean moves, for channel 0 from
        // 49.5 to 4805 / 90, about 53.4.
        ASSERT_NE(statistics(1), before[1]) << c.name << ": the command changes the mean";
        Run(view, fw::ID_EDIT_UNDO);
        ASSERT_EQ(doc->GetSampleCount(), 100) << c.name;
        for (int channel = 0; channel < 3; ++channel) {
            const Statistics after = statistics(channel);
            EXPECT_EQ(after.max, before[channel].max) << c.name << ", channel " << channel;
            EXPECT_EQ(after.min, before[channel].min) << c.name << ", channel " << channel;
            EXPECT_EQ(after.average, before[channel].average) << c.name << ", channel " << channel;
        }
        // The next case opens a document of its own, so this one is closed first.
        doc->OnCloseDocument();
    }
}

// Cancel comes first because it must leave 50 samples and an unmodified document, from which the
// Yes run then starts. Yes removes the five rows but leaves nothing to undo.
TEST_F(RowOperations, YesRunsWithoutUndoAndCancelChangesNothing)
{
    CKivDataChDataView* view = OpenValues(50, {});
    ASSERT_NE(view, nullptr);
    SelectRows(view, 0, 4);
    services.prompt.Expect(kMsgSlowUndo, fw::IDCANCEL);
    Run(view, tablecmd::kDeleteRows);
    EXPECT_EQ(doc->GetSampleCount(), 50);
    EXPECT_FALSE(doc->IsModified());
    services.prompt.Expect(kMsgSlowUndo, fw::IDYES);
    Run(view, tablecmd::kDeleteRows);
    EXPECT_EQ(doc->GetSampleCount(), 45);
    EXPECT_FALSE(IsEnabled(view, fw::ID_EDIT_UNDO));
}

// 1001 samples become 501, as indexes 0, 2, up to 1000 are kept: the value at 1 is 2 and at 500 is
// 1000. The mark on the dropped sample 5 goes to the next kept one, 6, which is now index 3.
TEST_F(RowOperations, ThinningHalvesTheValuesDoublesTheClockAndDropsTheUndoRecord)
{
    CKivDataChDataView* view = OpenValues(1001, {5});
    ASSERT_NE(view, nullptr);
    // A record of an earlier edit would put old rows back over thinned ones.
    SelectRows(view, 0, 1);
    services.prompt.Expect(kMsgSlowUndo, fw::IDNO);
    Run(view, tablecmd::kInsertRows);
    // The two rows just inserted are deleted again, which brings the count back to 1001 and the
    // mark back to 5 while an undo record remains for the thinning to drop.
    SelectRows(view, 0, 1);
    services.prompt.Expect(kMsgSlowUndo, fw::IDNO);
    Run(view, tablecmd::kDeleteRows);
    ASSERT_EQ(doc->GetSampleCount(), 1001);
    ASSERT_TRUE(IsEnabled(view, fw::ID_EDIT_UNDO));
    ASSERT_TRUE(IsEnabled(view, datacmd::kThinning));
    auto* ask = CKivDataListViewBase::s_askThinning;
    // Takes the place of the question to the user. It answers 1 only if the upper limit offered is
    // 1000, one less than the sample count; with another limit it answers -1 and the checks below
    // fail. The static pointer is put back right after the command.
    CKivDataListViewBase::s_askThinning = [](int upper) { return upper == 1000 ? 1 : -1; };
    Run(view, datacmd::kThinning);
    CKivDataListViewBase::s_askThinning = ask;
    EXPECT_EQ(doc->GetSampleCount(), 501);
    EXPECT_EQ(doc->GetAdSet().m_dClk, 20.0);
    EXPECT_EQ(Value(0, 1), 2.0);
    EXPECT_EQ(Value(0, 500), 1000.0);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{3}));
    EXPECT_FALSE(IsEnabled(view, fw::ID_EDIT_UNDO));
    fw::CString time;
    // Row 1 is one clock step from the start, so the 20.0 checked above, in milliseconds, reads as
    // 0.02 seconds here.
    view->GetRowHeaderText(time, 1, 1, 0);
    EXPECT_EQ(std::stod(time.str()), 0.02) << "the time column steps by the new clock";
}

TEST_F(RowOperations, WholeRowsOfTheRealColumnCountEnableInsertAndDelete)
{
    CKivDataChDataView* view = OpenValues(20, {});
    ASSERT_NE(view, nullptr);
    const int32_t cols = doc->GetStyle(CKivDataDoc::kStyleValues)->m_sheet.m_nCols;
    EXPECT_EQ(cols, 4) << "three channels and the calculated one";
    // This is the view's own SelectRows, which counts from 1, not the fixture's helper;
    // GetSelectedRows gives back the same 4 and 6.
    view->SelectRows(4, 6);
    EXPECT_TRUE(IsEnabled(view, tablecmd::kInsertRows));
    EXPECT_TRUE(IsEnabled(view, tablecmd::kDeleteRows));
    int32_t first = 0;
    int32_t last = 0;
    ASSERT_TRUE(view->GetSelectedRows(first, last));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 6);
    // A single cell is not a whole row, so both commands must go off again.
    view->GetGrid()->SetSelection({3, 1, 3, 1}, {3, 1}, {3, 1}, false);
    EXPECT_FALSE(IsEnabled(view, tablecmd::kInsertRows));
    EXPECT_FALSE(IsEnabled(view, tablecmd::kDeleteRows));
}

} // namespace
} // namespace dataview

namespace dataview {
namespace {

// The separator follows the file's extension without regard to case: "list.CsV" gets commas and
// "list.txt" tabs, from the same options.
TEST_F(DataViewFixture, ValueListSavesCommaSeparatedForCsvInAnyCaseAndTabsOtherwise)
{
    CKivDataDoc* doc = OpenData(3);
    ASSERT_NE(doc, nullptr);
    FrameOf(doc)->OnDataView(prjcmd::kPageDataList);
    auto* view = ViewOf<CKivDataChDataView>(doc);
    ASSERT_NE(view, nullptr);
    // The export of chosen channels and rows, here all of them.
    const tTextConvParam saved = AppTextConvParam();
    // A reference to the options shared by the whole application, so filling it sets what
    // SaveTextFile uses.
    tTextConvParam& options = AppTextConvParam();
    options = tTextConvParam();
    options.lastRow = 3;
    for (int c = 0; c < view->GetViewStyle()->m_sheet.m_nCols; ++c)
        options.columns.push_back(c);
    const std::string csv = (dir / "list.CsV").string();
    const std::string txt = (dir / "list.txt").string();
    // Both files are written and the shared options restored before the results are asserted, so a
    // failed save cannot leave changed options to later tests.
    const bool savedCsv = view->SaveTextFile(fw::CString(csv));
    const bool savedTxt = view->SaveTextFile(fw::CString(txt));
    AppTextConvParam() = saved;
    ASSERT_TRUE(savedCsv);
    ASSERT_TRUE(savedTxt);
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string a = read(csv);
    const std::string b = read(txt);
    // Title, timing and record lines, five header rows, three samples.
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 11) << a;
    EXPECT_NE(a.find("\r\n1,0.00,0,10000,20000,"), std::string::npos) << a;
    EXPECT_NE(b.find("\r\n1\t0.00\t0\t10000\t20000\t"), std::string::npos) << b;
}

} // namespace
} // namespace dataview

namespace dataview {
namespace {

// A text typed into a value cell that is no number is refused with the
// message that asks for a number, and the cell keeps its value; a number,
// full-width digits among them, is stored.
struct TypedValue {
    // Becomes the last part of the test's name, so it may hold only letters and digits.
    const char* name;
    const char* text;
    bool stored;
    double value;  // the cell's value afterwards
};

// Adds the parameter to the fixture of the row tests, so OpenValues and Value can be used here as
// well.
class TypedValues : public RowOperations, public ::testing::WithParamInterface<TypedValue> {};

TEST_P(TypedValues, ANumberIsStoredAnythingElseIsRefusedAndTold)
{
    const TypedValue& c = GetParam();
    CKivDataChDataView* view = OpenValues(10, {});
    ASSERT_NE(view, nullptr);
    CDataTankObject* channel = doc->GetUseTanks().GetObjectAt(0);
    int32_t col = -1;
    // The column is found by its tank instead of being taken as 0, so the test does not depend on
    // the order of the columns. The loop ends at the first match.
    for (int32_t k = 0; k < view->GetViewStyle()->m_sheet.m_nCols && col < 0; ++k)
        if (view->GetColumnTank(k) == channel)
            col = k;
    ASSERT_GE(col, 0) << "the first channel's column";
    // Starts from an unmodified document, so that the flag read at the end tells whether this one
    // entry changed it.
    doc->SetModifiedFlag(false);
    // The message is expected for refused texts only. Row 3 of the first channel holds 3.0
    // beforehand, which is the value a refused entry has to leave.
    if (!c.stored)
        services.prompt.Expect(naming::kIdpEnterNumber, fw::IDOK);
    EXPECT_EQ(view->SetSheetText(3, col, fw::CString(c.text), 1), c.stored);
    EXPECT_EQ(Value(0, 3), c.value);
    EXPECT_EQ(doc->IsModified(), c.stored);
}

// "12V" begins with a number and is still refused, so the whole text has to be one. Stored cases
// differ from the old 3.0, so a store that did nothing would show.
INSTANTIATE_TEST_SUITE_P(Cases, TypedValues,
                         ::testing::Values(TypedValue{"LettersAmongDigits", "x1y2", false, 3.0},
                                           TypedValue{"UnitAfterTheNumber", "12V", false, 3.0},
                                           TypedValue{"Number", "12.5", true, 12.5},
                                           TypedValue{"FullWidthDigits", "４２", true, 42.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dataview
