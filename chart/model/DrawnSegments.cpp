#include "chart/model/DrawnSegments.h"

#include "framework/core/Gdi.h"

#include <algorithm>

namespace {

// Marks a used slot; no key has it set otherwise.
constexpr uint64_t kUsed = uint64_t(1) << 63;
constexpr uint64_t kHasBefore = uint64_t(1) << 62;

uint64_t Packed(const fw::CPoint& p)
{
    return (uint64_t(uint16_t(p.x)) << 16) | uint16_t(p.y);
}

uint64_t Mixed(uint64_t v)
{
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    v *= 0xc4ceb9fe1a85ec53ULL;
    v ^= v >> 33;
    return v;
}

} // namespace

void CDrawnSegments::Clear(size_t most)
{
    m_most = most;
    std::vector<tKey>().swap(m_slots);
    std::vector<fw::CPoint>().swap(m_line);
    std::vector<fw::CPoint>().swap(m_run);
    m_count = 0;
}

bool CDrawnSegments::Applies(const fw::CDC& dc)
{
    const fw::CPen& pen = dc.GetCurrentPen();
    return dc.GetROP2() == fw::R2_COPYPEN && pen.Style() == fw::PS_SOLID && pen.Width() <= 1;
}

CDrawnSegments::tKey CDrawnSegments::KeyOf(const fw::CPoint* before, const fw::CPoint& from, const fw::CPoint& to)
{
    tKey key;
    key.ends = (Packed(from) << 32) | Packed(to);
    key.before = kUsed | (before ? kHasBefore | Packed(*before) : 0);
    return key;
}

size_t CDrawnSegments::SlotOf(const tKey& key) const
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = Mixed(key.ends ^ (key.before * 0x9E3779B97F4A7C15ULL)) & mask;
    while (m_slots[slot].before != 0 && (m_slots[slot].ends != key.ends || m_slots[slot].before != key.before))
        slot = (slot + 1) & mask;
    return slot;
}

bool CDrawnSegments::Contains(const tKey& key) const
{
    return !m_slots.empty() && m_slots[SlotOf(key)].before != 0;
}

bool CDrawnSegments::Insert(const tKey& key)
{
    if (m_count >= m_most)
        return !Contains(key);
    if ((m_count + 1) * 2 > m_slots.size())
        Grow();
    tKey& slot = m_slots[SlotOf(key)];
    if (slot.before != 0)
        return false;
    slot = key;
    ++m_count;
    return true;
}

void CDrawnSegments::Grow()
{
    std::vector<tKey> old;
    old.swap(m_slots);
    m_slots.assign(std::max<size_t>(1024, old.size() * 2), tKey{});
    for (const tKey& key : old)
        if (key.before != 0)
            m_slots[SlotOf(key)] = key;
}

void CDrawnSegments::PutRun(fw::CDC& dc)
{
    if (m_run.size() > 1)
        dc.Polyline(m_run.data(), static_cast<int>(m_run.size()));
    m_run.clear();
}

void CDrawnSegments::Put(fw::CDC& dc, std::span<const fw::CPoint> line)
{
    // A point repeated draws nothing between its copies.
    m_line.clear();
    for (const fw::CPoint& p : line)
        if (m_line.empty() || p != m_line.back())
            m_line.push_back(p);
    if (m_line.size() < 2) {
        dc.Polyline(line.data(), static_cast<int>(line.size()));
        return;
    }
    m_run.clear();
    const size_t last = m_line.size() - 1;
    for (size_t i = 1; i <= last; ++i) {
        const fw::CPoint* before = i >= 2 ? &m_line[i - 2] : nullptr;
        const tKey key = KeyOf(before, m_line[i - 1], m_line[i]);
        const bool isNew = i == last ? !Contains(key) : Insert(key);
        if (isNew) {
            if (m_run.empty()) {
                if (before)
                    m_run.push_back(*before);
                m_run.push_back(m_line[i - 1]);
            }
            m_run.push_back(m_line[i]);
        } else if (!m_run.empty()) {
            m_run.push_back(m_line[i]);
            PutRun(dc);
        }
    }
    PutRun(dc);
}
