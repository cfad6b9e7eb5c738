/*
 * Builds the menus of the project window and its pages as trees of items and stores them under
 * their numbers in the framework's menu registry. Small builders return item lists, and several of
 * them serve both a menu that opens under a cell and a context menu, so that a choice sends the
 * same command from either place. Register stores a menu only if its number is still free, which
 * lets the Ensure functions run more than once. The choice menus have to go in before the channel
 * context menus, which read some of them back from the registry. The window's menu bar is built
 * separately and stored on each call.
 */
#include "project/views/ProjectMenus.h"

#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/MeasureCommandIds.h"
#include "docbase/resources/ProgramMenus.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/StartUpCode.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

using M = fw::MenuResource;
using namespace prjmenu;

// Caption and command of one plain entry, so that a menu can be written as a table of pairs.
// Separators and submenus do not fit in it and are built with M directly.
struct Item {
    const char* caption;
    unsigned id;
};

// Keeps the order given and takes each id as it stands, so a menu may skip ids or mix ranges,
// which Consecutive cannot do.
std::vector<M> Items(std::initializer_list<Item> items)
{
    std::vector<M> out;
    for (const Item& i : items)
        out.push_back(M::Item(i.caption, i.id));
    return out;
}

// Items whose commands run on from `first`.
std::vector<M> Consecutive(unsigned first, std::initializer_list<const char*> captions)
{
    // The place of a caption fixes its command: the first gets `first`, the third `first` + 2. A
    // caption added or removed in the middle shifts the commands of those after it.
    std::vector<M> out;
    for (const char* caption : captions)
        out.push_back(M::Item(caption, first++));
    return out;
}

// Stores the items two levels down: an unnamed root holds one unnamed popup, and that popup holds
// the items. Code that reads a menu back has to step through this popup, as
// RegisterChannelContexts does with children.front().children.
void Register(unsigned id, std::vector<M> items)
{
    // The first registration of a number wins. The caller has already built its items by now; on a
    // repeated call they are simply dropped.
    if (fw::FindMenuResource(id))
        return;
    fw::RegisterMenuResource(id, M::Popup("", {M::Popup("", std::move(items))}));
}

// This list and the two below feed a choice menu as well as context submenus, so an entry added
// here appears in both with one command id.
std::vector<M> OnOffItems() { return Items({{"OFF", prjcmd::kOff}, {"ON", prjcmd::kOn}}); }
std::vector<M> TriggerItems() { return Items({{"相対", prjcmd::kTriggerFirst}, {"アッパー", prjcmd::kTriggerFirst + 1}, {"ロワー", prjcmd::kTriggerLast}}); }
std::vector<M> ControlItems() { return Items({{"無限回", prjcmd::kEndless}, {"繰り返し", prjcmd::kRepeat}, {"GOTO", prjcmd::kGoto}}); }

// The edit commands every context menu starts with.
std::vector<M> EditHead()
{
    return {M::Item("元に戻す(&U)", fw::ID_EDIT_UNDO), M::Separator(), M::Item("切り取り(&T)", fw::ID_EDIT_CUT),
            M::Item("コピー(&C)", fw::ID_EDIT_COPY), M::Item("貼り付け(&P)", fw::ID_EDIT_PASTE),
            M::Item("消去(&D)", fw::ID_EDIT_CLEAR), M::Separator(), M::Item("下方向にｺﾋﾟｰ(&F)", tablecmd::kFillDown)};
}

// Takes the list by value: a caller can move a finished list in, or pass a copy and go on building
// from its own, as the cycle and comparator menus do.
std::vector<M> WithTail(std::vector<M> items)
{
    items.push_back(M::Separator());
    items.push_back(M::Item("テキストで保存...", tablecmd::kTextSave));
    return items;
}

