#pragma once

// The values of consecutive cells of a column with the one number form
// they are shown in: a writer of many rows formats each straight into its
// line (PutNumber) instead of copying a text made beforehand.

#include "common/base/ValueFormat.h"

#include <vector>

struct CNumberRun {
    CNumberForm form{};
    // A cell shown empty holds a value that is not finite.
    std::vector<double> values;
};
