#pragma once

// The names a later start of the program hands to the running instance, as
// they go over the hand-over socket (framework/ui/HandOverServer): each
// name's bytes followed by a zero byte.

#include "framework/core/CString.h"

#include <string>
#include <string_view>
#include <vector>

namespace fw {

std::string JoinHandOverNames(const std::vector<CString>& names);
// Every non-empty name the sender closed with a zero byte; a cut last name
// is not one.
std::vector<CString> SplitHandOverNames(std::string_view bytes);

} // namespace fw
