#pragma once

// A measuring system of one control unit (an analog unit and a
// CAN/voice/GPS unit in its ports) for the targets that read what a unit
// sends, and the answers a sequence gets to its continue question: yes once,
// so that the retry is read too, then no, so that a link that fell silent
// ends the sequence.

#include "instrument/ContinueQuestion.h"
#include "instrument/MeterInterfacePrf.h"

namespace kivfuzz {

inline CMeterInterfacePrf OneUnitProfile()
{
    CMeterInterfacePrf profile;
    profile.SetCount(1);
    profile.m_unitTypes[0].SetAt(0, 2);
    profile.m_unitTypes[0].SetAt(1, 8);
    profile.m_ipAddress[0] = 0x7F000001;
    profile.m_port[0] = 1;
    profile.m_serialNo[0] = 100;
    return profile;
}

class RetryOnce final : public IContinueQuestion {
public:
    bool Ask(const fw::CString&, int) override { return m_asked++ == 0; }
    void Reset() { m_asked = 0; }

private:
    int m_asked = 0;
};

} // namespace kivfuzz
