#pragma once

// The project window's commands: its groups and pages, the instrument and
// A/D setups and the edit lock. The project frame, its pages, the main
// frame's menus and the project's page menus name them so.

namespace prjcmd {
inline constexpr unsigned kMeterSetup = 32780;
inline constexpr unsigned kAdSetup = 32781;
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
} // namespace prjcmd
