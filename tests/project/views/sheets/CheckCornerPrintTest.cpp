// The self-check pages as the project window builds them: the list beside
// its record page, the record page's corner drawn with its captions over
// the columns they head, printing from the list printing the chosen
// record, and a channel page's upright group labels kept to the printed
// sheet they start on. The data-trigger page's corner, whose column header
// has one row, shows each caption once over both of the corner's rows.

#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/pages/HistoryPageFixture.h"

#include "framework/core/DC.h"
#include "framework/core/DrawSink.h"
#include "framework/core/Gdi.h"
#include "framework/core/PrintInfo.h"
#include "framework/core/RecordingSink.h"
#include "grid/model/DrawCell.h"
#include "grid/views/SpredView.h"
#include "instrument/check/CheckData.h"
#include "instrument/system/BoxPropaty.h"
#include "project/views/pages/PageHints.h"
#include "project/views/pages/PrjCheckView.h"
#include "project/views/PrjDataTrgView.h"
#include "tests/support/DrawSinkStub.h"

#include <string>
#include <vector>

namespace prjview {
namespace {

// Writes a rectangle's edges in the order and form the sink's log uses, so the result can be
// searched for as it stands.
std::string Rc(int l, int t, int r, int b)
{
    return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
}

// A printer that notes the background each text is drawn on.
class BackgroundSink final : public kivtest::DrawSinkStub {
public:
    // The last argument makes the sink count as a printer, at 600 dots per inch.
    BackgroundSink() : DrawSinkStub(6000, 6000, 600, true) {}
    void Text(const fw::CDC& dc, fw::CPoint, const fw::CString& text, const fw::CRect* opaque, const fw::CRect*) override
    {
        // The background colour matters only where the text fills a rectangle with it, so texts
        // without one, and empty ones, are passed over. The text itself is kept to name the cell
        // in a failure.
        if (opaque && !text.IsEmpty() && dc.GetBkColor() != fw::RGB(255, 255, 255))
            grey.push_back(text.str());
        // Counts each text drawn with a filled rectangle, white ones and empty ones included, so a
        // test can tell that something was drawn at all.
        texts += opaque ? 1 : 0;
    }

    std::vector<std::string> grey;
    int texts = 0;
};

class CheckCornerPrintTest : public HistoryPageFixture {
protected:
    // Opens the self-check page and takes the record page from the list. An assertion failing here
    // keeps the test body from running, so the tests use these pointers without checking them
    // again.
    void SetUp() override
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        doc->SetTestTitle("自己診断A");
        list = Show<CPrjCheckHistoryView>(prjcmd::kPageCheck);
        ASSERT_NE(list, nullptr);
        record = list->GetRecordPage();
        ASSERT_NE(record, nullptr);
    }
    // Stores a record built from the project's own boxes and lets the views hear of it. The record
    // has to be in the document before the hint goes out, because the record page is expected to
    // show it straight after.
    void AddRecord()
    {
        auto* data = new CCheckData;
        ASSERT_TRUE(data->BuildFromSystem(&doc->GetBoxArray()));
        data->SetCheckTime(fw::COleDateTime(2024, 7, 1, 9, 30, 0));
        doc->GetCheckRecords().push_back(data);
        doc->UpdateAllViews(nullptr, kHintSelfCheckStored);
        ASSERT_EQ(record->GetRecord(), data);
    }
    // Both fragments must be in one line of the log; leaving out the second asks for the first
    // alone.
    bool Logged(const fw::RecordingSink& sink, const std::string& a, const std::string& b = "") const
    {
        for (const std::string& line : sink.Log())
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos)
                return true;
        return false;
    }

    // A corner cell, the caption it shows and the cells that caption spans.
    struct CornerCase {
        int col, row;
        const char* text;
        int firstCol, lastCol, firstRow, lastRow;
    };
    void ExpectChannelCorner(CProjectBaseView* page, const std::vector<CornerCase>& cases);

    CPrjCheckHistoryView* list = nullptr;
    CPrjCheckView* record = nullptr;
};

TEST_F(CheckCornerPrintTest, TheWindowShowsTheListBesideItsRecordPage)
{
    fw::CSplitterWnd* page = FrameOf(doc)->PageSplitter(prjcmd::kPageCheck);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPane(0, 0), list);
    EXPECT_EQ(page->GetPane(0, 1), record);
    // This holds only before AddRecord is called: the row count is compared with the project's
    // measuring channels, not with a record's.
    EXPECT_EQ(record->GetGrid()->GetSheetPane()->RowCount(), doc->GetBoxArray().GetMeasuringCount())
        << "without records the record page lists the project's channels";

    // The list's one column fills it; the record page keeps its column
    // widths but not the corner's.
    EXPECT_FALSE(Enabled(list, tablecmd::kColumnWidth));
    EXPECT_FALSE(Enabled(list, tablecmd::kLeftColumnWidth));
    EXPECT_FALSE(Enabled(record, tablecmd::kLeftColumnWidth));
    EXPECT_TRUE(Enabled(record, tablecmd::kColumnWidth));
    // The input page allows the command, which shows that the refusals above belong to these two
    // pages and not to the command.
    EXPECT_TRUE(Enabled(ChannelPage(doc), tablecmd::kLeftColumnWidth));
}

