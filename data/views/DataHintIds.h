#pragma once

// The update hints that stay among a data window's views. The hints shared
// with other windows and the graph pages are in
// common/resources/UpdateHintIds.h; these numbers are kept apart from them.

#include "common/resources/UpdateHintIds.h"

#include <cstdint>

// The GPS map page was shown.
inline constexpr intptr_t kHintMapPageShown = 47;
// With the time list graph after its axes changed: every view showing it redraws.
inline constexpr intptr_t kHintGraphSettings = 52;
