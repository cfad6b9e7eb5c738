/*
 * Builds time marks from header text or voice recordings and keeps them in a list sorted by
 * moment. LoadFromHeader and AddVoiceMarker both work out a sample index and a date, then pass a
 * new mark to InsertByTime, which relies on AtOrBefore for the order. Loading from an archive and
 * TakeAllFrom append at the tail without sorting, so they depend on the order they are given.
 * Dates count in days while intervals and offsets are in seconds, hence the divisions by
 * kSecondsPerDay.
 */
#include "instrument/system/MarkerList.h"

#include "framework/core/Archive.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Numbers.h"
#include "framework/core/ServiceSlot.h"
#include "instrument/meter/HeaderKeys.h"

#include <cmath>
#include <cstring>
#include <limits>

FW_IMPLEMENT_SERIAL(CMarkerObj, fw::CObject, fw::VERSIONABLE_SCHEMA | 1)
FW_IMPLEMENT_SERIAL(CVoiceMarkerObj, CMarkerObj, fw::VERSIONABLE_SCHEMA | 1)

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kHalfSecond = 0.5 / kSecondsPerDay;
constexpr const char kMarkKey[] = "MARK ";
constexpr size_t kMarkKeyLength = sizeof(kMarkKey) - 1;

// The status is stored as a number; on loading, one that is neither valid nor null becomes
// invalid.
void SerializeDate(fw::CArchive& ar, fw::COleDateTime& date)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(date.GetStatus()) << date.m_dt;
        return;
    }
    int32_t status = 0;
    ar >> status >> date.m_dt;
    date.SetStatus(status == fw::COleDateTime::valid || status == fw::COleDateTime::null
                       ? static_cast<fw::COleDateTime::Status>(status)
                       : fw::COleDateTime::invalid);
}

// The mark number after "MARK ": blanks, then decimal digits on the same
// line. 0 when there is none or it does not fit a sample index.
uint32_t MarkNumberAt(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    uint64_t n = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + static_cast<uint64_t>(*p - '0');
        // One above the largest index is still allowed because mark n stands on sample n - 1:
        // 2147483648 gives index 2147483647. Testing at each digit also stops n from overflowing
        // on a long run of digits.
        if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return 0;
        ++p;
    }
    return p == digits ? 0 : static_cast<uint32_t>(n);
}

} // namespace

// ------------------------------------------------------------------ marks

void CMarkerObj::Serialize(fw::CArchive& ar)
{
    SerializeDate(ar, m_date);
    if (ar.IsStoring())
        ar << m_nIndex;
    else
        ar >> m_nIndex;
}

void CMarkerObj::Set(int32_t index, const fw::COleDateTime& date)
{
    m_nIndex = index;
    m_date = date;
}

void CMarkerObj::Move(int32_t samples, double interval)
{
    // Widened to 64 bits because the lowest int32_t has no positive counterpart. A move of -5 from
    // sample 3 ends here with index 0 and the date unchanged.
    if (samples < 0 && -static_cast<int64_t>(samples) > m_nIndex) {
        m_nIndex = 0;
        return;
    }
    m_nIndex += samples;
    // Ten samples at an interval of 0.5 shift the date by 5 seconds.
    m_date += fw::COleDateTimeSpan(samples * interval / kSecondsPerDay);
}

// Marks of different status are never the same moment; two null dates are, two invalid ones are
// not. The dates are made linear first because the day fraction of an OLE date before its zero day
// runs against the sign.
bool CMarkerObj::SameTime(const CMarkerObj& a, const CMarkerObj& b)
{
    if (a.m_date.GetStatus() != b.m_date.GetStatus())
        return false;
    if (a.m_date.GetStatus() == fw::COleDateTime::null)
        return true;
    return a.m_date.GetStatus() == fw::COleDateTime::valid &&
           std::fabs(fw::OleDateToLinear(a.m_date.m_dt) - fw::OleDateToLinear(b.m_date.m_dt)) < kHalfSecond;
}

bool CMarkerObj::AtOrBefore(const CMarkerObj& a, const CMarkerObj& b)
{
    return SameTime(a, b) || fw::OleDateToLinear(a.m_date.m_dt) < fw::OleDateToLinear(b.m_date.m_dt);
}

void CVoiceMarkerObj::Serialize(fw::CArchive& ar)
{
    CMarkerObj::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strPath;
    else
        ar >> m_strPath;
}

void CVoiceMarkerObj::Play() const
{
    fw::Required<IMarkerSound>("The marker sound").PlayFileAsync(m_strPath);
}

