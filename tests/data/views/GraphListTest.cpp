// The graph list: cursors moved by the arrow keys and clicks of its sheet
// pane, samples deleted inside or outside the cursors with undo.

#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "common/tank/UseTankList.h"
#include "data/views/CursorInfoBlocks.h"
#include "data/views/DataListTextSheet.h"
#include "data/views/KivDataFrame.h"
#include "framework/ui/Controls.h"
#include "project/views/DataTextOptions.h"
#include "data/views/KivDataGraphGrid.h"
#include "data/views/KivDataGraphView.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/WHsetDlg.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/DC.h"
#include "framework/core/FileSystem.h"
#include "framework/core/RecordingSink.h"
#include "framework/ui/QPainterSink.h"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace dataview {
namespace {

// Checks the graph list by calling its pane's key and mouse handlers and its view's commands
// directly, then reading back the cursors, the document's samples and marks, and the texts and
// sizes of the sheet. The fixture's tests share doc, view, graph and pane, which OpenGraphs has to
// fill before Cursors or Key can be used. Cursors are 0-based sample indexes with -1 for one not
// set, while row numbers given to commands and shown in texts count from 1. Deleting samples
// raises prompt 493, so its answer is set up before the command runs. The layout test of the
// cursor blocks needs no document.
constexpr unsigned kVkLeft = 0x25;
constexpr unsigned kVkUp = 0x26;
constexpr unsigned kVkRight = 0x27;
constexpr unsigned kVkDown = 0x28;

class GraphList : public DataViewFixture {
protected:
    // Returns null as soon as a link of the chain document, view, graph list, pane is missing, so
    // one ASSERT_NE in a test covers all four pointers. The page is switched before ViewOf because
    // the lookup is for the graph list's view.
    CKivDataGraphView* OpenGraphs(int rows, const std::vector<int32_t>& marks = {})
    {
        doc = OpenData(rows, marks);
        if (!doc)
            return nullptr;
        FrameOf(doc)->OnDataView(prjcmd::kPageGraphList);
        view = ViewOf<CKivDataGraphView>(doc);
        graph = view ? view->GetGraphList() : nullptr;
        pane = view ? dynamic_cast<CKivDataGraphGridPane*>(view->GetGrid()->GetSheetPane()) : nullptr;
        return graph && pane ? view : nullptr;
    }
    // The pair is cursor 1, then cursor 2, in the order GetSelection fills them.
    std::pair<int32_t, int32_t> Cursors() const
    {
        int32_t a = 0;
        int32_t b = 0;
        graph->GetSelection(a, b);
        return {a, b};
    }
    // Goes straight to the pane's handler with a repeat count of 1, so keyboard focus plays no
    // part and one call is one step.
    void Key(unsigned key) { pane->OnKeyDown(key, 1, 0); }

