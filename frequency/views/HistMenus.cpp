#include "frequency/views/HistMenus.h"

#include "common/calc/DataFormat.h"
#include "docbase/resources/ProgramMenus.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StartUpCode.h"
#include "frequency/views/HistViewIds.h"

using namespace histview;

namespace {

using M = fw::MenuResource;

constexpr unsigned kFormatMenu = 371;
// The table commands every data view shares.
constexpr unsigned kIdDeleteRows = 32834;
constexpr unsigned kIdColumnWidth = 32836;

M FormatPopup()
{
    std::vector<M> items;
    for (const CDataFormat::MenuItem& item : CDataFormat::DefaultMenuItems())
        items.push_back(M::Item(item.text, item.command));
    return M::Popup("ﾌｫｰﾏｯﾄ", std::move(items));
}

M EditMenu()
{
    std::vector<M> clipboard = docmenu::ClipboardItems();
    for (M item : {M::Item("消去(&D)\tDel", 57632), M::Item("すべて選択", 57642)})
        clipboard.push_back(std::move(item));
    return docmenu::Sections("編集(&E)", {
        {M::Item("元に戻す(&U)\tCtrl+Z", kIdUndoCommand)},
        std::move(clipboard),
        {M::Item("下方向にｺﾋﾟｰ(&F)", kIdFillDown), M::Item("削除", kIdDeleteRows)},
        {M::Item("列の幅...", kIdColumnWidth)},
        {M::Item("編集不可", kIdEditLock)},
    });
}

M DocumentMenu()
{
    return M::Popup("", {
        docmenu::Sections("ファイル(&F)", {
            docmenu::DocumentItems(),
            {M::Item("テキストで保存...", kIdTextSave), M::Item("VO8025CSV形式出力...", kIdOutput8025Csv)},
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
    fw::RegisterMenuResource(kInputContextMenu, M::Popup("", {M::Popup("", {
        M::Item("元に戻す(&U)", kIdUndoCommand),
        M::Separator(),
        M::Item("切り取り(&T)", 57635),
        M::Item("コピー(&C)", 57634),
        M::Item("貼り付け(&P)", 57637),
        M::Item("消去(&D)", 57632),
        M::Item("下方向にｺﾋﾟｰ(&F)", kIdFillDown),
        M::Separator(),
        FormatPopup(),
        M::Separator(),
        M::Item("テキストで保存...", kIdTextSave),
    })}));
    fw::RegisterMenuResource(kCountContextMenu, M::Popup("", {M::Popup("", {
        M::Item("テキストで保存...", kIdTextSave),
        M::Item("VO8025CSV形式出力...", kIdOutput8025Csv),
    })}));
    fw::RegisterMenuResource(kFormatMenu, M::Popup("", {FormatPopup()}));
}
