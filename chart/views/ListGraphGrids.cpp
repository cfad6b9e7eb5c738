/*
 * Shows the list-graph tables in grids and carries choices and typed text back into them. The base
 * class attaches the layout and runs the choice menu, while the three derived grids answer the
 * text queries from their own tables. A choice goes from OnDropDown through ChoicesOf and the
 * popup menu to Choose, which writes the selected rows; typed text goes through SetSheetText into
 * a tank. Column numbers carry the meaning throughout, so ChoicesOf, Choose and the text methods
 * of a grid must agree on them. Attach needs the final row count, so the table has to be filled
 * before it is called.
 */
#include "chart/views/ListGraphGrids.h"

#include "common/tank/DataTankObject.h"
#include "docview/controls/ContextMenus.h"
#include "framework/core/StringTable.h"
#include "framework/ui/Menu.h"
#include "grid/model/GridJob.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridTextFit.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kLayoutMode = 3;
constexpr unsigned kIdsCorner = 472;    // "グラフ"
constexpr unsigned kIdsXAxis = 463;     // "X軸"
constexpr unsigned kIdsYAxis = 464;     // "Y軸"
constexpr unsigned kIdsAutoLabel = 475; // "自動ラベル"
constexpr unsigned kIdsLabel = 474;     // "ラベル"
constexpr unsigned kIdsUnit = 184;      // "単位"
constexpr unsigned kIdsDrawMethod = 821;
// Scale headers by tank (X: 0-5, Y: 6-11).
constexpr unsigned kScaleHeaders[12] = {465, 466, 467, 468, 473, 469, 465, 470, 471, 468, 473, 469};

// Every selected row of the sheet, top to bottom.
template <class F> void ForSelectedRows(CZELGrid& grid, int rows, F&& f)
{
    // The bound on rows leaves out the blank row that Attach adds for an empty table: with rows =
    // 0 and row 0 selected, f is not called.
    const CCellRange range = grid.GetSelection();
    if (!range.IsValid())
        return;
    for (int32_t row = range.top; row <= range.bottom && row < rows; ++row)
        f(row, range);
}

} // namespace

// --- common -------------------------------------------------------------------------

void CListGraphGridBase::Attach(int rows)
{
    // For an empty list the layout gets 1 row while the fitting below still gets 0. The text
    // methods therefore have to accept a row the table does not have. SetStyle comes before the
    // fitting, in line with CScaleGrid::ShowAxis, which fits only once a style is set.
    m_layout.SetRowCount(std::max(rows, 1));
    m_layout.ApplySizes();
    SetStyle(&m_layout);
    gridfit::FitToTexts(*this, rows);
}

bool CListGraphGridBase::GetTagText(fw::CString& text, int32_t, int32_t, int)
{
    text = fw::LoadStringText(kIdsCorner);
    return true;
}

// The two handlers take row and column in opposite order. Both are int32_t, so the compiler does
// not notice a mix-up.
void CListGraphGridBase::OnSheetDoubleClick(int32_t row, int32_t col, unsigned, fw::CPoint screen)
{
    OnDropDown(col, row, screen);
}

void CListGraphGridBase::OnDropDown(int32_t col, int32_t, fw::CPoint screen)
{
    // An empty list marks a typed column, for which no menu opens.
    const auto choices = ChoicesOf(col);
    if (choices.empty())
        return;
    fw::CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    for (const auto& [command, text] : choices)
        menu.AppendMenu(fw::MF_STRING, command, text);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message; 0
    // means the menu was dismissed.
    const unsigned chosen =
        menu.TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_RIGHTBUTTON | fw::TPM_RETURNCMD, screen.x, screen.y, this);
    if (chosen != 0) {
        // The redraw follows here, so the Choose overrides only have to change the table.
        Choose(chosen);
        RedrawPanes();
    }
}

void CListGraphGridBase::OnSheetContextMenu(int32_t, int32_t, fw::CPoint screen)
{
    // With id 0, the initial value, a right click opens nothing.
    if (m_nContextMenu != 0)
        appctl::TrackControlMenu(m_nContextMenu, *this, screen);
}

// --- labels -------------------------------------------------------------------------

CGraphListLabelGrid::CGraphListLabelGrid()
{
    // The 2, where the other grids pass 1, goes with the two header rows that GetColumnHeaderText
    // answers for: the axis above, the column's own title below.
    m_layout.SetDimensions(1, 1, 1, 2, CGraphListLabelTable::kColumns, 1);
    m_layout.SetDefaultSizes(80, 32, 80, -16, 64, -16);
    m_layout.SetMode(kLayoutMode);
}

