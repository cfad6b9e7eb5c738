#pragma once

// A project set to record a short measurement: `samples` samples at 10 ms,
// none before the trigger, so that a test's record comes home in seconds.

#include "instrument/ADSetPrf.h"
#include "project/model/KIV5980Doc.h"

namespace kivtest {

inline bool ApplyShortRecord(CKIV5980Doc& doc, int samples)
{
    CADSetPrf ad = doc.GetBoxArray().GetADSet();
    ad.m_dClk = 10.0;
    ad.m_nNum = samples;
    ad.m_nPreNum = 0;
    ad.m_nUnit = CADSetPrf::unitS;
    return doc.GetBoxArray().ApplyAdSetting(ad);
}

} // namespace kivtest
