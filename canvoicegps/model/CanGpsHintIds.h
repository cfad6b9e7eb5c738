#pragma once

// The update hints that stay among the CAN and GPS views of one document.
// The hints shared with other windows and the graph pages are in
// common/resources/UpdateHintIds.h; these numbers are kept apart from them.

#include <cstdint>

// With CUpdateSelArea: the selected sample range of the GPS views.
inline constexpr intptr_t kHintSelArea = 45;
// With CCanNodeUpdate: a change among the panes of the CAN page.
inline constexpr intptr_t kHintCanSettings = 46;
