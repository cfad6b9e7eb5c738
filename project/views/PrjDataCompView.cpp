/*
 * Runs the inherited step grid on the comparator program and replaces the handling of column 0,
 * whose cells hold a channel index counted from 0. A typed number arrives through SetSheetText and
 * SetTypedChannel, while a double click or the data-select command asks ChooseChannel. IsChannel
 * screens the number on each of these paths. The dialog paths and OnGoto record the selection for
 * undo before they write.
 */
#include "project/views/PrjDataCompView.h"

#include "common/base/RangeMessages.h"
#include "common/base/ValueParse.h"
#include "common/tank/DataTankList.h"
#include "common/tank/DataTankObject.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docview/naming/NameSelectDlg.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/Services.h"
#include "instrument/check/CompNoTank.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/ProjectMenus.h"

FW_IMPLEMENT_DYNCREATE(CPrjDataCompView, CPrjCycleTrgView)

FW_BEGIN_COMMANDS(CPrjDataCompView, CPrjCycleTrgView)
    FW_ON_COMMAND(prjcmd::kGoto, &CPrjDataCompView::OnGoto)
    FW_ON_COMMAND(prjcmd::kDataSelect, &CPrjDataCompView::OnDataSelect)
    FW_ON_UPDATE(prjcmd::kDataSelect, &CPrjDataCompView::OnUpdateDataSelect)
FW_END_COMMANDS

namespace {

// Control word that OnGoto stores in the control column.
constexpr int kGoto = 2;
// Differs from -1, which ChooseChannel is given when there is no channel to preset.
constexpr int kCancelled = -2;

// Takes an index from 0, not the typed number. The measuring range excludes its upper bound, while
// the calculated range includes it.
bool IsChannel(int32_t index)
{
    return (index >= 0 && index < CCompNoTank::kMeasuringChannels) ||
           (index >= CCompNoTank::kFirstCalculated && index <= CCompNoTank::kLastCalculated);
}

} // namespace

CPrjDataCompView::CPrjDataCompView() { m_nContextMenuId = static_cast<int32_t>(prjmenu::kComparatorContext); }

int CPrjDataCompView::ProgramIndex() const { return CKIV5980Doc::kProgComparator; }

int CPrjDataCompView::TableIndex() const { return CKIV5980Doc::kTabComparator; }

// Column 1 takes signed decimals with an exponent, such as "-1.5e3"; the other columns allow no
// extra characters. The channel column gets an editor only when a key opens it, since a double
// click there brings up the selection dialog.
bool CPrjDataCompView::EditorChars(int32_t col, bool byKey, fw::CString& allowed) const
{
    allowed = col == 1 ? "+-.eE" : "";
    if (col == kColChannel)
        return byKey;
    return col == 1 || col == kColRepeat;
}

bool CPrjDataCompView::SetTypedChannel(int32_t row, const fw::CString& text)
{
    CDataTankObject* tank = GetColumnTank(kColChannel);
    // An empty text would not parse as a number, so the tank handles it directly.
    if (text.IsEmpty())
        return tank->SetValueText(row, text);
    int32_t number = 0;
    if (!TextToInt(text.c_str(), &number))
        return false;
    // The user counts from 1 and the tank from 0: a typed 5 is checked and stored as 4. A typed 0
    // becomes -1 and gets the measuring range message.
    if (!IsChannel(number - 1)) {
        // The numbers that name a channel: measuring channels from 1, or
        // calculated channels from one past their first index.
        if (number - 1 < CCompNoTank::kFirstCalculated)
            ShowIntRangeMessage(1, CCompNoTank::kMeasuringChannels, "%ld", kIdpIntRange);
        else
            ShowIntRangeMessage(CCompNoTank::kFirstCalculated + 1, CCompNoTank::kLastCalculated + 1, "%ld",
                                kIdpIntRange);
        return false;
    }
    return tank->SetValue(row, static_cast<double>(number - 1));
}

bool CPrjDataCompView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    // Only text from the editor is a channel number counted from 1. Other text goes to the tank
    // unchanged through the base, which also does its own AfterCellSet.
    if (col != kColChannel || !fromEditor)
        return CPrjCycleTrgView::SetSheetText(row, col, text, fromEditor);
    if (!HasRow(row) || !SetTypedChannel(row, text))
        return false;
    AfterCellSet(col);
    return true;
}

int CPrjDataCompView::ChooseChannel(int channel)
{
    CNameSelectDlg dlg(GetProjectDoc(), this);
    // The same member carries the preset in and the choice out.
    dlg.m_nTankIndex = static_cast<int16_t>(channel);
    if (dlg.DoModal() != fw::IDOK)
        return kCancelled;
    return dlg.m_nTankIndex;
}

void CPrjDataCompView::OnSheetDoubleClick(int32_t row, int32_t col, unsigned flags, fw::CPoint screen)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (col != kColChannel) {
        CPrjCycleTrgView::OnSheetDoubleClick(row, col, flags, screen);
        return;
    }
    if (!doc || doc->IsEditLocked() || !HasRow(row))
        return;
    const double current = GetColumnTank(kColChannel)->GetValue(row);
    // A cell that holds no valid channel opens the dialog with -1.
    const int chosen = ChooseChannel(IsChannel(static_cast<int32_t>(current)) ? static_cast<int>(current) : -1);
    if (chosen == kCancelled || !IsChannel(chosen))
        return;
    // Recorded only once a valid channel is chosen, so a cancelled dialog leaves no undo entry. It
    // must come before the write to keep the old values.
    RecordSelection(kUndoBlock);
    SetColumnNumber(kColChannel, static_cast<int16_t>(chosen));
    GetGrid()->RedrawPanes();
}

// Has its own entry for an id that the inherited command range also covers, and calls
// RecordSelection before the write, which OnControl does not.
void CPrjDataCompView::OnGoto()
{
    if (!CanEdit())
        return;
    RecordSelection(kUndoBlock);
    SetColumnNumber(kColControl, kGoto);
}

void CPrjDataCompView::OnDataSelect()
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    if (!doc || doc->IsEditLocked() || sel.left != kColChannel)
        return;
    CDataTankObject* tank = GetColumnTank(kColChannel);
    // The preset is the channel shared by all selected rows, or -1 when they differ. Rows holding
    // 4, 4, 4 preset 4. With 4, 7, 4 the second row sets -1, and the third cannot match it again.
    double preset = tank->GetValue(sel.top);
    for (int32_t row = sel.top + 1; row <= sel.bottom; ++row)
        if (tank->GetValue(row) != preset)
            preset = -1;
    const int chosen = ChooseChannel(IsChannel(static_cast<int32_t>(preset)) ? static_cast<int>(preset) : -1);
    if (chosen == kCancelled || !IsChannel(chosen))
        return;
    // One undo record covers the whole loop below, so it is taken before the first row changes.
    RecordSelection(kUndoBlock);
    bool last = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row)
        last = tank->SetValue(row, static_cast<double>(chosen));
    if (last) {
        doc->NotifyColumnsChanged(this, sel.left, sel.right, 0, true);
        doc->SetModifiedFlag(true);
    }
    GetGrid()->RedrawPanes();
}

void CPrjDataCompView::OnUpdateDataSelect(fw::CCmdUI* ui)
{
    CKIV5980Doc* doc = GetProjectDoc();
    // Tests the same conditions as the guard in OnDataSelect, so the command is enabled just when
    // it would get past that guard.
    ui->Enable(doc && !doc->IsEditLocked() && GetGrid()->GetSelection().left == kColChannel);
}
