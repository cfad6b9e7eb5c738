#include "framework/core/SpillArray.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

namespace fw {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

std::mutex& FolderLock()
{
    static std::mutex lock;
    return lock;
}

CString& Folder()
{
    static CString folder;
    return folder;
}

std::size_t PageSize()
{
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// A file no other process can name: gone with its last mapping, and never
// left behind by a process that ends abruptly, where the kernel allows.
int OpenUnnamed(const std::string& folder)
{
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
#endif
    std::string name = folder + "/~spill-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

} // namespace

void SetSpillFolder(const CString& folder)
{
    std::lock_guard<std::mutex> hold(FolderLock());
    Folder() = folder;
}

CString GetSpillFolder()
{
    {
        std::lock_guard<std::mutex> hold(FolderLock());
        if (!Folder().IsEmpty())
            return Folder();
    }
    std::error_code ec;
    const auto tmp = std::filesystem::temp_directory_path(ec);
    return ec ? CString("/tmp") : CString(tmp.string());
}

CSpillMapping::~CSpillMapping()
{
    Release();
}

bool CSpillMapping::Create(std::size_t bytes)
{
    Release();
    const std::size_t page = PageSize();
    const std::size_t length = (std::max<std::size_t>(bytes, 1) + page - 1) / page * page;
    const int fd = OpenUnnamed(GetSpillFolder().str());
    if (fd < 0)
        return false;
    // The blocks are taken now: a full disk found while writing through a
    // mapping would end the process.
    void* base = MAP_FAILED;
    if (::posix_fallocate(fd, 0, static_cast<off_t>(length)) == 0)
        base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (base == MAP_FAILED)
        return false;
    m_base = base;
    m_bytes = length;
    return true;
}

void CSpillMapping::Release()
{
    if (m_base)
        ::munmap(m_base, m_bytes);
    m_base = nullptr;
    m_bytes = 0;
}

void CSpillMapping::TakeIn(std::size_t from, std::size_t to)
{
    const std::size_t page = PageSize();
    from = from / page * page;
    to = std::min(m_bytes, (to + page - 1) / page * page);
    if (m_base && from < to)
        ::madvise(static_cast<char*>(m_base) + from, to - from, MADV_POPULATE_WRITE);
}

void CSpillMapping::LetGo(std::size_t from, std::size_t to)
{
    const std::size_t page = PageSize();
    from = (from + page - 1) / page * page;
    to = std::min(m_bytes, to / page * page);
    if (m_base && from < to)
        ::madvise(static_cast<char*>(m_base) + from, to - from, MADV_DONTNEED);
}

void CSpillStore::Resize(std::size_t n)
{
    Reserve(n);
    if (n > m_count)
        std::memset(m_data + m_count * m_element, 0, (n - m_count) * m_element);
    m_count = n;
    // Writing goes on from the new end.
    m_windowEnd = 0;
    m_letGoTo = std::min(m_letGoTo, n * m_element);
}

void CSpillStore::Regrow(std::size_t n)
{
    // An array already holding elements grows at least twofold, so that a
    // record read in many turns is copied few times.
    if (m_count > 0)
        n = std::max(n, m_capacity * 2);
    const std::size_t bytes = n * m_element;
    const std::size_t used = m_count * m_element;
    if (bytes > kMemoryBytes) {
        CSpillMapping next;
        if (next.Create(bytes)) {
            // A window at a time, or the copy would hold both arrays.
            for (std::size_t at = 0; at < used; at += kWindowBytes) {
                const std::size_t end = std::min(used, at + kWindowBytes);
                next.TakeIn(at, end);
                std::memcpy(static_cast<unsigned char*>(next.Base()) + at, m_data + at, end - at);
                next.LetGo(at, end);
                if (InFile())
                    m_file.LetGo(at, end);
            }
            m_file.Swap(next);
            std::vector<unsigned char>().swap(m_memory);
            m_data = static_cast<unsigned char*>(m_file.Base());
            m_capacity = n;
            m_windowEnd = 0;
            m_letGoTo = 0;
            return;
        }
    }
    if (InFile()) {
        // The folder took the file before but not now: back to memory.
        std::vector<unsigned char> memory(m_data, m_data + used);
        m_file.Release();
        m_memory.swap(memory);
    }
    // Every byte of the vector is made: the array's end is its own.
    m_memory.resize(bytes);
    m_data = m_memory.data();
    m_capacity = n;
}

void CSpillStore::MoveWindow()
{
    // The pages written before the window go; the window moves on to the
    // pages writing reaches next, taken in at once.
    const std::size_t at = m_count * m_element;
    const std::size_t start = at / kWindowBytes * kWindowBytes;
    if (start > m_letGoTo)
        m_file.LetGo(m_letGoTo, start);
    m_letGoTo = start;
    m_windowEnd = std::min(start + kWindowBytes, m_capacity * m_element);
    m_file.TakeIn(at, m_windowEnd);
}

} // namespace fw
