#pragma once

// The data window's own commands: its families and pages, the value list's
// operations and the recalculation. The pages it shares with the project
// window and the graph lists' commands are named in the project's and the
// graph commands' headers.

#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"

namespace datacmd {
inline constexpr unsigned kFamilyChannel = 32828;
inline constexpr unsigned kFamilyCanGps = 33299;
inline constexpr unsigned kPageInput = 32866;
inline constexpr unsigned kPageCalc = 32867;
inline constexpr unsigned kPageGps = 33300;
inline constexpr unsigned kPageCan = 33301;
inline constexpr unsigned kPageGpsRaw = 33302;
inline constexpr unsigned kPageCanGraph = 33326;
inline constexpr unsigned kPageGpsMap = 33368;
inline constexpr unsigned kFamilyDataButton = 33369;  // 計測データ: the menu bar item of the data pages
inline constexpr unsigned kThinning = 32824;
inline constexpr unsigned kRecalculate = 32863;
inline constexpr unsigned kToolBarId = 0xE806;
inline constexpr unsigned kFrameBarId = 161;
} // namespace datacmd
