#pragma once

// A growing array of plain elements that, once it is larger than some tens
// of kilobytes, lives in a region of a work file, not in the process's
// memory. Its pages are then the page cache's: the kernel writes them out
// and drops them when memory is wanted, so that a long array costs the
// process a short buffer, not its length. Without a work folder that takes
// the file (full, missing) the array stays in memory.
//
// Elements reach the file by plain writes from a short buffer that is used
// again and again: on a virtual machine every first touch of a page through
// a mapping costs more than the kernel's copy of the same bytes, and
// letting mapped pages go would stop every thread of the process to flush
// its address translations. Readers see the file through a mapping of the
// region; the buffer is written out before any read, so that the elements
// are contiguous in either case. An element handed out by emplace_back is
// to be filled before the array is next read.
//
// The regions of every array of the process lie in a few unnamed files per
// work folder: a program of thousands of long channels holds a descriptor
// for each core at most, not one for each channel. A thread makes its
// regions in a file of its own while there are no more threads than cores,
// as a file takes one write at a time: the threads that read long channels
// side by side do not wait on one another's summaries.

#include "framework/core/CString.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

namespace fw {

// The folder the files go into; the system's temporary folder until set.
void SetSpillFolder(const CString& folder);
CString GetSpillFolder();

class CSpillFile;

// One region of a work file, mapped for reading.
class CSpillRegion {
public:
    CSpillRegion() = default;
    ~CSpillRegion();
    CSpillRegion(const CSpillRegion&) = delete;
    CSpillRegion& operator=(const CSpillRegion&) = delete;

    // A new region of `bytes` bytes; false (and no region) when the folder
    // does not take it. Its disk blocks are taken as it is written, so a
    // full disk fails a write and the array goes back to memory: blocks
    // taken ahead would have to be handed back one extent at a time when
    // the file goes, which made the end of a process that had summarised
    // a long record take milliseconds longer.
    bool Create(std::size_t bytes);
    void Release();
    void Swap(CSpillRegion& other);
    const void* Base() const { return m_base; }
    std::size_t Bytes() const { return m_bytes; }
    // Writes `bytes` at `at` of the region; false on failure.
    bool Write(std::size_t at, const void* from, std::size_t bytes);
    // Reads `bytes` at `at` of the region; false on failure.
    bool Read(std::size_t at, void* into, std::size_t bytes) const;
    // Copies the first `bytes` of `from` into this region; false on failure.
    bool CopyFrom(const CSpillRegion& from, std::size_t bytes);

private:
    std::shared_ptr<CSpillFile> m_file;
    std::uint64_t m_offset = 0;
    void* m_base = nullptr;
    std::size_t m_bytes = 0;
};

// The bytes of an array kept in memory. Those of some kilobytes or more
// lie side by side in one range of addresses that the kernel may back with
// huge pages (CHeldArena), so that the summaries a long record's channels
// make at once cost a few faults rather than one for every page: a fresh
// page costs a fault on its first touch, and on a virtual machine a costly
// one. A huge page stays while any array in it does.
class CSpillMemory {
public:
    CSpillMemory() = default;
    ~CSpillMemory() { Release(); }
    CSpillMemory(const CSpillMemory&) = delete;
    CSpillMemory& operator=(const CSpillMemory&) = delete;

    unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_bytes; }
    // `bytes` long (not shorter than now), the bytes held kept and the
    // others zero.
    void Grow(std::size_t bytes);
    void Release();
    void swap(CSpillMemory& other)
    {
        std::swap(m_data, other.m_data);
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_held, other.m_held);
        std::swap(m_inArena, other.m_inArena);
    }

private:
    // Grown where it lies, into free room of the arena after it.
    bool GrowInPlace(std::size_t bytes);

    unsigned char* m_data = nullptr;
    std::size_t m_bytes = 0;
    // What the block takes: of the arena, or of the heap.
    std::uint64_t m_held = 0;
    bool m_inArena = false;
};

// The bytes of an array of elements of one size, kept as the array above
// describes.
class CSpillStore {
public:
    // Bytes kept in memory before the array moves into a file, and the
    // buffer a file-backed array writes through: the least, and the most,
    // which an array of kLongTailBytes * 64 bytes or more takes. Each write
    // costs the kernel its pages whatever their count, and a longer write
    // gives the file fewer, larger pages to make and later to drop; a
    // record of thousands of channels keeps a short buffer for each of
    // their shorter arrays.
    static constexpr std::size_t kMemoryBytes = std::size_t{64} << 10;
    static constexpr std::size_t kTailBytes = std::size_t{16} << 10;
    static constexpr std::size_t kLongTailBytes = std::size_t{64} << 10;