// "OFF", then per unit slot a submenu of its eight channel numbers whose
// commands run from `firstId`.
std::vector<M> UnitSlots(unsigned firstId)
{
    // Full-width digits for the unit captions, one for each pass of the loop below; more units
    // need more entries here.
    static const char* const kDigits[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９", "１０"};
    std::vector<M> unitSlots;
    for (int u = 0; u < 10; ++u) {
        std::vector<M> channels;
        // Channels are numbered on across the units from 1 while the commands count from 0: u = 2,
        // c = 3 gives the caption 20 and the command firstId + 19. The ten units use 80 ids,
        // firstId to firstId + 79, so other commands must stay out of that range.
        for (int c = 0; c < 8; ++c)
            channels.push_back(M::Item(std::to_string(8 * u + c + 1).c_str(), firstId + static_cast<unsigned>(8 * u + c)));
        unitSlots.push_back(M::Popup((std::string("ユニット") + kDigits[u]).c_str(), std::move(channels)));
    }
    // Only the ten unit popups are returned. The callers add the OFF entry themselves, so the
    // signed menu has it once at the top and not again under each sign.
    return unitSlots;
}

// The edit commands without the fill-down entry that EditHead adds; the program page's context
// menu is made from this list.
std::vector<M> EditItems()
{
    return {M::Item("元に戻す(&U)", fw::ID_EDIT_UNDO), M::Separator(), M::Item("切り取り(&T)", fw::ID_EDIT_CUT),
            M::Item("コピー(&C)", fw::ID_EDIT_COPY), M::Item("貼り付け(&P)", fw::ID_EDIT_PASTE),
            M::Item("消去(&D)", fw::ID_EDIT_CLEAR)};
}

// The history pages share one menu; each page handles the commands it
// offers under these ids.
std::vector<M> HistoryItems()
{
    return {M::Item("ｺﾋﾟｰ(&C)", fw::ID_EDIT_COPY), M::Separator(), M::Item("データファイルを表示", prjcmd::kShowDataFile),
            M::Item("データファイル名の変更...", prjcmd::kRenameDataFile), M::Item("データファイルのテキスト変換...", prjcmd::kConvertDataFiles),
            M::Item("頻度ファイルのテキスト変換...", prjcmd::kConvertFreqFiles), M::Item("試験タイトルの変更...", prjcmd::kChangeTestTitle),
            M::Item("計測履歴の更新...", prjcmd::kHistoryUpdate), M::Separator(), M::Item("テキストで保存...", tablecmd::kTextSave)};
}

// No page sets the output range: its items only ever show disabled.
std::vector<M> OutputRangeItems()
{
    std::vector<M> ranges;
    unsigned id = prjcmd::kOutputRangeFirst;
    // Each caption takes the next id: "10" gets kOutputRangeFirst and "5000", the ninth, gets
    // kOutputRangeFirst + 8. The captions therefore have to stay in the order of the ids.
    for (const char* range : {"10", "20", "50", "100", "200", "500", "1000", "2000", "5000"})
        ranges.push_back(M::Item(range, id++));
    return ranges;
}

std::vector<M> OutputItems()
{
    std::vector<M> items = EditHead();
    // EditHead ends with the fill-down item and not with a separator, so a menu that continues it
    // has to add the separator first.
    items.push_back(M::Separator());
    items.push_back(M::Popup("出力電圧", Items({{"±5V", prjcmd::kOutputVoltageFirst}, {"±10V", prjcmd::kOutputVoltageFirst + 1}, {"0 - +5V", prjcmd::kOutputVoltageLast}})));
    items.push_back(M::Popup("出力ﾚﾝｼﾞ", OutputRangeItems()));
    return WithTail(std::move(items));
}

// The entries start at kHistOperationFirst + 1, so the offset of an id is one more than the
// entry's index in the menu: AMP has index 2 and offset 3.
std::vector<M> HistOperationItems()
{
    return Items({{"PEAK/V", prjcmd::kHistOperationFirst + 1}, {"MAX/MIN", prjcmd::kHistOperationFirst + 2},
                  {"AMP", prjcmd::kHistOperationFirst + 3}, {"TIME", prjcmd::kHistOperationFirst + 4},
                  {"LEVEL", prjcmd::kHistOperationFirst + 5}, {"RAIN", prjcmd::kHistOperationLast}});
}

// The ids rise while the clock time falls: 1000msec has the first id and 10msec the last.
std::vector<M> HistClockItems() { return Items({{"1000msec", prjcmd::kHistClockFirst}, {"100msec", prjcmd::kHistClockFirst + 1}, {"10msec", prjcmd::kHistClockLast}}); }

// The page menus of the project window's groups, in the order of the pages.
FW_START_UP_CODE void RegisterPageMenus()
{
    Register(kChannelPages, Items({{"入力CH", prjcmd::kPageInput},
                                   {"出力CH", prjcmd::kPageOutput},
                                   {"拡張CH", prjcmd::kPageCalc},
                                   {"頻度NO", prjcmd::kPageFreqNo},
                                   {"デジタル入出力", prjcmd::kPageDigitalIO}}));
    Register(kSettingPages, Items({{"データトリガ計測", prjcmd::kPageDataTrigger},
                                   {"インターバル計測", prjcmd::kPageInterval},
                                   {"データコンパレータ計測", prjcmd::kPageComparator},
                                   {"サイクルトリガ計測", prjcmd::kPageCycle},
                                   {"プログラム計測", prjcmd::kPageProgram}}));
    Register(kDataPages, Items({{"データリスト", prjcmd::kPageDataList}, {"グラフリスト", prjcmd::kPageGraphList}}));
    Register(kHistoryPages, Items({{"計測履歴", prjcmd::kPageHistory},
                                   {"最大最小平均値", prjcmd::kPageStatistics},
                                   {"頻度履歴", prjcmd::kPageFreqHistory},
                                   {"チェック結果", prjcmd::kPageCheck},
                                   {"音声履歴", prjcmd::kPageVoice}}));
    Register(kCanPages, Items({{"基本設定", prjcmd::kPageCanSettings}, {"CANデータ", prjcmd::kPageCanData}}));
}

// Written out in full because the shared head and tail do not fit: the text save is not the last
// entry, and the edit part comes at the end, with undo and two ways of deleting but no clipboard
// commands.
std::vector<M> GraphListItems()
{
    return {M::Item("作図線の設定...", graphcmd::kPlotLines), M::Item("ｸﾞﾘｯﾄﾞの設定...", graphcmd::kGrid),
            M::Item("座標軸...", graphcmd::kAxes), M::Item("ラベルの設定...", graphcmd::kLabels),
            M::Item("作図方法の設定...", graphcmd::kDrawTypes), M::Separator(),
            M::Popup("時間単位", Items({{"ミリ秒間", graphcmd::kTimeUnitMs}, {"秒間", graphcmd::kTimeUnitS},
                                         {"分間", graphcmd::kTimeUnitMin}, {"時間", graphcmd::kTimeUnitH}})),
            M::Separator(), M::Item("グラフ列の幅...", tablecmd::kGraphColumnWidth),
            M::Item("凡例列の幅...", tablecmd::kLegendColumnWidth),
            M::Item("行の高さ..", tablecmd::kRowHeight), M::Separator(), M::Item("範囲選択...", tablecmd::kSelectRange),
            M::Item("カーソル情報表示", graphcmd::kCursorInfo), M::Popup("最大最小表示", Items({{"検索", graphcmd::kPeakSearch}, {"消去", graphcmd::kPeakClear}})),
            M::Popup("マーカー", Items({{"カーソル1に作成", graphcmd::kMarkerAtCursor1},
                                       {"カーソル2に作成", graphcmd::kMarkerAtCursor2},
                                       {"両方に作成", graphcmd::kMarkerAtBoth},
                                       {"マーカーの削除", graphcmd::kDeleteMarkers}})),
            M::Separator(), M::Item("テキストで保存...", tablecmd::kTextSave), M::Separator(),
            M::Item("元に戻す(&U)", fw::ID_EDIT_UNDO),
            M::Item("削除", tablecmd::kDeleteRows), M::Item("前後削除", tablecmd::kDeleteOutside)};
}

// The choice menus that open under a cell.
void RegisterChoiceMenus()
{
    Register(kSet, Items({{"SET", prjcmd::kSet}, {"OFF", prjcmd::kSetOff}}));
    Register(kOnOff, OnOffItems());
    Register(kControl, ControlItems());
    Register(kInputMode, Items({{"4G 0.5V", prjcmd::kInputModeFirst}, {"4G 2.0V", prjcmd::kInputModeFirst + 1},
                                {"電圧", prjcmd::kInputModeFirst + 2}, {"熱電対　K", prjcmd::kInputModeFirst + 3},
                                {"熱電対　J", prjcmd::kInputModeFirst + 4}, {"熱電対　T", prjcmd::kInputModeLast}}));
    // Sorted by value, not by command: 250 and 2500 have constants of their own and stand between
    // the steps counted from kRangeFirst. 5000 is the sixth entry but sends kRangeFirst + 3, so a
    // command cannot be worked out from the place in the menu.
    Register(kRange, Items({{"250", prjcmd::kRange250}, {"600", prjcmd::kRangeFirst}, {"1000", prjcmd::kRangeFirst + 1},
                            {"1300", prjcmd::kRangeFirst + 2}, {"2500", prjcmd::kRange2500},
                            {"5000", prjcmd::kRangeFirst + 3}, {"10000", prjcmd::kRangeFirst + 4},
                            {"20000", prjcmd::kRangeLast}}));
    Register(kLowPass, Items({{"PASS", prjcmd::kLowPassFirst}, {"30", prjcmd::kLowPassFirst + 1}, {"100", prjcmd::kLowPassFirst + 2},
                              {"300", prjcmd::kLowPassFirst + 3}, {"1000", prjcmd::kLowPassLast}}));
    Register(kTriggerMode, TriggerItems());
    Register(kJunction, Items({{"RJC OFF", prjcmd::kJunctionFirst}, {"RJC ON", prjcmd::kJunctionLast}}));
    Register(kFilterKind, Items({{"ベッセル2次", prjcmd::kFilterKindFirst}, {"バタワース2次", prjcmd::kFilterKindFirst + 1},
                                 {"ベッセル8次", prjcmd::kFilterKindFirst + 2}, {"バタワース8次", prjcmd::kFilterKindLast}}));
    Register(kHighPass, Items({{"PASS", prjcmd::kHighPassFirst}, {"0.2", prjcmd::kHighPassFirst + 1}, {"1.0", prjcmd::kHighPassLast}}));
    Register(kBalance, Items({{"無効", prjcmd::kBalanceFirst}, {"有効", prjcmd::kBalanceLast}}));
    // The fourteen captions run from k465InputFirst to k465InputFirst + 13. Their order is tied to
    // the command ids, so they cannot be rearranged for display alone.
    Register(k465Input, Consecutive(prjcmd::k465InputFirst,
                                    {"FREQ.", "COUNT(Unsigned)", "COUNT(Singed)", "NONE", "MARK", "TRIG", "SCLK",
                                     "BAL", "RUN", "HLT", "PAUSE", "CAL+", "CAL-", "CAL0"}));
    Register(k465Range,
             Consecutive(prjcmd::k465RangeFirst, {"100", "500", "1000", "5000", "10000", "50000", "100000"}));
    Register(k465Level, Consecutive(prjcmd::k465LevelFirst, {"任意", "低", "中", "高", "TTL", "CMOS"}));

    // OutputItems spells out the same three voltages for the context menu, so a change here has to
    // be made there too.
    Register(kOutputVoltage, Items({{"±5V", prjcmd::kOutputVoltageFirst}, {"±10V", prjcmd::kOutputVoltageFirst + 1}, {"0 - +5V", prjcmd::kOutputVoltageLast}}));
    Register(kOutputRange, OutputRangeItems());
    Register(kHistOperation, HistOperationItems());
    Register(kHistClock, HistClockItems());
    {
        std::vector<M> items = {M::Item("OFF", prjcmd::kChannelOff)};
        // The popups can be moved out because the temporary list lives until the loop ends. They
        // land beside OFF on the top level of the menu.
        for (M& slot : UnitSlots(prjcmd::kChannelFirst))
            items.push_back(std::move(slot));
        Register(kUnitChannels, std::move(items));
        // Plus and minus use two id ranges of 80 each, so the command alone carries both sign and
        // channel: channel 20 is kPlusChannelFirst + 19 under " +" and kMinusChannelFirst + 19
        // under " -". This holds only while the two ranges do not overlap.
        Register(kSignedChannels, {M::Item("OFF", prjcmd::kChannelOff), M::Popup(" +", UnitSlots(prjcmd::kPlusChannelFirst)),
                                   M::Popup(" -", UnitSlots(prjcmd::kMinusChannelFirst))});
    }
}

// The context menus of the automatic-measurement setting pages.
void RegisterSettingContexts()
{
    {
        std::vector<M> items = EditHead();
        items.push_back(M::Separator());
        items.push_back(M::Popup("ON/OFF", OnOffItems()));
        items.push_back(M::Popup("ﾄﾘｶﾞﾓｰﾄﾞ", TriggerItems()));
        Register(kDataTriggerContext, WithTail(std::move(items)));
    }
    {
        std::vector<M> items = EditHead();
        items.push_back(M::Separator());
        items.push_back(M::Popup("ｺﾝﾄﾛｰﾙ", ControlItems()));
        // WithTail gets a copy here, so `items` still ends with the control popup and has no tail.
        // The comparator menu is then made from the same list: the data selection takes the place
        // of that popup, and a new control popup follows it. Moving `items` here would leave
        // nothing dependable to build on.
        Register(kCycleContext, WithTail(items));
        items.back() = M::Item("ﾃﾞｰﾀの選択...", prjcmd::kDataSelect);
        items.push_back(M::Popup("ｺﾝﾄﾛｰﾙ", ControlItems()));
        Register(kComparatorContext, WithTail(std::move(items)));
    }
    {
        // The same entries as the cycle menu, registered under a number of their own.
        std::vector<M> items = EditHead();
        items.push_back(M::Separator());
        items.push_back(M::Popup("ｺﾝﾄﾛｰﾙ", ControlItems()));
        Register(kIntervalContext, WithTail(std::move(items)));
    }
}

// The context menus of the channel pages; the channel page's choice
// submenus carry the items of the choice menus, registered before.
void RegisterChannelContexts()
{
    Register(k465Context, WithTail(EditHead()));
    {
        std::vector<M> items = EditHead();
        items.push_back(M::Separator());
        // Repeats the two items of the kSet choice menu, so the two places have to be changed
        // together.
        items.push_back(M::Popup("SET", Items({{"SET", prjcmd::kSet}, {"OFF", prjcmd::kSetOff}})));
        items.push_back(M::Item("名前...", prjcmd::kNames));
        // The two arrays belong together by index: captions[i] names the submenu made from
        // choices[i]. The loop takes its length from `choices`, so an id added here needs its
        // caption at the same place below.
        const unsigned choices[] = {kInputMode, kRange, kLowPass, kFilterKind, kHighPass, kBalance};
        const char* captions[] = {"入力ﾓｰﾄﾞ", "入力ﾚﾝｼﾞ", "ﾛｰﾊﾟｽﾌｨﾙﾀ", "フィルタ特性", "ﾊｲﾊﾟｽﾌｨﾙﾀ", "ﾊﾞﾗﾝｽ"};
        // Reads the items back from the registry, past the single popup that Register puts around
        // them, so these submenus show what is registered under those numbers. The result is used
        // at once, so each number in `choices` must be registered before this runs.
        for (size_t i = 0; i < std::size(choices); ++i)
            items.push_back(M::Popup(captions[i], fw::FindMenuResource(choices[i])->children.front().children));
        items.push_back(M::Item("単位", tablecmd::kUnitMenu));
        items.push_back(M::Item("ﾌｫｰﾏｯﾄ", tablecmd::kNumberFormat));
        items.push_back(M::Popup("ON/OFF", OnOffItems()));
        Register(kChannelContext, WithTail(std::move(items)));
    }
    {
        std::vector<M> items = EditHead();
        items.push_back(M::Separator());
        items.push_back(M::Item("名前...", prjcmd::kNames));
        items.push_back(M::Item("関数ペースト...", prjcmd::kFunctionPaste));
        items.push_back(M::Item("単位", tablecmd::kUnitMenu));
        items.push_back(M::Item("ﾌｫｰﾏｯﾄ", tablecmd::kNumberFormat));
        items.push_back(M::Popup("ON/OFF", OnOffItems()));
        Register(kCalcContext, WithTail(std::move(items)));
    }
    Register(kOutputContext, OutputItems());
}

} // namespace