    CKivDataDoc* doc = nullptr;
    CKivDataGraphView* view = nullptr;
    CGraphTimeListObj* graph = nullptr;
    CKivDataGraphGridPane* pane = nullptr;
};

// Left and Right move cursor 1, Up and Down move cursor 2. With 20 samples the last index is 19:
// from (5, 19) Up changes nothing, Right and Down give (6, 18), and two Lefts bring cursor 1 to 4.
TEST_F(GraphList, ArrowKeysMoveTheCursorsWithinTheSamples)
{
    ASSERT_NE(OpenGraphs(20), nullptr);
    ASSERT_GT(graph->GetRowCount(), 0);
    graph->ClearSelection();
    Key(kVkLeft);
    EXPECT_EQ(Cursors(), std::make_pair(0, 0)) << "a cursor not set starts at 0";
    // Cursor 2 is put on the last sample on purpose, so that the next Up meets the upper limit.
    graph->SetSelection(5, 19);
    Key(kVkUp);
    EXPECT_EQ(Cursors(), std::make_pair(5, 19)) << "cursor 2 stays on the last sample";
    Key(kVkRight);
    Key(kVkDown);
    EXPECT_EQ(Cursors(), std::make_pair(6, 18));
    Key(kVkLeft);
    Key(kVkLeft);
    EXPECT_EQ(Cursors(), std::make_pair(4, 18));
}

// A plain click is a button down and up at the same point, so no drag lies between that could part
// the two cursors.
TEST_F(GraphList, ClicksPutBothCursorsOnASampleAndOutsideThePlotClearThem)
{
    ASSERT_NE(OpenGraphs(200), nullptr);
    const fw::CRect cell = view->SheetCellRect(0, 0);
    ASSERT_GT(cell.Width(), 50);
    {
        // The row's picture as a paint makes it, at the cell's origin.
        fw::RecordingSink sink;
        // The drawing goes into a recording sink, so it needs no window; its log is not read here,
        // and it is done before the first click.
        fw::CDC dc(&sink);
        graph->DrawRowPart(dc, fw::CRect(0, 0, cell.Width(), cell.Height()), 0, CGraphListObj::kFitAndDraw);
    }
    const int y = cell.top + cell.Height() / 2;
    // The point is 85 percent across the cell and halfway down, inside the plot, whereas the later
    // click one pixel from the cell's corner lies in the margin around it.
    pane->OnLButtonDown(0, fw::CPoint(cell.left + cell.Width() * 85 / 100, y));
    pane->OnLButtonUp(0, fw::CPoint(cell.left + cell.Width() * 85 / 100, y));
    const auto [a, b] = Cursors();
    ASSERT_GE(a, 0);
    EXPECT_EQ(a, b) << "a plain click puts both cursors on the clicked sample";
    pane->OnLButtonDown(0, fw::CPoint(cell.left + 1, cell.top + 1));
    pane->OnLButtonUp(0, fw::CPoint(cell.left + 1, cell.top + 1));
    EXPECT_EQ(Cursors(), std::make_pair(-1, -1)) << "outside the plot clears both";
    EXPECT_FALSE(IsEnabled(view, tablecmd::kDeleteRows));
    // Both cursors are -1 at this point, so the comparison below shows that a press in the legend
    // column sets neither of them.
    const auto before = Cursors();
    const fw::CRect legend = view->SheetCellRect(0, 1);
    // There is no button up after this press: the track state must be idle already, which shows
    // that no drag was begun.
    pane->OnLButtonDown(0, fw::CPoint(legend.left + 5, legend.top + 5));
    EXPECT_EQ(pane->GetTrackState(), CKivDataGraphGridPane::kIdle);
    EXPECT_EQ(Cursors(), before) << "the legend column moves no cursor";
}

// The command is a toggle: its check mark and the sheet's column count have to change together,
// from 2 columns to 3 and back.
TEST_F(GraphList, CursorInformationColumnComesAndGoes)
{
    ASSERT_NE(OpenGraphs(20), nullptr);
    int check = -1;
    IsEnabled(view, graphcmd::kCursorInfo, &check);
    EXPECT_EQ(check, 0);
    Run(view, graphcmd::kCursorInfo);
    EXPECT_EQ(doc->GetStyle(CKivDataDoc::kStyleGraph)->m_sheet.m_nCols, 3);
    EXPECT_EQ(view->SheetCellRect(0, 2).Width(), 240);
    IsEnabled(view, graphcmd::kCursorInfo, &check);
    EXPECT_EQ(check, 1);
    // Cursor 1 alone on index 3 gives the texts below: value 3, since the first channel's samples
    // equal their index, time 0.03 from three steps of 0.01, and position 4, which counts from 1.
    graph->SetSelection(3, -1);
    fw::CString text;
    view->GetSheetText(text, 2, 0, 0);
    EXPECT_EQ(text, "\tカーソル1\tカーソル2\t差\n 値\t3\t\t\n 時間\t0.03\t\t\n 位置\t4\t\t")
        << "with only cursor 1 set the cursor-2 and difference blocks stay empty";
    Run(view, graphcmd::kCursorInfo);
    EXPECT_EQ(doc->GetStyle(CKivDataDoc::kStyleGraph)->m_sheet.m_nCols, 2);
}

// The four blocks of the cursor information stand side by side, each as
// wide as its widest text, and the column shows them all, the difference
// block included.
TEST_F(GraphList, TheCursorInformationShowsEveryBlockWhole)
{
    // The larger font is set before the column is shown, and the columns are redrawn after the
    // cursors are set, so the width checked at the end belongs to this font and to these texts.
    ASSERT_NE(OpenGraphs(20), nullptr);
    // A larger font for the legend and cursor columns, as ラベルの設定
    // gives them the list's first font.
    doc->GetStyle(CKivDataDoc::kStyleGraph)->m_sheet.m_format.lf.lfHeight = 140;
    Run(view, graphcmd::kCursorInfo);
    graph->SetSelection(3, 17);
    view->RedrawCursorColumns();
    // The blocks as the cell lays them out: each as wide as its widest
    // line and two blanks, in the sheet's font.
    fw::CString text;
    view->GetSheetText(text, 2, 0, 1);
    // Turns the cell's text from lines into columns: a line holds one entry of each block between
    // tabs, and blocks[b] collects the entries of block b from top to bottom. getline yields no
    // entry for an empty text after the last tab, so the indexes used below rely on both cursors
    // being set.
    std::vector<std::vector<std::string>> blocks;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cells(line);
        size_t b = 0;
        for (std::string cell; std::getline(cells, cell, '\t'); ++b) {
            blocks.resize(std::max(blocks.size(), b + 1));
            blocks[b].push_back(cell);
        }
    }
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[3][0], "差");
    EXPECT_FALSE(blocks[3][1].empty()) << "both cursors set: the difference shows";
    // The texts are measured with the font made from the sheet's own format, through the sink's
    // conversion to a Qt font, so that the widths compare with the column's pixels.
    fw::CFont font;
    font.CreatePointFontIndirect(doc->GetStyle(CKivDataDoc::kStyleGraph)->m_sheet.m_format.lf);
    const QFontMetricsF metrics(fw::QPainterSink::FontOf(font.Info()));
    double needed = 0;
    for (const auto& block : blocks) {
        double widest = 0;
        for (const std::string& line : block)
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(line)));
        // The two blanks are added once per block, after its widest line is known, so four blocks
        // need four such gaps.
        needed += widest + metrics.horizontalAdvance("  ");
    }
    EXPECT_LE(needed, view->SheetCellRect(0, 2).Width()) << "the difference block inside the column";
}

