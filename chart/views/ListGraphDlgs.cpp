/*
 * Builds and runs three modal dialogs that edit a graph list through a grid: labels, axis scales
 * and draw types. In each, BuildControls creates the grid, OnInitDialog loads its table from the
 * list, and OnOK stores the table back; the dialogs write to the list nowhere else. The label and
 * scale dialogs also keep working copies of the fonts, handed over in OnOK. Their menu commands go
 * through shared helpers that pass them on to the grid and tolerate a null one.
 */
#include "chart/views/ListGraphDlgs.h"

#include "chart/model/GraphListObj.h"
#include "chart/views/ListGraphGrids.h"
#include "docbase/resources/TableCommandIds.h"
#include "docview/controls/ZELFontDlg.h"
#include "framework/core/MenuResource.h"
#include "framework/core/Services.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/CommonControls.h"
#include "framework/ui/DialogBuilder.h"

#include <memory>

FW_IMPLEMENT_DYNAMIC(CGraphListLabelDlg, fw::CDialog)
FW_IMPLEMENT_DYNAMIC(CGraphListScaleDlg, fw::CDialog)
FW_IMPLEMENT_DYNAMIC(CGraphListDrawTypeDlg, fw::CDialog)

FW_BEGIN_COMMANDS(CGraphListLabelDlg, fw::CDialog)
    FW_ON_BN_CLICKED(CGraphListLabelDlg::kIdLegendFont, &CGraphListLabelDlg::OnLegendFont)
    FW_ON_BN_CLICKED(CGraphListLabelDlg::kIdXTitleFont, &CGraphListLabelDlg::OnXTitleFont)
    FW_ON_BN_CLICKED(CGraphListLabelDlg::kIdYTitleFont, &CGraphListLabelDlg::OnYTitleFont)
    FW_ON_COMMAND_EX(fw::ID_EDIT_UNDO, &CGraphListLabelDlg::OnGridCommand)
    FW_ON_COMMAND_EX(fw::ID_EDIT_CUT, &CGraphListLabelDlg::OnGridCommand)
    FW_ON_COMMAND_EX(fw::ID_EDIT_COPY, &CGraphListLabelDlg::OnGridCommand)
    FW_ON_COMMAND_EX(fw::ID_EDIT_PASTE, &CGraphListLabelDlg::OnGridCommand)
    FW_ON_COMMAND_EX(fw::ID_EDIT_CLEAR, &CGraphListLabelDlg::OnGridCommand)
    FW_ON_COMMAND_EX(tablecmd::kFillDown, &CGraphListLabelDlg::OnGridCommand)
    FW_ON_COMMAND_EX(listgraphcmd::kOff, &CGraphListLabelDlg::OnChoice)
    FW_ON_COMMAND_EX(listgraphcmd::kOn, &CGraphListLabelDlg::OnChoice)
    FW_ON_UPDATE(fw::ID_EDIT_UNDO, &CGraphListLabelDlg::OnUpdateUndo)
    FW_ON_UPDATE(tablecmd::kFillDown, &CGraphListLabelDlg::OnUpdateFillDown)
    FW_ON_UPDATE(tablecmd::kSuperscript, &CGraphListLabelDlg::OnUpdateEditorOnly)
    FW_ON_UPDATE(tablecmd::kNormalScript, &CGraphListLabelDlg::OnUpdateEditorOnly)
FW_END_COMMANDS