// Columns 0 to 2 belong to X and 3 to 5 to Y, and col % 3 gives the place within the axis. Column
// 4 is past 2 and 4 % 3 = 1, so it reads "Y軸" over "ラベル".
bool CGraphListLabelGrid::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    if (row == 0)
        text = fw::LoadStringText(col < 3 ? kIdsXAxis : kIdsYAxis);
    else
        text = fw::LoadStringText(col % 3 == 0 ? kIdsAutoLabel : col % 3 == 1 ? kIdsLabel : kIdsUnit);
    return true;
}

bool CGraphListLabelGrid::GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int)
{
    // The blank row of an empty table gets an empty header.
    text = row < m_table.GetRowCount() ? m_table.RowHeaderText(row) : fw::CString();
    return true;
}

bool CGraphListLabelGrid::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    CDataTankObject* tank = col < CGraphListLabelTable::kColumns ? m_table.Column(col) : nullptr;
    if (tank && row < m_table.GetRowCount())
        tank->GetValueText(row, text, false);
    return true;
}

// Takes row before col, while GetSheetText takes col before row; the call below swaps them.
bool CGraphListLabelGrid::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    if (col % 3 == 0)
        return false; // a choice, not typed
    return GetSheetText(text, col, row, 0);
}

bool CGraphListLabelGrid::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int)
{
    CDataTankObject* tank = col < CGraphListLabelTable::kColumns ? m_table.Column(col) : nullptr;
    if (!tank || row >= m_table.GetRowCount())
        return false;
    // If the tank refuses the text, the automatic column stays as it was. If it accepts a unit
    // typed in column 5, column 3 of the same row becomes 0.
    const bool set = tank->SetValueText(row, text);
    // A typed title replaces the automatic one of its axis.
    if (set && col % 3 != 0)
        m_table.Column(col < 3 ? 0 : 3)->SetValue(row, 0);
    return set;
}

std::vector<std::pair<unsigned, fw::CString>> CGraphListLabelGrid::ChoicesOf(int32_t col) const
{
    if (col % 3 != 0)
        return {};
    return {{listgraphcmd::kOff, "OFF"}, {listgraphcmd::kOn, "ON"}};
}

void CGraphListLabelGrid::Choose(unsigned command)
{
    // Leaving before the snapshot keeps a foreign id from replacing the present undo step.
    if (command != listgraphcmd::kOff && command != listgraphcmd::kOn)
        return;
    const double value = command == listgraphcmd::kOn ? 1 : 0;
    // The current cell's column is what one undo step brings back.
    CGridJob job;
    // The snapshot has to be taken before the loop below overwrites the values.
    GetSelectionJob(job);
    TakeSnapshot(kUndoColumn, job.m_current.col);
    ForSelectedRows(*this, m_table.GetRowCount(), [&](int32_t row, const CCellRange& range) {
        // The two automatic columns are tested separately. A selection of columns 0 to 3 sets
        // both, one of columns 1 to 5 sets only column 3.
        for (int col : {0, 3})
            if (range.left <= col && col <= range.right)
                m_table.Column(col)->SetValue(row, value);
    });
}

// --- scales -------------------------------------------------------------------------

CScaleGrid::CScaleGrid()
{
    m_layout.SetDimensions(1, 1, 1, 1, CGraphListScaleTable::kColumnsPerAxis, 1);
    m_layout.SetDefaultSizes(80, 32, 80, -32, 80, -16);
    m_layout.SetMode(kLayoutMode);
    // The subdivision's header is two lines ("目盛間隔" over "分割数").
    m_layout.m_colHeader.m_format.nFlags |= kCellMultiLine;
}

void CScaleGrid::ShowAxis(int axis)
{
    // The table switches first, because the fitting and the redraw ask for texts through its new
    // offset. Before Attach there is no style yet, and the fitting is left to Attach.
    m_table.ShowAxis(axis);
    // The other axis's headers may need more room than the first one's.
    if (GetStyle())
        gridfit::FitToTexts(*this, m_table.GetRowCount());
    RedrawPanes();
}

bool CScaleGrid::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    // Turns the shown column into a tank number. With Y shown the offset is 6, so column 2 is tank
    // 8 and takes string 471; with X shown it takes 467.
    const int tank = col + m_table.GetOffset();
    text = tank >= 0 && tank < 12 ? fw::LoadStringText(kScaleHeaders[tank]) : fw::CString();
    return true;
}

bool CScaleGrid::GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int)
{
    text = row < m_table.GetRowCount() ? m_table.RowHeaderText(row) : fw::CString();
    return true;
}

