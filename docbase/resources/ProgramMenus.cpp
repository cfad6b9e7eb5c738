/*
 * Builds the program's menus and key tables and registers them with the framework under their
 * resource numbers. The unnamed namespace holds the menus that are registered here, and
 * RegisterProgramMenus hands them over together with the accelerators. The docmenu functions are
 * building blocks for other menus: they return fresh items or popups, and Sections joins groups of
 * items with separators. In the item texts the part after the tab names the key, and the ampersand
 * marks the access letter.
 */
#include "docbase/resources/ProgramMenus.h"

#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/MeasureCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/AcceleratorResource.h"
#include "framework/core/Document.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/StartUpCode.h"

namespace {

using M = fw::MenuResource;

// The File menu of the main menu, with no commands to close or save. docmenu::FileMenu is a
// separate one that has them; texts that both show, such as the one for exit, are spelled out in
// each place and must be changed together.
M FileMenu()
{
    return M::Popup("ファイル(&F)", {
        M::Item("新規作成(&N)\tCtrl+N", fw::ID_FILE_NEW),
        M::Item("開く(&O)...\tCtrl+O", fw::ID_FILE_OPEN),
        M::Separator(),
        M::Item("プリンタの設定(&R)...", fw::ID_FILE_PRINT_SETUP),
        M::Item("印刷ｵﾌﾟｼｮﾝ...", ID_PRINT_OPTION),
        M::Separator(),
        M::Item("最近使ったファイル", fw::ID_FILE_MRU_FILE1),
        M::Separator(),
        M::Item("アプリケーションの終了(&X)", fw::ID_APP_EXIT),
    });
}

M ViewMenu()
{
    // The entries come from docmenu::BarItems, so a change there reaches this menu too.
    return M::Popup("表示(&V)", docmenu::BarItems());
}

// What the popup pass shows for the panel's automatic-measurement button.
M AutoMeasureMenu()
{
    // The same six commands also stand in MeasureMenu, in another order; a command added to or
    // dropped from one does not change the other.
    return M::Popup("自動計測", {
        M::Item("フリーラン...", ID_FREE_RUN),
        M::Item("ﾃﾞｰﾀﾄﾘｶﾞ...", ID_DATA_TRIGGER),
        M::Item("プログラム計測", ID_PROGRAM),
        M::Item("ｲﾝﾀｰﾊﾞﾙ", ID_INTERVAL),
        M::Item("ﾃﾞｰﾀｺﾝﾊﾟﾚｰﾀ...", ID_COMPARATOR),
        M::Item("ｻｲｸﾙﾄﾘｶﾞ...", ID_CYCLE_TRIGGER),
    });
}

// The graph commands of the data windows.
M GraphMenu()
{
    // The first part opens graphs and is grouped by kind in submenus; the commands after the blank
    // form work on an existing graph page.
    return M::Popup("グラフ(&G)", {
        M::Popup("データグラフ", {
            M::Item("ライン...", graphcmd::kLineGraph),
            M::Item("散布...", graphcmd::kScatterGraph),
            M::Item("経過図...", graphcmd::kTrendGraph),
        }),
        M::Popup("モニタグラフ", {
            M::Item("ラインモニタ...", graphcmd::kLineMonitor),
            M::Item("経過モニタ...", graphcmd::kTrendMonitor),
            M::Item("X分布モニタ...", graphcmd::kXDistributionMonitor),
            M::Item("Y分布モニタ...", graphcmd::kYDistributionMonitor),
            M::Item("縦棒モニタ...", graphcmd::kColumnMonitor),
            M::Item("横棒モニタ...", graphcmd::kBarMonitor),
        }),
        M::Popup("履歴グラフ", {
            M::Item("サイクルグラフ...", graphcmd::kCycleGraph),
            M::Item("履歴グラフ...", graphcmd::kHistoryGraph),
        }),
        M::Item("スペクトルグラフ...", graphcmd::kSpectrumGraph),
        M::Item("頻度グラフ...", graphcmd::kFrequencyGraph),
        M::Separator(),
        M::Item("白紙フォーム", graphcmd::kBlankForm),
        M::Separator(),
        // The graph page's own commands; other windows show them disabled.
        M::Item("作図ﾃﾞｰﾀの設定...", graphcmd::kPlotData),
        M::Item("作図線の設定...", graphcmd::kPlotLines),
        M::Item("ｸﾞﾘｯﾄﾞの設定...", graphcmd::kGrid),
        M::Item("座標軸...", graphcmd::kAxes),
        M::Item("座標軸のリセット", graphcmd::kAxisReset),
        M::Item("ﾗﾍﾞﾙの設定...", graphcmd::kLabels),
        M::Separator(),
        M::Item("凡例の追加", graphcmd::kAddLegend),
        M::Item("凡例の設定...", graphcmd::kLegendSettings),
        M::Separator(),
        M::Item("参照ﾌｧｲﾙの変更...", graphcmd::kReference),
        M::Item("作図ｴﾘｱﾛｯｸ", graphcmd::kPlotAreaLock),
        M::Item("ｻｲｽﾞのﾘｾｯﾄ", graphcmd::kResetSize),
        M::Item("ﾌﾟﾛﾊﾟﾃｨ...\tAlt+Enter", graphcmd::kProperties),
    });
}

// The measurement commands, all handled by the main frame.
M MeasureMenu()
{
    // F1, F9, F10 and F11 are named here in the item texts and bound again in the key table for
    // type 131 below, so a changed key has to be changed in both places.
    return M::Popup("計測(&M)", {
        M::Item("計測パネル表示...\tF9", ID_KEISOKU_PANEL),
        M::Item("モニタリング\tF11", ID_MONITORING),
        M::Item("ﾓﾆﾀ設定...", ID_MONITOR_SETTINGS),
        M::Item("計測プロジェクト表示", ID_SHOW_PROJECT),
        M::Separator(),
        M::Item("計測開始\tF1", ID_START),
        M::Item("ｲﾝﾀｰﾊﾞﾙ", ID_INTERVAL),
        M::Item("ﾃﾞｰﾀﾄﾘｶﾞ...", ID_DATA_TRIGGER),
        M::Item("ﾃﾞｰﾀｺﾝﾊﾟﾚｰﾀ...", ID_COMPARATOR),
        M::Item("ｻｲｸﾙﾄﾘｶﾞ...", ID_CYCLE_TRIGGER),
        M::Item("フリーラン...", ID_FREE_RUN),
        M::Item("プログラム計測", ID_PROGRAM),
        M::Separator(),
        M::Item("バランス...\tF10", ID_BALANCE),
        M::Item("測定器チェック...", ID_METER_CHECK),
        M::Separator(),
        M::Item("CFデータの読込...", ID_READ_CARD),
        M::Item("KIV-406データ読み込み...", ID_READ_UNIT_DATA),
        M::Item("CFデータ選択削除...", ID_DELETE_CARD),
        M::Item("記録データの設定...", ID_RECORD_DATA),
        M::Item("キャル出力...", ID_CAL_OUTPUT),
        M::Item("ピークリセット", ID_PEAK_RESET),
        M::Separator(),
        M::Item("アラーム設定...", ID_ALARM_SETTINGS),
        M::Item("アラーム表示", ID_ALARM_SHOW),
        M::Item("データ自動保存...", ID_AUTO_SAVE),
        M::Item("CFデータ自動削除...", ID_CARD_AUTO_DELETE),
        M::Item("KIV-406バージョンアップ...", ID_METER_VERUP),
    });
}

// Each item's string holds the model name and the description.
M UnitTypeMenu()
{
    // One entry for each unit type, the first one for a slot with nothing connected. Each has its
    // own command, so the choice is told by the command number and not by the position in the
    // menu.
    return M::Popup("ユニット", {
        M::Item("未接続", ID_UNIT_EMPTY),
        M::Item("4ゲージユニット", ID_UNIT_STRAIN_4G),
        M::Item("電圧・熱電対ユニット", ID_UNIT_VOLTAGE_IN),
        M::Item("電圧出力ユニット", ID_UNIT_VOLTAGE_OUT),
        M::Item("1,2,4ゲージユニット", ID_UNIT_STRAIN_123G),
        M::Item("テレメータI/Fユニット", ID_UNIT_TELEMETER),
        M::Item("CAN・音声・GPSユニット", ID_UNIT_CAN_VOICE_GPS),
        M::Item("KIV-489-S1", ID_UNIT_KIV489),
        M::Item("デジタル入出力ユニット", ID_UNIT_DIGITAL_IO),
        M::Item("チャージアンプユニット", ID_UNIT_CHARGE),
        M::Item("搬送波ひずみユニット", ID_UNIT_CARRIER_WAVE),
    });
}

// The second keys of the edit commands and the key that edits the current
// cell, in every document window.
FW_START_UP_CODE void RegisterDocumentAccelerators()
{
    // Each pair is a key and the command it sends. The first four give a second key to a command,
    // such as Ctrl+Ins for copy beside the Ctrl+C that the clipboard items name.
    const std::vector<fw::Accelerator> keys = {
        {"Ctrl+Ins", fw::ID_EDIT_COPY},       {"Shift+Del", fw::ID_EDIT_CUT}, {"Shift+Ins", fw::ID_EDIT_PASTE},
        {"Alt+Backspace", fw::ID_EDIT_UNDO}, {"F2", tablecmd::kEditCell},
    };
    // Type 131 is left out of this loop because it gets a table of its own below, without F2.
    for (unsigned type : {129u, 130u, 132u})
        fw::RegisterAccelerators(type, keys);
    // A graph page's whole table; the keys its menus name are bound by the
    // menus. A graph page has no cell to edit (no F2), and no window of the
    // program answers Ctrl+D or F12 on a graph page: like any command
    // without a handler they stay disabled and do nothing.
    fw::RegisterAccelerators(131, {
        {"Esc", graphcmd::kCancelEdit},        {"Ctrl+Ins", fw::ID_EDIT_COPY},    {"Ctrl+C", fw::ID_EDIT_COPY},
        {"Shift+Del", fw::ID_EDIT_CUT},        {"Ctrl+X", fw::ID_EDIT_CUT},       {"Shift+Ins", fw::ID_EDIT_PASTE},
        {"Ctrl+V", fw::ID_EDIT_PASTE},         {"Alt+Return", graphcmd::kProperties},
        {"Alt+Backspace", fw::ID_EDIT_UNDO},   {"Ctrl+Z", fw::ID_EDIT_UNDO},      {"Ctrl+B", fw::ID_EDIT_CLEAR},
        {"Ctrl+D", tablecmd::kFillDown},                     {"Ctrl+R", graphcmd::kToBack},     {"Ctrl+T",
                                                                                                 graphcmd::kToFront},
        {"Ctrl+A", fw::ID_EDIT_SELECT_ALL},    {"Ctrl+N", fw::ID_FILE_NEW},       {"Ctrl+O", fw::ID_FILE_OPEN},
        {"Ctrl+P", fw::ID_FILE_PRINT},         {"Ctrl+S", fw::ID_FILE_SAVE},      {"F1", ID_START},
        {"F9", ID_KEISOKU_PANEL},              {"F10", ID_BALANCE},               {"F11", ID_MONITORING},
        {"F12", 33222},
    });
}

} // namespace