// Can be called alone or before EnsureProjectPageMenus: whichever comes first registers the menu,
// and the later call finds it in place.
void EnsureGraphListMenu() { Register(kGraphListContext, GraphListItems()); }

FW_START_UP_CODE void EnsureProjectPageMenus()
{
    using namespace prjmenu;
    RegisterPageMenus();
    RegisterChoiceMenus();
    // Context menus: the choice submenus carry their items directly.
    Register(kDataListContext, WithTail({M::Item("元に戻す(&U)", fw::ID_EDIT_UNDO), M::Separator(),
                                         M::Item("切り取り(&T)", fw::ID_EDIT_CUT),
                                         M::Item("コピー(&C)", fw::ID_EDIT_COPY),
                                         M::Item("貼り付け(&P)", fw::ID_EDIT_PASTE),
                                         M::Item("消去(&D)", fw::ID_EDIT_CLEAR)}));
    RegisterSettingContexts();
    // Has to come after RegisterChoiceMenus, because it takes the items of six choice menus from
    // the registry. The other steps here do not depend on one another.
    RegisterChannelContexts();
    Register(kHistoryContext, HistoryItems());
    {
        std::vector<M> items = EditHead();
        items.push_back(M::Separator());
        items.push_back(M::Popup("解析方法", HistOperationItems()));
        items.push_back(M::Popup("サンプリング", HistClockItems()));
        Register(kFreqSettingsContext, WithTail(std::move(items)));
    }
    Register(kProgramContext, WithTail(EditItems()));
    EnsureGraphListMenu();
}

