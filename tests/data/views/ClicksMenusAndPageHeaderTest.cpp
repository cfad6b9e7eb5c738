// Shift-clicks and handle drags on the graph list, the failing-formula
// text of the calculated channels, the context menus and the printed
// page header of the data views.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "chart/model/ListGraphDraw.h"
#include "data/views/DataViewMenus.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataChView.h"
#include "data/views/KivDataEXChView.h"
#include "data/views/KivDataFrame.h"
#include "data/views/KivDataGraphGrid.h"
#include "data/views/KivDataGraphView.h"
#include "framework/core/DC.h"
#include "framework/core/PrintInfo.h"
#include "framework/core/RecordingSink.h"
#include "framework/ui/Menu.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

namespace dataview {
namespace {

// OpenGraphs has to run first in a test, because the other helpers use the pointers and the cell
// rectangle it sets. Two coordinate systems meet here: At and Click work in the pane's
// coordinates, while SampleAt and the graph's hit tests take points relative to the cell, so
// callers add cell.left and cell.top before clicking.
class GraphClicks : public DataViewFixture {
protected:
    // The void return is what allows the ASSERT macros in here. Row 0 is the row that the clicks
    // and hit tests work on, and its cell must be wider than 50 pixels for the percentages and the
    // pixel scans to mean anything.
    void OpenGraphs(int rows)
    {
        doc = OpenData(rows);
        ASSERT_NE(doc, nullptr);
        // One sample a second: the plot's times and the sample numbers
        // then read alike.
        doc->GetAdSet().m_dClk = 1000;
        doc->SetTimeUnit(1);
        FrameOf(doc)->OnDataView(prjcmd::kPageGraphList);
        view = ViewOf<CKivDataGraphView>(doc);
        ASSERT_NE(view, nullptr);
        graph = view->GetGraphList();
        pane = dynamic_cast<CKivDataGraphGridPane*>(view->GetGrid()->GetSheetPane());
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(pane, nullptr);
        cell = view->SheetCellRect(0, 0);
        ASSERT_GT(cell.Width(), 50);
        graph->Recalculate(true);
        // The row is drawn once into a throwaway sink before any test asks the graph about points.
        // The rectangle has the cell's size but starts at (0, 0), which is why later points are
        // given relative to the cell.
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        graph->DrawRowPart(dc, fw::CRect(0, 0, cell.Width(), cell.Height()), 0, CGraphListObj::kFitAndDraw);
    }
    std::pair<int32_t, int32_t> Cursors() const
    {
        int32_t a = 0;
        int32_t b = 0;
        graph->GetSelection(a, b);
        return {a, b};
    }
    // A point at mid-height of the cell, in pane coordinates. With cell.left 10 and a width of
    // 200, At(60) has x = 10 + 200 * 60 / 100 = 130.
    fw::CPoint At(int percent) const
    {
        return fw::CPoint(cell.left + cell.Width() * percent / 100, cell.top + cell.Height() / 2);
    }
    // The sample a click at x (cell coordinates) would choose, -1 off the
    // plot; the cursors are left as they were.
    int32_t SampleAt(int x)
    {
        // The graph itself turns the time into a sample: both edges are put at that time and the
        // start is read back, so the result follows the same rounding as the graph's selection.
        // This overwrites the cursors, hence the saved pair.
        int32_t keptStart = 0;
        int32_t keptEnd = 0;
        graph->GetSelection(keptStart, keptEnd);
        const fw::CPoint p(x, cell.Height() / 2);
        const double time = graph->TimeAtPoint(0, p.x, p.y);
        int32_t s = -1;
        int32_t unused = -1;
        // HUGE_VAL is the answer for a point without a time on the plot. Such a value must not
        // reach SetSelectionEdge, so s keeps its -1.
        if (time != HUGE_VAL) {
            graph->SetSelectionEdge(CGraphTimeListObj::kBothEdges, time);
            graph->GetSelection(s, unused);
        }
        graph->SetSelection(keptStart, keptEnd);
        return s;
    }
    // Press and release at the same point with no move between them, so what changes the cursors
    // is the click and not a drag.
    void Click(fw::CPoint p, unsigned flags)
    {
        pane->OnLButtonDown(flags, p);
        pane->OnLButtonUp(flags, p);
    }

