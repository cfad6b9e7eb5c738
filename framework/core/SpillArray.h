#pragma once

// A growing array of plain elements that, once it is larger than some tens
// of kilobytes, lives in an unnamed file of a work folder, mapped
// shared. Its pages are then the page cache's: the kernel writes them out
// and drops them when memory is wanted, and the pages written are let go
// from this process as the array grows past them, so that a long array
// costs the process a window of memory, not its length. Without a work
// folder that takes the file (full, missing) the array stays in memory.
// The elements are contiguous in either case.

#include "framework/core/CString.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

namespace fw {

// The folder the files go into; the system's temporary folder until set.
void SetSpillFolder(const CString& folder);
CString GetSpillFolder();

// The mapping of one unnamed file (no descriptor is kept: the mapping
// keeps the file).
class CSpillMapping {
public:
    CSpillMapping() = default;
    ~CSpillMapping();
    CSpillMapping(const CSpillMapping&) = delete;
    CSpillMapping& operator=(const CSpillMapping&) = delete;

    // A new file of `bytes` zero bytes mapped; false (and nothing mapped)
    // when the folder does not take it.
    bool Create(std::size_t bytes);
    void Release();
    void Swap(CSpillMapping& other)
    {
        std::swap(m_base, other.m_base);
        std::swap(m_bytes, other.m_bytes);
    }
    void* Base() const { return m_base; }
    std::size_t Bytes() const { return m_bytes; }
    // The pages of [from, to) taken in at once, as writing is about to
    // reach them.
    void TakeIn(std::size_t from, std::size_t to);
    // The whole pages of [from, to) let go from this process; their
    // contents stay in the file.
    void LetGo(std::size_t from, std::size_t to);

private:
    void* m_base = nullptr;
    std::size_t m_bytes = 0;
};

// The bytes of an array of elements of one size, kept as the array above
// describes.
class CSpillStore {
public:
    // Bytes kept in memory before the array moves into a file, and the
    // window of pages a growing file-backed array holds in this process.
    static constexpr std::size_t kMemoryBytes = std::size_t{64} << 10;
    static constexpr std::size_t kWindowBytes = std::size_t{256} << 10;

    explicit CSpillStore(std::size_t elementSize) : m_element(elementSize) {}
    CSpillStore(const CSpillStore&) = delete;
    CSpillStore& operator=(const CSpillStore&) = delete;

    std::size_t Count() const { return m_count; }
    std::size_t Capacity() const { return m_capacity; }
    void* Data() const { return m_data; }
    bool InFile() const { return m_file.Base() != nullptr; }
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
        if (InFile() && (m_count + 1) * m_element > m_windowEnd)
            MoveWindow();
        return m_data + m_count++ * m_element;
    }
    // The count set to `n`; elements that come are zero bytes.
    void Resize(std::size_t n);

private:
    void Regrow(std::size_t n);
    void MoveWindow();

    std::size_t m_element;
    CSpillMapping m_file;
    std::vector<unsigned char> m_memory;
    unsigned char* m_data = nullptr;
    std::size_t m_count = 0;
    std::size_t m_capacity = 0;
    std::size_t m_windowEnd = 0;
    std::size_t m_letGoTo = 0;
};

template <class T> class CSpillArray {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::max_align_t));

public:
    std::size_t size() const { return m_store.Count(); }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return m_store.Capacity(); }
    T* data() { return static_cast<T*>(m_store.Data()); }
    const T* data() const { return static_cast<const T*>(m_store.Data()); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    std::span<const T> Span() const { return {data(), size()}; }
    bool InFile() const { return m_store.InFile(); }
    void reserve(std::size_t n) { m_store.Reserve(n); }
    T& emplace_back() { return *new (m_store.Append()) T(); }
    void resize(std::size_t n)
    {
        const std::size_t had = size();
        m_store.Resize(n);
        for (std::size_t i = had; i < n; ++i)
            new (data() + i) T();
    }

private:
    CSpillStore m_store{sizeof(T)};
};

} // namespace fw
