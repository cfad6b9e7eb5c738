/*
 * Builds the menu trees of a graph page and registers them under two resource numbers. Small
 * builders return one popup each, joining items shared through docmenu with the commands from
 * graphcmd, and RegisterGraphPageMenus puts them together into the menu bar and the context menu.
 * The trees hold texts and command numbers; what a command does is settled by command maps such as
 * the one of CGraphView.
 */
#include "graphdoc/views/GraphPageMenus.h"

#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/ProgramMenus.h"
#include "framework/core/Document.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/StartUpCode.h"

namespace {

using M = fw::MenuResource;

constexpr unsigned kIdrGraphPage = 131;
constexpr unsigned kIdrGraphContext = 319;

// Built anew on each call, because both the edit menu and the context menu hold this popup.
M GraphCopyMenu()
{
    return M::Popup("グラフのコピー", {M::Item("ビットマップコピー", 32969), M::Item("ベクターコピー", 33210)});
}

M FileMenu()
{
    // The shared print items come first and the two graph commands are appended, so a change in
    // docmenu::PrintItems shows here as well.
    std::vector<M> printing = docmenu::PrintItems();
    printing.push_back(M::Item("印刷ｵﾌﾟｼｮﾝ...", ID_PRINT_OPTION));
    printing.push_back(M::Item("ｸﾞﾗﾌの一括印刷...", graphcmd::kBatchPrint));
    return docmenu::Sections("ファイル(&F)", {
        docmenu::DocumentItems(),
        {M::Item("絵を保存...", graphcmd::kSavePicture)},
        std::move(printing),
        {M::Item("最近使ったファイル", fw::ID_FILE_MRU_FILE1)},
        {docmenu::ExitItem()},
    });
}

M EditMenu()
{
    std::vector<M> clipboard = docmenu::ClipboardItems();
    clipboard.push_back(M::Item("消去(&D)\tCtrl+B", fw::ID_EDIT_CLEAR));
    return docmenu::Sections("編集(&E)", {
        {M::Item("元に戻す(&U)\tCtrl+Z", fw::ID_EDIT_UNDO)},
        std::move(clipboard),
        {M::Item("すべて選択\tCtrl+A", fw::ID_EDIT_SELECT_ALL)},
        {M::Item("グラフの複製", graphcmd::kDuplicate), GraphCopyMenu()},
        {M::Item("最前面へ(&T)\tCtrl+T", graphcmd::kToFront), M::Item("最背面へ(&B)\tCtrl+R", graphcmd::kToBack)},
        {M::Item("編集不可", graphcmd::kEditLock)},
        {M::Item("オブジェクトの作成と貼り付け(&N)...", 57856), M::Item("リンクの設定(&K)...", 57857),
         M::Item("オブジェクト", 57872)},
    });
}

M WindowMenu()
{
    std::vector<M> items = {
        M::Item("新しいウィンドウを開く(&N)", fw::ID_WINDOW_NEW),
        M::Item("重ねて表示(&C)", fw::ID_WINDOW_CASCADE),
        M::Item("上下に並べて表示(&H)", fw::ID_WINDOW_TILE_HORZ),
        M::Item("左右に並べて表示(&T)", fw::ID_WINDOW_TILE_VERT),
        M::Item("アイコンの整列(&A)", fw::ID_WINDOW_ARRANGE),
        M::Separator(),
    };
    // The bar items go below the separator that ends the fixed list above.
    for (M& bar : docmenu::BarItems())
        items.push_back(std::move(bar));
    return M::Popup("ウィンドウ(&W)", std::move(items));
}

M ContextMenu()
{
    std::vector<M> clipboard = docmenu::ClipboardItems();
    clipboard.push_back(GraphCopyMenu());
    return docmenu::Sections("", {
        std::move(clipboard),
        {M::Item("最前面へ(&T)\tCtrl+T", graphcmd::kToFront), M::Item("最背面へ(&B)\tCtrl+B", graphcmd::kToBack)},
        {M::Item("数値ﾓﾆﾀの追加...", graphcmd::kAddMonitor), M::Item("文字の追加...", graphcmd::kAddText)},
        {M::Item("作図線の設定...", graphcmd::kPlotLines), M::Item("ｸﾞﾘｯﾄﾞの設定...", graphcmd::kGrid),
         M::Item("座標軸...", graphcmd::kAxes), M::Item("座標軸のリセット", graphcmd::kAxisReset),
         M::Item("ﾗﾍﾞﾙの設定...", graphcmd::kLabels)},
        {M::Item("ﾌｫﾝﾄ...", graphcmd::kFont), M::Item("線と色..", graphcmd::kLineColor)},
    });
}

} // namespace

FW_START_UP_CODE void RegisterGraphPageMenus()
{
    // The outer popup has no text: it is only the root, and its children are the entries of the
    // menu bar.
    fw::RegisterMenuResource(kIdrGraphPage, M::Popup("", {
        FileMenu(),
        EditMenu(),
        docmenu::GraphPlaceholder(),
        docmenu::MeasurePlaceholder(),
        WindowMenu(),
        M::Popup("ヘルプ(&H)", {M::Item("バージョン情報 KIV-5980(&A)...", 33105)}),
    }));
    // The context menu sits one level down, under an untitled root, because
    // CGraphView::OnContextMenu tracks GetSubMenu(0) of the menu it loads.
    fw::RegisterMenuResource(kIdrGraphContext, M::Popup("", {ContextMenu()}));
}
