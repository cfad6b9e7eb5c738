// The grid window: layout, geometry, painting, selection with the mouse,
// key stepping, scrolling and the wheel.

#include "tests/grid/views/GridFixture.h"

#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "grid/model/GridArray.h"
#include "grid/model/GridColors.h"
#include "grid/model/GridJob.h"

#include "framework/core/Exceptions.h"

#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using gridtest::GridFixture;

namespace {

TEST(GridWindow, LaysOutFourPanesAroundTheHeaders)
{
    // With headers 50 wide and 20 high the corner takes that exact rectangle, the sheet starts at
    // (50, 20), and each header shares one edge with it. Pane indexes run from 0 to 3, so 4 is the
    // first one refused.
    GridFixture f;
    EXPECT_EQ(f.grid.GetHeaderSize(), fw::CSize(50, 20));
    EXPECT_EQ(f.grid.GetPane(kIndexCorner)->Widget()->geometry(), QRect(0, 0, 50, 20));
    const QRect sheet = f.SheetWidget()->geometry();
    EXPECT_EQ(sheet.topLeft(), QPoint(50, 20));
    EXPECT_EQ(f.grid.GetPane(kIndexColumnHeader)->Widget()->geometry().left(), 50);
    EXPECT_EQ(f.grid.GetPane(kIndexRowHeader)->Widget()->geometry().top(), 20);
    EXPECT_THROW(f.grid.GetPane(4), fw::CInvalidArgException);
}

TEST(GridWindow, GeometryCountsCutColumnsOnlyWhenAsked)
{
    // The width leaves room for the row header, three whole columns and part of a fourth, with
    // some allowance for the vertical scroll bar. The two ASSERTs below confirm that the sheet's
    // width lies between 192 and 256, since the counts 4 and 3 hold just in that range.
    GridFixture f(10, 100, 50 + 64 * 3 + 30 + 20, 300);
    CZELGridPane* sheet = f.Sheet();
    const int client = sheet->GetClientRect().Width();
    ASSERT_GT(client, 64 * 3);
    ASSERT_LT(client, 64 * 4);
    EXPECT_EQ(sheet->CountVisibleColumns(0, false), 4);
    EXPECT_EQ(sheet->CountVisibleColumns(0, true), 3);
    EXPECT_EQ(sheet->GetColumnOffset(3), 192);
    // Columns 1 to 2 span x 64 to 192, and rows 2 to 3 span y 40 to 80: the right and bottom edges
    // are those of the last cell.
    EXPECT_EQ(sheet->GetCellRect({2, 1, 3, 2}), fw::CRect(64, 40, 192, 80));
    // x 70 and 130 fall in columns 1 and 2 (64 wide), y 25 and 45 in rows 1 and 2 (20 high), so
    // partly touched cells count.
    const CCellRange inRect = sheet->GetCellsInRect(fw::CRect(70, 25, 130, 45), 0, 0, false);
    EXPECT_EQ(inRect, (CCellRange{1, 1, 2, 2}));
    // ScrollTo takes the column first. With column 2 at the left edge, column 1 lies at (1 - 2) x
    // 64 = -64; with row 10 on top, row 12 lies at 2 x 20 = 40.
    f.grid.ScrollTo(2, 10);
    EXPECT_EQ(sheet->GetColumnOffset(1), -64);
    EXPECT_EQ(sheet->GetRowOffset(12), 40);
}

TEST(GridWindow, PaintingAsksOnlyForCellsInTheClipBox)
{
    GridFixture f;
    f.grid.cells[{0, 1}] = "x";
    // Showing the window in the fixture may already have painted cells, so the log is cleared
    // before the paint under test.
    f.grid.drawnAsked.clear();
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    // The clip box lies wholly inside cell (1, 1), which spans x 64 to 128 and y 20 to 40. The
    // neighbour (0, 1) has text but must not be asked for.
    dc.IntersectClipRect(70, 25, 120, 38);
    f.Sheet()->Paint(dc, 0, 0);
    ASSERT_EQ(f.grid.drawnAsked.size(), 1u);
    EXPECT_EQ(f.grid.drawnAsked[0], std::make_pair(1, 1));
}

TEST(GridWindow, HiddenPaneAndEmptyTablePaintNoCells)
{
    GridFixture f(5, 0);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    f.Sheet()->Paint(dc, 0, 0);
    EXPECT_TRUE(f.grid.drawnAsked.empty());
    EXPECT_EQ(f.Sheet()->GetVisibleExtent().cy, 0);
    // An empty table scrolls and steps without touching a row.
    f.grid.OnScroll(SB_NONE | (SB_PAGEDOWN << 8), 0, true);
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_End, Qt::ControlModifier);
    // Grabbing the widget makes it paint at once, which runs the real paint path with no rows
    // present.
    const QImage image = f.parent.Widget()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    // The corner belongs to both headers, so hiding the row header hides it too. The hidden pane
    // must report an empty extent, or layout would keep room for it.
    f.grid.ShowRowHeader(false);
    EXPECT_FALSE(f.grid.GetPane(kIndexCorner)->IsVisible());
    EXPECT_EQ(f.grid.GetPane(kIndexRowHeader)->GetVisibleExtent(), fw::CSize());
    f.grid.ShowRowHeader(true);
    EXPECT_TRUE(f.grid.GetPane(kIndexCorner)->IsVisible());
}

