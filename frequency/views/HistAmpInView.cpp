/*
 * Shows the input settings as a grid whose columns are described by one table, kColumns, used for
 * the captions, the cell texts and the header heights. Values are read from and written to the
 * document's box array, with the row as the analysis index. Format changes arrive as cell text
 * through SetSheetText or as a command through OnFormat, and both write the same format field. The
 * other columns are refused on writing and drawn in grey. Selection changes pass through
 * OnMessage, which switches the drop button of the sheet.
 */
#include "docbase/resources/TableCommandIds.h"
#include "frequency/views/HistAmpInView.h"

#include "common/calc/DataFormat.h"
#include "docview/controls/ContextMenus.h"
#include "framework/core/DC.h"
#include "framework/ui/CmdUI.h"
#include "frequency/document/HistDoc.h"
#include "frequency/views/HistColumns.h"
#include "frequency/views/HistViewIds.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridColors.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridObject.h"
#include "grid/views/GridPane.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>

FW_IMPLEMENT_DYNCREATE(CHistAmpInView, CHistDataViewBase)

using namespace histview;

FW_BEGIN_COMMANDS(CHistAmpInView, CHistDataViewBase)
    FW_ON_COMMAND_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat, &CHistAmpInView::OnFormat)
    FW_ON_UPDATE_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat, &CHistAmpInView::OnUpdateFormat)
FW_END_COMMANDS

namespace {

// The order here is the column order on screen, and the format entry must stay at index 12,
// kFormatColumn. Neighbours with the same upper caption and a lower one, such as the three
// calibration columns, share one upper header cell.
constexpr HistColumnSpec kColumns[] = {
    {kHistColComment, "入力ｃｈ.", nullptr},
    {kHistColRange, "入力ﾓｰﾄﾞ", nullptr},
    {kHistColAttenuation, "入力ﾚﾝｼﾞ", nullptr},
    {kHistColFilter, "ﾛｰﾊﾟｽﾌｨﾙﾀ", "周波数\n(Hz)"},
    {kHistColFilterKind, "ﾛｰﾊﾟｽﾌｨﾙﾀ", "特性"},
    {kHistColHighPass, "ﾊｲﾊﾟｽ\nﾌｨﾙﾀ\n(Hz)", nullptr},
    {kHistColDmc, "ﾊﾞﾗﾝｽ", nullptr},
    {kHistColRjc, "基準接点", nullptr},
    {kHistColCoefficient, "校正", "係数"},
    {kHistColRatedOutput, "校正", "定格出力"},
    {kHistColCapacity, "校正", "容量"},
    {kHistColUnit, "単位", nullptr},
    {kHistColFormat, "ﾌｫｰﾏｯﾄ", nullptr},
};
// Checks only the number of entries; the position of the format column is not covered.
static_assert(std::size(kColumns) == CHistAmpInView::kColumnCount);

constexpr unsigned kFormatPopupMenu = 371;

// Built on first use and then shared by the format command and its menu update, so both translate
// a command id in the same way.
const CDataFormat& Formats()
{
    static const CDataFormat formats;
    return formats;
}

} // namespace

CHistAmpInView::CHistAmpInView() { m_nContextMenuId = kInputContextMenu; }

int CHistAmpInView::ColumnCode(int32_t col)
{
    return col >= 0 && col < kColumnCount ? kColumns[col].code : -1;
}

void CHistAmpInView::OnInitialUpdate()
{
    CHistDoc* doc = GetHistDoc();
    if (doc && doc->GetLayout(0)) {
        // The changes below go into the document's layout object itself, not into a copy. Colours
        // and header heights are set before ApplyStyle, and the columns are fitted after it.
        CZELGridStyle* layout = doc->GetLayout(0);
        SetGridStyle(layout);
        // Read-only cells show grey text on the window colour; the format
        // column, drawn in black, stands out. Without the system text colour
        // the cells fill their boxes with the format's own background, the
        // format column's with the pane's: both take the window colour.
        CZELPaneStyle& sheet = layout->GetPane(kPaneSheet);
        sheet.m_format.bSysTextColor = 0;
        sheet.m_format.crText = kReadOnlyText;
        sheet.m_format.crBack = kGridWindowColor;
        sheet.m_crBack = kGridWindowColor;
        RaiseHistHeaderRows(*layout, kColumns);
        GetGrid()->ApplyStyle(true);
        FitColumnsToTexts();
    }
    CHistDataViewBase::OnInitialUpdate();
}

bool CHistAmpInView::GetTagText(fw::CString& text, int32_t, int32_t, int)
{
    text = "NO";
    return true;
}

bool CHistAmpInView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    return HistHeaderCaption(kColumns, col, row, display, text);
}

void CHistAmpInView::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    // Built once, since kColumns never changes; the entries point to its string literals, which
    // live as long as the program.
    static const std::vector<gridhdr::HeaderColumn> heads = HistHeaderColumns(kColumns);
    DrawTwoRowColumnHeader(cell, heads.data(), static_cast<int32_t>(heads.size()), 0, 0);
}

bool CHistAmpInView::GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int)
{
    HistAnalysisName(GetHistDoc(), row, text);
    return true;
}

bool CHistAmpInView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    return HistAnalysisCell(GetHistDoc(), kColumns, col, row, text);
}

