// The channel table and the calculated-channel table: their texts, which
// cells change, unit commands, fill down with renumbered formulas, the
// function picker and undo.

#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "data/views/KivDataChView.h"
#include "data/model/KivDataBoxPropaty.h"
#include "data/views/KivDataGraphView.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataEXChView.h"
#include "data/views/KivDataFrame.h"
#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridTextFit.h"
#include "grid/views/SpredView.h"
#include "tests/support/data/MeasurementDataFile.h"

#include <filesystem>
#include <string>

namespace dataview {
namespace {

class ChannelTables : public DataViewFixture {
protected:
    void Select(CKivDataViewBase* view, int32_t top, int32_t left, int32_t bottom, int32_t right)
    {
        view->GetGrid()->SetSelection({top, left, bottom, right}, {top, left}, {top, left}, false);
    }
    fw::CString Sheet(CKivDataViewBase* view, int32_t row, int32_t col)
    {
        fw::CString text;
        // Column comes before row in this call. The last 0 asks for the stored text; the test of
        // two-line names passes 1 to get the text as it is drawn.
        view->GetSheetText(text, col, row, 0);
        return text;
    }
    fw::CString Formula(CKivDataEXChView* view, int32_t row)
    {
        fw::CString text;
        // Reads the text an editor would start from, so the checks on formulas do not depend on
        // how the cell displays them.
        view->GetSheetEditText(row, CKivDataEXChView::kColFormula, text);
        return text;
    }
};

TEST_F(ChannelTables, ChannelTableShowsTheRecordedSettingsByControlUnit)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    fw::CString text;
    // The row header numbers channels from 1, so row 2 reads 3.
    view->GetRowHeaderText(text, 0, 2, 0);
    EXPECT_EQ(text, "3");
    view->GetRowHeaderText(text, 1, 2, 0);
    EXPECT_EQ(text, "BOX1");
    EXPECT_FALSE(view->GetRowHeaderText(text, 1, 1000, 0)) << "a stored row past the channels stays blank";
    view->GetColumnHeaderText(text, 4, 1, 0);
    EXPECT_EQ(text, "周波数\n(Hz)");
    view->GetColumnHeaderText(text, 1, 1, 0);
    EXPECT_EQ(text, "") << "a caption over both rows is not repeated in text";
    // With 1, for drawing, the lower header row does give the caption, because a redraw may start
    // from either of its two cells.
    view->GetColumnHeaderText(text, 1, 1, 1);
    EXPECT_EQ(text, "名前");
    EXPECT_EQ(Sheet(view, 1, 1), "CH-B");
    EXPECT_EQ(Sheet(view, 0, 13), "V");
}

// A channel name of two lines shows whole, on one line, where a row is one
// line high: its channel-table cell, the value list's name row and the
// graph legend's name line; the editor and the text take it as it is.
TEST_F(ChannelTables, ANameOfTwoLinesShowsWholeOnOneLine)
{
    CKivDataDoc* doc = OpenData(10);
    // The name is stored with its line break; only the texts asked for drawing turn the break into
    // a space.
    ASSERT_TRUE(doc->SetChannelTableText(CKivDataBoxPropaty::kColName, CKivDataChView::kKindName, 0, "CH\nA", nullptr));
    auto* table = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(table, nullptr);
    fw::CString text;
    table->GetSheetText(text, CKivDataChView::kKindName, 0, 1);
    EXPECT_EQ(text, "CH A");
    EXPECT_EQ(Sheet(table, 0, CKivDataChView::kKindName), "CH\nA");
    auto* list = ViewOf<CKivDataChDataView>(doc);
    ASSERT_NE(list, nullptr);
    // In the value list the channels run across, so the name is found in the header of column 0
    // and not in a row.
    list->GetColumnHeaderText(text, 0, 0, 1);
    EXPECT_EQ(text, "CH A");
    list->GetColumnHeaderText(text, 0, 0, 0);
    EXPECT_EQ(text, "CH\nA");
    auto* graph = ViewOf<CKivDataGraphView>(doc);
    ASSERT_NE(graph, nullptr);
    graph->GetSheetText(text, 1, 0, 1);
    // The legend cell holds several lines and only the part before the first break is compared. A
    // name still holding its own break would end that part at "CH".
    EXPECT_EQ(text.str().substr(0, text.str().find('\n')), "名前    :CH A") << "the unit stays the fifth line";
}

// A record's settings as a measurement leaves them stand whole in their
// cells ("ベッセル2次" under 特性 among them).
TEST_F(ChannelTables, ChannelTableShowsItsSettingsWhole)
{
    const std::filesystem::path folder = dir / "F";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "F.kivd").string();
    {
        // This document lives only inside the block: it is saved and gone before the file is
        // opened, so the texts measured later come from the file.
        CKivDataDoc made;
        ASSERT_TRUE(kivtest::FillMeasurementData(made, {}));
        // Column numbers of the channel settings, each with the text that is written to every
        // channel alike.
        const struct {
            int col;
            const char* text;
        } settings[] = {{2, "熱電対　K"}, {3, "20000"}, {4, "PASS(0)"}, {5, "ベッセル2次"},
                        {6, "PASS"},     {7, "有効"},  {8, "RJC OFF"}};
        for (int ch = 0; ch < made.GetChannelCount(); ++ch)
            for (const auto& s : settings)
                made.GetBoxArray().SetChannelText(ch, s.col, s.text);
        ASSERT_TRUE(made.OnSaveDocument(fw::CString(path)));
    }
    auto* doc = dynamic_cast<CKivDataDoc*>(manager.OpenDocumentFile(fw::CString(path), true));
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    // Confirms that the settings came through the file, since a blank cell would pass the width
    // check too easily.
    ASSERT_EQ(Sheet(view, 0, 5), "ベッセル2次");
    const CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
    // Widths are worked out in the sheet's own font, the one its cells are set in.
    const fw::LOGFONT& lf = view->GetGrid()->GetStyle()->m_sheet.m_format.lf;
    for (int32_t col = 0; col < sheet->ColumnCount(); ++col)
        for (int32_t row = 0; row < doc->GetChannelCount(); ++row) {
            const fw::CString text = Sheet(view, row, col);
            EXPECT_GE(sheet->GetColumnWidth(col), gridfit::WidthFor(lf, text)) << text.str() << " in column " << col;
        }
}