TEST(GridWindow, RendersLinesHeadersTextAndInvertedSelection)
{
    GridFixture f;
    f.grid.cells[{1, 1}] = "MMMM";
    f.Click(0, 0);
    // The current cell is (0, 0) and the selection reaches down to row 1, so the inverted pixel
    // can be sampled in row 1, away from the current cell.
    f.grid.SetSelection({0, 0, 1, 0}, {0, 0}, {1, 0}, true);
    const QImage image = f.parent.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Format_RGB32 sets the alpha byte to FF, so it is masked off before comparing. The
    // coordinates below are the window's: 50 and 20 are added to skip the headers.
    auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    // Header cells are filled with the button face colour.
    EXPECT_EQ(at(50 + 30, 15), 0xF0F0F0u);
    // A vertical grid line of the sheet at the right of column 1 (light grey).
    EXPECT_EQ(at(50 + 128, 20 + 50), 0xC0C0C0u);
    // Unselected empty cell: the window colour.
    EXPECT_EQ(at(50 + 200, 20 + 50), 0xFFFFFFu);
    // Row 1 of the selection is inverted (white becomes black).
    EXPECT_EQ(at(50 + 30, 20 + 30), 0x000000u);
    // Cell (1, 1) holds dark text pixels.
    bool dark = false;
    // The scan stays two pixels inside cell (1, 1) so that it does not meet the grid lines. It
    // looks for any dark pixel, since exact glyph positions depend on the font.
    for (int x = 50 + 66; x < 50 + 126; ++x)
        for (int y = 20 + 22; y < 20 + 38; ++y)
            dark = dark || qGray(image.pixel(x, y)) < 100;
    EXPECT_TRUE(dark);
}

TEST(GridWindow, ClickAndDragSelectCellsAndTellTheParent)
{
    GridFixture f;
    QWidget* sheet = f.SheetWidget();
    // The press fixes the current cell and starts the drag; the move stretches the range from
    // there, and the release returns the pane to idle. The current cell stays where the press was,
    // so the header is later found at column 1, not 3.
    f.Press(sheet, f.CellCentre(2, 1));
    EXPECT_EQ(f.Sheet()->GetCurrentCell(), (CCellIndices{2, 1}));
    EXPECT_EQ(f.Sheet()->GetDragState(), kDragCells);
    f.Move(sheet, f.CellCentre(4, 3));
    f.Release(sheet, f.CellCentre(4, 3));
    EXPECT_EQ(f.grid.GetSelection(), (CCellRange{2, 1, 4, 3}));
    EXPECT_EQ(f.Sheet()->GetDragState(), kDragIdle);
    EXPECT_GE(f.parent.Count(WM_GRID_SELCHANGE), 2);
    // Headers follow the current cell.
    EXPECT_EQ(f.grid.GetPane(kIndexColumnHeader)->GetCurrentCell().col, 1);
    // Shift keeps the current cell (2, 1) as the anchor and moves the opposite corner to (6, 2).
    // The range grows by two rows and loses column 3.
    f.Click(6, 2, Qt::ShiftModifier);
    EXPECT_EQ(f.grid.GetSelection(), (CCellRange{2, 1, 6, 2}));
}