namespace {

// A sub-menu that holds only a placeholder: the main frame shows the items
// of the placeholder's menu resource when it opens.
M Choice(const char* caption, unsigned placeholder)
{
    // The single item repeats the caption and carries the placeholder id, which tells this popup
    // from the others.
    return M::Popup(caption, {M::Item(caption, placeholder)});
}

M ProjectEditMenu()
{
    // The key named after the tab is part of the caption; Item receives only the text and the
    // command.
    return M::Popup("編集(&E)", {
        M::Item("元に戻す(&U)\tCtrl+Z", fw::ID_EDIT_UNDO), M::Separator(),
        M::Item("切り取り(&T)\tCtrl+X", fw::ID_EDIT_CUT), M::Item("コピー(&C)\tCtrl+C", fw::ID_EDIT_COPY),
        M::Item("貼り付け(&P)\tCtrl+V", fw::ID_EDIT_PASTE), M::Item("消去(&D)\tCtrl+B", fw::ID_EDIT_CLEAR),
        M::Item("下方向にｺﾋﾟｰ(&F)\tCtrl+D", tablecmd::kFillDown), M::Separator(),
        M::Item("すべて選択\tCtrl+A", fw::ID_EDIT_SELECT_ALL), M::Separator(),
        M::Item("挿入", tablecmd::kInsertRows), M::Item("削除", tablecmd::kDeleteRows), M::Separator(),
        M::Item("列の幅...", tablecmd::kColumnWidth), M::Separator(),
        M::Item("編集不可", graphcmd::kEditLock),
    });
}

M ProjectViewMenu()
{
    std::vector<M> items = docmenu::BarItems();
    // The elements of an initializer list are const, so `page` is a copy, and it is this copy that
    // is moved into the list. The separator and the five group popups come after the shared bar
    // items.
    for (M page : {M::Separator(), Choice("チャンネル設定", prjcmd::kGroupChannel),
                   Choice("CAN･音声･GPS", prjcmd::kGroupCan), Choice("自動計測設定", prjcmd::kGroupSetting),
                   Choice("計測データ", prjcmd::kGroupData), Choice("履歴", prjcmd::kGroupHistory)})
        items.push_back(std::move(page));
    return M::Popup("表示(&V)", std::move(items));
}

// The settings of the project; the choice sub-menus set the selected cells
// of the page that has such a column.
M ProjectMenu()
{
    // Columns with a fixed set of values appear as Choice popups, which name only a placeholder
    // id, so the values themselves are not repeated in this menu.
    return M::Popup("計測プロジェクト(&P)", {
        M::Item("測定器設定...", prjcmd::kMeterSetup), M::Item("A/D設定...", prjcmd::kAdSetup), M::Separator(),
        M::Item("名前...", prjcmd::kNames), M::Item("単位", tablecmd::kUnitMenu), M::Item("ﾌｫｰﾏｯﾄ", tablecmd::kNumberFormat),
        Choice("入力ﾓｰﾄﾞ", prjcmd::kChoiceInputMode), Choice("入力ﾚﾝｼﾞ", prjcmd::kChoiceRange),
        Choice("ﾛｰﾊﾟｽﾌｨﾙﾀ", prjcmd::kChoiceLowPass), Choice("フィルタ特性", prjcmd::kChoiceFilterKind),
        Choice("ﾊｲﾊﾟｽﾌｨﾙﾀ", prjcmd::kChoiceHighPass), Choice("ﾊﾞﾗﾝｽ", prjcmd::kChoiceBalance),
        Choice("RJC", prjcmd::kChoiceJunction), Choice("ON/OFF", prjcmd::kChoiceOnOff),
        Choice("ﾄﾘｶﾞﾓｰﾄﾞ", prjcmd::kChoiceTriggerMode), Choice("ｺﾝﾄﾛｰﾙ", prjcmd::kChoiceControl),
        Choice("出力電圧", prjcmd::kChoiceOutputVoltage), Choice("出力ﾚﾝｼﾞ", prjcmd::kChoiceOutputRange),
        Choice("解析方法", prjcmd::kChoiceHistOperation), Choice("サンプリング", prjcmd::kChoiceHistClock), M::Separator(),
        M::Item("履歴の更新...", prjcmd::kHistoryUpdate), M::Item("データファイルを表示", prjcmd::kShowDataFile),
        M::Item("データファイル名の変更...", prjcmd::kRenameDataFile), M::Item("試験タイトルの変更...", prjcmd::kChangeTestTitle),
    });
}

} // namespace

FW_START_UP_CODE void RegisterProjectWindowMenu()
{
    // Goes past Register on purpose of structure: Register would keep the menu of the first call
    // and would wrap the popups one level deeper, while here they are the direct children of the
    // root, in the order of the bar.
    fw::RegisterMenuResource(kIdrProjectWindowMenu, M::Popup("", {
        docmenu::FileMenu({M::Item("テキストで保存...", tablecmd::kTextSave), M::Item("KIV-406データ読み込み...", ID_READ_UNIT_DATA),
                           M::Item("KIV-406設定ファイル作成...", prjcmd::kWriteSettingsFile)}),
        ProjectEditMenu(),
        ProjectViewMenu(),
        ProjectMenu(),
        docmenu::GraphPlaceholder(),
        docmenu::MeasurePlaceholder(),
        docmenu::WindowMenu(),
        docmenu::HelpMenu(),
    }));
}
