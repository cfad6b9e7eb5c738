#pragma once

// The markup of raised text that unit texts, cell texts and graph titles
// share: "\super" switches between normal and raised runs (m\super2\super
// is m squared).

#include "framework/core/CString.h"

#include <vector>

inline constexpr const char kSuperMarker[] = "\\super";

// The pieces of a marked-up text: normal first, then alternating.
std::vector<fw::CString> SplitSuperscript(const fw::CString& text);