// The menu of a right click acts on the selection: a click outside it
// selects the clicked cell's range first (and starts no drag); one inside
// keeps a selection of several rows.
TEST(GridWindow, RightClickSelectsTheClickedRowUnlessInsideTheSelection)
{
    GridFixture f;
    // With kSelectRows a click in any column selects its whole row, so the expected ranges run
    // from column 0 to lastCol.
    f.style->m_sheet.m_nSelFlags = kSelectRows;
    QWidget* sheet = f.SheetWidget();
    const int32_t lastCol = f.Sheet()->ColumnCount() - 1;
    // The fixture's Press and Release send the left button, so the right-click pair is built here.
    auto rightClick = [&](int row, int col) {
        const QPoint p = f.CellCentre(row, col);
        QMouseEvent press(QEvent::MouseButtonPress, p, sheet->mapToGlobal(p), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(sheet, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, sheet->mapToGlobal(p), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(sheet, &release);
    };
    f.Click(0, 0);
    ASSERT_EQ(f.grid.GetSelection(), (CCellRange{0, 0, 0, lastCol}));
    // The left click above sent its own notice; clearing the log lets the right click be checked
    // for exactly one.
    f.parent.messages.clear();
    rightClick(8, 2);
    EXPECT_EQ(f.Sheet()->GetCurrentCell(), (CCellIndices{8, 2}));
    EXPECT_EQ(f.grid.GetSelection(), (CCellRange{8, 0, 8, lastCol}));
    EXPECT_EQ(f.parent.Count(WM_GRID_SELCHANGE), 1) << "the view hears of the new selection";
    EXPECT_EQ(f.Sheet()->GetDragState(), kDragIdle) << "moving the mouse afterwards selects nothing";

    // A plain click and a Shift click select rows 2 to 5, so the right click at (4, 1) lands
    // inside and must not reduce them to row 4.
    f.Click(2, 0);
    f.Click(5, 0, Qt::ShiftModifier);
    rightClick(4, 1);
    EXPECT_EQ(f.grid.GetSelection(), (CCellRange{2, 0, 5, lastCol})) << "inside the selection: kept";
}

TEST(GridWindow, WholeColumnSelectionReachesTheColumnHeader)
{
    GridFixture f(10, 20);
    // Columns 2 and 3 are covered from row 0 to row 19, the last one, so the column header marks
    // them. No row is covered across all ten columns, so the row header has no valid selection.
    f.grid.SetSelection({0, 2, 19, 3}, {0, 2}, {19, 3}, false);
    EXPECT_EQ(f.grid.GetPane(kIndexColumnHeader)->GetSelection(), (CCellRange{0, 2, 0, 3}));
    EXPECT_FALSE(f.grid.GetPane(kIndexRowHeader)->GetSelection().IsValid());
    // Leaving out row 0 is enough: the columns are no longer whole and the column header's mark
    // goes away.
    f.grid.SetSelection({1, 2, 19, 3}, {1, 2}, {19, 3}, false);
    EXPECT_FALSE(f.grid.GetPane(kIndexColumnHeader)->GetSelection().IsValid());
    // A click on a row header selects whole rows of the sheet.
    QWidget* rowHeader = f.grid.GetPane(kIndexRowHeader)->Widget();
    // y = 90 lies in row 4, which spans 80 to 100 in the row header's own coordinates.
    f.Press(rowHeader, QPoint(20, 20 * 4 + 10));
    f.Release(rowHeader, QPoint(20, 20 * 4 + 10));
    EXPECT_EQ(f.grid.GetSelection(), (CCellRange{4, 0, 4, 9}));
}

// One key stroke: the selection and current cell before it, and both after it. Cells read (row,
// col).
struct KeyCase {
    const char* name;
    CCellRange selection;
    CCellIndices current;
    int key;
    Qt::KeyboardModifiers mods;
    CCellIndices expectCurrent;
    CCellRange expectSelection;
};

TEST(GridWindow, KeysStepTheCurrentCellAndStretchTheSelection)
{
    // Without Shift a step moves the current cell and collapses the selection to it, but Enter and
    // Tab inside a larger range walk within it and keep it: Enter wraps from the last cell (3, 3)
    // to (2, 2), Tab from (2, 3) to (3, 2). With Shift the current cell is the anchor. At (2, 4),
    // the right end of columns 2 to 4, Shift+Right therefore moves the left edge to 3. Ctrl goes
    // to the end of the table, row 99 of 100 or column 0.
    const KeyCase cases[] = {
        {"down", {3, 3, 3, 3}, {3, 3}, Qt::Key_Down, Qt::NoModifier, {4, 3}, {4, 3, 4, 3}},
        {"left at column 0", {3, 0, 3, 0}, {3, 0}, Qt::Key_Left, Qt::NoModifier, {3, 0}, {3, 0, 3, 0}},
        {"tab", {3, 3, 3, 3}, {3, 3}, Qt::Key_Tab, Qt::NoModifier, {3, 4}, {3, 4, 3, 4}},
        {"enter wraps inside 2x2", {2, 2, 3, 3}, {3, 3}, Qt::Key_Return, Qt::NoModifier, {2, 2}, {2, 2, 3, 3}},
        {"tab wraps inside 2x2", {2, 2, 3, 3}, {2, 3}, Qt::Key_Tab, Qt::NoModifier, {3, 2}, {2, 2, 3, 3}},
        {"shift right narrows from the left", {2, 2, 2, 4}, {2, 4}, Qt::Key_Right, Qt::ShiftModifier, {2, 4},
         {2, 3, 2, 4}},
        {"shift right widens", {2, 2, 2, 2}, {2, 2}, Qt::Key_Right, Qt::ShiftModifier, {2, 2}, {2, 2, 2, 3}},
        {"ctrl down", {2, 2, 2, 2}, {2, 2}, Qt::Key_Down, Qt::ControlModifier, {99, 2}, {99, 2, 99, 2}},
        {"ctrl shift left", {2, 2, 2, 4}, {2, 4}, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {2, 4},
         {2, 0, 2, 4}},
    };
    for (const KeyCase& c : cases) {
        // A fresh grid per case keeps the scroll position and selection of one case out of the
        // next.
        GridFixture f;
        // The current cell is passed twice, since the last cell argument is the selection's end.
        f.grid.SetSelection(c.selection, c.current, c.current, false);
        f.Key(c.key, c.mods);
        EXPECT_EQ(f.Sheet()->GetCurrentCell(), c.expectCurrent) << c.name;
        EXPECT_EQ(f.grid.GetSelection(), c.expectSelection) << c.name;
    }
}

TEST(GridWindow, TabStepsCellsEvenWithOtherFocusableWindows)
{
    GridFixture f;
    // Qt normally uses Tab to move the focus between widgets, and this second focusable child
    // gives it somewhere to go. Being a stack object declared after `f`, it is destroyed first and
    // leaves its parent widget before that could delete it.
    QWidget other(f.parent.Widget());
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    f.Click(1, 1);
    f.SheetWidget()->setFocus();
    f.Key(Qt::Key_Tab);
    EXPECT_EQ(f.Sheet()->GetCurrentCell(), (CCellIndices{1, 2}));
    EXPECT_EQ(QApplication::focusWidget(), f.SheetWidget());
    // Qt reports Shift+Tab as Key_Backtab, so going backwards is a separate key that must also
    // stay with the sheet.
    f.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.SheetWidget());
}

TEST(GridWindow, SingleSelectionIgnoresShift)
{
    GridFixture f;
    // With kSelectSingle, Shift neither stretches with the keys nor with the mouse: both move the
    // current cell and select just that one.
    f.style->m_sheet.m_nSelFlags = kSelectCells | kSelectSingle;
    f.grid.SetSelection({2, 2, 2, 2}, {2, 2}, {2, 2}, false);
    f.Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(f.Sheet()->GetCurrentCell(), (CCellIndices{2, 3}));
    EXPECT_EQ(f.grid.GetSelection(), (CCellRange{2, 3, 2, 3}));
    f.Click(5, 5, Qt::ShiftModifier);
    EXPECT_EQ(f.grid.GetSelection(), (CCellRange{5, 5, 5, 5}));
}

TEST(GridWindow, SteppingPastTheBottomScrollsOneLine)
{
    GridFixture f;
    int32_t cols = 0, rows = 0;
    f.grid.GetVisibleCellCount(cols, rows);
    // Counting whole rows gives the last row fully in view. One step down from it must scroll,
    // because the next row is cut off or below the edge.
    const int32_t lastWhole = f.Sheet()->CountVisibleRows(0, true) - 1;
    f.grid.SetSelection(CCellRange::Cell({lastWhole, 0}), {lastWhole, 0}, {lastWhole, 0}, false);
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.Sheet()->GetCurrentCell().row, lastWhole + 1);
    EXPECT_EQ(f.Sheet()->GetCellPosition(lastWhole + 1, 0), 0);
    EXPECT_GE(f.grid.GetTopLeftCell().row, 1);
    // Far away: the view jumps.
    f.Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(f.Sheet()->GetCurrentCell().row, 99);
    EXPECT_EQ(f.Sheet()->GetCellPosition(99, 0), 0);
}