// Draws one header cell at its place in its pane; the log of what it drew.
std::vector<std::string> DrawHeader(CKivDataChView* view, int pane, int32_t col, int32_t row)
{
    // The column and row count within the chosen pane, not over the whole grid, and so do the
    // widths and heights summed below.
    const CZELGridPane* p = view->GetGrid()->GetPane(pane);
    int32_t x = 0;
    int32_t y = 0;
    // The cell is drawn at the place it has in the pane, because the logged rectangles are later
    // compared with offsets from the pane's top left corner.
    for (int32_t c = 0; c < col; ++c)
        x += p->GetColumnWidth(c);
    for (int32_t r = 0; r < row; ++r)
        y += p->GetRowHeight(r);
    // Drawing goes into a log instead of a window, so a test can read which text was drawn and in
    // which rectangle.
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    CZELDrawCell cell;
    cell.m_pDC = &dc;
    cell.m_nCol = col;
    cell.m_nRow = row;
    cell.m_rcCell = fw::CRect(x, y, x + p->GetColumnWidth(col), y + p->GetRowHeight(row));
    cell.m_rcText = cell.m_rcCell;
    // Each kind of pane has its own draw method; a pane that is neither the corner nor the column
    // header is taken as the row header.
    if (pane == kIndexCorner)
        view->GetGrid()->DrawTagCell(cell);
    else if (pane == kIndexColumnHeader)
        view->GetGrid()->DrawColumnHeaderCell(cell);
    else
        view->GetGrid()->DrawRowHeaderCell(cell);
    return sink.Log();
}

// The line that drew the text; empty when it was not drawn.
std::string TextLine(const std::vector<std::string>& log, const std::string& text)
{
    // The quotes are part of the search, so looking for CH does not stop at a line that drew
    // "CH-A".
    for (const std::string& line : log)
        if (line.find("\"" + text + "\"") != std::string::npos)
            return line;
    return {};
}

// The distance from the pane's edge to the start of the column or row numbered count. A count of 3
// adds the sizes of 0, 1 and 2, a count of 0 gives 0, and the last index plus 1 gives the far edge
// of a span.
int32_t Offset(const CZELGridPane* pane, int32_t count, bool columns)
{
    int32_t at = 0;
    for (int32_t i = 0; i < count; ++i)
        at += columns ? pane->GetColumnWidth(i) : pane->GetRowHeight(i);
    return at;
}

// Writes a rectangle the way the drawing log does, left, top, right and bottom with commas, so
// that it can be searched for as text.
std::string Rc(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
}

