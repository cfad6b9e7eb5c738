#pragma once

#include "framework/core/CString.h"

#include <exception>

namespace fw {

class CWnd;

// The name a user knows command `id` by: the caption of its menu item in
// `window`'s top-level window (without its access key, accelerator and
// trailing dots), else the tool tip of its string, else its number.
CString CommandName(const CWnd& window, unsigned id);

// The command barrier: tells the user that command `id` of `window` failed
// and why (nothing for a cancelled one).
void ReportFromCommand(const CWnd& window, unsigned id, const std::exception& e);

// The caption of a menu item as a name: "開く(&O)...\tCtrl+O" -> "開く".
CString CaptionAsName(const CString& caption);

} // namespace fw
