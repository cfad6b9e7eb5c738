/*
 * Carries the behaviour shared by the pages of the project window: it reacts to document notices,
 * writes attributes or tank values over the selected rows, labels channel rows, and starts the
 * renaming of data files. The setters take their rows from the grid's selection, write through the
 * document or a column's tank, and then redraw, mark the document modified and notify the other
 * views. Pages supply their tanks and table through virtual methods that return null here, which
 * turns the tank and row operations off. Static rename settings are shared by all pages.
 */
#include "project/views/ProjectBaseView.h"
#include "common/resources/UpdateHintIds.h"
#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "instrument/AttrCodes.h"
#include "project/views/pages/PageDrawing.h"

#include "docbase/doc/UpdateHints.h"
#include "docview/controls/ContextMenus.h"
#include "docview/instrumentdlg/UnitTypeTable.h"
#include "framework/core/Exceptions.h"
#include "framework/core/DC.h"
#include "framework/core/Services.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Menu.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/unit/KivUnit.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"
#include "project/views/DataFileRename.h"
#include "project/views/ProjectFrame.h"
#include "project/views/ProjectMenus.h"
#include "project/views/RenameDlgs.h"
#include "project/views/ReNamePrf.h"
#include "project/views/pages/HistoryPageServices.h"

#include <QWidget>

FW_IMPLEMENT_DYNCREATE(CProjectBaseView, CDocTableView)

FW_BEGIN_COMMANDS(CProjectBaseView, CDocTableView)
    FW_ON_COMMAND(prjcmd::kRenameDataFile, &CProjectBaseView::OnRenameDataFile)
    FW_ON_UPDATE(prjcmd::kRenameDataFile, &CProjectBaseView::OnUpdateRename)
    FW_ON_COMMAND(prjcmd::kChangeTestTitle, &CProjectBaseView::OnChangeTestTitle)
    FW_ON_UPDATE(prjcmd::kChangeTestTitle, &CProjectBaseView::OnUpdateRename)
    FW_ON_COMMAND(prjcmd::kMeterSetup, &CProjectBaseView::OnMeterSetup)
    FW_ON_UPDATE(prjcmd::kMeterSetup, &CProjectBaseView::OnUpdateSetup)
    FW_ON_COMMAND(prjcmd::kAdSetup, &CProjectBaseView::OnAdSetup)
    FW_ON_UPDATE(prjcmd::kAdSetup, &CProjectBaseView::OnUpdateSetup)
FW_END_COMMANDS

namespace {

const CUnitTypeTable& UnitTypes()
{
    // Loaded on the first call and kept for the rest of the run, so drawing row headers does not
    // load the table again.
    static CUnitTypeTable table = [] {
        CUnitTypeTable t;
        t.Load();
        return t;
    }();
    return table;
}

} // namespace

CKIV5980Doc* CProjectBaseView::GetProjectDoc() const { return dynamic_cast<CKIV5980Doc*>(GetDocument()); }

void CProjectBaseView::OnInitialUpdate()
{
    CZELSpredView::OnInitialUpdate();
    // The flag keeps a repeated initial update from routing the context menu a second time. The
    // handler captures this view.
    if (!m_bMenuRouted) {
        m_bMenuRouted = true;
        appctl::RouteContextMenu(Widget(), [this](fw::CPoint screen) { ShowContextMenu(screen); });
    }
}

