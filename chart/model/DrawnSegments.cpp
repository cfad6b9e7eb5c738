#include "chart/model/DrawnSegments.h"

#include "framework/core/Gdi.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kHasBefore = uint64_t(1) << 32;

uint64_t Packed(const fw::CPoint& p)
{
    return (uint64_t(uint16_t(p.x)) << 16) | uint16_t(p.y);
}

// A point's two coordinates as one word, to compare at once.
uint64_t Whole(const fw::CPoint& p)
{
    uint64_t word;
    std::memcpy(&word, &p, sizeof word);
    return word;
}

} // namespace

void CDrawnSegments::Clear(size_t most)
{
    m_most = most;
    std::vector<uint32_t>().swap(m_slots);
    std::vector<tKey>().swap(m_keys);
    std::vector<fw::CPoint>().swap(m_run);
    std::vector<fw::CPoint>().swap(m_points);
    m_next = 0;
}

bool CDrawnSegments::Applies(const fw::CDC& dc)
{
    const fw::CPen& pen = dc.GetCurrentPen();
    return dc.GetROP2() == fw::R2_COPYPEN && pen.Style() == fw::PS_SOLID && pen.Width() <= 1;
}

inline CDrawnSegments::tKey CDrawnSegments::KeyOf(const fw::CPoint* before, const fw::CPoint& from, const fw::CPoint& to)
{
    return {(Packed(from) << 32) | Packed(to), before ? kHasBefore | Packed(*before) : 0};
}

inline size_t CDrawnSegments::HomeOf(const tKey& key) const
{
    return static_cast<size_t>(((key.ends ^ (key.before * 0x9E3779B97F4A7C15ULL)) * 0xff51afd7ed558ccdULL) >> m_shift);
}

inline size_t CDrawnSegments::SlotOf(const tKey& key) const
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = HomeOf(key);
    while (m_slots[slot] != 0 && !(m_keys[m_slots[slot] - 1] == key))
        slot = (slot + 1) & mask;
    return slot;
}

inline CDrawnSegments::tKey CDrawnSegments::SegmentKey(size_t segment) const
{
    return KeyOf(segment > 0 ? &m_points[segment - 1] : nullptr, m_points[segment], m_points[segment + 1]);
}

void CDrawnSegments::FetchAhead(size_t segment, size_t segments)
{
    // Each look-up that misses the guess reads a slot and then the key it
    // names, both anywhere in tables larger than the core's cache: the
    // slot of a segment further on is fetched first, and the key of a
    // nearer one once its slot is there. Hints only: a table grown since
    // fetches in vain.
    if (segment + kFetchSlotAhead < segments) {
        tKey& far = m_ahead[(segment + kFetchSlotAhead) % kAhead];
        far = SegmentKey(segment + kFetchSlotAhead);
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[HomeOf(far)]);
    }
    if (segment + kFetchKeyAhead < segments && !m_slots.empty()) {
        const uint32_t at = m_slots[HomeOf(m_ahead[(segment + kFetchKeyAhead) % kAhead])];
        if (at != 0)
            __builtin_prefetch(&m_keys[at - 1]);
    }
}

inline bool CDrawnSegments::Known(const tKey& key)
{
    // A track driven round again meets its segments in the order it first
    // put them out: the one after the last met is looked at first.
    if (m_next < m_keys.size() && m_keys[m_next] == key) {
        ++m_next;
        return true;
    }
    if (m_slots.empty())
        return false;
    const uint32_t at = m_slots[SlotOf(key)];
    if (at == 0)
        return false;
    m_next = at;
    return true;
}

void CDrawnSegments::Keep(const tKey& key)
{
    if (m_keys.size() >= m_most)
        return;
    if ((m_keys.size() + 1) * 2 > m_slots.size())
        Grow();
    m_keys.push_back(key);
    m_slots[SlotOf(key)] = static_cast<uint32_t>(m_keys.size());
    m_next = m_keys.size();
}

void CDrawnSegments::Grow()
{
    m_slots.assign(std::max<size_t>(1024, m_slots.size() * 2), 0);
    m_shift = 64 - std::countr_zero(m_slots.size());
    for (size_t i = 0; i < m_keys.size(); ++i)
        m_slots[SlotOf(m_keys[i])] = static_cast<uint32_t>(i + 1);
}

void CDrawnSegments::PutRun(fw::CDC& dc)
{
    if (m_run.size() > 1)
        dc.Polyline(m_run.data(), static_cast<int>(m_run.size()));
    m_run.clear();
}

size_t CDrawnSegments::TakeDistinct(std::span<const fw::CPoint> line, size_t from)
{
    // Without a branch a point, each compared whole: a track repeats
    // about every other one.
    // Room for as many as may come (a short line, a run put out again,
    // clears no window).
    size_t kept = m_points.size();
    const size_t room = std::min(kWindow, kept + (line.size() - from));
    m_points.resize(room);
    fw::CPoint* points = m_points.data();
    size_t i = from;
    if (kept == 0)
        points[kept++] = line[i++];
    uint64_t last = Whole(points[kept - 1]);
    for (; i < line.size() && kept < room; ++i) {
        const uint64_t point = Whole(line[i]);
        points[kept] = line[i];
        kept += point != last ? 1 : 0;
        last = point;
    }
    m_points.resize(kept);
    return i;
}

void CDrawnSegments::Put(fw::CDC& dc, std::span<const fw::CPoint> line)
{
    // A point repeated draws nothing between its copies: the line's last
    // segment is the one that reaches the first of its last point's copies.
    size_t end = line.size();
    while (end > 1 && line[end - 1] == line[end - 2])
        --end;
    if (end < 2) {
        dc.Polyline(line.data(), static_cast<int>(line.size()));
        return;
    }
    // The line without its repeats, a window at a time (a buffer as long
    // as the line would be given back to the system after every line):
    // segment j of a window goes from its point j to j + 1 after point
    // j - 1. A window after the first starts with the last two points of
    // the one before, its first segment their next. Past the trimmed
    // end's repeats there is always another point to take.
    const std::span<const fw::CPoint> trimmed = line.first(end);
    m_run.clear();
    m_points.clear();
    size_t taken = 0;
    size_t first = 0;
    for (;;) {
        taken = TakeDistinct(trimmed, taken);
        const bool lastWindow = taken >= end;
        const size_t segments = m_points.size() - 1;
        for (size_t j = first; j < std::min(segments, first + kFetchSlotAhead); ++j)
            m_ahead[j % kAhead] = SegmentKey(j);
        for (size_t j = first; j < segments; ++j) {
            FetchAhead(j, segments);
            const tKey key = m_ahead[j % kAhead];
            const bool known = Known(key);
            // The line's last segment is drawn without its last pixel: it
            // is never kept for the same segment inside a line.
            if (!known && !(lastWindow && j + 1 == segments))
                Keep(key);
            if (!known) {
                if (m_run.empty()) {
                    if (j > 0)
                        m_run.push_back(m_points[j - 1]);
                    m_run.push_back(m_points[j]);
                }
                m_run.push_back(m_points[j + 1]);
            } else if (!m_run.empty()) {
                m_run.push_back(m_points[j + 1]);
                PutRun(dc);
            }
        }
        if (lastWindow)
            break;
        m_points.erase(m_points.begin(), m_points.end() - 2);
        first = 1;
    }
    PutRun(dc);
}
