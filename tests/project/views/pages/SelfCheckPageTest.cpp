// The self-check pages: the list of records by check time, deletion undone
// back into place, and the record page following the list.

#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/pages/HistoryPageFixture.h"

#include "instrument/check/CheckData.h"
#include "project/views/pages/PageHints.h"
#include "project/views/pages/PrjCheckView.h"

namespace prjview {
namespace {

class SelfCheckPageTest : public HistoryPageFixture {
protected:
    // The frame shows the list page, while the record page is built by hand in a one-pane
    // splitter. That is why its OnInitialUpdate is called here, before SetRecordPage ties it to
    // the list so that it follows the selection.
    void SetUp() override
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        list = Show<CPrjCheckHistoryView>(prjcmd::kPageCheck);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(splitter.CreateStatic(nullptr, 1, 1, fw::AFX_IDW_PANE_FIRST + 2));
        ASSERT_TRUE(splitter.CreateView(0, 0, FW_RUNTIME_CLASS(CPrjCheckView), fw::CSize(), doc));
        record = dynamic_cast<CPrjCheckView*>(splitter.GetPane(0, 0));
        ASSERT_NE(record, nullptr);
        record->OnInitialUpdate();
        list->SetRecordPage(record);
    }
    // Puts a record straight into the document without telling the views; a test has to send the
    // hint itself. The records differ in the minute of their check time, which keeps their list
    // texts apart.
    void AddRecord(int minute)
    {
        auto* data = new CCheckData;
        ASSERT_TRUE(data->BuildFromSystem(&doc->GetBoxArray()));
        data->SetCheckTime(fw::COleDateTime(2024, 7, 1, 9, minute, 0));
        doc->GetCheckRecords().push_back(data);
    }
    std::string ListCell(int row)
    {
        fw::CString text;
        list->GetSheetText(text, 0, row, 1);
        return text.str();
    }

    CZELGridSplitter splitter;
    CPrjCheckHistoryView* list = nullptr;
    CPrjCheckView* record = nullptr;
};

TEST_F(SelfCheckPageTest, WithoutRecordsTheListIsEmptyAndTheRecordPageShowsTheChannels)
{
    // An empty list still has one row, which is blank, so the row count alone does not tell
    // whether there are records.
    EXPECT_EQ(list->GetGrid()->GetSheetPane()->RowCount(), 1);
    EXPECT_EQ(ListCell(0), "");
    EXPECT_FALSE(Enabled(list, tablecmd::kDeleteRows));
    EXPECT_EQ(record->GetRecord(), nullptr);
    // Without a record the page still has one row for each measuring channel, with blank values.
    EXPECT_EQ(record->GetGrid()->GetSheetPane()->RowCount(), doc->GetBoxArray().GetMeasuringCount());
    fw::CString text;
    record->GetSheetText(text, 0, 0, 1);
    EXPECT_EQ(text.str(), "");
    record->GetColumnHeaderText(text, 8, 0, 1);
    EXPECT_EQ(text.str(), "ダイレクト");
}

TEST_F(SelfCheckPageTest, ANewRecordIsSelectedAndADeletionIsUndoneIntoPlace)
{
    AddRecord(1);
    AddRecord(2);
    // The hint makes the list take up both records and select the newest, index 1, which the
    // record page then shows.
    doc->UpdateAllViews(nullptr, kHintSelfCheckStored);
    EXPECT_EQ(list->GetGrid()->GetSheetPane()->RowCount(), 2);
    EXPECT_EQ(record->GetRecord(), doc->GetCheckRecords()[1]);
    EXPECT_NE(ListCell(0), ListCell(1));
    const std::string first = ListCell(0);
    Select(list, 0, 0, 0, 0);
    ASSERT_TRUE(Enabled(list, tablecmd::kDeleteRows));
    FrameOf(doc)->ExecuteCommand(tablecmd::kDeleteRows);
    ASSERT_EQ(doc->GetCheckRecords().size(), 1u);
    EXPECT_NE(ListCell(0), first);
    // The deleted record must return to index 0, not to the end, and the record page must move to
    // it.
    list->Undo();
    ASSERT_EQ(doc->GetCheckRecords().size(), 2u);
    EXPECT_EQ(ListCell(0), first);
    EXPECT_EQ(record->GetRecord(), doc->GetCheckRecords()[0]);
    // A second Undo takes back the first one, so the record is gone again.
    list->Undo();
    EXPECT_EQ(doc->GetCheckRecords().size(), 1u);
}

} // namespace
} // namespace prjview