void CProjectBaseView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    CZELViewGrid* grid = GetGrid();
    // Notices can arrive before the grid has its style; there is nothing to redraw then.
    if (!grid || !grid->GetStyle())
        return;
    // A notice without a hint object, or with one of another class, fails the cast and counts as
    // not sent by kin, so it causes no redraw.
    auto sentByKin = [&] {
        auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
        return data && data->IsSentBy(GetDocument(), GetRuntimeClass());
    };
    switch (hint) {
    case kHintRepaint:
    case kHintConnectionChanged:
        grid->RedrawPanes();
        break;
    case kHintDataChanged:
        if (sentByKin())
            grid->RedrawPanes();
        break;
    case kHintFrameTextsChanged:
        // Only a visible page refreshes the title and bar, because the frame is shared by all
        // pages. A hidden page leaves the frame alone and at most redraws its own panes.
        if (Widget() && Widget()->isVisible()) {
            if (auto* frame = dynamic_cast<CProjectFrame*>(GetParentFrame())) {
                frame->SyncTitleEdit();
                frame->UpdateFrameBar();
            }
        } else if (sentByKin()) {
            grid->RedrawPanes();
        }
        break;
    case kHintPaneMetrics:
        grid->ResetPaneMetrics();
        break;
    default:
        break;
    }
}

// ---- document notices -----------------------------------------------------------------------------

void CProjectBaseView::AnnounceColumns(int32_t firstCol, int32_t lastCol)
{
    if (CKIV5980Doc* doc = GetProjectDoc())
        doc->NotifyColumnsChanged(this, firstCol, lastCol, 0, true);
}

void CProjectBaseView::AfterUndo(const CCellRange& range, bool rowsChanged)
{
    // The page's hook runs before the base class's handling, so whatever the page rebuilds for the
    // undone range is ready by then.
    OnUndone(range);
    CDocTableView::AfterUndo(range, rowsChanged);
}

void CProjectBaseView::GetFrameLines(std::vector<fw::CString>& lines, char sep)
{
    if (!m_bTimingLine)
        return;
    fw::CString timing;
    if (auto* frame = dynamic_cast<CProjectFrame*>(GetParentFrame()))
        frame->GetTimingText(timing, sep);
    // The line is added even when no project frame is found; it is empty then.
    lines.push_back(timing);
}

// ---- state ---------------------------------------------------------------------------------------

bool CProjectBaseView::IsMeasuringProject() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc && doc->IsMeasuringProject();
}

// Toggles the lock in the document and sets the frame's bar to match. The result is read back
// after the toggle; false also stands for no document.
bool CProjectBaseView::OnEditLock()
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return false;
    doc->ToggleEditLock();
    if (auto* frame = dynamic_cast<CProjectFrame*>(GetParentFrame()))
        frame->SetBarReadOnly(doc->IsEditLocked());
    return doc->IsEditLocked();
}

// ---- channel setters -----------------------------------------------------------------------------

void CProjectBaseView::AfterColumnChange(int32_t firstCol, int32_t lastCol, bool channelList)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (channelList)
        doc->RebuildChannels();
    GetGrid()->RedrawPanes();
    doc->SetModifiedFlag(true);
    doc->NotifyColumnsChanged(this, firstCol, lastCol, 0, true);
}

// Writes one text to the attribute of every editable channel in the selected rows. The channel is
// the row plus rowOffset, so with an offset of 100 the rows 2 to 4 address channels 102 to 104.
// Returns whether at least one channel was set.
bool CProjectBaseView::SetSelectionAttributeText(int32_t col, int code, const fw::CString& text, int rowOffset)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return false;
    // Lives until the method returns, so it spans the writes as well as the redraw and notices
    // after them.
    CPollingPause pause;
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        const int channel = rowOffset + row;
        // A channel that cannot be edited is skipped and the loop goes on, whereas a text the
        // document refuses ends it. Channels set before the refusal keep their new text.
        if (!doc->GetBoxArray().IsChannelAttrEditable(channel, code))
            continue;
        if (!doc->SetChannelText(code, col, channel, text, nullptr))
            break;
        any = true;
    }
    // The notice covers all selected columns, not just col. Only the on/off attribute asks for a
    // new channel list.
    if (any)
        AfterColumnChange(sel.left, sel.right, code == kAttrOnOff);
    return any;
}