// The four lines of the cursor blocks (the last the position) stay whole in
// a row too low for their usual spacing: closer, then higher, but never cut
// at the row's bottom while the row can hold them.
TEST(CursorInfoBlocksLayout, EveryLineStaysInsideTheRow)
{
    // Only the first two blocks are filled. The first line of the captions' block is empty, which
    // is why three texts and not four are looked for in the log.
    CursorInfoBlocks blocks;
    blocks.text[0] = {fw::CString(), " 値", " 時間", " 位置"};
    blocks.text[1] = {"カーソル1", "12.5", "0.03", "4"};
    constexpr int kFont = 16;
    // firstTop is the top of the first line relative to the row, step the distance between lines.
    // With 16-pixel lines, height 80 gives (80 - 10 - 16) / 3 = 18, height 70 keeps step 16 and
    // starts at 70 - 64 = 6, and height 40 cannot hold the 64 pixels needed, so it starts at 0.
    const struct {
        const char* name;
        int height;
        int firstTop;
        int step;
    } rows[] = {
        {"tall: 10 below the top, 1.5 heights apart", 120, 10, 24},
        {"low: closer", 80, 10, 18},
        {"lower: one height apart, higher", 70, 6, 16},
        {"too low for four lines: one height apart from the top", 40, 0, 16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        fw::LOGFONT lf{};
        // A negative height asks for the character height itself, so a line is kFont pixels high
        // and the expected numbers follow from it.
        lf.lfHeight = -kFont;
        fw::CFont font;
        font.CreateFontIndirect(lf);
        dc.SelectObject(&font);
        // The cell starts at y = 100 rather than 0, so a layout that left out the cell's top would
        // show in the tops.
        const fw::CRect cell(0, 100, 400, 100 + row.height);
        blocks.Draw(dc, cell, cell);
        std::vector<int> tops;
        for (const std::string& line : sink.Log()) {
            // The captions' block, at the cell's left.
            if (line.rfind("text 0,", 0) != 0)
                continue;
            // A log line carries x, then y after the first comma; stoi stops at the first
            // character that is no digit, so the rest of the line does no harm.
            const size_t comma = line.find(',');
            tops.push_back(std::stoi(line.substr(comma + 1)));
        }
        ASSERT_EQ(tops.size(), 3u) << "the caption lines below the first";
        // tops[0] is the second line of the block, hence one step below firstTop: 100 + 10 + 24 =
        // 134 in the tall row.
        EXPECT_EQ(tops[0], 100 + row.firstTop + row.step);
        EXPECT_EQ(tops[2] - tops[1], row.step);
        // Four lines need 64 pixels. The row of height 40 is left out because its last line, from
        // 48 to 64, cannot end inside it.
        if (row.height >= 4 * kFont) {
            EXPECT_LE(tops[2] + kFont, cell.bottom) << "the position line whole";
        }
    }
}

// GetSelectedRows hands the cursors on as row numbers counted from 1, so indexes 3 and 7 become
// rows 4 and 8.
TEST_F(GraphList, CommandsNeedBothCursors)
{
    ASSERT_NE(OpenGraphs(20), nullptr);
    graph->ClearSelection();
    EXPECT_FALSE(IsEnabled(view, tablecmd::kDeleteRows));
    EXPECT_FALSE(IsEnabled(view, tablecmd::kDeleteOutside));
    graph->SetSelection(3, 7);
    EXPECT_TRUE(IsEnabled(view, tablecmd::kDeleteRows));
    EXPECT_TRUE(IsEnabled(view, tablecmd::kDeleteOutside));
    int32_t first = 0;
    int32_t last = 0;
    ASSERT_TRUE(view->GetSelectedRows(first, last));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 8);
}