// Draws one cell of a caption's group and expects the caption in the rectangle of the whole group.
// In the calibration case the cell in column 11 is drawn, yet the rectangle must run from the left
// of column 9 to the right of column 12.
TEST_F(ChannelTables, GroupCaptionsAreDrawnOnceOverTheColumnsTheyHead)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    // The col and row fields name the cell to draw; the first and last fields give the columns and
    // rows the caption must span, both ends included.
    struct Case {
        const char* name;
        int pane;
        int32_t col, row;
        const char* text;
        int32_t firstCol, lastCol, firstRow, lastRow;
    };
    const Case cases[] = {
        {"calibration from its third column", kIndexColumnHeader, 11, 0, "校正", 9, 12, 0, 0},
        {"low-pass from its second column", kIndexColumnHeader, 5, 0, "ﾛｰﾊﾟｽﾌｨﾙﾀ", 4, 5, 0, 0},
        {"a lower caption in its own cell", kIndexColumnHeader, 10, 1, "定格出力", 10, 10, 1, 1},
        {"a caption over both rows", kIndexColumnHeader, 1, 1, "名前", 1, 1, 0, 1},
        {"the channel number over both corner rows", kIndexCorner, 0, 1, "CH", 0, 0, 0, 1},
        {"the instrument over three corner columns", kIndexCorner, 3, 0, "測定器", 1, 3, 0, 0},
        {"the unit over two corner columns", kIndexCorner, 2, 1, "Unit", 1, 2, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const CZELGridPane* pane = view->GetGrid()->GetPane(k.pane);
        const std::string line = TextLine(DrawHeader(view, k.pane, k.col, k.row), k.text);
        ASSERT_FALSE(line.empty());
        const std::string rect = Rc(Offset(pane, k.firstCol, true), Offset(pane, k.firstRow, false),
                                    Offset(pane, k.lastCol + 1, true), Offset(pane, k.lastRow + 1, false));
        // The whole log line is searched, because the rectangle is only one part of what it
        // records.
        EXPECT_NE(line.find(rect), std::string::npos) << line << " not over " << rect;
    }
}

TEST_F(ChannelTables, RowHeaderLabelsTheControlUnitAndPortUpright)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    const CZELGridPane* pane = view->GetGrid()->GetPane(kIndexRowHeader);
    // Both label columns are drawn from row 2, the third channel, to show that a label does not
    // need its group's first row to be the one drawn.
    for (int32_t col : {1, 2}) {
        fw::CString text;
        // The label is fetched first, so the log is searched for whatever text the view gives.
        view->GetRowHeaderText(text, col, 2, 1);
        SCOPED_TRACE(text.str());
        const std::string line = TextLine(DrawHeader(view, kIndexRowHeader, col, 2), text.str());
        ASSERT_FALSE(line.empty());
        // The font angle is in tenths of a degree, so 900 is a quarter turn and the text runs
        // upwards.
        EXPECT_NE(line.find("esc=900"), std::string::npos) << line;
        // The label runs from the group's first row, two rows above.
        EXPECT_NE(line.find("cut=" + std::to_string(Offset(pane, col, true)) + ",0,"), std::string::npos) << line;
    }
}

TEST_F(ChannelTables, OnlyNameUnitAndFormatOfChannelsThatAreOnChange)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    // An empty text in column 0 turns the channel off, which closes even its name cell, otherwise
    // open to editing.
    doc->GetBoxArray().SetChannelText(2, 0, "");
    fw::CString text;
    EXPECT_FALSE(view->GetSheetEditText(2, 1, text)) << "a channel that is off keeps its name";
    EXPECT_TRUE(view->GetSheetEditText(1, 1, text));
    EXPECT_FALSE(view->GetSheetEditText(1, 2, text)) << "the input mode is read-only";
    // Writing is tried as well as editing, since a text can be set on a cell without its editor
    // being opened.
    EXPECT_FALSE(view->SetSheetText(1, 2, "電圧", 1));
    EXPECT_TRUE(view->SetSheetText(1, 1, "荷重", 1));
    EXPECT_EQ(Sheet(view, 1, 1), "荷重");
}