    CKivDataDoc* doc = nullptr;
    CKivDataGraphView* view = nullptr;
    CGraphTimeListObj* graph = nullptr;
    CKivDataGraphGridPane* pane = nullptr;
    fw::CRect cell;
};

TEST_F(GraphClicks, ShiftClickMovesTheCursorOnItsSideOfTheMiddle)
{
    OpenGraphs(200);
    // The samples under the plot's x positions, left to right.
    std::vector<std::pair<int, int32_t>> samples;
    // Neighbouring pixels can fall on the same sample. Keeping an x only when its sample is
    // greater than the last one kept leaves a strictly ascending list without duplicates, each
    // sample paired with the first scanned x that gave it.
    for (int x = 0; x < cell.Width(); x += 2)
        if (const int32_t s = SampleAt(x); s >= 0 && (samples.empty() || s > samples.back().second))
            samples.push_back({x, s});
    std::string seen;
    for (const auto& [x, sample] : samples)
        seen += " " + std::to_string(x) + ":" + std::to_string(sample);
    ASSERT_GE(samples.size(), 10u) << "the plot shows samples across the cell:" << seen;
    // Picks an entry by tenths of the list. At the minimum of 10 entries, at(1), at(3), at(6) and
    // at(9) are indexes 0, 2, 5 and 8, so the four samples differ even then; with 41 entries they
    // are 4, 12, 24 and 36.
    const auto at = [&](size_t tenth) { return samples[(samples.size() - 1) * tenth / 10]; };
    const int32_t lo = at(3).second;
    const int32_t hi = at(6).second;

    // The range is set again before every click, so that each expectation starts from lo and hi
    // and not from the previous click's result.
    graph->SetSelection(lo, hi);
    Click(fw::CPoint(cell.left + at(9).first, cell.top + cell.Height() / 2), fw::MK_SHIFT);
    EXPECT_EQ(Cursors(), std::make_pair(lo, at(9).second)) << "right of the range cursor 2 follows the click";

    graph->SetSelection(lo, hi);
    Click(fw::CPoint(cell.left + at(1).first, cell.top + cell.Height() / 2), fw::MK_SHIFT);
    EXPECT_EQ(Cursors(), std::make_pair(at(1).second, hi)) << "left of it cursor 1 does";

    graph->SetSelection(lo, hi);
    // The same point as in the first click, now without the flag: the difference in the result
    // comes from Shift alone.
    Click(fw::CPoint(cell.left + at(9).first, cell.top + cell.Height() / 2), 0);
    EXPECT_EQ(Cursors(), std::make_pair(at(9).second, at(9).second)) << "without Shift both cursors go there";
}

TEST_F(GraphClicks, GrabbingCursorTwosLineDragsOnlyCursorTwo)
{
    OpenGraphs(200);
    std::vector<std::pair<int, int32_t>> samples;
    for (int x = 0; x < cell.Width(); x += 2)
        if (const int32_t s = SampleAt(x); s >= 0 && (samples.empty() || s > samples.back().second))
            samples.push_back({x, s});
    ASSERT_GE(samples.size(), 10u);
    const int32_t lo = samples[(samples.size() - 1) * 3 / 10].second;
    const int32_t hi = samples[(samples.size() - 1) * 6 / 10].second;
    const auto far = samples[(samples.size() - 1) * 9 / 10];
    graph->SetSelection(lo, hi);
    // The first point right of the range's middle where the band's handles
    // are hit: cursor 2's line.
    int y = -1;
    int handleX = -1;
    for (int row = 0; row < cell.Height() && handleX < 0; ++row)
        for (int x = samples[(samples.size() - 1) * 45 / 100].first; x < cell.Width() && handleX < 0; ++x) {
            const int hit = graph->HitTestSelection(0, fw::CPoint(x, row));
            if (hit == TrackerHit::kTopRight || hit == TrackerHit::kBottomRight || hit == TrackerHit::kRight) {
                handleX = x;
                y = row;
            }
        }
    ASSERT_GE(handleX, 0) << "cursor 2's line has a handle";
    // No Shift is held. On the open plot such a press would put both cursors at the point, so
    // unchanged cursors here show that the handle was taken instead.
    pane->OnLButtonDown(0, fw::CPoint(cell.left + handleX, cell.top + y));
    EXPECT_EQ(Cursors(), std::make_pair(lo, hi)) << "taking the line moves nothing yet";
    // The pointer stays on the handle's row, so only x changes during the drag. It ends at an x
    // whose sample is already known, which gives the exact value to expect.
    pane->OnMouseMove(fw::MK_LBUTTON, fw::CPoint(cell.left + far.first, cell.top + y));
    pane->OnLButtonUp(0, fw::CPoint(cell.left + far.first, cell.top + y));
    EXPECT_EQ(Cursors(), std::make_pair(lo, far.second)) << "the drag moves cursor 2 alone";
}

TEST_F(GraphClicks, ClickOutsideThePlotClearsAndStartsNoDrag)
{
    OpenGraphs(200);
    graph->SetSelection(50, 150);
    // One pixel inside the cell's corner is still in the cell but off the plot. The range set
    // before makes the clearing visible, since (-1, -1) is also what an empty selection reads as.
    pane->OnLButtonDown(0, fw::CPoint(cell.left + 1, cell.top + 1));
    EXPECT_EQ(Cursors(), std::make_pair(-1, -1));
    // This point is on the plot with the button held, so a drag wrongly begun by the press would
    // show up as cursors here.
    pane->OnMouseMove(fw::MK_LBUTTON, At(60));
    EXPECT_EQ(Cursors(), std::make_pair(-1, -1)) << "moving on sets no cursor";
    pane->OnLButtonUp(0, At(60));
}

TEST_F(DataViewFixture, FailingFormulaShowsItsErrorCodeBeforeItsText)
{
    CKivDataDoc* doc = OpenData(5);
    ASSERT_NE(doc, nullptr);
    FrameOf(doc)->OnChannelView(datacmd::kPageCalc);
    auto* calc = ViewOf<CKivDataEXChView>(doc);
    ASSERT_NE(calc, nullptr);
    // Both texts go to row 1, "BAD" in column 0 and the formula with its unclosed parenthesis in
    // column 1. Row 0 keeps the definition from the data file and serves as the working
    // counterpart below.
    doc->SetDefinitionText(0, 1, "BAD", nullptr);
    doc->SetDefinitionText(1, 1, "=(CH(1)+1", nullptr);
    doc->RecalculateAll();
    fw::CString text;
    calc->GetSheetText(text, 1, 1, 0);
    const std::string s = text.str();
    ASSERT_EQ(s.rfind("Error", 0), 0u) << s;
    // Character 5 is the first one after "Error", so the code may not begin with 0. For a text
    // such as "Error12:=(CH(1)+1" it is "1", and the part from the first colon on is the formula
    // as it was typed.
    EXPECT_NE(s.substr(5, 1), "0") << s;
    EXPECT_EQ(s.substr(s.find(':')), ":=(CH(1)+1") << s;
    calc->GetSheetText(text, 1, 0, 0);
    EXPECT_EQ(text, "=CH(1)+CH(2)") << "a formula that compiles shows as it is";
}

// Collects the captions of a view's context menu through the track hook, which receives the popup
// and answers 0 for "nothing chosen"; ShowContextMenu must then return 0 too. If popups is given,
// it gets one entry per item in the same order, true where the item opens a submenu.
std::vector<std::string> MenuOf(CKivDataViewBase* view, std::vector<bool>* popups = nullptr)
{
    std::vector<std::string> items;
    fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
        for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
            items.push_back(popup.GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION).str());
            if (popups)
                popups->push_back(popup.GetSubMenu(i) != nullptr);
        }
        return 0;
    });
    EXPECT_EQ(view->ShowContextMenu({-1, -1}), 0u);
    // The hook holds references to this function's locals, so it has to be removed before they go
    // out of scope.
    fw::CMenu::SetTrackHook(nullptr);
    return items;
}

