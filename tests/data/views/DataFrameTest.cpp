// The data window: its pages, title, tool bar and the recording facts of
// its bar.

#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataChView.h"
#include "data/views/KivDataEXChView.h"
#include "data/views/KivDataFrame.h"
#include "data/views/KivDataGraphView.h"
#include "framework/ui/Controls.h"

namespace dataview {
namespace {

using namespace datacmd;

TEST_F(DataViewFixture, OpensOnTheChannelTableWithEveryPage)
{
    CKivDataDoc* doc = OpenData(20);
    ASSERT_NE(doc, nullptr);
    CKivDataFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetShownPageId(), kPageInput);
    EXPECT_EQ(frame->GetFamily(), kFamilyChannel);
    EXPECT_EQ(frame->GetWindowText(), "D20.kivd - (入力CH)");
    // The views behind the other pages exist as soon as the document is open, before any of them
    // has been shown.
    EXPECT_NE(ViewOf<CKivDataEXChView>(doc), nullptr);
    EXPECT_NE(ViewOf<CKivDataChDataView>(doc), nullptr);
    EXPECT_NE(ViewOf<CKivDataGraphView>(doc), nullptr);
    EXPECT_EQ(frame->GetActiveView(), frame->PageView(kPageInput));
}

TEST_F(DataViewFixture, FamiliesRememberTheirPagesAndTheGraphPageAddsTheMarkerButton)
{
    CKivDataDoc* doc = OpenData(20);
    CKivDataFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->FamilyToolBar().GetCount(), 2) << "no CAN, voice or GPS data";
    frame->OnDataView(prjcmd::kPageGraphList);
    EXPECT_EQ(frame->GetWindowText(), "D20.kivd - (グラフリスト)");
    // The graph page adds two entries to the two family buttons, so the separator is at index 2
    // and the marker button at index 3. Leaving the page has to take both away again.
    EXPECT_EQ(frame->FamilyToolBar().GetCount(), 4) << "separator and marker button";
    EXPECT_EQ(frame->FamilyToolBar().GetItemID(3), graphcmd::kMarkerMenu);
    frame->OnChannelView(kPageCalc);
    EXPECT_EQ(frame->FamilyToolBar().GetCount(), 2);
    // The data family was left on the graph list and the channel family on the calculated
    // channels. Choosing a family goes back to its own last page, not to its first.
    frame->OnDataFamily();
    EXPECT_EQ(frame->GetShownPageId(), prjcmd::kPageGraphList);
    frame->OnChannelFamily();
    EXPECT_EQ(frame->GetShownPageId(), kPageCalc);
    EXPECT_EQ(frame->GetActiveView(), frame->PageView(kPageCalc));
}

TEST_F(DataViewFixture, BarShowsTheRecordingFactsThatTextsAndPrintsUse)
{
    CKivDataDoc* doc = OpenData(20);
    CKivDataFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    fw::CString timing;
    frame->GetTimingText(timing, ',');
    // The duration counts the intervals between samples: 20 samples have 19 intervals of 10 ms,
    // which makes 0.19 s. The separator stands between all six parts, labels and units included.
    EXPECT_EQ(timing, "計測時間：,0.19,秒間,サンプルクロック：,10,ミリ秒");
    fw::CString record;
    frame->GetRecordText(record, ' ');
    // The cycle count fields are disabled in the bar, so records leave them out.
    EXPECT_EQ(record.str().rfind("計測日時： 2024/01/31 12:00:00 計測方法： ", 0), 0u) << record.str();
    EXPECT_EQ(frame->FrameBar().GetDlgItemText(CKivDataFrameBar::kCyclesValue), "3");
    EXPECT_EQ(frame->FrameBar().TitleEdit()->GetWindowText(), "振動試験");
}

TEST_F(DataViewFixture, ExternalClockShowsTheSampleCount)
{
    CKivDataDoc* doc = OpenData(20);
    CKivDataFrame* frame = FrameOf(doc);
    doc->GetAdSet().m_nExtClk = 1;
    // Setting the document's field does not change the bar by itself, so the bar is refreshed
    // before the timing text is taken.
    frame->UpdateBarFields();
    fw::CString timing;
    frame->GetTimingText(timing, '|');
    // The text keeps its six parts with an external clock. The clock's value and unit are empty,
    // hence the two separators at the end.
    EXPECT_EQ(timing, "データ数|20|サンプル|外部サンプル||");
    EXPECT_FALSE(IsEnabled(frame, graphcmd::kSpectrumGraph));
    // No refresh of the bar is needed here: the command's state follows the document's clock
    // setting directly.
    doc->GetAdSet().m_nExtClk = 0;
    EXPECT_TRUE(IsEnabled(frame, graphcmd::kSpectrumGraph));
}

} // namespace
} // namespace dataview
