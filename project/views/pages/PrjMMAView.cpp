/*
 * Shows the measurement history as a grid in which page column n is channel tank n of the
 * document's history and each row is one step. The grid asks for its texts cell by cell; headers
 * and values all reach their data through GetColumnTank, so its range check covers them too. Three
 * neighbouring tanks belong to one channel, and header merging and text output both count on that
 * grouping. For a text save the dialog runs first, since WriteText takes its choices from the
 * shared CMmaListTextOption::Current().
 */
#include "docbase/resources/TableCommandIds.h"
#include "project/views/pages/PrjMMAView.h"

#include "common/base/TextFile.h"
#include "common/tank/DataTankObject.h"
#include "framework/core/DC.h"
#include "framework/core/StringTable.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridTextFit.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/ProjectFrame.h"
#include "project/views/pages/MmaListTextDlg.h"
#include "project/views/pages/PrjHistoryView.h"
#include "project/views/pages/PageDrawing.h"
#include "project/views/pages/PageHints.h"

#include <cmath>
#include <cstdio>
#include <string>

FW_IMPLEMENT_DYNCREATE(CPrjMMAView, CPrjHistoryView)

FW_BEGIN_COMMANDS(CPrjMMAView, CPrjHistoryView)
    FW_ON_COMMAND(tablecmd::kTextSave, &CPrjMMAView::OnSaveText)
FW_END_COMMANDS

namespace {

// These two arrays run in parallel, indexed by corner column. GetTagText accepts only 0 to 2, so
// another caption needs an entry in both arrays and a wider check there.
constexpr unsigned kCornerIds[] = {208, 172, 174};
constexpr const char* kCornerTexts[] = {"ステップ", "計測日時", "サイクル数"};
constexpr int kTanksPerChannel = 3;
// The row-header column that shows each step's time.
constexpr int32_t kTimeHeaderColumn = 1;

} // namespace

void CPrjMMAView::OnInitialUpdate()
{
    // Calls CProjectBaseView directly, so whatever CPrjHistoryView does at this point is left out.
    // SetupGrid has to come before FitTimeColumn, which measures with the grid's style.
    CProjectBaseView::OnInitialUpdate();
    SetupGrid(CKIV5980Doc::kTabStatistics);
    FitTimeColumn();
}

// The step time stands in the row header; a sample of its form sizes it,
// as the history page's time column.
void CPrjMMAView::FitTimeColumn()
{
    CZELGrid* grid = GetGrid();
    CZELGridStyle* style = grid ? grid->GetStyle() : nullptr;
    if (!style || style->m_rowHeader.m_nCols <= kTimeHeaderColumn)
        return;
    const int32_t width = gridfit::WidthFor(style->m_rowHeader.m_format.lf, prjpage::StepTimeSample());
    // The column is only ever widened; one that already holds the sample keeps its width.
    if (style->m_rowHeader.GetColumnWidth(kTimeHeaderColumn) >= width)
        return;
    // The corner stands above the row header, so both get the same width; with one alone, the
    // captions would no longer line up with the times.
    style->SetRowHeaderColumnWidths(kTimeHeaderColumn, width, 1);
    style->SetCornerColumnWidths(kTimeHeaderColumn, width, 1);
    grid->ApplyStyle(true);
}

void CPrjMMAView::SetUsedExtents()
{
    auto* grid = dynamic_cast<CZELGridEX*>(GetGrid());
    CKIV5980Doc* doc = GetProjectDoc();
    if (!grid || !doc)
        return;
    // Extents are last indexes, not counts: six tanks give 5, and an empty history gives -1.
    grid->SetUsedExtent(0, doc->GetHistory().GetChannelTankCount() - 1);
    grid->SetUsedExtent(1, LastStep());
}

int32_t CPrjMMAView::PrintLastColumn() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    // With no document or no tanks the answer is 0, not -1.
    return doc ? std::max(doc->GetHistory().GetChannelTankCount() - 1, 0) : 0;
}

CDataTankObject* CPrjMMAView::GetColumnTank(int32_t col)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || col < 0 || col >= doc->GetHistory().GetChannelTankCount())
        return nullptr;
    return doc->GetHistory().GetChannelTank(col);
}

bool CPrjMMAView::GetTagText(fw::CString& text, int32_t col, int32_t, int)
{
    if (col < 0 || col > 2)
        return false;
    text = prjpage::PageText(kCornerIds[col], kCornerTexts[col]);
    return true;
}

bool CPrjMMAView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    CDataTankObject* tank = GetColumnTank(col);
    if (!tank) {
        text.Empty();
        return true;
    }
    // Channel name and kind are both derived from the one tank name; only the unit is a text of
    // its own.
    switch (row) {
    case 0: text = MmaChannelName(tank->GetName()); break;
    case 1: text = tank->GetUnit(); break;
    case 2: text = MmaKindLabel(tank->GetName()); break;
    default: text.Empty(); break;
    }
    return true;
}