FW_BEGIN_COMMANDS(CGraphListScaleDlg, fw::CDialog)
    FW_ON_CBN_SELCHANGE(CGraphListScaleDlg::kIdAxis, &CGraphListScaleDlg::OnAxisChange)
    FW_ON_BN_CLICKED(CGraphListScaleDlg::kIdFont, &CGraphListScaleDlg::OnFont)
    FW_ON_COMMAND_EX(fw::ID_EDIT_UNDO, &CGraphListScaleDlg::OnGridCommand)
    FW_ON_COMMAND_EX(fw::ID_EDIT_CUT, &CGraphListScaleDlg::OnGridCommand)
    FW_ON_COMMAND_EX(fw::ID_EDIT_COPY, &CGraphListScaleDlg::OnGridCommand)
    FW_ON_COMMAND_EX(fw::ID_EDIT_PASTE, &CGraphListScaleDlg::OnGridCommand)
    FW_ON_COMMAND_EX(fw::ID_EDIT_CLEAR, &CGraphListScaleDlg::OnGridCommand)
    FW_ON_COMMAND_EX(tablecmd::kFillDown, &CGraphListScaleDlg::OnGridCommand)
    FW_ON_COMMAND_EX(listgraphcmd::kOff, &CGraphListScaleDlg::OnChoice)
    FW_ON_COMMAND_EX(listgraphcmd::kOn, &CGraphListScaleDlg::OnChoice)
    FW_ON_COMMAND_EX(listgraphcmd::kFormatNone, &CGraphListScaleDlg::OnChoice)
    FW_ON_COMMAND_EX(listgraphcmd::kFormatFixed, &CGraphListScaleDlg::OnChoice)
    FW_ON_COMMAND_EX(listgraphcmd::kFormatExponent, &CGraphListScaleDlg::OnChoice)
    FW_ON_UPDATE(fw::ID_EDIT_UNDO, &CGraphListScaleDlg::OnUpdateUndo)
    FW_ON_UPDATE(tablecmd::kFillDown, &CGraphListScaleDlg::OnUpdateFillDown)
FW_END_COMMANDS

namespace {

// Used for the legend and axis title fonts of the label dialog.
constexpr unsigned kFontFlags = 0x40101;      // screen fonts, effects, TrueType only
// 257 is 0x101, the flags above without the TrueType-only bit 0x40000, so tick fonts may also be
// other screen fonts.
constexpr unsigned kTickFontFlags = 257;      // screen fonts, effects

// Creates a grid as a child of the dialog and gives it to the builder. The raw pointer is taken
// before the move, because the unique_ptr is empty afterwards. Callers may use the returned
// pointer but must not delete it.
template <class Grid> Grid* Place(fw::DialogBuilder& b, fw::CDialog& dlg, int id)
{
    auto grid = std::make_unique<Grid>();
    Grid* raw = grid.get();
    grid->Create(fw::CRect(0, 0, 480, 240), &dlg, id);
    b.Custom(id, std::move(grid));
    return raw;
}

// The font dialog on a copy; the copy replaces the font on OK.
void ChooseFont(fw::LOGFONT& font, unsigned flags, const fw::CString& sample, fw::CWnd* parent)
{
    CZELFontDlg dlg(&font, flags, nullptr, parent);
    // An empty sample leaves the font dialog's own sample text in place.
    if (!sample.IsEmpty())
        dlg.m_strSample = sample;
    if (dlg.DoModal() == fw::IDOK)
        font = dlg.m_lf;
}

// The context menus of the two table dialogs (the label dialog's 318, the
// scale dialog's 317).
void EnsureListGraphMenus()
{
    using M = fw::MenuResource;
    // The constructors of both table dialogs come through here, so the lookup keeps a later dialog
    // from registering the same menu again. The font items reuse the ids of the dialog's font
    // buttons.
    if (!fw::FindMenuResource(CGraphListLabelDlg::kContextMenu))
        fw::RegisterMenuResource(
            CGraphListLabelDlg::kContextMenu,
            M::Popup("", {M::Popup("", {M::Item("元に戻す", fw::ID_EDIT_UNDO), M::Separator(),
                                        M::Item("切り取り", fw::ID_EDIT_CUT),
                                        M::Item("コピー", fw::ID_EDIT_COPY), M::Item("貼り付け", fw::ID_EDIT_PASTE),
                                        M::Item("消去", fw::ID_EDIT_CLEAR), M::Separator(),
                                        M::Item("下方向にｺﾋﾟｰ", tablecmd::kFillDown), M::Separator(),
                                        M::Item("上付き", tablecmd::kSuperscript),
                                        M::Item("標準", tablecmd::kNormalScript), M::Separator(),
                                        M::Popup("自動ラベル", {M::Item("OFF", listgraphcmd::kOff),
                                                                M::Item("ON", listgraphcmd::kOn)}),
                                        M::Separator(),
                                        M::Item("凡例フォント...", CGraphListLabelDlg::kIdLegendFont),
                                        M::Item("X軸フォント...", CGraphListLabelDlg::kIdXTitleFont),
                                        M::Item("Y軸フォント...", CGraphListLabelDlg::kIdYTitleFont)})}));
    // Cut and clear are not in this menu, but the scale dialog's command map still routes them to
    // the grid.
    if (!fw::FindMenuResource(CGraphListScaleDlg::kContextMenu))
        fw::RegisterMenuResource(
            CGraphListScaleDlg::kContextMenu,
            M::Popup("", {M::Popup("", {M::Item("元に戻す", fw::ID_EDIT_UNDO), M::Separator(),
                                        M::Item("コピー", fw::ID_EDIT_COPY),
                                        M::Item("貼り付け", fw::ID_EDIT_PASTE), M::Separator(),
                                        M::Item("下方向にｺﾋﾟｰ", tablecmd::kFillDown), M::Separator(),
                                        M::Popup("自動スケール", {M::Item("OFF", listgraphcmd::kOff),
                                                                  M::Item("ON", listgraphcmd::kOn)}),
                                        M::Popup("目盛ラベル", {M::Item("非表示", listgraphcmd::kFormatNone),
                                                                M::Item("FIX", listgraphcmd::kFormatFixed),
                                                                M::Item("FLOT", listgraphcmd::kFormatExponent)}),
                                        M::Separator(), M::Item("フォント...", CGraphListScaleDlg::kIdFont)})}));
}

// Serves the ON, OFF and tick format commands. The grid decides what an id means for its
// selection; the redraw afterwards brings the new cell contents to the screen. Without a grid the
// command counts as not handled.
bool ChoiceOnGrid(CListGraphGridBase* grid, unsigned id)
{
    if (!grid)
        return false;
    grid->Choose(id);
    grid->RedrawPanes();
    return true;
}

// The grid is tested first, so CanUndo is not called through a null pointer and the item is simply
// disabled.
void UpdateUndo(CListGraphGridBase* grid, fw::CCmdUI* ui) { ui->Enable(grid && grid->CanUndo()); }

void UpdateFillDown(CListGraphGridBase* grid, fw::CCmdUI* ui)
{
    // Without a grid an empty default range stands in for the selection.
    const CCellRange sel = grid ? grid->GetSelection() : CCellRange{};
    // Filling down needs a source row and at least one row below it: a selection from row 3 to 3
    // leaves the item disabled, 3 to 4 enables it. An open cell editor disables it as well.
    ui->Enable(grid && !grid->GetActiveEditor() && sel.IsValid() && sel.bottom > sel.top);
}

} // namespace