TEST(GridWindow, BringingATallRowIntoViewStopsAtThatRow)
{
    GridFixture f;
    // Each of the 100 rows is 1000 high in a window 300 high, so no row ever fits whole. The
    // scroll must stop with the wanted row on top instead of going on in search of a full fit,
    // both downwards (0 to 5) and upwards (5 to 2).
    f.style->SetRowHeights(0, 1000, 100);
    f.grid.EnsureCellVisible(5, 0, true);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, 5);
    f.grid.EnsureCellVisible(2, 0, true);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, 2);
}

TEST(GridWindow, PagingMovesByWhatFitsAndAtLeastOneLine)
{
    GridFixture f;
    const int32_t fit = f.Sheet()->CountVisibleRows(0, true);
    // The low byte of the code acts on the columns and the next byte on the rows, so SB_NONE in
    // the low byte leaves the columns alone.
    f.grid.OnScroll(SB_NONE | (SB_PAGEDOWN << 8), 0, true);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, fit);
    f.grid.OnScroll(SB_NONE | (SB_PAGEUP << 8), 0, true);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, 0);
    // A page up from row 0 has nowhere to go and must not produce a negative top row.
    f.grid.OnScroll(SB_NONE | (SB_PAGEUP << 8), 0, true);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, 0);
    // A line higher than the sheet still pages by one.
    f.style->SetRowHeights(0, 1000, 1);
    f.grid.OnScroll(SB_NONE | (SB_PAGEDOWN << 8), 0, true);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, 1);
    // The end of the scroll range puts the last row, 99, at the top, rather than filling the view
    // with the last page.
    f.grid.OnScroll(SB_NONE | (SB_BOTTOM << 8), 0, true);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, 99);
}