bool CProjectBaseView::SetSelectionAttributeValue(int32_t col, int code, double value, int rowOffset)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return false;
    CPollingPause pause;
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    // The output source goes to the document as one call for the whole channel range, with the
    // value cut to an integer. Every other attribute is written channel by channel, as in the text
    // setter.
    if (code == kAttrOutputSource) {
        any = doc->SetChannelRangeValue(rowOffset + sel.top, rowOffset + sel.bottom, static_cast<int>(value), code);
    } else {
        for (int32_t row = sel.top; row <= sel.bottom; ++row) {
            const int channel = rowOffset + row;
            if (!doc->GetBoxArray().IsChannelAttrEditable(channel, code))
                continue;
            if (!doc->SetChannelAttribute(code, col, channel, value, nullptr))
                break;
            any = true;
        }
    }
    if (any)
        AfterColumnChange(sel.left, sel.right, code == kAttrOnOff);
    return any;
}

// ---- row headers ---------------------------------------------------------------------------------

bool CProjectBaseView::GetChannelRowLabel(fw::CString& text, int32_t kind, int32_t row) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return false;
    CBoxArray& system = doc->GetBoxArray();
    // A row outside the channel map throws, while a page without a document only gets false;
    // callers must keep the row in range.
    if (row < 0 || row >= system.GetMapSize())
        throw fw::CInvalidArgException();
    // The unit is found in two steps: the map entry gives the box and the channel in it, and the
    // box turns that channel into a second reference, whose box field is used as the unit's index.
    const tagBOXCH entry = system.GetMapEntry(row);
    const CBoxPropaty* box = system.GetBox(entry.box);
    const tagBOXCH unit = box->GetChannelRef(entry.ch);
    switch (kind) {
    case 0:
        text.Format("%d", row + 1);
        break;
    case 1:
        text = box->GetName();
        break;
    case 2: {
        const int type = static_cast<int>(system.GetChannelValue(row, kAttrUnitType));
        fw::CString name;
        // A type the table does not know leaves the name empty instead of failing the label: unit
        // index 2 then reads "(3)".
        try {
            name = UnitTypes().GetTypeName(type);
        } catch (const fw::CInvalidArgException&) {
        }
        text.Format("%s(%d)", name.c_str(), unit.box + 1);
        break;
    }
    case 3: {
        // Box channels count on from the unit's first channel.
        const CKivUnit* u = box->GetMeter() ? box->GetMeter()->GetUnit(unit.box) : nullptr;
        // With a first channel of 9, unit.ch 8 gives 8 - 9 + 2 = 1 and unit.ch 15 gives 8. Without
        // a unit object the number is simply unit.ch + 1.
        text.Format("%d", u ? unit.ch - u->GetFirstChannel() + 2 : unit.ch + 1);
        break;
    }
    default:
        break;
    }
    return true;
}

bool CProjectBaseView::GetChannelCornerText(fw::CString& text, int32_t col, int32_t row, int display) const
{
    static constexpr const char* upper[] = {"CH", "測定器", "測定器", "測定器"};
    static constexpr const char* lower[] = {"CH", "Unit", "Unit", "ch."};
    // Both caption arrays have four entries, so this test also guards the indexing below.
    if (col < 0 || col > 3)
        return false;
    // Row 0 takes the upper captions and any other row the lower ones. The lower "CH" is left
    // blank when display is 0, so the caption appears once over the two rows.
    if (row == 0)
        text = upper[col];
    else if (col == 0 && !display)
        text.Empty();
    else
        text = lower[col];
    return true;
}

bool CProjectBaseView::GetTagText(fw::CString& text, int32_t col, int32_t row, int display)
{
    return GetChannelCornerText(text, col, row, display);
}

// The background has to be changed before the base class paints the cell, here and in the two
// header methods below.
void CProjectBaseView::DrawTagCell(CZELDrawCell& cell)
{
    WhitenForPrint(cell);
    CZELSpredView::DrawTagCell(cell);
}

void CProjectBaseView::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    WhitenForPrint(cell);
    CZELSpredView::DrawColumnHeaderCell(cell);
}

void CProjectBaseView::DrawRowHeaderCell(CZELDrawCell& cell)
{
    WhitenForPrint(cell);
    CZELSpredView::DrawRowHeaderCell(cell);
}