// Compares whole captions, so trailing dots and a shortcut after a tab are part of the text to
// look for.
bool Has(const std::vector<std::string>& items, const std::string& text)
{
    return std::find(items.begin(), items.end(), text) != items.end();
}

TEST_F(DataViewFixture, EachViewOpensItsOwnContextMenu)
{
    CKivDataDoc* doc = OpenData(5);
    ASSERT_NE(doc, nullptr);
    CKivDataFrame* frame = FrameOf(doc);

    std::vector<bool> popups;
    const auto channels = MenuOf(ViewOf<CKivDataChView>(doc), &popups);
    ASSERT_TRUE(Has(channels, "単位"));
    ASSERT_TRUE(Has(channels, "ﾌｫｰﾏｯﾄ"));
    // The positions index popups, which runs parallel to channels. The two assertions above make
    // sure that neither search ends at end().
    const auto unitAt = std::find(channels.begin(), channels.end(), "単位") - channels.begin();
    const auto formatAt = std::find(channels.begin(), channels.end(), "ﾌｫｰﾏｯﾄ") - channels.begin();
    EXPECT_TRUE(popups[static_cast<size_t>(unitAt)]) << "the unit item opens the units";
    EXPECT_TRUE(popups[static_cast<size_t>(formatAt)]) << "the format item opens the formats";
    EXPECT_EQ(channels.back(), "テキストで保存...");

    frame->OnDataView(prjcmd::kPageDataList);
    const auto values = MenuOf(ViewOf<CKivDataChDataView>(doc));
    EXPECT_TRUE(Has(values, "間引き..."));
    EXPECT_TRUE(Has(values, "前後削除"));

    frame->OnDataView(prjcmd::kPageGraphList);
    const auto graphs = MenuOf(ViewOf<CKivDataGraphView>(doc));
    EXPECT_TRUE(Has(graphs, "カーソル情報表示"));
    EXPECT_TRUE(Has(graphs, "座標軸..."));

    frame->OnChannelView(datacmd::kPageCalc);
    const auto calc = MenuOf(ViewOf<CKivDataEXChView>(doc));
    EXPECT_TRUE(Has(calc, "関数ペースト..."));
    EXPECT_TRUE(Has(calc, "再計算\tF5"));
}