TEST(GridWindow, WheelStepsAccumulateIntoNotches)
{
    GridFixture f;
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        const QPoint p(100, 100);
        // Qt gives the vertical turn as the y of the angle delta, 120 for a full notch; the pixel
        // delta is left empty.
        QWheelEvent e(p, f.grid.Widget()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.grid.Widget(), &e);
    };
    // Two turns of -40 add up to -80, short of a notch, so nothing moves. The third completes -120
    // and scrolls three rows at once.
    wheel(-40, Qt::NoModifier);
    wheel(-40, Qt::NoModifier);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, 0);
    wheel(-40, Qt::NoModifier);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, 3);
    // With Shift this notch is expected to leave the position as it is, while Ctrl turns the next
    // one into three columns to the right.
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(f.grid.GetTopLeftCell(), (CCellIndices{3, 0}));
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(f.grid.GetTopLeftCell(), (CCellIndices{3, 3}));
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, 0);
}

TEST(GridWindow, ScrollBarsFollowThePosition)
{
    GridFixture f;
    QScrollBar* vertical = f.grid.ScrollBar(1);
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(vertical->isVisible());
    // The link is checked both ways: scrolling the grid moves the bar, and a single step on the
    // bar takes the grid from row 40 to 41. The maximum is 99 because the last row may stand at
    // the top.
    f.grid.ScrollTo(0, 40);
    EXPECT_EQ(vertical->value(), 40);
    EXPECT_EQ(vertical->maximum(), 99);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, 41);
}

