#include "common/base/DocIdent.h"

#include "framework/core/Archive.h"
#include "framework/core/Services.h"

void CDocIdent::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_appId << m_timeStamp;
    else
        ar >> m_appId >> m_timeStamp;
}

CDocIdentSource::CDocIdentSource() : m_startTime(static_cast<int64_t>(fw::Clock().Now())) {}

CDocIdent CDocIdentSource::NewDocIdent()
{
    // Opening many documents in one second must not wait a second for each:
    // a stamp already issued moves on by one instead. Stamps stay unique in
    // the run and never go back; the run's start time still tells runs apart.
    const int64_t now = static_cast<int64_t>(fw::Clock().Now());
    const std::lock_guard lock(m_lock);
    m_lastIssued = now > m_lastIssued ? now : m_lastIssued + 1;
    return CDocIdent(static_cast<int32_t>(static_cast<uint32_t>(m_startTime & 0xFFFFFFFF)),
                     static_cast<int32_t>(static_cast<uint32_t>(m_lastIssued & 0xFFFFFFFF)));
}