    explicit CSpillStore(std::size_t elementSize) : m_element(elementSize) {}
    CSpillStore(const CSpillStore&) = delete;
    CSpillStore& operator=(const CSpillStore&) = delete;

    std::size_t Count() const { return m_count; }
    std::size_t Capacity() const { return m_capacity; }
    // The elements, every one written so far included.
    const void* Data() const
    {
        if (m_tailDirty)
            SettleTail();
        return m_data;
    }
    bool InFile() const { return m_region.Base() != nullptr; }
    // Copies element i (i < Count()) into `into`. One still in the buffer
    // is copied from there: a reader of an array's last elements, where a
    // range of a record most often ends, neither writes the buffer out nor
    // makes the first touch of the file's pages through the mapping.
    void CopyOut(std::size_t i, void* into) const
    {
        const unsigned char* from = m_tail && i >= m_tailFirst && i < m_count
                                        ? m_tail.get() + (i - m_tailFirst) * m_element
                                        : static_cast<const unsigned char*>(Data()) + i * m_element;
        std::memcpy(into, from, m_element);
    }
    void Reserve(std::size_t n)
    {
        if (n > m_capacity)
            Regrow(n);
    }
    // Room for one more element at the end, its bytes not yet made.
    void* Append()
    {
        if (m_count == m_capacity)
            Regrow(std::max<std::size_t>(16, m_capacity * 2));
        // A buffer that fails to be written out as it moves on (a full
        // folder) sends the array back to memory.
        if (InFile() && (!m_tail || m_count < m_tailFirst || m_count >= m_tailFirst + m_tailElements))
            MoveTail();
        if (!InFile())
            return m_memory.data() + m_count++ * m_element;
        m_tailDirty = true;
        return m_tail.get() + (m_count++ - m_tailFirst) * m_element;
    }
    // Appends the n elements at `from`, as n calls of Append filled from
    // them would, a copy for each stretch of the buffer or memory.
    void AppendMany(const void* from, std::size_t n)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(from);
        while (n > 0) {
            void* at = Append();
            const std::size_t here = m_count - 1;
            std::size_t room = m_capacity - here;
            if (InFile())
                room = std::min(room, m_tailFirst + m_tailElements - here);
            const std::size_t k = std::min(n, room);
            std::memcpy(at, bytes, k * m_element);
            m_count += k - 1;
            bytes += k * m_element;
            n -= k;
        }
    }
    // The count set to `n`; elements that come are zero bytes.
    void Resize(std::size_t n);

private:
    void Regrow(std::size_t n);
    // Writes the buffer's elements out (or, when the file refuses them,
    // takes the whole array back into memory) and gives the buffer up.
    void SettleTail() const;
    // The buffer set on the window that holds element m_count.
    void MoveTail();
    bool WriteTail() const;
    void BackToMemory() const;

    std::size_t m_element;
    // Set as the buffer is made, for as long as it is kept.
    std::size_t m_tailElements = 1;
    mutable CSpillRegion m_region;
    mutable CSpillMemory m_memory;
    mutable const unsigned char* m_data = nullptr;
    std::size_t m_count = 0;
    mutable std::size_t m_capacity = 0;
    // The buffer of a file-backed array: elements from m_tailFirst on.
    mutable std::unique_ptr<unsigned char[]> m_tail;
    std::size_t m_tailFirst = 0;
    mutable bool m_tailDirty = false;
};

template <class T> class CSpillArray {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::max_align_t));

public:
    std::size_t size() const { return m_store.Count(); }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return m_store.Capacity(); }
    const T* data() const { return static_cast<const T*>(m_store.Data()); }
    const T& operator[](std::size_t i) const { return data()[i]; }
    // Element i by value, as CSpillStore::CopyOut takes it.
    T At(std::size_t i) const
    {
        T element;
        m_store.CopyOut(i, &element);
        return element;
    }
    std::span<const T> Span() const { return {data(), size()}; }
    bool InFile() const { return m_store.InFile(); }
    void reserve(std::size_t n) { m_store.Reserve(n); }
    T& emplace_back() { return *new (m_store.Append()) T(); }
    void append(const T* from, std::size_t n) { m_store.AppendMany(from, n); }
    void resize(std::size_t n)
    {
        if (n <= size()) {
            m_store.Resize(n);
            return;
        }
        reserve(n);
        while (size() < n)
            emplace_back();
    }

private:
    CSpillStore m_store{sizeof(T)};
};

} // namespace fw