// Maps an edit command to the grid method behind it. The result tells whether the id was
// recognised, not whether anything changed, so a paste that brings nothing in still answers true.
// Not in the unnamed namespace, so code outside this source can call it too.
bool RunListGraphGridCommand(CListGraphGridBase* grid, unsigned id)
{
    if (!grid)
        return false;
    switch (id) {
    case fw::ID_EDIT_UNDO: grid->Undo(); return true;
    case fw::ID_EDIT_CUT: grid->CutSelection(); return true;
    case fw::ID_EDIT_COPY: grid->CopyToClipboard(); return true;
    case fw::ID_EDIT_PASTE:
        // The panes are redrawn only when the paste reports success.
        if (grid->PasteFromClipboard())
            grid->RedrawPanes();
        return true;
    case fw::ID_EDIT_CLEAR: grid->ClearSelectedCells(); return true;
    case tablecmd::kFillDown:
        grid->FillDown();
        grid->RedrawPanes();
        return true;
    default: return false;
    }
}

// --- labels -------------------------------------------------------------------------

bool CGraphListLabelDlg::OnGridCommand(unsigned id) { return RunListGraphGridCommand(m_grid, id); }
bool CGraphListLabelDlg::OnChoice(unsigned id) { return ChoiceOnGrid(m_grid, id); }
void CGraphListLabelDlg::OnUpdateUndo(fw::CCmdUI* ui) { UpdateUndo(m_grid, ui); }
void CGraphListLabelDlg::OnUpdateFillDown(fw::CCmdUI* ui) { UpdateFillDown(m_grid, ui); }
// The superscript and normal script items need an open cell editor; a mere cell selection does not
// enable them.
void CGraphListLabelDlg::OnUpdateEditorOnly(fw::CCmdUI* ui) { ui->Enable(m_grid && m_grid->GetActiveEditor()); }

