// The graph-list page: painting waits during a transfer and catches up
// once afterwards, the row cache follows the channel table, and the legend
// lists the channel's name, values and unit; the graph column's and the
// legend column's widths and the rows' height are set from the page.

#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "common/tank/DataTankObject.h"
#include "common/tank/UseTankList.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "grid/model/DrawCell.h"
#include "grid/model/PaneStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/WHsetDlg.h"
#include "project/views/pages/PageHints.h"
#include "project/views/pages/PrjGraphView.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace prjview {
namespace {

// Open shows the page and Paint draws one cell into a recording sink, whose log Logged searches
// for a piece of text. This lets the tests see what was drawn without a screen. AnswerSize
// prepares the reply to the size dialog and must come before the command that opens it.
class GraphListPageTest : public ProjectWindowFixture {
protected:
    void Open()
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        FrameOf(doc)->OnPageCommand(prjcmd::kPageGraphList);
        page = dynamic_cast<CPrjGraphView*>(FrameOf(doc)->GetActiveView());
        ASSERT_NE(page, nullptr);
    }
    // Paints one sheet cell into a recording device.
    void Paint(int row, int col)
    {
        CZELPaneStyle pane;
        cell.m_format = pane.m_format;
        cell.m_pDC = &dc;
        cell.m_nRow = row;
        cell.m_nCol = col;
        // A fixed rectangle is enough, as the tests look at the recorded texts and not at their
        // position.
        cell.m_rcCell = fw::CRect(0, 0, 200, 120);
        cell.m_rcText = cell.m_rcCell;
        page->DrawSheetCell(cell);
    }
    bool Enabled(unsigned id)
    {
        fw::CCmdUI ui(id);
        page->OnCmdMsg(ui.m_nID, fw::CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }
    void AnswerSize(const char* mm)
    {
        // Only the pointer is captured, so the text has to outlive the handler. The callers pass
        // string literals, which do.
        uiDialogs.On(CWHsetDlg::kTemplateId, [mm](fw::CDialog& d) {
            d.SetDlgItemText(CWHsetDlg::kIdValue, mm);
            d.OnOK();
            return fw::IDOK;
        });
    }
    bool Logged(const std::string& part) const
    {
        for (const std::string& line : sink.Log())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    CKIV5980Doc* doc = nullptr;
    CPrjGraphView* page = nullptr;
    fw::RecordingSink sink;
    // Keeps the address of sink, which is therefore declared before it.
    fw::CDC dc{&sink};
    CZELDrawCell cell;
};

TEST_F(GraphListPageTest, ATransferHoldsPaintingAndCatchesUpOnce)
{
    Open();
    // Row 0 needs a channel behind it, or its legend would be missing for a reason other than the
    // transfer.
    ASSERT_GT(doc->GetUseTanks().GetSize(), 0);
    doc->UpdateAllViews(nullptr, kHintTransferBegins);
    EXPECT_TRUE(page->IsPaintingSuspended());
    // Column 1 is the legend. While suspended, the page draws no legend and only notes that a
    // repaint is owed.
    Paint(0, 1);
    EXPECT_TRUE(page->IsRepaintPending());
    EXPECT_FALSE(Logged("名前")) << "no legend while suspended";
    doc->UpdateAllViews(nullptr, kHintTransferEnds);
    EXPECT_FALSE(page->IsPaintingSuspended());
    EXPECT_FALSE(page->IsRepaintPending()) << "the catch-up paint is owed only once";
    // Empties the log, so a legend found afterwards can only come from the next paint.
    sink.Clear();
    Paint(0, 1);
    EXPECT_TRUE(Logged("名前"));
}

TEST_F(GraphListPageTest, LegendListsNameValuesAndUnit)
{
    Open();
    CDataTankObject* tank = doc->GetUseTanks().GetObjectAt(0);
    ASSERT_NE(tank, nullptr);
    // Changes the first channel of the new project directly. The legend puts a colon before each
    // value, so ":kN" finds the value and not a caption.
    tank->SetName("荷重");
    tank->SetUnit("kN");
    Paint(0, 1);
    for (const char* part : {"名前", "最大値", "最小値", "平均値", "単位", ":荷重", ":kN"})
        EXPECT_TRUE(Logged(part)) << part;
}

TEST_F(GraphListPageTest, TheCacheFollowsTheChannelTable)
{
    Open();
    EXPECT_EQ(page->CacheLength(), static_cast<size_t>(doc->GetUseTanks().GetSize()));
    // Adds one channel to the table. The page is then told through the data-changed hint, and its
    // cache has to grow to the new length.
    doc->GetUseTanks().AddTank(nullptr, false);
    CUpdateKivData hint(doc);
    hint.m_changeFlags = 4;
    doc->UpdateAllViews(nullptr, kHintDataChanged, &hint);
    EXPECT_EQ(page->CacheLength(), static_cast<size_t>(doc->GetUseTanks().GetSize()));
    // Nothing here is edited or copied.
    fw::CCmdUI ui(tablecmd::kTextSave);
    page->OnCmdMsg(ui.m_nID, fw::CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_FALSE(page->CanEditCell(0, 1));
}

TEST_F(GraphListPageTest, TheCurrentGraphCellKeepsItsPicture)
{
    Open();
    CZELGridPane* sheet = page->GetGrid()->GetSheetPane();
    // Gives the pane a known size, so that the first cell is laid out and visible when the picture
    // is taken.
    sheet->Widget()->resize(1200, 800);
    // The test is about the current cell, so it first makes sure that the graph cell in the corner
    // is the current one.
    ASSERT_EQ(sheet->GetCurrentCell().row, 0);
    ASSERT_EQ(sheet->GetCurrentCell().col, 0);
    // Qt renders the widget into a pixmap, so the real pixels are examined here instead of the
    // recorded drawing calls.
    const QImage shot = sheet->Widget()->grab().toImage();
    const fw::CRect rect = sheet->GetCellRect({0, 0, 0, 0});
    int black = 0;
    int all = 0;
    // Stays two pixels inside the cell to keep its border out of the count, and stops at the
    // image's edge if the cell reaches further.
    for (int y = rect.top + 2; y < rect.bottom - 2 && y < shot.height(); ++y)
        for (int x = rect.left + 2; x < rect.right - 2 && x < shot.width(); ++x) {
            ++all;
            // The mask drops the alpha byte, so only pure black is counted, whatever the opacity.
            black += (shot.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
        }
    // A tiny or clipped cell would make the proportion meaningless.
    ASSERT_GT(all, 1000);
    // Less than a quarter may be black: of 24000 pixels, 5999 pass and 6000 fail.
    EXPECT_LT(black * 4, all) << black << " of " << all << " pixels black";
}

TEST_F(GraphListPageTest, SizeCommandsSetTheirColumnOrEveryRowAndFollowTheLock)
{
    Open();
    CZELGridPane* sheet = page->GetGrid()->GetSheetPane();
    ASSERT_GE(sheet->RowCount(), 2);
    const unsigned sizes[] = {tablecmd::kGraphColumnWidth, tablecmd::kLegendColumnWidth,
                              tablecmd::kRowHeight};
    for (unsigned id : sizes)
        EXPECT_TRUE(Enabled(id)) << id;
    // Row 1 is made current so that the end of the test can tell a restored cell from the default,
    // row 0. It lies in column 0, yet the legend command must still change column 1.
    sheet->SetCurrentCell({1, 0});
    doc->SetModifiedFlag(false);
    AnswerSize("30");
    FrameOf(doc)->ExecuteCommand(tablecmd::kLegendColumnWidth);
    // The dialog takes millimetres and the conversion hundredths of them, so 30 becomes 3000.
    EXPECT_EQ(sheet->GetColumnWidth(1), CWHsetDlg::HundredthsMmToPixels(3000));
    EXPECT_TRUE(doc->IsModified());
    AnswerSize("70");
    FrameOf(doc)->ExecuteCommand(tablecmd::kGraphColumnWidth);
    EXPECT_EQ(sheet->GetColumnWidth(0), CWHsetDlg::HundredthsMmToPixels(7000));
    AnswerSize("25");
    FrameOf(doc)->ExecuteCommand(tablecmd::kRowHeight);
    // The height applies to the whole sheet and not just to the current row, so each row is
    // checked.
    for (int32_t row = 0; row < sheet->RowCount(); ++row)
        EXPECT_EQ(sheet->GetRowHeight(row), CWHsetDlg::HundredthsMmToPixels(2500)) << row;
    EXPECT_EQ(sheet->GetCurrentCell().row, 1) << "the selection comes back";
    EXPECT_EQ(uiDialogs.Problems(), "");

    // The lock is set from the channel page but belongs to the project, so the commands on this
    // page must follow it too.
    ChannelPage(doc)->OnEditLock();
    for (unsigned id : sizes)
        EXPECT_FALSE(Enabled(id)) << id;
}

} // namespace
} // namespace prjview
