/*
 * Builds the menu trees of the frequency window in memory and registers each under its resource
 * number. The edit and format parts have builders of their own, and RegisterHistViewMenus puts the
 * results into the menu bar and the context menus. Sections common to the program come from
 * docmenu, so only the frequency commands and their order are set here.
 */
#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "frequency/views/HistMenus.h"

#include "common/calc/DataFormat.h"
#include "docbase/resources/ProgramMenus.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/StartUpCode.h"
#include "frequency/views/HistViewIds.h"

using namespace histview;

namespace {

using M = fw::MenuResource;

constexpr unsigned kFormatMenu = 371;
// The table commands every data view shares.

M FormatPopup()
{
    // Captions and commands come from CDataFormat, so a number format added there appears in both
    // menus that use this popup.
    std::vector<M> items;
    for (const CDataFormat::MenuItem& item : CDataFormat::DefaultMenuItems())
        items.push_back(M::Item(item.text, item.command));
    return M::Popup("ﾌｫｰﾏｯﾄ", std::move(items));
}

M EditMenu()
{
    std::vector<M> clipboard = docmenu::ClipboardItems();
    // The elements of a braced list are const, so the loop takes each by value and moves that copy
    // into the clipboard section.
    for (M item : {M::Item("消去(&D)\tDel", fw::ID_EDIT_CLEAR), M::Item("すべて選択", fw::ID_EDIT_SELECT_ALL)})
        clipboard.push_back(std::move(item));
    return docmenu::Sections("編集(&E)", {
        {M::Item("元に戻す(&U)\tCtrl+Z", fw::ID_EDIT_UNDO)},
        std::move(clipboard),
        {M::Item("下方向にｺﾋﾟｰ(&F)", tablecmd::kFillDown), M::Item("削除", tablecmd::kDeleteRows)},
        {M::Item("列の幅...", tablecmd::kColumnWidth)},
        {M::Item("編集不可", graphcmd::kEditLock)},
    });
}

M DocumentMenu()
{
    return M::Popup("", {
        docmenu::Sections("ファイル(&F)", {
            docmenu::DocumentItems(),
            {M::Item("テキストで保存...", tablecmd::kTextSave), M::Item("VO8025CSV形式出力...", kIdOutput8025Csv)},
            docmenu::PrintItems(),
            {docmenu::ExitItem()},
        }),
        EditMenu(),
        M::Popup("表示(&V)", {
            M::Item("入力CH", kIdShowInput),
            M::Item("頻度データ", kIdShowFrequency),
        }),
        docmenu::GraphPlaceholder(),
        docmenu::MeasurePlaceholder(),
        docmenu::WindowMenu(),
        docmenu::HelpMenu(),
    });
}

} // namespace

FW_START_UP_CODE void RegisterHistViewMenus()
{
    fw::RegisterMenuResource(kDocumentMenu, DocumentMenu());
    // The outer unnamed popup stands for the resource and its only child is the popup to show, the
    // one that GetSubMenu(0) gives.
    fw::RegisterMenuResource(kInputContextMenu, M::Popup("", {M::Popup("", {
        M::Item("元に戻す(&U)", fw::ID_EDIT_UNDO),
        M::Separator(),
        M::Item("切り取り(&T)", fw::ID_EDIT_CUT),
        M::Item("コピー(&C)", fw::ID_EDIT_COPY),
        M::Item("貼り付け(&P)", fw::ID_EDIT_PASTE),
        M::Item("消去(&D)", fw::ID_EDIT_CLEAR),
        M::Item("下方向にｺﾋﾟｰ(&F)", tablecmd::kFillDown),
        M::Separator(),
        FormatPopup(),
        M::Separator(),
        M::Item("テキストで保存...", tablecmd::kTextSave),
    })}));
    fw::RegisterMenuResource(kCountContextMenu, M::Popup("", {M::Popup("", {
        M::Item("テキストで保存...", tablecmd::kTextSave),
        M::Item("VO8025CSV形式出力...", kIdOutput8025Csv),
    })}));
    // The same format popup as in the input table's context menu, here as a resource of its own.
    fw::RegisterMenuResource(kFormatMenu, M::Popup("", {FormatPopup()}));
}
