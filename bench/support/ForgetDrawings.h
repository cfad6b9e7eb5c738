#pragma once

// What a tank's summary keeps from earlier drawings forgotten, as in a
// document just opened: the next drawing reads the values again rather
// than taking the lines and columns drawn before.

#include "common/tank/DataTankObject.h"
#include "common/tank/ValueSummary.h"

namespace benchmain {

inline void ForgetDrawings(CDataTankObject& tank)
{
    if (const CValueSummary* summary = tank.GetValueSummary()) {
        summary->RememberWork(nullptr);
        CValueSummary::tRanges none;
        summary->RememberRanges(none);
    }
}

} // namespace benchmain