TEST_F(CheckCornerPrintTest, CornerCaptionsSpanTheColumnsAndRowsTheyHead)
{
    // The input-channel page heads the same columns and draws them alike.
    for (CProjectBaseView* page : {static_cast<CProjectBaseView*>(record),
                                   static_cast<CProjectBaseView*>(ChannelPage(doc))}) {
        SCOPED_TRACE(page->GetRuntimeClass()->name);
        // Cells of one group must give the same answer: columns 1 and 3 of the upper row both
        // expect "測定器" over columns 1 to 3. In the lower row the group divides into "Unit" over
        // two columns and "ch." over one.
        ExpectChannelCorner(page, {
            {0, 0, "CH", 0, 0, 0, 1},     {0, 1, "CH", 0, 0, 0, 1},   {1, 0, "測定器", 1, 3, 0, 0},
            {3, 0, "測定器", 1, 3, 0, 0}, {2, 1, "Unit", 1, 2, 1, 1}, {3, 1, "ch.", 3, 3, 1, 1},
        });
    }
}

TEST_F(CheckCornerPrintTest, TheDataTriggerCornerShowsEachCaptionOnceOverBothRows)
{
    auto* page = Show<CPrjDataTrgView>(prjcmd::kPageDataTrigger);
    ASSERT_NE(page, nullptr);
    // With a single header row there is no lower row of captions, so the cells that read "Unit"
    // and "ch." on the input page are expected to show "測定器" over both rows here.
    ASSERT_EQ(page->GetGrid()->GetPane(kIndexColumnHeader)->RowCount(), 1);
    ExpectChannelCorner(page, {
        {0, 0, "CH", 0, 0, 0, 1},     {0, 1, "CH", 0, 0, 0, 1},     {1, 0, "測定器", 1, 3, 0, 1},
        {2, 1, "測定器", 1, 3, 0, 1}, {3, 1, "測定器", 1, 3, 0, 1},
    });
}

void CheckCornerPrintTest::ExpectChannelCorner(CProjectBaseView* page, const std::vector<CornerCase>& cases)
{
    const CZELGridPane* corner = page->GetGrid()->GetPane(kIndexCorner);
    // The edge arrays below hold exactly four columns and two rows, and the cases index them
    // directly, so a corner of another size must stop the check here.
    ASSERT_EQ(corner->ColumnCount(), 4);
    ASSERT_EQ(corner->RowCount(), 2);
    // Running sums of the widths: x[c] is the left edge of column c and x[c + 1] its right one,
    // with x[4] the corner's full width.
    int x[5] = {0};
    for (int c = 0; c < 4; ++c)
        x[c + 1] = x[c] + corner->GetColumnWidth(c);
    const int y[3] = {0, corner->GetRowHeight(0), corner->GetRowHeight(0) + corner->GetRowHeight(1)};

    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    for (const CornerCase& k : cases) {
        sink.Clear();
        CZELDrawCell cell;
        cell.m_pDC = &dc;
        cell.m_nCol = k.col;
        cell.m_nRow = k.row;
        cell.m_rcCell = fw::CRect(x[k.col], y[k.row], x[k.col + 1], y[k.row + 1]);
        cell.m_rcText = cell.m_rcCell;
        // Drawn through the grid instead of by a direct call to the page, so the way from the grid
        // to the page's corner drawing is tested too.
        page->GetGrid()->DrawTagCell(cell);
        // The expected span, last column and row included. For {3, 0, "測定器", 1, 3, 0, 0} the cell
        // is x[3] to x[4], but the caption's box is x[1] to x[4].
        const int l = x[k.firstCol], t = y[k.firstRow], r = x[k.lastCol + 1], b = y[k.lastRow + 1];
        SCOPED_TRACE(std::to_string(k.col) + "," + std::to_string(k.row));
        EXPECT_TRUE(Logged(sink, std::string("\"") + k.text + "\"", Rc(l, t, r, b)));
        // The line is logged from the bottom up, so the lower end comes first in the text searched
        // for. It stands at the left of the whole span, even when the cell drawn is further right.
        EXPECT_TRUE(Logged(sink, "line " + std::to_string(l) + "," + std::to_string(b) + " " + std::to_string(l) +
                                     "," + std::to_string(t),
                           "#000000"))
            << "a black edge up its left side";
        // The spanned box is wider than the cell, yet it must not be written back into the cell
        // that the caller passed in.
        EXPECT_EQ(cell.m_rcCell, fw::CRect(x[k.col], y[k.row], x[k.col + 1], y[k.row + 1])) << "the cell is kept";
    }
}