// Removing indexes 10 to 19 drops the mark at 12 and moves the one at 30 to 20; the sample that
// was at 20 is then read at 10. A second undo acts as a redo and brings the count back to 30.
TEST_F(GraphList, DeletingBetweenTheCursorsUndoesAndRedoes)
{
    ASSERT_NE(OpenGraphs(40, {2, 12, 30}), nullptr);
    graph->SetSelection(10, 19);
    // Answering No runs the command and keeps an undo record, which the undo steps below need.
    services.prompt.Expect(493, fw::IDNO);
    Run(view, tablecmd::kDeleteRows);
    EXPECT_EQ(doc->GetSampleCount(), 30);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2, 20}));
    EXPECT_EQ(doc->GetUseTanks().GetObjectAt(0)->GetValue(10), 20.0);
    ASSERT_TRUE(IsEnabled(view, fw::ID_EDIT_UNDO));
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetSampleCount(), 40);
    // The indexes lie on both sides of the two seams and at the end, where rows put back at a
    // wrong place would show first. Channel 1 holds 10000 plus the index.
    for (int i : {9, 10, 19, 20, 39})
        EXPECT_EQ(doc->GetUseTanks().GetObjectAt(1)->GetValue(i), 10000.0 + i) << i;
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2, 12, 30}));
    EXPECT_EQ(Cursors(), std::make_pair(10, 19));
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetSampleCount(), 30);
}

// Keeping indexes 10 to 19 leaves one mark: the 2 seen afterwards is the old mark 12 moved by 10,
// while the old marks 2 and 30 are gone. Undo has to put back two separate runs, 0 to 9 and 20 to
// 39.
TEST_F(GraphList, UndoingKeepRestoresBothEnds)
{
    ASSERT_NE(OpenGraphs(40, {2, 12, 30}), nullptr);
    graph->SetSelection(10, 19);
    services.prompt.Expect(493, fw::IDNO);
    Run(view, tablecmd::kDeleteOutside);
    EXPECT_EQ(doc->GetSampleCount(), 10);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2}));
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetSampleCount(), 40);
    for (int i : {0, 9, 10, 19, 20, 39})
        EXPECT_EQ(doc->GetUseTanks().GetObjectAt(2)->GetValue(i), 20000.0 + i) << i;
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2, 12, 30}));
}

