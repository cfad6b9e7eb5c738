#pragma once

// Replies of the control unit that are a short list of numbers.

#include "framework/core/CString.h"

#include <cstddef>
#include <vector>

// The decimal integers of a reply "a,b[,c...]" (blanks around each, the
// line end after the last): between `least` and `most` of them; false for
// anything else in the reply.
bool ParseIntFields(const fw::CString& reply, size_t least, size_t most, std::vector<int>& values);
