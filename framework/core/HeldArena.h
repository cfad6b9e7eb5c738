#pragma once

// Memory in one range of addresses, reserved once, that the kernel may
// back with huge pages: the bytes cache files hold, the arrays summaries
// keep in memory. A record's tanks hold tens of megabytes, made anew for
// each fetch in a process that starts cold: small pages cost a fault each
// on their first touch, which on a virtual machine costs tens of
// microseconds, the fetch's first store waiting more on them than on its
// work. The blocks
// lie side by side, so that a record's tanks fill whole huge pages between
// them; a freed stretch gives the whole huge pages it spans back to the
// system. Not thread-safe: its owner locks around it.

#include "framework/core/Prefault.h"

#include <cstdint>
#include <map>

namespace fw {

class CHeldArena {
public:
    // Addresses for `bytes` bytes (none reserved when the system refuses);
    // its pages are made only as they are touched.
    explicit CHeldArena(uint64_t bytes);
    // The range stays reserved: a block still held at the process's end
    // may be read by a static that goes after this one.
    ~CHeldArena() = default;
    CHeldArena(const CHeldArena&) = delete;
    CHeldArena& operator=(const CHeldArena&) = delete;

    bool Holds(const void* block) const;
    // A block of at least `bytes` (its length in `got`); nullptr where no
    // free stretch is long enough.
    char* Allocate(uint64_t bytes, uint64_t& got);
    // `block` of `had` bytes made at least `bytes` long where it is,
    // from the free stretch after it; false, nothing changed, otherwise.
    bool Extend(char* block, uint64_t had, uint64_t bytes, uint64_t& got);
    // A block of `bytes` (as Allocate or Extend gave it) is free again.
    void Free(char* block, uint64_t bytes);

    static constexpr uint64_t kHugePage = fw::kHugePage;
    static constexpr uint64_t kGrain = uint64_t{4} << 10;

private:
    // The whole huge pages of the free stretch at `offset` go back.
    void GiveBackPages(uint64_t offset, uint64_t bytes);

    char* m_base = nullptr;
    uint64_t m_bytes = 0;
    std::map<uint64_t, uint64_t> m_free; // offset -> length
};

} // namespace fw
