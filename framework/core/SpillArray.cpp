#include "framework/core/SpillArray.h"

#include "framework/core/ParallelRun.h"
#include "framework/core/HeldArena.h"
#include "framework/core/Prefault.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace fw {

// The work file of one folder: regions handed out from its end, their
// blocks given back as they go, and handed out from its front again when
// none is left.
class CSpillFile {
public:
    explicit CSpillFile(int fd) : m_fd(fd) {}
    ~CSpillFile() { ::close(m_fd); }
    CSpillFile(const CSpillFile&) = delete;
    CSpillFile& operator=(const CSpillFile&) = delete;

    int Fd() const { return m_fd; }

    bool Allocate(std::size_t bytes, std::uint64_t& offset)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const std::uint64_t end = m_end + bytes;
        if (end > m_size && ::ftruncate(m_fd, static_cast<off_t>(end)) != 0)
            return false;
        m_size = std::max(m_size, end);
        offset = m_end;
        m_end = end;
        ++m_live;
        return true;
    }

    void Free(std::uint64_t offset, std::size_t bytes)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (::fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                        static_cast<off_t>(bytes)) != 0)
            m_unpunched = true;
        if (--m_live > 0)
            return;
        // With none left the regions start again at the front, the length
        // kept, all holes: a file cut to nothing would have ext4 force what
        // is written into it next out to the disk when it is closed. Only a
        // folder that cannot make holes has its blocks back by the cut.
        m_end = 0;
        if (m_unpunched && ::ftruncate(m_fd, 0) == 0) {
            m_size = 0;
            m_unpunched = false;
        }
    }

private:
    int m_fd;
    std::mutex m_lock;
    std::uint64_t m_end = 0;
    std::uint64_t m_size = 0;
    int m_live = 0;
    bool m_unpunched = false;
};