TEST(GridWindow, RowBorderDragSizesTheSelectedRows)
{
    GridFixture f(10, 100);
    f.style->SetDefaultSizes(50, 20, 50, -20, 64, 20);  // one height per row
    f.style->m_sheet.m_nRows = 100;
    CZELGridStyle other;
    f.grid.SetStyle(nullptr);
    // The drag works on this style, whose positive row default of 20 gives each row a height of
    // its own. It is declared after `f` and so dies before the fixture's grid, which is why the
    // grid is detached from it at the end.
    auto style = gridtest::MakeStyle(10, 100, 20);
    f.grid.SetStyle(style.get());
    CZELGridPane* rowHeader = f.grid.GetPane(kIndexRowHeader);
    // Rows 3 to 6 are selected, and the border dragged is that of row 4. Moving it by 15 from y =
    // 100 gives all four rows 20 + 15 = 35, while row 2 outside the selection keeps 20.
    f.grid.SetSelection({3, 0, 6, 9}, {3, 0}, {6, 9}, false);
    rowHeader->SetSelection({3, 0, 6, 0}, false);
    QWidget* w = rowHeader->Widget();
    const int border = 5 * 20;  // bottom of row 4
    f.Press(w, QPoint(20, border));
    EXPECT_EQ(rowHeader->GetDragState(), kDragRowBorder);
    f.Move(w, QPoint(20, border + 15));
    f.Release(w, QPoint(20, border + 15));
    for (int r = 3; r <= 6; ++r)
        EXPECT_EQ(f.Sheet()->GetRowHeight(r), 35) << r;
    EXPECT_EQ(f.Sheet()->GetRowHeight(2), 20);
    EXPECT_TRUE(style->IsModified());
    // The new heights reach the owner's undo record as the last change noted.
    EXPECT_EQ(f.grid.undo.back(), kChangeRowHeights);
    f.grid.SetStyle(nullptr);
}

TEST(GridWindow, RowHeaderColumnsFollowADraggedCorner)
{
    GridFixture f(10, 30);
    // Column sizing is turned on for the corner and selecting turned off, so the press on its
    // right edge at x = 50 starts a border drag.
    f.style->m_corner.m_bColResize = 1;
    f.style->m_corner.m_nSelFlags = 0;
    CZELGridPane* corner = f.grid.GetPane(kIndexCorner);
    QWidget* w = corner->Widget();
    f.Press(w, QPoint(50, 10));
    ASSERT_EQ(corner->GetDragState(), kDragColumnBorder);
    f.Move(w, QPoint(50, 10));
    // The grid widens the room so that the corner can grow past its window.
    corner->OnMouseMove(fw::MK_LBUTTON, fw::CPoint(80, 10));
    f.Release(w, QPoint(80, 10));
    EXPECT_EQ(corner->GetColumnWidth(0), 80);
    EXPECT_EQ(f.grid.GetPane(kIndexRowHeader)->GetColumnWidth(0), 80);
    EXPECT_EQ(f.grid.GetHeaderSize().cx, 80);
}

TEST(GridWindow, StyleCountChangesKeepTheGridInside)
{
    GridFixture f(20, 50);
    f.grid.ScrollTo(10, 30);
    f.grid.SetSelection({35, 12, 40, 14}, {40, 12}, {40, 14}, false);
    // Four columns leave 3 as the last index, so the top-left column drops from 10 to 3 and row 30
    // stays. The current cell (40, 12) is now outside and goes to the top-left cell (30, 3); it is
    // not pulled in by column alone, which would give (40, 3).
    f.style->SetColumnCount(4);
    EXPECT_EQ(f.grid.GetTopLeftCell(), (CCellIndices{30, 3}));
    EXPECT_EQ(f.Sheet()->GetCurrentCell(), (CCellIndices{30, 3}));
    // Without rows no cell can be at the top, which the grid shows as row -1. Painting has to cope
    // with that value.
    f.style->SetRowCount(0);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, -1);
    const QImage image = f.parent.Widget()->grab().toImage();
    EXPECT_FALSE(image.isNull());
}

TEST(GridWindow, GridWithoutStyleDrawsNothing)
{
    gridtest::RecordingParent parent;
    gridtest::TableGrid grid;
    grid.Create(fw::CRect(0, 0, 200, 100), &parent, 7);
    // A forced layout without a style has no sizes to work from: the scroll bar stays hidden, the
    // sheet gets no width, and a scroll request reports false.
    grid.RecalcLayout(true);
    EXPECT_FALSE(grid.ScrollBar(1)->isVisible());
    EXPECT_EQ(grid.GetSheetPane()->Widget()->geometry().width(), 0);
    EXPECT_FALSE(grid.OnScroll(SB_LINEDOWN, 0, true));
}

