/*
 * Builds the menus of the data views in code and registers them under their ids. The lists of
 * entries are put together from a shared edit group, then wrapped and registered as context menus,
 * page menus or the window's menu bar. EnsureDataViewMenus sets up the popups and leaves ids that
 * are already registered alone, while RegisterDataWindowMenu registers the bar without such a
 * check.
 */
#include "data/views/DataViewMenus.h"

#include "data/views/DataCommandIds.h"
#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/ProgramMenus.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/StartUpCode.h"
#include "project/views/ProjectMenus.h"

#include <vector>

namespace datamenu {
namespace {

using M = fw::MenuResource;

// The common head of the three context menus and of the window's edit menu. Each call returns a
// new vector, so callers can append to it freely. The text after the tab only shows the shortcut;
// no key is bound here.
std::vector<M> EditItems()
{
    return {M::Item("元に戻す(&U)\tCtrl+Z", fw::ID_EDIT_UNDO), M::Separator(),
            M::Item("切り取り(&T)\tCtrl+X", fw::ID_EDIT_CUT), M::Item("コピー(&C)\tCtrl+C", fw::ID_EDIT_COPY),
            M::Item("貼り付け(&P)\tCtrl+V", fw::ID_EDIT_PASTE), M::Item("消去(&D)\tCtrl+B", fw::ID_EDIT_CLEAR)};
}

M TimeUnitPopup()
{
    return M::Popup("時間単位", {M::Item("ミリ秒間", graphcmd::kTimeUnitMs), M::Item("秒間", graphcmd::kTimeUnitS),
                                 M::Item("分間", graphcmd::kTimeUnitMin), M::Item("時間", graphcmd::kTimeUnitH)});
}

// Registers only when the id is still free, so the first registration wins. The entries sit two
// levels deep, in an unnamed popup inside an unnamed root, the usual shape of a Windows context
// menu resource, whose first sub-menu is the one shown.
void RegisterPlain(unsigned id, std::vector<M> items)
{
    if (!fw::FindMenuResource(id))
        fw::RegisterMenuResource(id, M::Popup("", {M::Popup("", std::move(items))}));
}

// A context menu ends with the text save.
void Register(unsigned id, std::vector<M> items)
{
    // Added here so that the item functions need not repeat it. The value list brings 16 top-level
    // entries, separators included, and is registered with 18.
    items.push_back(M::Separator());
    items.push_back(M::Item("テキストで保存...", tablecmd::kTextSave));
    RegisterPlain(id, std::move(items));
}

// The only list here with the time units and, among the context menus, the only one with range
// selection, thinning and the deletion of everything outside a range.
std::vector<M> ValueListItems()
{
    std::vector<M> items = EditItems();
    for (M item : {M::Separator(), M::Item("挿入", tablecmd::kInsertRows), M::Item("削除", tablecmd::kDeleteRows),
                   M::Item("前後削除", tablecmd::kDeleteOutside), M::Separator(), M::Item("範囲選択...", tablecmd::kSelectRange),
                   M::Item("間引き...", datacmd::kThinning), M::Separator(), TimeUnitPopup(),
                   M::Item("列の幅...", tablecmd::kColumnWidth)})
        items.push_back(item);
    return items;
}

// Has no entries to insert or delete rows, unlike the two other context menus.
std::vector<M> ChannelTableItems()
{
    std::vector<M> items = EditItems();
    for (M item : {M::Separator(), M::Item("名前...", prjcmd::kNames), M::Item("単位", tablecmd::kUnitMenu),
                   M::Item("ﾌｫｰﾏｯﾄ", tablecmd::kNumberFormat), M::Separator(), M::Item("列の幅...",
                                                                                       tablecmd::kColumnWidth)})
        items.push_back(item);
    return items;
}

std::vector<M> CalcChannelItems()
{
    std::vector<M> items = EditItems();
    // Fill down comes before the first separator and so joins the edit group that EditItems leaves
    // open at its end.
    for (M item : {M::Item("下方向にｺﾋﾟｰ(&F)\tCtrl+D", tablecmd::kFillDown), M::Separator(),
                   M::Item("挿入", tablecmd::kInsertRows),
                   M::Item("削除", tablecmd::kDeleteRows), M::Separator(), M::Item("名前...", prjcmd::kNames),
                   M::Item("関数ペースト...", prjcmd::kFunctionPaste), M::Item("単位", tablecmd::kUnitMenu),
                   M::Item("ﾌｫｰﾏｯﾄ", tablecmd::kNumberFormat), M::Separator(), M::Item("再計算\tF5", datacmd::kRecalculate),
                   M::Item("列の幅...", tablecmd::kColumnWidth)})
        items.push_back(item);
    return items;
}

// Nests and skips like RegisterPlain. The page and marker menus come through here and so do not
// get the text save that Register adds.
void RegisterPopup(unsigned id, std::vector<M> items)
{
    if (!fw::FindMenuResource(id))
        fw::RegisterMenuResource(id, M::Popup("", {M::Popup("", std::move(items))}));
}

// The data window's families and its marker button. The data pages share
// the project window's menu of them.
FW_START_UP_CODE void RegisterPageMenus()
{
    RegisterPopup(314, {M::Item("入力CH", datacmd::kPageInput), M::Item("拡張CH", datacmd::kPageCalc)});
    RegisterPopup(396, {M::Item("GPSデータ", datacmd::kPageGps), M::Item("GPS生データ", datacmd::kPageGpsRaw),
                        M::Item("GPSマップ", datacmd::kPageGpsMap), M::Item("CANデータ", datacmd::kPageCan),
                        M::Item("CANグラフリスト", datacmd::kPageCanGraph), M::Item("音声履歴", prjcmd::kPageVoice)});
    // Registered under the project's id: whichever window registers first decides the entries, and
    // the later call changes nothing.
    RegisterPopup(prjmenu::kDataPages,
                  {M::Item("データリスト", prjcmd::kPageDataList), M::Item("グラフリスト", prjcmd::kPageGraphList)});
    RegisterPopup(415, {M::Item("マーカーの表示", graphcmd::kShowMarkers), M::Separator(),
                        M::Item("カーソル1に作成", graphcmd::kMarkerAtCursor1),
                        M::Item("カーソル2に作成", graphcmd::kMarkerAtCursor2),
                        M::Item("両方に作成", graphcmd::kMarkerAtBoth), M::Separator(),
                        M::Item("マーカーの選択", graphcmd::kSelectMarkers),
                        M::Item("マーカーの削除", graphcmd::kDeleteMarkers)});
}

} // namespace

// Can be called again before a view needs its menus: the ids registered through the helpers above
// are looked up first and skipped when present.
FW_START_UP_CODE void EnsureDataViewMenus()
{
    RegisterPageMenus();
    Register(kValueList, ValueListItems());
    Register(kChannelTable, ChannelTableItems());
    Register(kCalcChannels, CalcChannelItems());
    EnsureGraphListMenu();
}

namespace {

// The caption appears twice, on the sub-menu and on the single entry inside it. That entry keeps
// the popup from being empty and carries the command id that marks the family.
M Choice(const char* caption, unsigned placeholder)
{
    return M::Popup(caption, {M::Item(caption, placeholder)});
}

// Gathers the commands of the three context menus in one place, so an entry added to one of them
// usually belongs here as well. The time units are not included, and the text save is in the file
// menu. Select all and the edit lock appear only here.
M WindowEditMenu()
{
    std::vector<M> items = EditItems();
    // The elements of a braced list are const, so each is copied into the loop variable first and
    // can then be moved into the vector.
    for (M item : {M::Item("下方向にｺﾋﾟｰ(&F)\tCtrl+D", tablecmd::kFillDown), M::Separator(),
                   M::Item("すべて選択\tCtrl+A", fw::ID_EDIT_SELECT_ALL), M::Separator(), M::Item("挿入",
                                                                                             tablecmd::kInsertRows),
                   M::Item("削除", tablecmd::kDeleteRows), M::Item("前後削除", tablecmd::kDeleteOutside), M::Separator(),
                   M::Item("範囲選択...", tablecmd::kSelectRange), M::Item("間引き...", datacmd::kThinning), M::Separator(),
                   M::Item("名前...", prjcmd::kNames), M::Item("関数ペースト...", prjcmd::kFunctionPaste), M::Item("単位", tablecmd::kUnitMenu),
                   M::Item("ﾌｫｰﾏｯﾄ", tablecmd::kNumberFormat), M::Separator(), M::Item("再計算\tF5", datacmd::kRecalculate),
                   M::Separator(), M::Item("列の幅...", tablecmd::kColumnWidth), M::Separator(),
                   M::Item("編集不可", graphcmd::kEditLock)})
        items.push_back(std::move(item));
    return M::Popup("編集(&E)", std::move(items));
}

// Each family's sub-menu holds its placeholder; the main frame shows the
// family's pages when it opens.
M WindowViewMenu()
{
    // The shared bar entries come first and the four page families follow after a separator.
    std::vector<M> items = docmenu::BarItems();
    for (M family : {M::Separator(), Choice("チャンネル設定", datacmd::kFamilyChannel),
                     Choice("計測データ", datacmd::kFamilyDataButton), Choice("CAN･音声･GPS", datacmd::kFamilyCanGps),
                     Choice("マーカー", graphcmd::kMarkerMenu)})
        items.push_back(std::move(family));
    return M::Popup("表示(&V)", std::move(items));
}

} // namespace

FW_START_UP_CODE void RegisterDataWindowMenu()
{
    // The children of the root are the menus of the bar themselves, in the order shown, without
    // the unnamed level that the context menus have in between.
    fw::RegisterMenuResource(kWindowMenu, M::Popup("", {
        docmenu::FileMenu({M::Item("テキストで保存...", tablecmd::kTextSave)}),
        WindowEditMenu(),
        WindowViewMenu(),
        docmenu::GraphPlaceholder(),
        docmenu::MeasurePlaceholder(),
        docmenu::WindowMenu(),
        docmenu::HelpMenu(),
    }));
}

} // namespace datamenu