// Takes copies of the three fonts. The font buttons change these copies, and the list gets them
// only in OnOK, so cancelling drops font changes together with the table edits.
CGraphListLabelDlg::CGraphListLabelDlg(CGraphListObj& list, fw::CWnd* parent)
    : fw::CDialog(kTemplateId, parent), m_legendFont(list.m_legendFont), m_xTitleFont(list.m_xTitleFont),
      m_yTitleFont(list.m_yTitleFont), m_list(list)
{
    EnsureListGraphMenus();
}

void CGraphListLabelDlg::BuildControls(fw::DialogBuilder& b)
{
    SetWindowText("ラベルの設定");
    // Sets the pointer that OnInitDialog, OnOK and the command handlers work with. It does not own
    // the grid.
    m_grid = Place<CGraphListLabelGrid>(b, *this, kIdGrid);
    m_grid->SetContextMenu(kContextMenu);
    b.Row();
    b.Button(kIdLegendFont, "凡例フォント...");
    b.Button(kIdXTitleFont, "X軸フォント...");
    b.Button(kIdYTitleFont, "Y軸フォント...");
    b.OkCancel();
}

bool CGraphListLabelDlg::OnInitDialog()
{
    fw::CDialog::OnInitDialog();
    // m_grid is used unchecked, so BuildControls must have run by now. The table is filled before
    // Attach, because Attach is given the row count that results from loading.
    m_grid->Table().LoadLabels(m_list);
    m_grid->Attach(m_grid->Table().GetRowCount());
    return true;
}

// Hands over the table and all three font copies in one go, then closes. EndDialog comes last, so
// the caller finds the list up to date when DoModal returns IDOK.
void CGraphListLabelDlg::OnOK()
{
    m_grid->Table().StoreLabels(m_list);
    m_list.m_legendFont = m_legendFont;
    m_list.m_xTitleFont = m_xTitleFont;
    m_list.m_yTitleFont = m_yTitleFont;
    EndDialog(fw::IDOK);
}

// A confirmed font dialog changes only the working copy; the list's own font stays as it is until
// OnOK.
void CGraphListLabelDlg::OnLegendFont() { ChooseFont(m_legendFont, kFontFlags, {}, this); }
void CGraphListLabelDlg::OnXTitleFont() { ChooseFont(m_xTitleFont, kFontFlags, {}, this); }
void CGraphListLabelDlg::OnYTitleFont() { ChooseFont(m_yTitleFont, kFontFlags, {}, this); }

// --- scales -------------------------------------------------------------------------

bool CGraphListScaleDlg::OnGridCommand(unsigned id)
{
    // Kept in a variable because the return value must report the grid command, whether or not the
    // axis is switched below. A table offset of 0 stands for X and any other for Y. If Y is on
    // show (m_axis 1) and an undo brings the offset back to 0, then 0 != 1 and SelectAxis(0) moves
    // the combo box and the grid to X.
    const bool done = RunListGraphGridCommand(m_grid, id);
    // An undo shows the axis its snapshot was taken on.
    if (done && m_grid && (m_grid->Table().GetOffset() == 0 ? 0 : 1) != m_axis)
        SelectAxis(m_grid->Table().GetOffset() == 0 ? 0 : 1);
    return done;
}

// Both tick fonts are copied, so the user can switch axes and edit either one before confirming.
CGraphListScaleDlg::CGraphListScaleDlg(CGraphListObj& list, fw::CWnd* parent)
    : fw::CDialog(kTemplateId, parent), m_xTickFont(list.m_xTickFont), m_yTickFont(list.m_yTickFont), m_list(list)
{
    EnsureListGraphMenus();
}

