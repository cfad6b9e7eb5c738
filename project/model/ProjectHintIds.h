#pragma once

// The update hints that stay among the project document and its pages.
// The hints shared with other windows and the graph pages are in
// common/resources/UpdateHintIds.h; these numbers are kept apart from them.

#include "common/resources/UpdateHintIds.h"

#include <cstdint>

// A self-check record was stored; the self-check page lists it.
inline constexpr intptr_t kHintSelfCheckStored = 17;
// With CUpdateShowChannel: bring a channel into view on the page that lists it.
inline constexpr intptr_t kHintShowChannel = 27;
// The frequency history was rebuilt or extended.
inline constexpr intptr_t kHintFreqHistoryChanged = 41;