// ---- data-file rename ----------------------------------------------------------------------------

CReNamePrf& CProjectBaseView::RenameSetting()
{
    // One setting for the whole program: every page of every project window opens the dialog with
    // the pattern confirmed last.
    static CReNamePrf setting;
    return setting;
}

void CProjectBaseView::OnUpdateRename(fw::CCmdUI* ui) { ui->Enable(CanRenameDataFiles()); }

CReNameTitlePrf& CProjectBaseView::TitleSetting()
{
    static CReNameTitlePrf setting;
    return setting;
}

namespace {

// Data files are not renamed or rewritten while frequency data is open.
bool FrequencyDataOpen()
{
    if (!HistoryPageServices().IsFrequencyDataOpen())
        return false;
    fw::AfxMessageBox(fw::CString("データファイルをすべて閉じてから行ってください。"),
                      fw::MB_OK | fw::MB_ICONINFORMATION);
    return true;
}

} // namespace

void CProjectBaseView::OnChangeTestTitle()
{
    CKIV5980Doc* doc = GetProjectDoc();
    // The frequency test comes last because it shows a message; a page that does not allow the
    // rename stays silent.
    if (!doc || !CanRenameDataFiles() || FrequencyDataOpen())
        return;
    // A copy taken before the dialog opens, so the rows worked on are those selected when the
    // command was given.
    const CCellRange sel = GetGrid()->GetSelection();
    CRenameTitleDlg dlg(this);
    dlg.m_prf = TitleSetting();
    if (dlg.DoModal() != fw::IDOK)
        return;
    // Stored before validation, so a pattern that fails is still there to be corrected when the
    // dialog is next opened.
    TitleSetting() = dlg.m_prf;
    if (!TitleSetting().Validate())
        return;
    CDataFileRename::Retitle(*doc, sel.top, sel.bottom, TitleSetting());
}

void CProjectBaseView::OnRenameDataFile()
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || FrequencyDataOpen())
        return;
    const CCellRange sel = GetGrid()->GetSelection();
    CRenameDatafileDlg dlg(this);
    dlg.m_prf = RenameSetting();
    // Set anew from the selection each time, whatever the kept pattern holds: one selected row
    // gives 1, several give 0.
    dlg.m_prf.m_nNoNumber = sel.top == sel.bottom ? 1 : 0;
    if (dlg.DoModal() != fw::IDOK)
        return;
    RenameSetting() = dlg.m_prf;
    // Validation works on a copy, so the kept pattern stays exactly as the dialog returned it.
    CReNamePrf pattern = dlg.m_prf;
    if (!pattern.Validate())
        return;
    CDataFileRename::Rename(*doc, sel.top, sel.bottom, pattern);
}

// ---- column setters, rows and cell menus ---------------------------------------------------------

bool CProjectBaseView::IsMeasuringNow() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc && doc->IsMeasuringNow();
}

// Unlike the attribute setters this writes to the column's tank itself, with the sheet row as the
// index and no offset. A page that returns no tank for the column gets false and nothing changes.
bool CProjectBaseView::SetColumnText(int32_t col, const fw::CString& text)
{
    CPollingPause pause;
    CDataTankObject* tank = GetColumnTank(col);
    if (!tank)
        return false;
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        // Rows above a refused one keep the new text, and the views are then still updated for
        // them.
        if (!tank->SetValueText(row, text))
            break;
        any = true;
    }
    if (any) {
        GetGrid()->RedrawPanes();
        GetProjectDoc()->SetModifiedFlag(true);
        // With no sender named, this page gets the repaint notice along with the other views of
        // the document.
        GetProjectDoc()->UpdateAllViews(nullptr, kHintRepaint, nullptr);
    }
    return any;
}

