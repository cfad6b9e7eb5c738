#pragma once

// The project window's commands: its groups and pages, the instrument and
// A/D setups, the history commands, and the items of the choice menus that
// open under a page's cell. The project document, its frame and pages, the
// main frame's menus, the data window's and the CAN pages' views name them
// so.

namespace prjcmd {
inline constexpr unsigned kMeterSetup = 32780;        // 測定器設定...
inline constexpr unsigned kAdSetup = 32781;           // A/D設定...

// --- the groups and their pages ------------------------------------------------------
inline constexpr unsigned kGroupChannel = 32782;
inline constexpr unsigned kGroupSetting = 32783;
inline constexpr unsigned kGroupData = 32784;
inline constexpr unsigned kGroupHistory = 32785;
inline constexpr unsigned kGroupCan = 33290;
inline constexpr unsigned kPageInput = 32786;
inline constexpr unsigned kPageOutput = 32787;
inline constexpr unsigned kPageFreqNo = 32788;
inline constexpr unsigned kPageCalc = 32789;
inline constexpr unsigned kPageDataTrigger = 32790;
inline constexpr unsigned kPageProgram = 32791;
inline constexpr unsigned kPageInterval = 32792;
inline constexpr unsigned kPageComparator = 32793;
inline constexpr unsigned kPageCycle = 32794;
inline constexpr unsigned kPageDataList = 32795;
inline constexpr unsigned kPageGraphList = 32796;
inline constexpr unsigned kPageHistory = 32917;
inline constexpr unsigned kPageStatistics = 32918;
inline constexpr unsigned kPageFreqHistory = 32919;
inline constexpr unsigned kPageCheck = 32920;
inline constexpr unsigned kPageVoice = 33298;
inline constexpr unsigned kPageCanSettings = 33295;
inline constexpr unsigned kPageCanData = 33296;
inline constexpr unsigned kPageDigitalIO = 33338;
inline constexpr unsigned kPageToolBarId = 59398;
inline constexpr unsigned kFrameBarId = 142;

// --- the histories ------------------------------------------------------------------------
inline constexpr unsigned kShowDataFile = 32829;      // データファイルを表示
inline constexpr unsigned kRenameDataFile = 32952;    // データファイル名の変更...
inline constexpr unsigned kConvertDataFiles = 32820;  // データファイルのテキスト変換...
inline constexpr unsigned kConvertFreqFiles = 33196;  // 頻度ファイルのテキスト変換...
inline constexpr unsigned kChangeTestTitle = 32959;   // 試験タイトルの変更...
inline constexpr unsigned kHistoryUpdate = 32830;     // 計測履歴の更新...
inline constexpr unsigned kWriteSettingsFile = 33553; // KIV-406設定ファイル作成...

// --- the channel tables -----------------------------------------------------------------
inline constexpr unsigned kNames = 32845;             // 名前...
inline constexpr unsigned kFunctionPaste = 32846;     // 関数ペースト...

// --- the choice menus' items ----------------------------------------------------------------
inline constexpr unsigned kOff = 32847, kOn = 32848;                             // ONOFF
inline constexpr unsigned kTriggerFirst = 33102, kTriggerLast = 33104;           // TRGMODE
inline constexpr unsigned kEndless = 32842, kRepeat = 32843, kGoto = 32844;      // CONTROL
inline constexpr unsigned kDataSelect = 32850;                                   // ﾃﾞｰﾀの選択...
inline constexpr unsigned kSetOff = 32854, kSet = 32855;                         // SET
inline constexpr unsigned kRangeFirst = 32986, kRangeLast = 32991;               // ATT 600 .. 20000
inline constexpr unsigned kRange2500 = 33336, kRange250 = 33543;
inline constexpr unsigned kLowPassFirst = 32992, kLowPassLast = 32996;           // LPF
inline constexpr unsigned kInputModeFirst = 33095, kInputModeLast = 33100;       // BV
inline constexpr unsigned kJunctionFirst = 33152, kJunctionLast = 33153;         // RJC
inline constexpr unsigned kFilterKindFirst = 33165, kFilterKindLast = 33168;     // 特性
inline constexpr unsigned kHighPassFirst = 33549, kHighPassLast = 33551;         // HPF
inline constexpr unsigned kBalanceFirst = 33554, kBalanceLast = 33555;           // ONOFF of the balance
inline constexpr unsigned k465InputFirst = 33339, k465InputLast = 33352;
inline constexpr unsigned k465RangeFirst = 33354, k465RangeLast = 33360;
inline constexpr unsigned k465LevelFirst = 33361, k465LevelLast = 33366;
inline constexpr unsigned kOutputVoltageFirst = 33007, kOutputVoltageLast = 33009;
// No page sets the output range: these items only ever show disabled.
inline constexpr unsigned kOutputRangeFirst = 32997;
// The channel menus: "OFF", the channels 1 .. 80, and signed " +" / " -".
inline constexpr unsigned kChannelOff = 33011;
inline constexpr unsigned kChannelFirst = 33012, kChannelLast = 33091;
inline constexpr unsigned kPlusChannelFirst = 33370, kPlusChannelLast = 33449;
inline constexpr unsigned kMinusChannelFirst = 33450, kMinusChannelLast = 33529;
inline constexpr unsigned kHistClockFirst = 33174, kHistClockLast = 33177;
inline constexpr unsigned kHistOperationFirst = 33178, kHistOperationLast = 33184;

// --- the items of the menu bar that open a choice menu -------------------------------------
inline constexpr unsigned kChoiceInputMode = 32856;
inline constexpr unsigned kChoiceRange = 32861;
inline constexpr unsigned kChoiceLowPass = 32860;
inline constexpr unsigned kChoiceFilterKind = 33164;
inline constexpr unsigned kChoiceHighPass = 32858;
inline constexpr unsigned kChoiceBalance = 33557;
inline constexpr unsigned kChoiceJunction = 33151;
inline constexpr unsigned kChoiceOnOff = 32862;
inline constexpr unsigned kChoiceTriggerMode = 32849;
inline constexpr unsigned kChoiceControl = 32841;
inline constexpr unsigned kChoiceOutputVoltage = 33010;
inline constexpr unsigned kChoiceOutputRange = 32852;
inline constexpr unsigned kChoiceHistOperation = 33171;
inline constexpr unsigned kChoiceHistClock = 33172;
} // namespace prjcmd