bool CScaleGrid::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    CDataTankObject* tank =
        col < CGraphListScaleTable::kColumnsPerAxis ? m_table.ShownColumn(col) : nullptr;
    if (tank && row < m_table.GetRowCount())
        tank->GetValueText(row, text, false);
    return true;
}

bool CScaleGrid::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    // Columns 0 and 5 are chosen from a menu, so no editor text is offered for them.
    if (col == 0 || col == 5)
        return false;
    return GetSheetText(text, col, row, 0);
}

bool CScaleGrid::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int)
{
    CDataTankObject* tank =
        col < CGraphListScaleTable::kColumnsPerAxis ? m_table.ShownColumn(col) : nullptr;
    if (!tank || row >= m_table.GetRowCount())
        return false;
    // Only an accepted text in columns 1 to 4 switches column 0 off; text for column 5 leaves the
    // scaling as it is.
    const bool set = tank->SetValueText(row, text);
    // A typed range holds: the axis is no longer scaled automatically.
    if (set && col >= 1 && col <= 4)
        m_table.ShownColumn(0)->SetValue(row, 0);
    return set;
}

std::vector<std::pair<unsigned, fw::CString>> CScaleGrid::ChoicesOf(int32_t col) const
{
    if (col == 0)
        return {{listgraphcmd::kOff, "OFF"}, {listgraphcmd::kOn, "ON"}};
    if (col == 5)
        return {{listgraphcmd::kFormatNone, "非表示"},
                {listgraphcmd::kFormatFixed, "FIX"},
                {listgraphcmd::kFormatExponent, "FLOT"}};
    return {};
}

// The command alone decides the column, not the current cell or the selected columns. The
// selection only supplies the rows.
void CScaleGrid::Choose(unsigned command)
{
    int column = -1;
    double value = 0;
    if (command == listgraphcmd::kOff || command == listgraphcmd::kOn) {
        column = 0;
        value = command == listgraphcmd::kOn ? 1 : 0;
    } else if (command >= listgraphcmd::kFormatNone && command <= listgraphcmd::kFormatExponent) {
        column = 5;
        // The value is the distance from kFormatNone, so the three format ids must stay
        // consecutive and in this order: kFormatExponent gives 32925 - 32923 = 2.
        value = command - listgraphcmd::kFormatNone;
    }
    if (column < 0)
        return;
    // Column -1 marks an unknown command and has already returned, so the snapshot covers exactly
    // the column written below.
    TakeSnapshot(kUndoColumn, column);
    ForSelectedRows(*this, m_table.GetRowCount(), [&](int32_t row, const CCellRange&) {
        m_table.ShownColumn(column)->SetValue(row, value);
    });
}

// --- draw types ---------------------------------------------------------------------

CDrawTypeGrid::CDrawTypeGrid()
{
    m_layout.SetDimensions(1, 1, 1, 1, 1, 1);
    m_layout.SetDefaultSizes(80, 32, 80, -32, 80, -16);
    m_layout.SetMode(kLayoutMode);
}

bool CDrawTypeGrid::GetColumnHeaderText(fw::CString& text, int32_t, int32_t, int)
{
    text = fw::LoadStringText(kIdsDrawMethod);
    return true;
}

bool CDrawTypeGrid::GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int)
{
    text = row < m_table.GetRowCount() ? m_table.GetRowName(row) : fw::CString();
    return true;
}

bool CDrawTypeGrid::GetSheetText(fw::CString& text, int32_t, int32_t row, int)
{
    // The menu in ChoicesOf takes its texts from the same function, so a cell reads like the
    // choice that set it.
    text = row < m_table.GetRowCount() ? CDrawTypeTable::DrawTypeText(m_table.GetDrawType(row)) : fw::CString();
    return true;
}

std::vector<std::pair<unsigned, fw::CString>> CDrawTypeGrid::ChoicesOf(int32_t) const
{
    // The arguments 0 and 1 are the values Choose stores for these two commands; the pairs must
    // stay in step.
    return {{listgraphcmd::kStraight, CDrawTypeTable::DrawTypeText(0)},
            {listgraphcmd::kSteps, CDrawTypeTable::DrawTypeText(1)}};
}

// This grid supplies no tanks through CellTank, so values are set through the table and no
// snapshot is taken.
void CDrawTypeGrid::Choose(unsigned command)
{
    if (command != listgraphcmd::kStraight && command != listgraphcmd::kSteps)
        return;
    const CCellRange range = GetSelection();
    if (!range.IsValid())
        return;
    for (int32_t row = range.top; row <= range.bottom; ++row)
        m_table.SetDrawType(row, command == listgraphcmd::kSteps ? 1 : 0);
}