void CGraphListScaleDlg::BuildControls(fw::DialogBuilder& b)
{
    SetWindowText("座標軸の設定");
    fw::CComboBox& axis = b.Combo(kIdAxis);
    // The order of the two strings fixes the combo indexes: 0 is X and 1 is Y, as SelectAxis and
    // OnAxisChange expect.
    axis.AddString("X軸");
    axis.AddString("Y軸");
    axis.SetCurSel(0);
    b.Button(kIdFont, "フォント...");
    b.Row();
    m_grid = Place<CScaleGrid>(b, *this, kIdGrid);
    m_grid->SetContextMenu(kContextMenu);
    b.OkCancel();
}

bool CGraphListScaleDlg::OnInitDialog()
{
    fw::CDialog::OnInitDialog();
    // ON stored from this dialog is the mode that follows the document's
    // selection.
    m_grid->Table().SetAutoOnValue(2);
    m_grid->Table().LoadScales(m_list);
    m_grid->Attach(m_grid->Table().GetRowCount());
    // Comes last, since ShowAxis works on a table that is loaded and attached. It also brings
    // m_axis and the combo box into step with the grid.
    SelectAxis(0);
    return true;
}

// Sets m_axis, the combo box and the grid together; change the axis through here, or OnFont may
// edit the font of an axis that is not on show. Any index other than 0 counts as Y. The combo box
// may be missing, the grid may not.
void CGraphListScaleDlg::SelectAxis(int index)
{
    m_axis = index == 0 ? 0 : 1;
    if (auto* combo = GetDlgItemAs<fw::CComboBox>(kIdAxis))
        combo->SetCurSel(m_axis);
    m_grid->ShowAxis(m_axis == 0 ? 'X' : 'Y');
}

bool CGraphListScaleDlg::OnChoice(unsigned id) { return ChoiceOnGrid(m_grid, id); }
void CGraphListScaleDlg::OnUpdateUndo(fw::CCmdUI* ui) { UpdateUndo(m_grid, ui); }
void CGraphListScaleDlg::OnUpdateFillDown(fw::CCmdUI* ui) { UpdateFillDown(m_grid, ui); }

// The combo box has already changed when this runs; SelectAxis makes m_axis and the grid follow.
void CGraphListScaleDlg::OnAxisChange()
{
    if (auto* combo = GetDlgItemAs<fw::CComboBox>(kIdAxis))
        SelectAxis(combo->GetCurSel());
}

void CGraphListScaleDlg::OnFont()
{
    // The axis on show decides which font copy is edited. The sample is made of digits, as numeric
    // tick labels are.
    ChooseFont(m_axis == 0 ? m_xTickFont : m_yTickFont, kTickFontFlags, "0123456789", this);
}

void CGraphListScaleDlg::OnOK()
{
    // Both tick fonts are written below, whichever axis is on show at the time.
    m_grid->Table().StoreScales(m_list);
    m_list.m_xTickFont = m_xTickFont;
    m_list.m_yTickFont = m_yTickFont;
    EndDialog(fw::IDOK);
}

// --- draw types ---------------------------------------------------------------------

CGraphListDrawTypeDlg::CGraphListDrawTypeDlg(CGraphListObj& list, fw::CWnd* parent)
    : fw::CDialog(kTemplateId, parent), m_list(list)
{
}

void CGraphListDrawTypeDlg::BuildControls(fw::DialogBuilder& b)
{
    SetWindowText("作図方法の設定");
    // This grid gets no context menu, and the dialog has no fonts to keep: the table holds all
    // that is edited here.
    m_grid = Place<CDrawTypeGrid>(b, *this, kIdGrid);
    b.OkCancel();
}

bool CGraphListDrawTypeDlg::OnInitDialog()
{
    fw::CDialog::OnInitDialog();
    // Loading comes before Attach here too, so that the row count is that of the filled table.
    m_grid->Table().LoadDrawTypes(m_list);
    m_grid->Attach(m_grid->Table().GetRowCount());
    return true;
}

// The table goes back into the list before the dialog ends, since IDOK tells the caller that the
// new draw types are in place.
void CGraphListDrawTypeDlg::OnOK()
{
    m_grid->Table().StoreDrawTypes(m_list);
    EndDialog(fw::IDOK);
}
