#pragma once

// Command, menu, string and hint numbers of the frequency views and their
// frame, kept in one place so that routing and texts stay greppable. The
// hints shared with other windows are in common/resources/UpdateHintIds.h;
// the one here is kept apart from them.

#include "docbase/resources/GraphCommandIds.h"

#include <cstdint>

namespace histview {

// --- menus -----------------------------------------------------------------------------------
inline constexpr unsigned kDocumentMenu = 132;
inline constexpr unsigned kInputContextMenu = 378;
inline constexpr unsigned kCountContextMenu = 379;

// --- commands --------------------------------------------------------------------------------
inline constexpr unsigned kIdShowInput = 33192;
inline constexpr unsigned kIdShowFrequency = 33193;
inline constexpr unsigned kIdOutput8025Csv = 33194;

// --- frame bar -------------------------------------------------------------------------------
inline constexpr unsigned kFrameBarId = 379;
inline constexpr int kIdTab = 1087;
inline constexpr int kIdTitle = 1001;
inline constexpr int kIdStartLabel = 1316;
inline constexpr int kIdStart = 1317;
inline constexpr int kIdStopLabel = 1318;
inline constexpr int kIdStop = 1319;
inline constexpr int kIdDurationLabel = 1320;
inline constexpr int kIdDuration = 1321;
inline constexpr int kTitleLimit = 256;

// --- messages --------------------------------------------------------------------------------
inline constexpr unsigned kIdsTextFilter = 263;  // "CSV ﾌｧｲﾙ(*.csv)|*.csv|ﾃｷｽﾄ ﾌｧｲﾙ(*.txt)|*.txt||"
inline constexpr unsigned kIdsCreateFailed = 264; // "%1を作成できませんでした。"
inline constexpr unsigned kIdsOverwrite = 713;   // "%sは既に存在します。\n上書きしますか?"
inline constexpr unsigned kIdsOutOfMemory = 61475;

// --- update hints ----------------------------------------------------------------------------
// The analysis chosen in the analysis view, with a CUpdateKivData naming the
// frequency document whose first column is the analysis: the count view
// shows it, a frequency graph of the document takes the document again.
inline constexpr intptr_t kHintAnalysisChanged = 40;

} // namespace histview