// Row comes before column here, the reverse of the Get methods. False means that nothing was
// stored: no document, another column, a negative row, or a text the box array refuses.
bool CHistAmpInView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    CHistDoc* doc = GetHistDoc();
    if (!doc || col != kFormatColumn || row < 0)
        return false;
    if (!doc->GetBoxArray().SetText(row, kHistColFormat, text))
        return false;
    // Only an edit made in the cell editor updates the other views and marks the document modified
    // here; a caller passing 0 has to see to both itself.
    if (fromEditor) {
        doc->SendUpdateHint(this, kFormatColumn, kFormatColumn, 0);
        doc->SetModifiedFlag(true);
    }
    return true;
}

void CHistAmpInView::DrawSheetCell(CZELDrawCell& cell)
{
    fw::CString text;
    if (!GetSheetText(text, cell.m_nCol, cell.m_nRow, 1))
        return;
    // On paper every column is printed black, since the grey only marks read-only cells on the
    // screen. A cell without a device context counts as not printing.
    const bool printing = cell.m_pDC && cell.m_pDC->IsPrinting();
    if (cell.m_nCol == kFormatColumn || printing) {
        CellFormat black;
        black.nFlags = kCellUseTextColor;
        black.crText = 0;
        cell.DrawText(text, &black);
        return;
    }
    cell.DrawText(text);
}

// The format column only has to lie within the selection: columns 10 to 12 qualify, 0 to 11 do
// not.
bool CHistAmpInView::SelectionHasFormatColumn() const
{
    const CCellRange sel = GetGrid()->GetSelection();
    return sel.left <= kFormatColumn && kFormatColumn <= sel.right;
}

bool CHistAmpInView::CanPaste() const
{
    if (!CHistDataViewBase::CanPaste())
        return false;
    // While a text field has the focus, the paste is meant for its text, so the grid selection
    // does not matter. With no focus widget both casts give null and the selection decides.
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus))
        return true;
    return SelectionHasFormatColumn();
}

void CHistAmpInView::OnFormat(unsigned id)
{
    CHistDoc* doc = GetHistDoc();
    if (!doc)
        return;
    // Recorded before the loop, while the cells still hold the values that an undo has to bring
    // back.
    RecordSelection(kUndoColumn, kFormatColumn);
    const int16_t code = Formats().GetFormatCode(id);
    const CCellRange sel = GetGrid()->GetSelection();
    bool changed = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        // The first row that the box array refuses ends the loop; the rows above it keep the new
        // format.
        if (!doc->GetBoxArray().SetValue(row, kHistColFormat, code))
            break;
        changed = true;
    }
    // If even the first row was refused, the document is not marked modified and no view is
    // updated.
    if (!changed)
        return;
    GetGrid()->InvalidateRange(kIndexSheet, {sel.top, kFormatColumn, sel.bottom, kFormatColumn});
    doc->SetModifiedFlag(true);
    doc->SendUpdateHint(this, sel.left, sel.right, 0);
}

// The item is enabled only when the selection covers the format column and the document is not
// locked for editing. It is ticked only if every selected row already has the item's format.
void CHistAmpInView::OnUpdateFormat(fw::CCmdUI* ui)
{
    CHistDoc* doc = GetHistDoc();
    if (!doc || !GetGrid()->GetStyle() || !SelectionHasFormatColumn()) {
        ui->Enable(false);
        ui->SetCheck(0);
        return;
    }
    ui->Enable(!doc->IsEditLocked());
    const int16_t code = Formats().GetFormatCode(ui->m_nID);
    const CCellRange sel = GetGrid()->GetSelection();
    // A command whose code is -9999 is never ticked, whatever the cells hold. Otherwise the loop
    // stops at the first row that differs: with rows 2 to 4 selected and another format in row 3,
    // row 4 is not read and the tick is off.
    bool all = code != -9999;
    for (int32_t row = sel.top; all && row <= sel.bottom; ++row)
        all = doc->GetBoxArray().GetValue(row, kHistColFormat) == code;
    ui->SetCheck(all ? 1 : 0);
}

// The drop button is a flag of the whole sheet pane, not of a column, so it has to be set or
// cleared each time the current cell moves. Outside the table ColumnCode gives -1, and the button
// is removed.
void CHistAmpInView::ShowFormatButton()
{
    CZELGridStyle* style = GetGrid()->GetStyle();
    if (!style)
        return;
    const CCellIndices current = GetGrid()->GetSheetPane()->GetCurrentCell();
    CZELPaneStyle& sheet = style->GetPane(kPaneSheet);
    if (ColumnCode(current.col) == kHistColFormat)
        sheet.m_format.nFlags |= kCellDropButton;
    else
        sheet.m_format.nFlags &= ~static_cast<uint32_t>(kCellDropButton);
}

intptr_t CHistAmpInView::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The base class handles the message first; its result is returned unchanged, whatever the
    // button does.
    const intptr_t result = CHistDataViewBase::OnMessage(message, wParam, lParam);
    if (message == WM_GRID_SELCHANGE)
        ShowFormatButton();
    return result;
}

void CHistAmpInView::OnDropDown(int32_t col, int32_t, fw::CPoint screen)
{
    if (col == kFormatColumn)
        appctl::TrackControlMenu(kFormatPopupMenu, *this, screen);
}