// The edit lock is the only thing changed between the two checks of the size commands, so it alone
// accounts for their being off.
TEST_F(GraphList, CopySelectAllAndSheetWidthStayOffTheSizeCommandsFollowTheLock)
{
    ASSERT_NE(OpenGraphs(20), nullptr);
    for (unsigned id : {unsigned(fw::ID_EDIT_COPY), unsigned(fw::ID_EDIT_SELECT_ALL), tablecmd::kColumnWidth})
        EXPECT_FALSE(IsEnabled(view, id)) << id;
    const unsigned sizes[] = {tablecmd::kGraphColumnWidth, tablecmd::kLegendColumnWidth,
                              tablecmd::kRowHeight};
    for (unsigned id : sizes)
        EXPECT_TRUE(IsEnabled(view, id)) << id;
    doc->ToggleEditLock();
    for (unsigned id : sizes)
        EXPECT_FALSE(IsEnabled(view, id)) << id;
}

TEST_F(GraphList, SizeCommandsSetTheirColumnOrEveryRowAndKeepTheSelection)
{
    ASSERT_NE(OpenGraphs(20), nullptr);
    CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
    ASSERT_GE(sheet->RowCount(), 3);
    const CCellRange before = sheet->GetSelection();
    // Sets up the dialog's answer for the next size command, so it is called before each Run. The
    // dialog takes millimetres, while HundredthsMmToPixels takes hundredths: "30" is compared with
    // 3000.
    auto answer = [&](const char* mm) {
        uiDialogs.On(CWHsetDlg::kTemplateId, [mm](fw::CDialog& d) {
            d.SetDlgItemText(CWHsetDlg::kIdValue, mm);
            d.OnOK();
            return fw::IDOK;
        });
    };
    answer("30");
    Run(view, tablecmd::kLegendColumnWidth);
    EXPECT_EQ(sheet->GetColumnWidth(1), CWHsetDlg::HundredthsMmToPixels(3000));
    answer("70");
    Run(view, tablecmd::kGraphColumnWidth);
    EXPECT_EQ(sheet->GetColumnWidth(0), CWHsetDlg::HundredthsMmToPixels(7000));
    answer("25");
    Run(view, tablecmd::kRowHeight);
    // The row height applies to the whole sheet, not just to the selected rows, so the loop goes
    // over them all.
    for (int32_t row = 0; row < sheet->RowCount(); ++row)
        EXPECT_EQ(sheet->GetRowHeight(row), CWHsetDlg::HundredthsMmToPixels(2500)) << row;
    EXPECT_EQ(sheet->GetSelection().top, before.top);
    EXPECT_EQ(sheet->GetSelection().bottom, before.bottom);
    EXPECT_TRUE(doc->IsModified());
}

// A mouse move over a graph sets the zone cursor back to 0. The last move repeats the first one
// after a border cursor was set, to show that the border cursor does not stick.
TEST_F(GraphList, ThePaneShowsTheSplitCursorsOnlyOverTheBorders)
{
    ASSERT_NE(OpenGraphs(20), nullptr);
    pane->Widget()->resize(1200, 800);
    const fw::CRect cell = view->SheetCellRect(0, 0);
    pane->OnMouseMove(0, fw::CPoint(cell.left + 20, cell.top + 20));
    EXPECT_EQ(pane->GetZoneCursor(), 0) << "the arrow over a graph";
    pane->SetZoneCursor(kHitColumnBorder);
    EXPECT_EQ(pane->GetZoneCursor(), CKivDataGraphGridPane::kCursorColumnBorder);
    pane->SetZoneCursor(kHitRowBorder);
    EXPECT_EQ(pane->GetZoneCursor(), CKivDataGraphGridPane::kCursorRowBorder);
    pane->OnMouseMove(0, fw::CPoint(cell.left + 20, cell.top + 20));
    EXPECT_EQ(pane->GetZoneCursor(), 0);
}

