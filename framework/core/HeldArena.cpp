/*
 * Hands out blocks of one mapped range from a map of free stretches, keyed by their offset from
 * the base. Allocate and Extend cut from the front of a stretch and put the remainder back, while
 * Free joins neighbours so that no two free stretches touch. Block lengths are not recorded here,
 * so callers must keep the length they were given and pass it back.
 */
#include "framework/core/HeldArena.h"

#include "framework/core/Prefault.h"

#include <sys/mman.h>

#include <iterator>

namespace fw {

namespace {

// RoundUp(5000, 4096) is 9095 / 4096 * 4096 = 8192; an exact multiple stays as it is.
uint64_t RoundUp(uint64_t bytes, uint64_t to) { return (bytes + to - 1) / to * to; }

} // namespace

CHeldArena::CHeldArena(uint64_t bytes)
{
    bytes = RoundUp(bytes, kHugePage);
    if (bytes == 0)
        return;
    m_base = static_cast<char*>(MapHugePages(size_t(bytes), true));
    // Without a mapping the free map stays empty, so Allocate answers nullptr and Holds answers
    // false.
    if (!m_base)
        return;
    m_bytes = bytes;
    m_free.emplace(0, m_bytes);
}

bool CHeldArena::Holds(const void* block) const
{
    const auto* p = static_cast<const char*>(block);
    return m_base && p >= m_base && p < m_base + m_bytes;
}

char* CHeldArena::Allocate(uint64_t bytes, uint64_t& got)
{
    bytes = RoundUp(bytes, kGrain);
    // The lowest stretch that fits: the blocks stay packed.
    for (auto it = m_free.begin(); it != m_free.end(); ++it) {
        if (it->second < bytes)
            continue;
        const uint64_t offset = it->first;
        const uint64_t rest = it->second - bytes;
        m_free.erase(it);
        if (rest > 0)
            m_free.emplace(offset + bytes, rest);
        got = bytes;
        return m_base + offset;
    }
    return nullptr;
}

bool CHeldArena::Extend(char* block, uint64_t had, uint64_t bytes, uint64_t& got)
{
    bytes = RoundUp(bytes, kGrain);
    // Blocks are already rounded up, so a block of 8192 bytes asked to hold 6000 is long enough;
    // it is not shrunk.
    if (bytes <= had) {
        got = had;
        return true;
    }
    const uint64_t end = uint64_t(block - m_base) + had;
    // An exact lookup is enough because a free neighbour starts right where the block ends. This
    // needs `had` to be the rounded length from Allocate or Extend.
    const auto next = m_free.find(end);
    const uint64_t more = bytes - had;
    if (next == m_free.end() || next->second < more)
        return false;
    const uint64_t rest = next->second - more;
    m_free.erase(next);
    if (rest > 0)
        m_free.emplace(end + more, rest);
    got = bytes;
    return true;
}

void CHeldArena::Free(char* block, uint64_t bytes)
{
    uint64_t offset = uint64_t(block - m_base);
    bytes = RoundUp(bytes, kGrain);
    // Joined with the free stretches on either side.
    auto after = m_free.lower_bound(offset);
    // With 0..4096 and 8192..12288 free, freeing the 4096 bytes between them leaves one stretch,
    // 0..12288.
    if (after != m_free.end() && after->first == offset + bytes) {
        bytes += after->second;
        after = m_free.erase(after);
    }
    if (after != m_free.begin()) {
        const auto before = std::prev(after);
        if (before->first + before->second == offset) {
            offset = before->first;
            bytes += before->second;
            m_free.erase(before);
        }
    }
    m_free.emplace(offset, bytes);
    // The joined stretch is passed, not just this block, so a huge page freed in pieces goes back
    // once its last block is free.
    GiveBackPages(offset, bytes);
}

void CHeldArena::GiveBackPages(uint64_t offset, uint64_t bytes)
{
    // Only whole huge pages: one that a block still uses stays whole.
    const uint64_t from = RoundUp(offset, kHugePage);
    const uint64_t to = (offset + bytes) / kHugePage * kHugePage;
    if (to > from)
        ::madvise(m_base + from, size_t(to - from), MADV_DONTNEED);
}

} // namespace fw