bool CPrjMMAView::GetRowHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || row < 0 || row > LastStep())
        return true;
    const CMMAObject& history = doc->GetHistory();
    char buf[64];
    switch (col) {
    case 0:
        std::snprintf(buf, sizeof buf, "%d", row + 1);
        text = buf;
        break;
    case kTimeHeaderColumn: text = history.GetStepTime(row).Format(prjpage::kStepTimeFormat); break;
    case 2: {
        const double cycles = history.GetCycleCount(row);
        // HUGE_VAL stands for a step without a cycle count; its cell stays blank, as text was
        // emptied above.
        if (cycles != HUGE_VAL) {
            std::snprintf(buf, sizeof buf, "%.0f", cycles);
            text = buf;
        }
        break;
    }
    default: break;
    }
    return true;
}

bool CPrjMMAView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    CDataTankObject* tank = GetColumnTank(col);
    // A tank may hold fewer values than the history has steps, so the row is checked against both;
    // a missing value shows as blank.
    if (tank && row >= 0 && row <= LastStep() && row < tank->GetDataCount())
        tank->GetValueText(row, text, true);
    return true;
}

void CPrjMMAView::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    // Name and unit, rows 0 and 1, are merged across a channel's three columns; the kind differs
    // in each column and is drawn cell by cell.
    if (cell.m_nRow > 1) {
        CProjectBaseView::DrawColumnHeaderCell(cell);
        return;
    }
    // The integer division comes first and finds the channel's first column: for column 7, 7 / 3
    // is 2 and 2 * 3 is 6, so the merged cell spans columns 6 to 8.
    const int32_t first = cell.m_nCol / kTanksPerChannel * kTanksPerChannel;
    fw::CString text;
    GetColumnHeaderText(text, first, cell.m_nRow, 1);
    prjpage::DrawMergedHeader(cell, GetGrid()->GetPane(kIndexColumnHeader), first, first + kTanksPerChannel - 1, text);
}

// ---- text ----------------------------------------------------------------------------------------

void CPrjMMAView::OnSaveText()
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return;
    CMmaListTextDlg dlg(*doc, this);
    if (dlg.DoModal() != fw::IDOK)
        return;
    OnTextSave();
}

void CPrjMMAView::WriteText(CTextFile& file, bool csv)
{
    CKIV5980Doc* doc = GetProjectDoc();
    CZELViewGrid* grid = GetGrid();
    if (!doc || !grid->GetStyle())
        return;
    const CMmaListTextOption& option = CMmaListTextOption::Current();
    const char sep = csv ? ',' : '\t';
    const std::string sepText(1, sep);
    if (option.m_bTitle) {
        const fw::CString& title = doc->GetTestTitle();
        file.WriteLine(csv ? CTextFile::MakeCsvField(title) : title, true);
        fw::CString timing;
        if (auto* frame = dynamic_cast<CProjectFrame*>(GetParentFrame()))
            frame->GetTimingText(timing, sep);
        file.WriteLine(timing, true);
    }
    // Each chosen channel writes its three columns.
    auto headerLine = [&](int32_t row) {
        fw::CString line;
        bool first = true;
        // An entry of m_channels is the channel's first column, not its number: 6 writes columns 6
        // to 8. The flag is carried from one channel to the next so that the line continues
        // instead of starting anew.
        for (int16_t k : option.m_channels)
            first = grid->AppendColumnHeaderLine(line, row, sep, first, k, k + kTanksPerChannel - 1);
        file.WriteLine(line, true);
    };
    if (option.m_bName && option.m_bUnit && option.m_bOneLine) {
        fw::CString line;
        grid->AppendTagLine(line, 0, sep);
        for (int16_t k : option.m_channels)
            for (int32_t col = k; col < k + kTanksPerChannel; ++col) {
                fw::CString name, unit;
                GetColumnHeaderText(name, col, 0, 0);
                GetColumnHeaderText(unit, col, 1, 0);
                std::string pair = name.str() + " " + unit.str();
                if (csv) {
                    std::erase(pair, '\t');
                    // Name and unit are joined before this call so that they form one CSV field;
                    // the separator is added afterwards, outside the field.
                    pair = CTextFile::MakeCsvField(fw::CString(pair)).str();
                }
                line += fw::CString(sepText + pair);
            }
        file.WriteLine(line, true);
    } else {
        if (option.m_bName)
            headerLine(0);
        if (option.m_bUnit)
            headerLine(1);
    }
    // Written whatever the options say, since the kind tells a channel's three columns apart.
    headerLine(2);
    // The options count steps from 1 and include the last, while rows count from 0. With first 3,
    // last 10 and LastStep() 7, last becomes 8 and the loop runs over rows 2 to 7, which are steps
    // 3 to 8. A first step beyond the last writes no rows.
    const int32_t last = std::min(option.m_nLastStep, LastStep() + 1);
    for (int32_t step = std::max(option.m_nFirstStep, 1) - 1; step <= last - 1; ++step) {
        fw::CString line;
        bool first = true;
        for (int16_t k : option.m_channels)
            first = grid->AppendSheetLine(line, step, sep, first, k, k + kTanksPerChannel - 1);
        file.WriteLine(line, true);
    }
}