// Each menu is wrapped in a popup without a title, whose children are the menus the user sees:
// three for the main menu, one for each of the others. The unqualified FileMenu and ViewMenu are
// the ones from the unnamed namespace above, while the Help menu is taken from docmenu.
FW_START_UP_CODE void RegisterProgramMenus()
{
    RegisterDocumentAccelerators();
    fw::RegisterMenuResource(kIdrMainMenu, M::Popup("", {FileMenu(), ViewMenu(), docmenu::HelpMenu()}));
    // The Help menu is registered a second time on its own, built by the same function, so both
    // stay alike.
    fw::RegisterMenuResource(kIdrHelpMenu, M::Popup("", {docmenu::HelpMenu()}));
    fw::RegisterMenuResource(kIdrAutoMeasureMenu, M::Popup("", {AutoMeasureMenu()}));
    fw::RegisterMenuResource(kIdrGraphMenu, M::Popup("", {GraphMenu()}));
    fw::RegisterMenuResource(kIdrMeasureMenu, M::Popup("", {MeasureMenu()}));
    fw::RegisterMenuResource(kIdrUnitTypeMenu, M::Popup("", {UnitTypeMenu()}));
}

namespace docmenu {

// Joins groups of items into one popup with a separator between neighbours. Empty groups are
// dropped, so a caller may pass an optional group without checking it: groups of 2, 0 and 1 items
// give 2 + 1 + 1 = 4 entries.
M Sections(const char* title, std::vector<std::vector<M>> groups)
{
    std::vector<M> items;
    for (std::vector<M>& group : groups) {
        if (group.empty())
            continue;
        // The separator goes in before a group and only when something precedes it, so the menu
        // neither starts nor ends with one that this function added.
        if (!items.empty())
            items.push_back(M::Separator());
        for (M& item : group)
            items.push_back(std::move(item));
    }
    return M::Popup(title, std::move(items));
}

// The first group of the File menu for windows that have a document; closing and both ways of
// saving are what it adds to the new and open commands of the main menu.
std::vector<M> DocumentItems()
{
    return {
        M::Item("新規作成(&N)\tCtrl+N", fw::ID_FILE_NEW),
        M::Item("開く(&O)...\tCtrl+O", fw::ID_FILE_OPEN),
        M::Item("閉じる(&C)", fw::ID_FILE_CLOSE),
        M::Item("上書き保存(&S)\tCtrl+S", fw::ID_FILE_SAVE),
        M::Item("名前を付けて保存(&A)...", fw::ID_FILE_SAVE_AS),
    };
}

// Returned by value, so a caller can append to its copy without changing what others get.
std::vector<M> PrintItems()
{
    return {M::Item("印刷(&P)...\tCtrl+P", fw::ID_FILE_PRINT), M::Item("印刷プレビュー(&V)", fw::ID_FILE_PRINT_PREVIEW),
            M::Item("プリンタの設定(&R)...", fw::ID_FILE_PRINT_SETUP)};
}

M ExitItem() { return M::Item("アプリケーションの終了(&X)", fw::ID_APP_EXIT); }

// The keys in these texts are the first keys of the commands; Shift+Del, Ctrl+Ins and Shift+Ins
// come from the accelerator tables.
std::vector<M> ClipboardItems()
{
    return {M::Item("切り取り(&T)\tCtrl+X", fw::ID_EDIT_CUT), M::Item("コピー(&C)\tCtrl+C", fw::ID_EDIT_COPY),
            M::Item("貼り付け(&P)\tCtrl+V", fw::ID_EDIT_PASTE)};
}

// Places the caller's own items between the document and the print commands. With an empty `extra`
// the menu has 5 + 4 + 1 + 1 items and 3 separators, 14 entries in all; two extra items make it
// 17, as their group brings a separator of its own.
M FileMenu(std::vector<M> extra)
{
    std::vector<M> printing = PrintItems();
    // The print option is added here and not in PrintItems, so other users of that group do not
    // get it.
    printing.push_back(M::Item("印刷ｵﾌﾟｼｮﾝ...", ID_PRINT_OPTION));
    return Sections("ファイル(&F)", {DocumentItems(), std::move(extra), std::move(printing),
                                      {M::Item("最近使ったファイル", fw::ID_FILE_MRU_FILE1)}, {ExitItem()}});
}

// Shared by the View menu above and by any menu that wants the same switches. The last two
// commands are given as plain numbers, so they do not follow a change to an id defined elsewhere.
std::vector<M> BarItems()
{
    return {
        M::Item("ツール バー(&T)", fw::ID_VIEW_TOOLBAR),
        M::Item("ステータス バー(&S)", fw::ID_VIEW_STATUS_BAR),
        M::Item("トリガステータス バー(&G)", 32930),
        M::Item("CFステータス(&F)", 1306),
    };
}

// Commands for arranging the document windows, sent with the framework's standard ids; the tile
// entry asks for the horizontal arrangement.
M WindowMenu()
{
    return M::Popup("ウィンドウ(&W)", {
        M::Item("新しいウィンドウを開く(&N)", fw::ID_WINDOW_NEW),
        M::Item("重ねて表示(&C)", fw::ID_WINDOW_CASCADE),
        M::Item("並べて表示(&T)", fw::ID_WINDOW_TILE_HORZ),
        M::Item("アイコンの整列(&A)", fw::ID_WINDOW_ARRANGE),
    });
}

// Used for the main menu and for the separate Help resource, so an item added here shows up in
// both.
M HelpMenu()
{
    return M::Popup("ヘルプ(&H)", {M::Item("バージョン情報 KIV-5400(&A)...", fw::ID_APP_ABOUT)});
}

// A plain item with a command number and no submenu, unlike the popup of the same subject that
// GraphMenu builds.
M GraphPlaceholder() { return M::Item("グラフ", 32936); }
M MeasurePlaceholder() { return M::Item("計測", 32938); }

} // namespace docmenu