TEST(GridWindow, DestroyedStyleLeavesTheGridEmpty)
{
    gridtest::RecordingParent parent;
    gridtest::TableGrid grid;
    grid.Create(fw::CRect(0, 0, 200, 100), &parent, 7);
    {
        // The style dies at the end of this block while the grid lives on. Both the grid's pointer
        // and the one its pane hands out must be null afterwards, or the next paint would read
        // freed memory.
        auto style = gridtest::MakeStyle(3, 3);
        grid.SetStyle(style.get());
    }
    EXPECT_EQ(grid.GetStyle(), nullptr);
    EXPECT_EQ(grid.GetSheetPane()->GetPaneStyle(), nullptr);
}

} // namespace

namespace {

TEST(GridWindow, DraggingBelowThePaneScrollsOneLinePerTick)
{
    GridFixture f;
    QWidget* sheet = f.SheetWidget();
    f.Press(sheet, f.CellCentre(1, 1));
    // Ten pixels below the sheet's lower edge, in the sheet's own coordinates, with the button
    // still held: this is what makes the timer ticks scroll.
    const int below = sheet->height() + 10;
    f.Move(sheet, QPoint(f.CellCentre(1, 1).x(), below));
    f.parent.messages.clear();
    const int32_t top = f.grid.GetTopLeftCell().row;
    // The timer handler is called directly, so each tick is exact and the test needs no waiting.
    f.Sheet()->OnTimer(kAutoScrollTimer);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, top + 1);
    f.Sheet()->OnTimer(kAutoScrollTimer);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, top + 2);
    int32_t cols = 0, rows = 0;
    f.Sheet()->GetVisibleCounts(cols, rows);
    EXPECT_EQ(f.grid.GetSelection().top, 1);
    // The anchor row 1 stays the top of the selection even when scrolled away, while the bottom
    // follows the last row in view: the top row plus the visible count minus 1.
    EXPECT_EQ(f.grid.GetSelection().bottom, f.grid.GetTopLeftCell().row + rows - 1);
    f.Release(sheet, QPoint(10, below));
    // Without the mouse the timer stops.
    f.Sheet()->OnTimer(kAutoScrollTimer);
    EXPECT_EQ(f.grid.GetTopLeftCell().row, top + 2);
}

// Records the owner's drop-down and check-box notices.
class ButtonGrid : public gridtest::TableGrid {
public:
    std::vector<std::string> notices;
    // The callbacks pass the column first, but notices are written as row,col like the expected
    // strings.
    void OnDropDown(int32_t col, int32_t row, fw::CPoint) override
    {
        notices.push_back("drop " + std::to_string(row) + "," + std::to_string(col));
    }
    void OnCheckBoxClick(int32_t col, int32_t row, fw::CPoint) override
    {
        notices.push_back("check " + std::to_string(row) + "," + std::to_string(col));
    }
    // Column 5 gets its check box here, cell by cell, on top of whatever flags the format already
    // carries.
    void GetSheetCellFormat(CellFormat& format, int32_t col, int32_t) override
    {
        if (col == 5)
            format.nFlags |= kCellCheckBox;
    }
};