TEST_F(ChannelTables, UnitCommandOnThreeChannelsUndoesAsOne)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    Select(view, 0, 13, 2, 13);
    // The second unit command is used; the test needs only some unit other than the V the channels
    // start with, so it names none.
    const unsigned unitId = tablecmd::kFirstUnit + 1;
    ASSERT_TRUE(IsEnabled(view, unitId));
    Run(view, unitId);
    const fw::CString unit = Sheet(view, 0, 13);
    EXPECT_NE(unit, "V");
    EXPECT_EQ(Sheet(view, 2, 13), unit);
    // A single undo must reach all three rows; an undo kept for each channel would bring back just
    // one of them.
    Run(view, fw::ID_EDIT_UNDO);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Sheet(view, row, 13), "V") << row;
}

TEST_F(ChannelTables, CalculatedChannelFillDownRenumbersEachRowByItsDistance)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataEXChView>(doc);
    ASSERT_NE(view, nullptr);
    fw::CString text;
    view->GetTagText(text, 0, 0, 0);
    EXPECT_EQ(text, "NO");
    EXPECT_EQ(Formula(view, 0), "=CH(1)+CH(2)");
    // This is an undo step of its own, as the last checks show: undoing the fill leaves this
    // formula in place.
    ASSERT_TRUE(view->SetSheetText(1, CKivDataEXChView::kColFormula, "=CH(1)*2", 1));
    // The top row of the selection is the source, and rows 2 and 3 are filled from it. The channel
    // number grows by the distance from the source, so row 3, two rows below, turns CH(1) into
    // CH(3).
    Select(view, 1, 1, 3, 1);
    ASSERT_TRUE(IsEnabled(view, tablecmd::kFillDown));
    Run(view, tablecmd::kFillDown);
    EXPECT_EQ(Formula(view, 1), "=CH(1)*2");
    EXPECT_EQ(Formula(view, 2), "=CH(2)*2");
    EXPECT_EQ(Formula(view, 3), "=CH(3)*2");
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(Formula(view, 1), "=CH(1)*2");
    EXPECT_EQ(Formula(view, 2), "");
    EXPECT_EQ(Formula(view, 3), "");
}

TEST_F(ChannelTables, InsertingIsRefusedWhenUsedRowsWouldPassTheLastRow)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataEXChView>(doc);
    ASSERT_NE(view, nullptr);
    // Row 998 becomes the lowest used row. Inserting one row would push it to 999, which is
    // allowed; inserting two would push it to 1000, which is refused.
    ASSERT_TRUE(doc->SetDefinitionText(0, 998, "LAST", nullptr));
    // Columns 0 to 3 make up a whole row, which the command asks for; the last selection, 0 to 2,
    // is one column short.
    Select(view, 0, 0, 0, 3);
    EXPECT_TRUE(IsEnabled(view, tablecmd::kInsertRows));
    Select(view, 0, 0, 1, 3);
    EXPECT_FALSE(IsEnabled(view, tablecmd::kInsertRows));
    Select(view, 0, 0, 0, 2);
    EXPECT_FALSE(IsEnabled(view, tablecmd::kInsertRows)) << "whole rows only";
}

TEST_F(ChannelTables, PickedFunctionBecomesTheFormulaOfTheSelectedRowsAndUndoes)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataEXChView>(doc);
    ASSERT_NE(view, nullptr);
    // The picker is a static pointer shared by the views of this class, so the old one is kept and
    // put back once the command has run.
    auto* pick = CKivDataEXChView::s_pickFunction;
    // Answers with a fixed text in place of the user's choice. The lambda captures nothing, since
    // only then can it become a plain function pointer.
    CKivDataEXChView::s_pickFunction = [](fw::CWnd*) { return fw::CString("ABS()"); };
    Select(view, 0, 1, 1, 1);
    ASSERT_TRUE(IsEnabled(view, prjcmd::kFunctionPaste));
    Run(view, prjcmd::kFunctionPaste);
    CKivDataEXChView::s_pickFunction = pick;
    // The picked text replaces the old formula whole, exactly as given and without an added equals
    // sign, in both selected rows.
    EXPECT_EQ(Formula(view, 0), "ABS()");
    EXPECT_EQ(Formula(view, 1), "ABS()");
    // One undo restores both rows, row 1 to the empty text it had before.
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(Formula(view, 0), "=CH(1)+CH(2)");
    EXPECT_EQ(Formula(view, 1), "");
    // The text shown in the sheet must return as well, not just the text an editor would start
    // from.
    EXPECT_EQ(Sheet(view, 0, 1), "=CH(1)+CH(2)");
}

} // namespace
} // namespace dataview