// The wheel stops with the last graph at the bottom of the pane, not with
// it alone at the top.
TEST_F(GraphList, TheWheelStopsWhereTheLastGraphEndsThePane)
{
    ASSERT_NE(OpenGraphs(20), nullptr);
    CZELGrid* grid = view->GetGrid();
    const int32_t rows = pane->RowCount();
    ASSERT_GE(rows, 3);
    // Two whole rows and half of the third from the end fit, so the last graph can end the pane
    // only with row rows - 2 at the top. The index rows - 3 is why at least three rows are
    // required.
    const int height = pane->GetRowHeight(rows - 1) + pane->GetRowHeight(rows - 2) + pane->GetRowHeight(rows - 3) / 2;
    pane->Widget()->resize(1200, height);
    // 120 is one wheel notch, negative for down. Three notches for each row are more than the way
    // needs, so the end position is a stop and not merely where the turning ended.
    for (int notch = 0; notch < 3 * rows; ++notch)
        grid->OnMouseWheel(0, -120, fw::CPoint());
    EXPECT_EQ(grid->GetTopLeftCell().row, rows - 2);
    for (int notch = 0; notch < 3 * rows; ++notch)
        grid->OnMouseWheel(0, 120, fw::CPoint());
    EXPECT_EQ(grid->GetTopLeftCell().row, 0);
}

TEST_F(GraphList, TextSaveHandsTheValueListTheSamplesBetweenTheCursors)
{
    // The export options are shared by the whole application. They are set to defaults so that
    // earlier choices don't affect this export, and the old ones are put back at the end.
    const tTextConvParam saved = AppTextConvParam();
    AppTextConvParam() = tTextConvParam();
    ASSERT_NE(OpenGraphs(20), nullptr);
    graph->SetSelection(3, 7);
    // The handler stands in for the user while the command below has the sheet open, so it and the
    // save dialog's answer must be in place before Run. Indexes 3 and 7 have to arrive as steps 4
    // and 8.
    uiDialogs.On(CDataListTextSheet::kIdsCaption, [](fw::CDialog& d) {
        auto& sheet = static_cast<CDataListTextSheet&>(d);
        auto& page = static_cast<CDataListTextPage&>(*sheet.GetPage(0));
        for (int item = 0; item < page.GetItemCount(); ++item)
            page.SetItemSelected(item, true);
        auto* steps = page.GetDlgItemAs<fw::CButton>(CDataListTextPage::kIdSelectionAsSteps);
        EXPECT_TRUE(steps && steps->Widget()->isEnabled()) << "the cursors are the value list's selection";
        if (steps)
            steps->Click();
        EXPECT_EQ(page.GetDlgItemText(CDataListTextPage::kIdFirst).str(), "4");
        EXPECT_EQ(page.GetDlgItemText(CDataListTextPage::kIdLast).str(), "8");
        if (auto* ok = sheet.GetDlgItemAs<fw::CButton>(fw::IDOK))
            ok->Click();
        return 0;
    });
    const auto path = dir / "cursors.csv";
    dialogs.AnswerSave(fw::CString(path.string()));
    Run(view, tablecmd::kTextSave);
    ASSERT_FALSE(dialogs.Requests().empty());
    ASSERT_FALSE(doc->GetPathName().IsEmpty());
    EXPECT_EQ(dialogs.Requests().back().request.initial.str(), fw::fs::FolderOf(doc->GetPathName()).str() + "/")
        << "the export's dialog starts in the document's folder";
    // Read as binary so that the line ends stay CR LF; the searches below use them to match a step
    // number only at the start of a line. Steps 4 and 8 must be there, their neighbours 3 and 9
    // not.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    EXPECT_NE(body.find("CH-A"), std::string::npos) << body;
    EXPECT_NE(body.find("\r\n4,"), std::string::npos) << body;
    EXPECT_NE(body.find("\r\n8,"), std::string::npos) << body;
    EXPECT_EQ(body.find("\r\n3,"), std::string::npos) << body;
    EXPECT_EQ(body.find("\r\n9,"), std::string::npos) << body;
    AppTextConvParam() = saved;
}

} // namespace
} // namespace dataview
