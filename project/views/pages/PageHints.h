#pragma once

// What the analysis and history pages share: their update hints and texts.

#include "project/model/ProjectHintIds.h"

namespace prjpage {
// The date and time of history rows.
inline constexpr const char* kStepTimeFormat = "%Y/%m/%d %H:%M:%S";
} // namespace prjpage

#include "framework/core/StringTable.h"

namespace prjpage {
// The program's string `id`, or `text` while the table lacks it.
inline fw::CString PageText(unsigned id, const char* text)
{
    fw::CString s = fw::LoadStringText(id);
    return s.IsEmpty() ? fw::CString(text) : s;
}
} // namespace prjpage