TEST_F(DataViewFixture, PrintedPagesCarryTitleTimingAndRecordLines)
{
    CKivDataDoc* doc = OpenData(400);
    ASSERT_NE(doc, nullptr);
    CKivDataFrame* frame = FrameOf(doc);
    frame->OnDataView(prjcmd::kPageDataList);
    auto* values = ViewOf<CKivDataChDataView>(doc);
    ASSERT_NE(values, nullptr);
    fw::RecordingSink sink(4000, 6000, 600, true);
    fw::CDC dc(&sink);
    fw::CPrintInfo info;
    info.m_rectDraw = fw::CRect(0, 0, 4000, 6000);
    // The printing calls come in the order prepare, begin, then draw. The page count and the print
    // rectangle are read after begin, which gets the same device context that the page is drawn
    // on.
    ASSERT_TRUE(values->OnPreparePrinting(&info));
    values->OnBeginPrinting(&dc, &info);
    const int pages = values->GetPrintPageCount(dc);
    EXPECT_GT(pages, 1) << "400 samples need more than one page";
    EXPECT_EQ(info.GetMaxPage(), static_cast<unsigned>(pages));
    const fw::CRect print = values->GetPrintRect();
    EXPECT_EQ(print.left, 400);
    EXPECT_GT(print.top, 300) << "three header lines stand above the grid";

    values->OnDraw(&dc);
    fw::CString timing;
    fw::CString record;
    // The separator has to be the one the header prints with, otherwise the texts would not be
    // found in the log.
    frame->GetTimingText(timing, ' ');
    frame->GetRecordText(record, ' ');
    // npos is the largest size_t, so it means "not found" and also lets std::min keep the first
    // matching entry: min(npos, 7) is 7, and a later match at 12 leaves it at 7.
    size_t title = std::string::npos;
    size_t timingAt = std::string::npos;
    size_t recordAt = std::string::npos;
    const auto& log = sink.Log();
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].find("振動試験") != std::string::npos)
            title = std::min(title, i);
        // An empty text is found in every string, so without this check it would match the first
        // log entry and pass for a drawn line.
        if (!timing.IsEmpty() && log[i].find(timing.str()) != std::string::npos)
            timingAt = std::min(timingAt, i);
        if (!record.IsEmpty() && log[i].find(record.str()) != std::string::npos)
            recordAt = std::min(recordAt, i);
    }
    ASSERT_NE(title, std::string::npos);
    ASSERT_NE(timingAt, std::string::npos) << timing.str();
    ASSERT_NE(recordAt, std::string::npos) << record.str();
    // The log's order is compared, so this checks the sequence in which the lines are drawn and
    // not their coordinates.
    EXPECT_LT(title, timingAt);
    EXPECT_LT(timingAt, recordAt);
}

} // namespace
} // namespace dataview

#include "data/views/DataSetSelect.h"
#include "framework/ui/Controls.h"

namespace dataview {
namespace {

void Press(fw::CDialog& d, int id)
{
    auto* button = d.GetDlgItemAs<fw::CButton>(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->Click();
}

TEST_F(DataViewFixture, ThinningDialogTakesACountUpToItsBound)
{
    // The handler runs inside AskThinningCount, when the dialog opens. 11 is one above the bound
    // of 10 passed below. The prompt has to be announced before the press, since the fixture
    // reports an unannounced one as a failure.
    uiDialogs.On(CMabikiDlg::kTemplateId, [this](fw::CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CMabikiDlg::kIdCount).str(), "1");
        d.SetDlgItemText(CMabikiDlg::kIdCount, "11");
        services.prompt.Expect(61714, fw::IDOK);
        Press(d, fw::IDOK);
        EXPECT_FALSE(d.IsEnded()) << "beyond the bound the dialog stays";
        d.SetDlgItemText(CMabikiDlg::kIdCount, "3");
        Press(d, fw::IDOK);
        return 0;
    });
    EXPECT_EQ(AskThinningCount(10), 3);
    uiDialogs.On(CMabikiDlg::kTemplateId, [](fw::CDialog& d) {
        Press(d, fw::IDCANCEL);
        return 0;
    });
    // Cancelling gives -1, which no accepted count can be mistaken for.
    EXPECT_EQ(AskThinningCount(10), -1);
}

} // namespace
} // namespace dataview