bool CProjectBaseView::SetColumnNumber(int32_t col, int16_t value)
{
    CPollingPause pause;
    CDataTankObject* tank = GetColumnTank(col);
    if (!tank)
        return false;
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        // The number is widened to a double, which holds every 16-bit value exactly.
        if (!tank->SetValue(row, static_cast<double>(value)))
            break;
        any = true;
    }
    if (any) {
        GetGrid()->RedrawPanes();
        GetProjectDoc()->SetModifiedFlag(true);
        GetProjectDoc()->UpdateAllViews(nullptr, kHintRepaint, nullptr);
    }
    return any;
}

void CProjectBaseView::UpdateColumnCheck(fw::CCmdUI* ui, int32_t col, int32_t value)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    CDataTankObject* tank = GetColumnTank(col);
    if (!doc || !tank || col < sel.left || col > sel.right) {
        ui->SetCheck(0);
        ui->Enable(false);
        return;
    }
    bool all = true;
    // The comparison is exact and stops at the first row that differs. A NaN equals nothing, so
    // such a row clears the check mark.
    for (int32_t row = sel.top; all && row <= sel.bottom; ++row)
        all = tank->GetValue(row) == static_cast<double>(value);
    ui->Enable(!doc->IsEditLocked());
    ui->SetCheck(all ? 1 : 0);
}

void CProjectBaseView::UpdateChannelValueCheck(fw::CCmdUI* ui, int32_t col, int code, double value, int rowOffset)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    if (!doc || !CanEditCell(col, col) || col < sel.left || col > sel.right) {
        ui->SetCheck(0);
        ui->Enable(false);
        return;
    }
    CBoxArray& system = doc->GetBoxArray();
    bool enable = !doc->IsEditLocked();
    bool all = true;
    // The check mark and the enabled state are found in one pass, so a row that differs does not
    // end the loop: a later channel may still disallow the value.
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        const int channel = rowOffset + row;
        // Selected rows beyond the channel map take no part in either answer.
        if (channel < 0 || channel >= system.GetMapSize())
            break;
        if (!system.IsChannelValueAllowed(channel, code, static_cast<int>(value)))
            enable = false;
        if (system.GetChannelValue(channel, code) != value)
            all = false;
    }
    ui->Enable(enable);
    ui->SetCheck(all ? 1 : 0);
}

void CProjectBaseView::InsertRows(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    if (CDataTankList* table = GetPageTable()) {
        fw::CWaitCursor wait;
        table->InsertRows(firstCol, firstRow, lastCol, lastRow);
    }
}

void CProjectBaseView::DeleteRows(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    if (CDataTankList* table = GetPageTable()) {
        fw::CWaitCursor wait;
        table->DeleteRows(firstCol, firstRow, lastCol, lastRow);
    }
}

bool CProjectBaseView::CanInsertRows()
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || doc->IsEditLocked() || !GetPageTable())
        return false;
    const CCellRange sel = GetGrid()->GetSelection();
    const int32_t used = GetLastUsedRow(sel.left, sel.right);
    // The used row is an index, so the sum is the row the last value would move to. On a sheet of
    // 100 rows with 3 selected, a last value at 96 moves to 99 and fits; one at 97 would need row
    // 100 and is refused.
    return (sel.bottom - sel.top + 1) + used < GetGrid()->GetSheetPane()->RowCount();
}

bool CProjectBaseView::CanDeleteRows()
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc && !doc->IsEditLocked() && GetPageTable();
}

// ---- menus ---------------------------------------------------------------------------------------

void CProjectBaseView::EnsureMenus() { EnsureProjectPageMenus(); }

void CProjectBaseView::PrepareContextMenu(fw::CMenu& popup)
{
    popup.DeleteMenu(graphcmd::kCursorInfo, fw::MF_BYCOMMAND);
    // The entry is found by its caption. Deleting it moves the later positions down, so the loop
    // ends right after the deletion.
    for (int i = 0; i < popup.GetMenuItemCount(); ++i)
        if (popup.GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION) == "最大最小表示") {
            popup.DeleteMenu(static_cast<unsigned>(i), fw::MF_BYPOSITION);
            break;
        }
}
