/*
 * Supplies the CAN panes with captions, message boxes, cell colours, row handling and menus, as
 * free functions that keep no state of their own. Text resolves a caption through the string
 * table, and Tell builds its message on it. ShowRows relies on SetRowCount before it places the
 * selection. EnsureCanMenus has to run before a pane loads one of the popups by number.
 */
#include "canvoicegps/views/settings/CanPageSupport.h"

#include "canvoicegps/views/CanCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/MenuResource.h"
#include "framework/core/Services.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/StringTable.h"
#include "grid/model/GridStyle.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"
#include "grid/views/SpredView.h"
#include "project/views/ProjectMenus.h"

namespace canpage {

fw::CString Text(const Caption& caption)
{
    // An id the string table lacks loads as an empty string, and the caption's built-in text takes
    // its place.
    fw::CString text = fw::LoadStringText(caption.id);
    return text.IsEmpty() ? fw::CString(caption.text) : text;
}

void Tell(unsigned id, const char* fallback, std::initializer_list<std::string_view> args)
{
    const fw::CString pattern = Text({id, fallback});
    fw::Prompt().MessageBox(fw::FormatMessageText(pattern.view(), args), fw::MB_OK | fw::MB_ICONEXCLAMATION, id);
}

void RedText(CellFormat& format)
{
    // The flag switches the cell to its own text colour; bSysTextColor is cleared so that crText
    // counts as a plain RGB value.
    format.nFlags |= kCellUseTextColor;
    format.bSysTextColor = 0;
    format.crText = fw::RGB(255, 0, 0);
}

void GreyText(CellFormat& format)
{
    format.nFlags |= kCellUseTextColor;
    format.bSysTextColor = 0;
    format.crText = fw::RGB(192, 192, 192);
}

void RedBack(CellFormat& format)
{
    format.nFlags |= kCellFillBack;
    format.crBack = fw::RGB(255, 0, 0);
}

void SetRowCount(CZELSpredView* view, int32_t rows)
{
    CZELViewGrid* grid = view->GetGrid();
    CZELGridStyle* style = grid ? grid->GetStyle() : nullptr;
    // An unchanged count is left alone, so repeated calls do not set the row count again.
    if (style && style->GetPane(kPaneSheet).m_nRows != rows)
        style->SetRowCount(rows);
}

void ShowRows(CZELSpredView* view, int32_t rows, int32_t current)
{
    SetRowCount(view, rows);
    CZELViewGrid* grid = view->GetGrid();
    if (!grid || !grid->GetStyle())
        return;
    const CCellRange sel = grid->GetSelection();
    // Without a current column (a negative one) the selection starts in column 0.
    const int32_t col = std::max(grid->GetSheetPane()->GetCurrentCell().col, 0);
    // A selection that already holds the new current row is kept: with rows 2 to 4 selected,
    // current 3 leaves them selected, while current 6 reduces the selection to the one cell in row
    // 6.
    if (current < sel.top || current > sel.bottom || sel.top < 0)
        grid->SetSelection({current, col, current, col}, {current, col}, {current, col}, false);
    else
        grid->SetSelection(sel, {current, col}, {current, col}, false);
    grid->RedrawPanes();
}

namespace {

using M = fw::MenuResource;

void Register(unsigned id, std::vector<M> items)
{
    // An id that is already registered is skipped, so EnsureCanMenus may be called before each
    // use. The items sit one popup deeper because callers fetch them with GetSubMenu(0).
    if (!fw::FindMenuResource(id))
        fw::RegisterMenuResource(id, M::Popup("", {M::Popup("", std::move(items))}));
}

} // namespace

FW_START_UP_CODE void EnsureCanMenus()
{
    // The first two items share one command and differ only in caption. The tree's context menu
    // removes one of them by position, so they must stay first and in this order.
    Register(397,
             {M::Item("展開", cancmd::kExpand), M::Item("折りたたみ", cancmd::kExpand), M::Separator(),
              M::Item("メッセージ削除", tablecmd::kDeleteRows)});
    Register(400, {M::Item("標準", cancmd::kStandardId), M::Item("拡張", cancmd::kExtendedId)});
    std::vector<M> lengths;
    // Length n maps to kLengthFirst + n - 1: 1 gives kLengthFirst itself and 8 gives kLengthFirst
    // + 7, so these eight command ids must stay consecutive.
    for (int n = 1; n <= 8; ++n)
        lengths.push_back(M::Item(std::to_string(n).c_str(), cancmd::kLengthFirst + static_cast<unsigned>(n - 1)));
    Register(401, std::move(lengths));
    // The OFF/ON menu is the project pages' own.
    EnsureProjectPageMenus();
    Register(402, {M::Item("符号なし", cancmd::kUnsigned), M::Item("符号あり", cancmd::kSigned)});
    Register(403, {M::Item("Motorola", cancmd::kMotorola), M::Item("Intel", cancmd::kIntel)});
    Register(404, {M::Item("コピー(&C)", fw::ID_EDIT_COPY), M::Item("貼り付け(&P)", fw::ID_EDIT_PASTE), M::Separator(),
                   M::Item("メッセージ削除", tablecmd::kDeleteRows), M::Separator(), M::Popup("IDタイプ", {M::Item("", cancmd::kChoiceIdType)}),
                   M::Popup("バイト長", {M::Item("", cancmd::kChoiceLength)})});
    Register(405, {M::Item("コピー(&C)", fw::ID_EDIT_COPY), M::Item("貼り付け(&P)", fw::ID_EDIT_PASTE), M::Separator(),
                   M::Item("メッセージ削除", tablecmd::kDeleteRows), M::Separator(), M::Popup("符号属性", {M::Item("", cancmd::kChoiceSign)}),
                   M::Popup("データ形式", {M::Item("", cancmd::kChoiceOrder)})});
}

} // namespace canpage