// ------------------------------------------------------------------- list

void CMarkerList::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        fw::CObList::Serialize(ar);
        return;
    }
    DeleteAll();
    // Reads the entries itself instead of through the base class, so that each is asked for as a
    // CMarkerObj, which the cast relies on; null entries are dropped.
    const uint64_t count = ar.ReadCount(2);
    for (uint64_t i = 0; i < count; ++i)
        if (auto* mark = static_cast<CMarkerObj*>(ar.ReadOwnedObject(FW_RUNTIME_CLASS(CMarkerObj))))
            AddTail(mark);
}

void CMarkerList::InsertByTime(CMarkerObj* mark)
{
    // Searching from the tail puts a mark behind those of the same moment, so equal marks keep
    // their order of insertion, and marks arriving in time order find their place at the first
    // step.
    for (fw::POSITION pos = GetTailPosition(); pos;) {
        const fw::POSITION at = pos;
        if (CMarkerObj::AtOrBefore(*GetPrev(pos), *mark)) {
            InsertAfter(at, mark);
            return;
        }
    }
    AddHead(mark);
}

// Several marks may share a sample; the first in list order is returned and stays owned by the
// list.
CMarkerObj* CMarkerList::FindByIndex(int32_t index) const
{
    for (fw::POSITION pos = GetHeadPosition(); pos;)
        if (CMarkerObj* mark = GetNext(pos); mark->GetSampleIndex() == index)
            return mark;
    return nullptr;
}

void CMarkerList::RemoveVoiceMarkers()
{
    for (fw::POSITION pos = GetHeadPosition(); pos;) {
        // GetNext moves pos on before the removal, so the loop does not continue from a deleted
        // node.
        const fw::POSITION at = pos;
        CMarkerObj* mark = GetNext(pos);
        if (mark->IsKindOf(FW_RUNTIME_CLASS(CVoiceMarkerObj))) {
            RemoveAt(at);
            delete mark;
        }
    }
}

void CMarkerList::DeleteAll()
{
    while (!IsEmpty())
        delete RemoveHead();
}

void CMarkerList::TakeAllFrom(CMarkerList& other)
{
    while (!other.IsEmpty())
        AddTail(other.RemoveHead());
}

int CMarkerList::LoadFromHeader(const char* header)
{
    if (!header)
        return 0;
    const fw::COleDateTime start = GetHeaderDateTime(header);
    // Headers in SAMPLES units count one second per sample. Otherwise, with INTERVAL 0.01, MARK
    // 101 gives index 100, one second after the start.
    double step = 1.0;
    if (HeaderValue(header, "HORZ_UNITS") != fw::CString("SAMPLES"))
        step = fw::Atof(HeaderValue(header, "INTERVAL").c_str());
    int added = 0;
    for (const char* p = std::strstr(header, kMarkKey); p; p = std::strstr(p + kMarkKeyLength, kMarkKey)) {
        const uint32_t n = MarkNumberAt(p + kMarkKeyLength);
        if (n == 0)
            continue;
        const int32_t index = static_cast<int32_t>(n - 1);
        fw::COleDateTime date = start + fw::COleDateTimeSpan(step * index / kSecondsPerDay);
        // The marks take over the start's status, so a start that is not valid does not yield
        // valid dates.
        date.SetStatus(start.GetStatus());
        InsertByTime(new CMarkerObj(date, index));
        ++added;
    }
    return added;
}

void CMarkerList::AddVoiceMarker(const fw::CString& folder, const fw::CString& name,
                                 const fw::COleDateTime& recorded, double offset, double interval)
{
    std::string title = name.str();
    // Only the title is converted; the folder is joined as given.
    for (char& c : title)
        if (c == '\\')
            c = '/';
    const fw::CString path = fw::fs::PathJoin(folder, fw::CString((title + ".wav").c_str()));
    // Without a usable interval the recording still shows by its moment.
    int32_t index = 0;
    if (interval > 0 && std::isfinite(interval) && std::isfinite(offset) && offset > 0) {
        // Rounded up to the first sample not before the recording: offset 2.5 at interval 1 gives
        // 3. Larger results are held at the highest index, since converting them to int32_t would
        // be undefined.
        const double samples = std::ceil(offset / interval);
        index = samples < static_cast<double>(std::numeric_limits<int32_t>::max())
                    ? static_cast<int32_t>(samples)
                    : std::numeric_limits<int32_t>::max();
    }
    InsertByTime(new CVoiceMarkerObj(recorded, index, path));
}
