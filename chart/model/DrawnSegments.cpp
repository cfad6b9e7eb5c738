#include "chart/model/DrawnSegments.h"

#include "framework/core/Gdi.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint64_t kHasBefore = uint64_t(1) << 32;

uint64_t Packed(const fw::CPoint& p)
{
    return (uint64_t(uint16_t(p.x)) << 16) | uint16_t(p.y);
}

} // namespace

void CDrawnSegments::Clear(size_t most)
{
    m_most = most;
    std::vector<uint32_t>().swap(m_slots);
    std::vector<tKey>().swap(m_keys);
    std::vector<fw::CPoint>().swap(m_run);
    m_next = 0;
}

bool CDrawnSegments::Applies(const fw::CDC& dc)
{
    const fw::CPen& pen = dc.GetCurrentPen();
    return dc.GetROP2() == fw::R2_COPYPEN && pen.Style() == fw::PS_SOLID && pen.Width() <= 1;
}

CDrawnSegments::tKey CDrawnSegments::KeyOf(const fw::CPoint* before, const fw::CPoint& from, const fw::CPoint& to)
{
    return {(Packed(from) << 32) | Packed(to), before ? kHasBefore | Packed(*before) : 0};
}

size_t CDrawnSegments::SlotOf(const tKey& key) const
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = static_cast<size_t>(((key.ends ^ (key.before * 0x9E3779B97F4A7C15ULL)) * 0xff51afd7ed558ccdULL) >>
                                      m_shift);
    while (m_slots[slot] != 0 && !(m_keys[m_slots[slot] - 1] == key))
        slot = (slot + 1) & mask;
    return slot;
}

bool CDrawnSegments::Known(const tKey& key)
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
    m_run.clear();
    const fw::CPoint* before = nullptr;
    const fw::CPoint* from = &line[0];
    for (size_t i = 1; i < end; ++i) {
        const fw::CPoint& to = line[i];
        if (to == *from)
            continue;
        const tKey key = KeyOf(before, *from, to);
        const bool known = Known(key);
        // The line's last segment is drawn without its last pixel: it is
        // never kept for the same segment inside a line.
        if (!known && i + 1 < end)
            Keep(key);
        if (!known) {
            if (m_run.empty()) {
                if (before)
                    m_run.push_back(*before);
                m_run.push_back(*from);
            }
            m_run.push_back(to);
        } else if (!m_run.empty()) {
            m_run.push_back(to);
            PutRun(dc);
        }
        before = from;
        from = &to;
    }
    PutRun(dc);
}
