#pragma once

// The segments of a line already put out, so that a line that goes over
// the same pixels again and again (a track driven round many times) puts
// each of its segments out once.
//
// A thin solid line's pixels are those of its segments, each a function of
// its two ends and of the segment before it: the device steps round a
// corner from the way the last segment went. So a segment is known by its
// point before as well, and a run of new segments is put out with that
// point first and the next known segment after it, so that its ends are
// drawn as they were in the whole line. A picture put out this way equals
// the whole line's, pixel for pixel.

#include "framework/core/DC.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CDrawnSegments {
public:
    // Forgets every segment and gives back the memory; at most `most`
    // segments are kept from now on, and past them every new one is put
    // out.
    void Clear(size_t most);

    // Whether a line may be put out in runs of new segments on this
    // device: a solid pen one pixel wide at most that paints over what is
    // there.
    static bool Applies(const fw::CDC& dc);

    // Puts out the segments of `line` not put out before as polylines on
    // `dc`. A line's first segment is known as a line's start, its last
    // is never kept: the device ends it without its last pixel.
    void Put(fw::CDC& dc, std::span<const fw::CPoint> line);

    size_t Count() const { return m_keys.size(); }

private:
    struct tKey {
        uint64_t ends = 0;
        uint64_t before = 0;
        bool operator==(const tKey&) const = default;
    };
    static tKey KeyOf(const fw::CPoint* before, const fw::CPoint& from, const fw::CPoint& to);
    bool Known(const tKey& key);
    // Keeps a new key unless the most are kept.
    void Keep(const tKey& key);
    // The slot a key's search starts at, and the slot it ends at (the
    // key's, or the empty one where it would go).
    size_t HomeOf(const tKey& key) const;
    size_t SlotOf(const tKey& key) const;
    // Appends the distinct points of `line` from `from` on to m_points
    // until it holds a window of them; the index of the first point left.
    size_t TakeDistinct(std::span<const fw::CPoint> line, size_t from);
    // The key of segment `segment` of m_points.
    tKey SegmentKey(size_t segment) const;
    // Keys the segment kFetchSlotAhead after `segment` of the `segments`
    // of m_points, and fetches what the look-ups of later segments read.
    void FetchAhead(size_t segment, size_t segments);
    void Grow();
    void PutRun(fw::CDC& dc);

    // The keys in the order they were kept, and the open table of their
    // places in it, each one more than its index (0 is an empty slot).
    std::vector<tKey> m_keys;
    std::vector<uint32_t> m_slots;
    int m_shift = 64;
    size_t m_next = 0;
    size_t m_most = 0;
    std::vector<fw::CPoint> m_run;
    // A window of the line being put, without its repeated points.
    static constexpr size_t kWindow = 4096;
    std::vector<fw::CPoint> m_points;
    // How far ahead of its look-up a segment's slot and key are fetched,
    // and the keys of the segments up to the furthest, by segment.
    static constexpr size_t kFetchSlotAhead = 16, kFetchKeyAhead = 8, kAhead = 32;
    tKey m_ahead[kAhead];
};