TEST_F(CheckCornerPrintTest, PrintingTheListPrintsTheChosenRecordUnderItsCheckTime)
{
    // The record must exist before printing begins, since its check time and box name are what the
    // printed page is searched for.
    AddRecord();
    fw::CString time;
    record->GetRecord()->FormatCheckTime(time);
    ASSERT_FALSE(time.IsEmpty());
    const std::string boxName = record->GetRecord()->GetBox(0)->GetName().str();

    fw::RecordingSink sink(6000, 6000, 600, true);
    fw::CDC dc(&sink);
    fw::CPrintInfo info;
    info.m_rectDraw = fw::CRect(0, 0, 6000, 6000);
    // The calls follow the framework's printing order: prepare, begin, then print with the page
    // number set. No print loop runs here, so the test sets page 1 by hand.
    ASSERT_TRUE(list->OnPreparePrinting(&info));
    list->OnBeginPrinting(&dc, &info);
    EXPECT_GE(info.GetMaxPage(), 1u);
    info.m_nCurPage = 1;
    // The list is asked to print, but the texts looked for below are the record page's columns and
    // row header, so the job has to be handed on to that page.
    list->OnPrint(&dc, &info);
    EXPECT_TRUE(Logged(sink, "\"自己診断A\""));
    EXPECT_TRUE(Logged(sink, "\"" + time.str() + "\"")) << "the check time under the title";
    EXPECT_TRUE(Logged(sink, "\"ダイレクト\"")) << "the record page's columns";
    EXPECT_TRUE(Logged(sink, "\"" + boxName + "\"", "esc=900")) << "and its row header";
}

TEST_F(CheckCornerPrintTest, AGroupLabelRunningPastThePrintedSheetStaysInItsOwnCell)
{
    CPrjChView* page = ChannelPage(doc);
    fw::RecordingSink sink(4000, 6000, 600, true);
    fw::CDC dc(&sink);
    fw::CPrintInfo info;
    info.m_rectDraw = fw::CRect(0, 0, 4000, 6000);
    // Printing must have begun before the cells' rectangle is read, as the next line takes the
    // height of the printed sheet from it.
    page->OnBeginPrinting(&dc, &info);
    const int height = page->GetPrintCellsRect().Height();
    ASSERT_GT(height, 200);
    const CBoxPropaty* box = doc->GetBoxArray().GetBox(0);
    ASSERT_GE(box->GetInputCount(), 8);

    // Places a cell at a chosen height, since the outcome depends on where the row falls on the
    // sheet and not only on which row it is.
    auto draw = [&](int col, int row, int top) {
        sink.Clear();
        CZELDrawCell cell;
        cell.m_pDC = &dc;
        cell.m_nCol = col;
        cell.m_nRow = row;
        cell.m_rcCell = fw::CRect(0, top, 60, top + 20);
        cell.m_rcText = cell.m_rcCell;
        page->DrawRowHeaderCell(cell);
    };
    // Row 2 is the third of its unit's eight: printed near the top the
    // unit's label starts below the sheet's top line, one unit inside the
    // cell's right edge, on white.
    draw(2, 2, 20);
    // The eight rows would run from 20 - 40 = -20 to 140. The top is cut to the sheet's edge at 0
    // and the fill starts one unit inside it, at 1.
    EXPECT_TRUE(Logged(sink, "fill " + Rc(1, 1, 59, 140), "#FFFFFF"));
    // At the sheet's foot the eight rows would pass its end.
    draw(2, 2, height - 30);
    // With a height of 1000 the cell is at 970 to 990 and its unit at 930 to 1090, past the end.
    // The label then keeps to the cell: the fill runs from 971 to 990 and reaches the full width
    // of 60.
    EXPECT_TRUE(Logged(sink, "fill " + Rc(1, height - 29, 60, height - 10)));
    EXPECT_FALSE(Logged(sink, "fill " + Rc(1, height - 69, 59, height + 90)));
}

TEST_F(CheckCornerPrintTest, HeadersArePrintedOnWhite)
{
    AddRecord();
    for (CProjectBaseView* page : {static_cast<CProjectBaseView*>(ChannelPage(doc)),
                                   static_cast<CProjectBaseView*>(record)}) {
        SCOPED_TRACE(page->GetRuntimeClass()->name);
        BackgroundSink sink;
        fw::CDC dc(&sink);
        fw::CPrintInfo info;
        info.m_rectDraw = fw::CRect(0, 0, 6000, 6000);
        page->OnBeginPrinting(&dc, &info);
        info.m_nCurPage = 1;
        page->OnPrint(&dc, &info);
        // A page that printed nothing would leave the grey list empty as well, so a fair number of
        // texts is demanded first.
        EXPECT_GT(sink.texts, 20);
        // The message is evaluated only when the check fails, and the list then has a front entry
        // to read.
        EXPECT_TRUE(sink.grey.empty()) << sink.grey.front();
    }
}

} // namespace
} // namespace prjview
