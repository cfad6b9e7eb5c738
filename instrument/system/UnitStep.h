#pragma once

// A step on the control units that may wait for seconds (a start waiting
// for its trigger, a halt, a file list or a header read over a slow link),
// run beside the windows: they keep painting, a small window names what is
// awaited and offers 中断, which cancels the system's waits and ends the
// step as a declined continue question does (false). Questions the step
// asks run on the interface thread.

#include "framework/core/CString.h"

#include <functional>

class CBoxArray;

namespace unitstep {

// What the window names while it waits (the program's string table).
inline constexpr unsigned kWaitStart = 39551;
inline constexpr unsigned kWaitEnd = 39552;
inline constexpr unsigned kWaitFileLists = 39553;
inline constexpr unsigned kWaitCard = 39554;
inline constexpr unsigned kWaitWriting = 39555;
inline constexpr unsigned kWaitHalt = 39556;
inline constexpr unsigned kWaitProgram = 39557;
inline constexpr unsigned kWaitBalance = 39558;

bool Run(CBoxArray& system, unsigned what, const std::function<bool()>& step);

} // namespace unitstep