namespace {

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

// The work files of the folder set now, one a writer slot; guarded by
// FolderLock.
std::vector<std::shared_ptr<CSpillFile>>& CurrentFiles()
{
    static std::vector<std::shared_ptr<CSpillFile>> files;
    return files;
}

// The writer slot of the calling thread: threads that start together (the
// pieces of a parallel job) take slots one after another, so that no two
// of them write into one file while there are slots enough.
std::size_t WriterSlot()
{
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t slot = next++;
    return slot % CoreCount();
}

std::size_t PageSize()
{
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

CString TemporaryFolder()
{
    std::error_code ec;
    const auto tmp = std::filesystem::temp_directory_path(ec);
    return ec ? CString("/tmp") : CString(tmp.string());
}

// A file no other process can name: gone with its last descriptor, and
// never left behind by a process that ends abruptly, where the kernel
// allows.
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

std::shared_ptr<CSpillFile> WorkFile()
{
    const std::size_t slot = WriterSlot();
    std::lock_guard<std::mutex> hold(FolderLock());
    std::vector<std::shared_ptr<CSpillFile>>& files = CurrentFiles();
    if (files.size() <= slot)
        files.resize(slot + 1);
    std::shared_ptr<CSpillFile>& file = files[slot];
    if (!file) {
        const int fd = OpenUnnamed((Folder().IsEmpty() ? TemporaryFolder() : Folder()).str());
        if (fd >= 0)
            file = std::make_shared<CSpillFile>(fd);
    }
    return file;
}

// Reads or writes (`io`: pread or pwrite) all `bytes` at `offset`, going on
// after interrupted and short calls; false on an error or the file's end.
template <class Io, class Buffer>
bool WholeAt(Io io, int fd, Buffer* buffer, std::size_t bytes, std::uint64_t offset)
{
    using Byte = std::conditional_t<std::is_const_v<Buffer>, const char, char>;
    auto* p = static_cast<Byte*>(buffer);
    for (std::size_t done = 0; done < bytes;) {
        const ssize_t n = io(fd, p + done, bytes - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

void SetSpillFolder(const CString& folder)
{
    std::lock_guard<std::mutex> hold(FolderLock());
    Folder() = folder;
    // Arrays already in the old folder's files keep them.
    CurrentFiles().clear();
}

CString GetSpillFolder()
{
    {
        std::lock_guard<std::mutex> hold(FolderLock());
        if (!Folder().IsEmpty())
            return Folder();
    }
    return TemporaryFolder();
}

CSpillRegion::~CSpillRegion()
{
    Release();
}

bool CSpillRegion::Create(std::size_t bytes)
{
    Release();
    const std::size_t page = PageSize();
    const std::size_t length = (std::max<std::size_t>(bytes, 1) + page - 1) / page * page;
    std::shared_ptr<CSpillFile> file = WorkFile();
    std::uint64_t offset = 0;
    if (!file || !file->Allocate(length, offset))
        return false;
    void* base = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file->Fd(), static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        file->Free(offset, length);
        return false;
    }
    m_file = std::move(file);
    m_offset = offset;
    m_base = base;
    m_bytes = length;
    return true;
}

void CSpillRegion::Release()
{
    if (!m_file)
        return;
    ::munmap(m_base, m_bytes);
    m_file->Free(m_offset, m_bytes);
    m_file.reset();
    m_base = nullptr;
    m_bytes = 0;
    m_offset = 0;
}

void CSpillRegion::Swap(CSpillRegion& other)
{
    std::swap(m_file, other.m_file);
    std::swap(m_offset, other.m_offset);
    std::swap(m_base, other.m_base);
    std::swap(m_bytes, other.m_bytes);
}

bool CSpillRegion::Write(std::size_t at, const void* from, std::size_t bytes)
{
    return m_file && at + bytes <= m_bytes &&
           WholeAt(::pwrite, m_file->Fd(), from, bytes, m_offset + at);
}

bool CSpillRegion::Read(std::size_t at, void* into, std::size_t bytes) const
{
    return m_file && at + bytes <= m_bytes && WholeAt(::pread, m_file->Fd(), into, bytes, m_offset + at);
}

bool CSpillRegion::CopyFrom(const CSpillRegion& from, std::size_t bytes)
{
    if (bytes > m_bytes || bytes > from.m_bytes)
        return false;
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    for (std::size_t done = 0; done < bytes;) {
        const std::size_t n = std::min(kChunk, bytes - done);
        if (!from.Read(done, buffer.get(), n) || !Write(done, buffer.get(), n))
            return false;
        done += n;
    }
    return true;
}

namespace {

// Arrays of at least this many bytes take arena memory; shorter ones share
// the heap's pages with whatever else is small.
constexpr std::size_t kArenaLeast = std::size_t{4} << 10;
// Addresses only: pages are made as they are touched.
constexpr std::uint64_t kArenaBytes = std::uint64_t{1} << 30;

struct SpillArena {
    std::mutex lock;
    CHeldArena arena{kArenaBytes};
};

SpillArena& Arena()
{
    // Never destroyed: an array may go after the statics at exit.
    static SpillArena* const arena = new SpillArena;
    return *arena;
}

// `bytes` of arena memory (what the block takes in `held`), or nullptr
// where the arena has no room.
unsigned char* TakeFromArena(std::size_t bytes, std::uint64_t& held)
{
    SpillArena& a = Arena();
    std::lock_guard<std::mutex> hold(a.lock);
    return reinterpret_cast<unsigned char*>(a.arena.Allocate(bytes, held));
}

} // namespace

bool CSpillMemory::GrowInPlace(std::size_t bytes)
{
    if (!m_inArena)
        return false;
    SpillArena& a = Arena();
    std::lock_guard<std::mutex> hold(a.lock);
    return a.arena.Extend(reinterpret_cast<char*>(m_data), m_held, bytes, m_held);
}

void CSpillMemory::Grow(std::size_t bytes)
{
    if (bytes <= m_bytes)
        return;
    if (GrowInPlace(bytes)) {
        std::memset(m_data + m_bytes, 0, bytes - m_bytes);
        m_bytes = bytes;
        return;
    }
    std::uint64_t held = bytes;
    unsigned char* data = bytes >= kArenaLeast ? TakeFromArena(bytes, held) : nullptr;
    const bool inArena = data != nullptr;
    if (!inArena)
        data = new unsigned char[bytes];
    if (m_bytes > 0)
        std::memcpy(data, m_data, m_bytes);
    std::memset(data + m_bytes, 0, bytes - m_bytes);
    Release();
    m_data = data;
    m_bytes = bytes;
    m_held = held;
    m_inArena = inArena;
}

void CSpillMemory::Release()
{
    if (!m_data)
        return;
    if (m_inArena) {
        SpillArena& a = Arena();
        std::lock_guard<std::mutex> hold(a.lock);
        a.arena.Free(reinterpret_cast<char*>(m_data), m_held);
    } else {
        delete[] m_data;
    }
    m_data = nullptr;
    m_bytes = 0;
    m_held = 0;
    m_inArena = false;
}

void CSpillStore::Resize(std::size_t n)
{
    if (n > m_count) {
        Reserve(n);
        while (m_count < n)
            std::memset(Append(), 0, m_element);
        return;
    }
    // Buffered elements at or past the new end are gone; those before it
    // are in the file already.
    if (m_tail && n <= m_tailFirst) {
        m_tail.reset();
        m_tailDirty = false;
    }
    m_count = n;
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
        CSpillRegion next;
        if (next.Create(bytes)) {
            const bool moved = InFile() ? WriteTail() && next.CopyFrom(m_region, used)
                                        : next.Write(0, m_memory.data(), used);
            if (moved) {
                // The old region goes with `next`; a buffer kept holds what
                // the new one holds.
                m_region.Swap(next);
                m_memory.Release();
                m_data = static_cast<const unsigned char*>(m_region.Base());
                m_capacity = n;
                return;
            }
        }
    }
    if (InFile())
        BackToMemory();
    // Every byte of the memory is made: the array's end is its own.
    m_memory.Grow(bytes);
    m_data = m_memory.data();
    m_capacity = n;
}

bool CSpillStore::WriteTail() const
{
    if (!m_tailDirty)
        return true;
    if (!m_region.Write(m_tailFirst * m_element, m_tail.get(), (m_count - m_tailFirst) * m_element))
        return false;
    m_tailDirty = false;
    return true;
}

void CSpillStore::SettleTail() const
{
    if (!WriteTail()) {
        BackToMemory();
        return;
    }
    // Reading comes seldom beside appending: the buffer is not kept for it.
    m_tail.reset();
}

void CSpillStore::MoveTail()
{
    if (!WriteTail()) {
        BackToMemory();
        return;
    }
    if (!m_tail) {
        const std::size_t bytes = std::clamp(m_capacity * m_element / 64, kTailBytes, kLongTailBytes);
        m_tailElements = std::max<std::size_t>(1, bytes / m_element);
        m_tail = std::make_unique_for_overwrite<unsigned char[]>(m_tailElements * m_element);
        // In one call rather than a fault a page: many arrays start their
        // buffers at once when an open summarises channels side by side.
        PrefaultPages(m_tail.get(), m_tailElements * m_element);
    }
    m_tailFirst = m_count / m_tailElements * m_tailElements;
    const std::size_t had = (m_count - m_tailFirst) * m_element;
    if (had > 0 && !m_region.Read(m_tailFirst * m_element, m_tail.get(), had)) {
        m_tail.reset();
        BackToMemory();
    }
}

void CSpillStore::BackToMemory() const
{
    // The folder took the file before but not now: the elements as they
    // stand, the buffer's over the file's.
    CSpillMemory memory;
    memory.Grow(m_capacity * m_element);
    const std::size_t used = m_count * m_element;
    const std::size_t fromFile = m_tail ? std::min(used, m_tailFirst * m_element) : used;
    if (fromFile > 0)
        std::memcpy(memory.data(), m_region.Base(), fromFile);
    if (used > fromFile)
        std::memcpy(memory.data() + fromFile, m_tail.get(), used - fromFile);
    m_region.Release();
    m_tail.reset();
    m_tailDirty = false;
    m_memory.swap(memory);
    m_data = m_memory.data();
}

} // namespace fw