TEST(GridWindow, DropDownOpensOnlyNearTheCurrentCellsRightEdge)
{
    gridtest::RecordingParent parent;
    auto style = gridtest::MakeStyle(8, 20);
    style->m_sheet.m_format.nFlags |= kCellDropButton;
    ButtonGrid grid;
    // A width of 600 keeps column 5 in view without scrolling: it ends at 50 + 6 x 64 = 434, past
    // the 400 of the default fixture.
    grid.Create(fw::CRect(0, 0, 600, 300), &parent, 5);
    grid.SetStyle(style.get());
    CZELGridPane* sheet = grid.GetSheetPane();
    QWidget* w = sheet->Widget();
    auto click = [&](int x, int y) {
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(x, y), w->mapToGlobal(QPoint(x, y)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(x, y), w->mapToGlobal(QPoint(x, y)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    };
    // x = 124 is 4 pixels short of the right edge of column 1 at 128, and y = 30 lies in row 1.
    // The first click there just makes the cell current; the drop-down needs a second one.
    click(64 + 60, 30);  // near the right edge of (1, 1), not yet current
    EXPECT_TRUE(grid.notices.empty());
    EXPECT_EQ(sheet->GetCurrentCell(), (CCellIndices{1, 1}));
    click(64 + 60, 30);
    ASSERT_EQ(grid.notices.size(), 1u);
    EXPECT_EQ(grid.notices[0], "drop 1,1");
    click(64 + 20, 30);  // the middle of the cell: no drop-down
    EXPECT_EQ(grid.notices.size(), 1u);
    // A check box cell: a click inside the box.
    click(5 * 64 + 5, 2 * 20 + 10);
    ASSERT_EQ(grid.notices.size(), 2u);
    EXPECT_EQ(grid.notices[1], "check 2,5");
    EXPECT_EQ(sheet->GetCurrentCell(), (CCellIndices{2, 5}));
    grid.SetStyle(nullptr);
}

TEST(GridWindow, PositionTravelsAsARangeJob)
{
    GridFixture f;
    // The job carries the selection, its end cell and the scroll position from one grid to
    // another. ScrollTo(1, 2) is column 1, row 2, so the second grid must show (2, 1) at its top
    // left.
    f.grid.SetSelection({2, 1, 4, 3}, {2, 1}, {4, 3}, false);
    f.grid.ScrollTo(1, 2);
    CGridJob job;
    f.grid.GetSelectionJob(job);
    GridFixture other;
    other.grid.ApplySelectionJob(job);
    EXPECT_EQ(other.grid.GetSelection(), (CCellRange{2, 1, 4, 3}));
    EXPECT_EQ(other.Sheet()->GetSelectionEnd(), (CCellIndices{4, 3}));
    EXPECT_EQ(other.grid.GetTopLeftCell(), (CCellIndices{2, 1}));
    // Applying the job tells the parent once, not once for each part that is restored.
    EXPECT_EQ(other.parent.Count(WM_GRID_SELCHANGE), 1);
}

TEST(GridWindow, GridLeavesTheStyleItNoLongerShows)
{
    gridtest::RecordingParent parent;
    auto first = gridtest::MakeStyle(4, 4);
    auto second = gridtest::MakeStyle(4, 4);
    {
        gridtest::TableGrid grid;
        grid.Create(fw::CRect(0, 0, 300, 200), &parent, 5);
        grid.SetStyle(first.get());
        // Each style keeps a list of the grids showing it. Taking a new style must remove the grid
        // from the old list, and destroying the grid must remove it from the current one;
        // otherwise a later count change would call into a dead grid.
        grid.SetStyle(second.get());
        EXPECT_TRUE(first->GetGrids().empty());
        EXPECT_EQ(second->GetGrids().size(), 1u);
    }
    EXPECT_TRUE(second->GetGrids().empty());
    first->SetRowCount(2);  // reaches no grid that is gone
}

TEST(GridWindow, ColumnHeaderClickSelectsWholeColumns)
{
    GridFixture f(10, 30);
    QWidget* header = f.grid.GetPane(kIndexColumnHeader)->Widget();
    // x = 158 lies in column 2 (128 to 192) and x = 222 in column 3 (192 to 256). The header drag
    // becomes a sheet selection over all rows, 0 to 29, with the current column left where the
    // press began.
    f.Press(header, QPoint(64 * 2 + 30, 10));
    f.Move(header, QPoint(64 * 3 + 30, 10));
    f.Release(header, QPoint(64 * 3 + 30, 10));
    EXPECT_EQ(f.grid.GetSelection(), (CCellRange{0, 2, 29, 3}));
    EXPECT_EQ(f.Sheet()->GetCurrentCell().col, 2);
    EXPECT_GE(f.parent.Count(WM_GRID_SELCHANGE), 1);
}

TEST(GridWindow, ColumnBorderDragInTheHeaderWidensTheColumn)
{
    GridFixture f(10, 30);
    CZELGridPane* header = f.grid.GetPane(kIndexColumnHeader);
    QWidget* w = header->Widget();
    // x = 64 is the right border of column 0. Taking it to x = 100 makes the column 100 wide, as
    // its left edge is at 0.
    f.Press(w, QPoint(64, 10));
    EXPECT_EQ(header->GetDragState(), kDragColumnBorder);
    f.Move(w, QPoint(100, 10));
    f.Release(w, QPoint(100, 10));
    EXPECT_EQ(f.Sheet()->GetColumnWidth(0), 100);
    EXPECT_TRUE(f.style->IsModified());
    // Dragging cannot make a width negative.
    f.Press(w, QPoint(164, 10));
    f.Move(w, QPoint(-50, 10));
    f.Release(w, QPoint(-50, 10));
    EXPECT_EQ(f.Sheet()->GetColumnWidth(1), 0);
}

} // namespace
