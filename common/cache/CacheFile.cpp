#include "common/cache/CacheFile.h"

#include "framework/core/HeldArena.h"

#include "framework/core/FileSystem.h"
#include "framework/core/MappedReadGuard.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct CCacheFile::Pool {
    std::mutex lock;
    CCacheFile* newest = nullptr;
    CCacheFile* oldest = nullptr;
    int held = 0;

    static Pool& Get()
    {
        static Pool pool;
        return pool;
    }

    // Closes the least recently used idle descriptor; false when every
    // descriptor is in a read or write.
    bool CloseOldest()
    {
        for (CCacheFile* f = oldest; f; f = f->m_newer) {
            if (f->m_busy > 0)
                continue;
            ::close(f->m_fd);
            f->m_fd = -1;
            f->Unlink();
            return true;
        }
        return false;
    }

    void MakeRoom(int count)
    {
        const int limit = GetDescriptorLimit();
        while (held + count > limit && CloseOldest()) {
        }
    }

    // After the system refused a descriptor: half of the set goes.
    bool Shrink()
    {
        bool any = false;
        for (int n = std::max(held / 2, 1); n > 0 && CloseOldest(); --n)
            any = true;
        return any;
    }
};

// One read or write: the descriptor stays while it runs.
class CCacheFile::Use {
public:
    explicit Use(CCacheFile& file)
        : m_file(file)
    {
        Pool& pool = Pool::Get();
        std::lock_guard guard(pool.lock);
        file.Acquire();
        ++file.m_busy;
    }
    ~Use()
    {
        std::lock_guard guard(Pool::Get().lock);
        --m_file.m_busy;
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    int Fd() const { return m_file.m_fd; }

private:
    CCacheFile& m_file;
};

namespace {

bool OutOfDescriptors(int err) { return err == EMFILE || err == ENFILE; }

// Reads `bytes` at `offset` of `fd`, however the system splits the read;
// fewer only where the file ends. CFileException naming `name` on failure.
size_t ReadFullyAt(int fd, uint64_t offset, void* dest, size_t bytes, const fw::CString& name)
{
    auto* p = static_cast<char*>(dest);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(fd, p + done, bytes - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fw::ThrowFileErrno(errno, name);
        }
        if (got == 0)
            break;
        done += size_t(got);
    }
    return done;
}

// Writes all `bytes` at `offset` of `fd`; CFileException naming `name` on failure.
void WriteFullyAt(int fd, uint64_t offset, const void* src, size_t bytes, const fw::CString& name)
{
    const auto* p = static_cast<const char*>(src);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t put = ::pwrite(fd, p + done, bytes - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fw::ThrowFileErrno(errno, name);
        }
        if (put == 0)
            fw::ThrowFileErrno(ENOSPC, name);
        done += size_t(put);
    }
}

// Views held by every cache file of the process.
std::atomic<int> g_borrows{0};

// The bound of the bytes held in memory (0: an eighth of the machine's memory).
std::atomic<uint64_t> g_heldLimit{0};

uint64_t MachineMemoryShare()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && page > 0 ? uint64_t(pages) * uint64_t(page) / 8 : 0;
}

// The memory of held bytes: the blocks files hold, and the blocks of files
// that went, kept for the files that follow them (a record's tanks are made
// anew for each record, of the same lengths), so that those store into
// pages the process has rather than into new ones; all under the bound.
class HeldMemory {
public:
    static HeldMemory& Get()
    {
        static HeldMemory memory;
        return memory;
    }

    // The kept blocks go with the process's statics: a leak checker that
    // looks after them finds none unfreed.
    ~HeldMemory()
    {
        for (const auto& [bytes, block] : m_kept)
            Release(block, bytes);
    }

    // A block of at least `bytes` (at most four times as many) in place of
    // `old` (`oldBytes`, whose first `keep` bytes go along): a kept block,
    // or `old` grown. nullptr, `old` unchanged, where the bound has no room.
    char* Grow(char* old, uint64_t oldBytes, uint64_t keep, uint64_t bytes, uint64_t& got)
    {
        std::lock_guard guard(m_lock);
        if (const auto it = m_kept.lower_bound(bytes); it != m_kept.end() && it->first / 4 <= bytes) {
            char* block = it->second;
            got = it->first;
            m_kept.erase(it);
            m_keptBytes -= got;
            m_live += got;
            if (keep > 0)
                std::memcpy(block, old, size_t(keep));
            Release(old, oldBytes);
            m_live -= oldBytes;
            return block;
        }
        const uint64_t more = bytes - oldBytes;
        const uint64_t limit = CCacheFile::GetHeldLimit();
        // Kept blocks make room for held bytes, the largest first.
        while (m_live + m_keptBytes + more > limit && !m_kept.empty())
            FreeKept(std::prev(m_kept.end()));
        if (m_live + m_keptBytes + more > limit)
            return nullptr;
        char* block = Regrow(old, oldBytes, keep, bytes, got);
        if (block)
            m_live += got - oldBytes;
        return block;
    }

    // A file's block given up: kept for the next files (`keep`) or freed.
    void GiveBack(char* block, uint64_t bytes, bool keep)
    {
        std::lock_guard guard(m_lock);
        m_live -= bytes;
        if (keep && m_kept.size() < kKeptBlocks) {
            m_kept.emplace(bytes, block);
            m_keptBytes += bytes;
            return;
        }
        Release(block, bytes);
    }

    uint64_t Live()
    {
        std::lock_guard guard(m_lock);
        return m_live;
    }

private:
    static constexpr size_t kKeptBlocks = 4096;

    // `old` (`oldBytes`, whose first `keep` bytes go along) grown to at
    // least `bytes` (`got`): in the arena where it has room, else on the
    // heap. nullptr, `old` unchanged, where neither has.
    char* Regrow(char* old, uint64_t oldBytes, uint64_t keep, uint64_t bytes, uint64_t& got)
    {
        if (!old || m_arena.Holds(old)) {
            if (old && m_arena.Extend(old, oldBytes, bytes, got))
                return old;
            if (char* block = m_arena.Allocate(bytes, got)) {
                if (keep > 0)
                    std::memcpy(block, old, size_t(keep));
                Release(old, oldBytes);
                return block;
            }
        }
        if (old && m_arena.Holds(old)) {
            auto* block = static_cast<char*>(std::malloc(size_t(bytes)));
            if (!block)
                return nullptr;
            if (keep > 0)
                std::memcpy(block, old, size_t(keep));
            Release(old, oldBytes);
            got = bytes;
            return block;
        }
        auto* block = static_cast<char*>(std::realloc(old, size_t(bytes)));
        if (block)
            got = bytes;
        return block;
    }

    void Release(char* block, uint64_t bytes)
    {
        if (m_arena.Holds(block))
            m_arena.Free(block, bytes);
        else
            std::free(block);
    }

    void FreeKept(std::multimap<uint64_t, char*>::iterator it)
    {
        Release(it->second, it->first);
        m_keptBytes -= it->first;
        m_kept.erase(it);
    }

    std::mutex m_lock;
    uint64_t m_live = 0;
    uint64_t m_keptBytes = 0;
    std::multimap<uint64_t, char*> m_kept;
    // As long as the machine's bound; a bound set higher takes the rest
    // from the heap.
    fw::CHeldArena m_arena{MachineMemoryShare()};
};

// Copies `bytes` from `from` at `in` to `to` at `out`, in the kernel where
// it can (a copy on the same file system may then share the blocks);
// answers the bytes copied, fewer when `from` ends first; errno on failure.
bool CopyRange(int from, uint64_t in, int to, uint64_t out, uint64_t bytes, uint64_t& copied)
{
    copied = 0;
    auto inPos = static_cast<off_t>(in);
    auto outPos = static_cast<off_t>(out);
    while (copied < bytes) {
        const ssize_t n = ::copy_file_range(from, &inPos, to, &outPos, size_t(bytes - copied), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            break; // no kernel copy between these files: by hand below
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        copied += uint64_t(n);
    }
    if (copied == bytes)
        return true;
    constexpr size_t kChunk = size_t{1} << 20;
    auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    while (copied < bytes) {
        const ssize_t got = ::pread(from, buffer.get(), size_t(std::min<uint64_t>(kChunk, bytes - copied)),
                                    static_cast<off_t>(in + copied));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::pwrite(to, buffer.get() + done, size_t(got - done), static_cast<off_t>(out + copied + done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                if (put == 0)
                    errno = ENOSPC;
                return false;
            }
            done += put;
        }
        copied += uint64_t(got);
    }
    return true;
}

// Sets the length of the file open as `fd`. A file already of that length
// is left alone: on ext4 (auto_da_alloc) even a cut of an empty file to
// nothing has the data written after it forced out to the disk when the
// descriptor closes, a write of every value the work file then takes. True
// when the file was cut to nothing from a greater length.
bool CutTo(int fd, uint64_t length, const fw::CString& path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fw::ThrowFileErrno(errno, path);
    if (static_cast<uint64_t>(st.st_size) == length)
        return false;
    while (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR)
            fw::ThrowFileErrno(errno, path);
    }
    return length == 0;
}

// The number after the last one made: a new name is found at once, where a
// search from a fresh start would try every name taken before it (thousands
// of channels made one search per channel grow with their count).
uint32_t g_nextNumber = 0;

uint32_t NumberOf(const fw::CString& path)
{
    const std::string name = fw::fs::FileNameOf(path).str();
    // "~WW" + four hexadecimal digits + ".tmp"
    return name.size() >= 11 ? static_cast<uint32_t>(std::strtoul(name.substr(3, 4).c_str(), nullptr, 16)) : 0;
}

bool MakeName(const fw::CString& folder, const char* prefix, fw::CString& path)
{
    static std::mutex lock;
    std::lock_guard guard(lock);
    const bool made = g_nextNumber == 0 ? fw::fs::CreateTempFile(folder, prefix, path)
                                        : fw::fs::detail::CreateTempFileFrom(folder, prefix, g_nextNumber, path);
    if (made)
        g_nextNumber = (NumberOf(path) & 0xFFFF) + 1;
    return made;
}

} // namespace

CCacheFile::~CCacheFile()
{
    Drop();
    ReturnBorrowed();
    Unmap();
    FreeHeld(true);
}

int CCacheFile::GetDescriptorLimit()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return kMaxDescriptors;
    const auto half = static_cast<int64_t>(lim.rlim_cur / 2);
    return static_cast<int>(std::clamp<int64_t>(half, kMinDescriptors, kMaxDescriptors));
}

int CCacheFile::GetDescriptorsHeld()
{
    Pool& pool = Pool::Get();
    std::lock_guard guard(pool.lock);
    return pool.held;
}

void CCacheFile::MakeRoom(int count)
{
    Pool& pool = Pool::Get();
    std::lock_guard guard(pool.lock);
    pool.MakeRoom(count);
}

void CCacheFile::Link()
{
    Pool& pool = Pool::Get();
    m_older = pool.newest;
    m_newer = nullptr;
    if (pool.newest)
        pool.newest->m_newer = this;
    pool.newest = this;
    if (!pool.oldest)
        pool.oldest = this;
    ++pool.held;
}

void CCacheFile::Unlink()
{
    Pool& pool = Pool::Get();
    if (m_newer)
        m_newer->m_older = m_older;
    else
        pool.newest = m_older;
    if (m_older)
        m_older->m_newer = m_newer;
    else
        pool.oldest = m_newer;
    m_newer = m_older = nullptr;
    --pool.held;
}

void CCacheFile::Acquire()
{
    Pool& pool = Pool::Get();
    if (m_fd >= 0) {
        if (pool.newest != this) {
            Unlink();
            Link();
        }
        return;
    }
    if (m_path.IsEmpty())
        fw::ThrowFileException(fw::CFileException::invalidFile, 6, m_path);
    pool.MakeRoom(1);
    int fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && OutOfDescriptors(errno) && pool.Shrink())
        fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fw::ThrowFileErrno(errno, m_path);
    m_fd = fd;
    Link();
}

void CCacheFile::SetPath(const fw::CString& path)
{
    if (path == m_path)
        return;
    Unmap();
    Drop();
    ReturnBorrowed();
    // Bytes held for the old file were its owner's to write first.
    DiscardHeld();
    m_path = path;
}

bool CCacheFile::Open(fw::CFileException& err)
{
    if (IsBorrowing() || m_held.holding)
        return true;
    try {
        Use use(*this);
        return true;
    } catch (const fw::CFileException& e) {
        err = e;
        return false;
    }
}

void CCacheFile::Drop()
{
    // A file given up may be removed and its name made anew: a mapping
    // would go on showing the old one.
    Unmap();
    Pool& pool = Pool::Get();
    std::lock_guard guard(pool.lock);
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    Unlink();
}

size_t CCacheFile::ReadAt(uint64_t offset, void* dest, size_t bytes)
{
    // A reader that sees most values in place reads the few others (a
    // drawing's first and last points) near them.
    if (m_sharedReads == 0 && CopyMapped(offset, dest, bytes))
        return bytes;
    if (m_held.holding)
        return ReadHeld(offset, dest, bytes);
    if (IsBorrowing())
        return ReadBorrowed(offset, dest, bytes);
    Use use(*this);
    return ReadFullyAt(use.Fd(), offset, dest, bytes, m_path);
}

void CCacheFile::WriteAt(uint64_t offset, const void* src, size_t bytes)
{
    if (m_held.holding) {
        if (void* room = HeldRun(offset, bytes)) {
            std::memcpy(room, src, bytes);
            return;
        }
        Spill();
    }
    if (IsBorrowing())
        OwnBorrowed();
    Use use(*this);
    WriteFullyAt(use.Fd(), offset, src, bytes, m_path);
}

void CCacheFile::SetLength(uint64_t length)
{
    // A page of a mapping beyond a cut end faults the process.
    Unmap();
    if (m_held.holding) {
        // The whole length is reserved, so that its zeros can be read in place.
        if (Reserve(length)) {
            m_held.length = length;
            m_held.filled = std::min(m_held.filled, length);
            return;
        }
        Spill();
    }
    // Viewed bytes beyond the new end are never copied.
    if (IsBorrowing())
        CopyBorrowed(std::min(length, m_borrowedLength));
    bool cutToNothing = false;
    {
        Use use(*this);
        cutToNothing = CutTo(use.Fd(), length, m_path);
    }
    // The mark for that forced write goes when the descriptor closes with
    // nothing to write: the next use opens the file again.
    if (cutToNothing)
        Drop();
}

uint64_t CCacheFile::GetLength()
{
    if (IsBorrowing())
        return m_borrowedLength;
    if (m_held.holding)
        return m_held.length;
    Use use(*this);
    struct stat st {};
    if (::fstat(use.Fd(), &st) != 0)
        fw::ThrowFileErrno(errno, m_path);
    return static_cast<uint64_t>(st.st_size);
}

int CCacheFile::GetBorrowLimit()
{
    // A quarter of the soft limit: the shared set takes half, and links,
    // documents and the toolkit keep the rest.
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return kMaxBorrows;
    return static_cast<int>(std::min<uint64_t>(lim.rlim_cur / 4, kMaxBorrows));
}

int CCacheFile::GetBorrowsHeld() { return g_borrows.load(); }

bool CCacheFile::Borrow(int fd, const fw::CString& source, uint64_t offset, uint64_t length)
{
    ReturnBorrowed();
    FreeHeld();
    Unmap();
    if (g_borrows.fetch_add(1) >= GetBorrowLimit()) {
        g_borrows.fetch_sub(1);
        return false;
    }
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        g_borrows.fetch_sub(1);
        return false;
    }
    m_borrowed = copy;
    m_borrowedPath = source;
    m_borrowedOffset = offset;
    m_borrowedLength = length;
    return true;
}

void CCacheFile::ReturnBorrowed()
{
    if (!IsBorrowing())
        return;
    Unmap();
    ::close(m_borrowed);
    m_borrowed = -1;
    m_borrowedPath.Empty();
    m_borrowedOffset = m_borrowedLength = 0;
    g_borrows.fetch_sub(1);
}

void CCacheFile::OwnBorrowed()
{
    if (IsBorrowing())
        CopyBorrowed(m_borrowedLength);
}

bool CCacheFile::OwnBorrowedMoving(uint64_t from, uint64_t to, uint64_t bytes)
{
    if (!IsBorrowing() || from + bytes > m_borrowedLength || to + bytes > m_borrowedLength)
        return false;
    struct Part {
        uint64_t in, out, bytes;
    };
    const Part parts[] = {{0, 0, to}, {from, to, bytes}, {to + bytes, to + bytes, m_borrowedLength - to - bytes}};
    bool whole = true;
    {
        Use use(*this);
        CutTo(use.Fd(), 0, m_path);
        for (const Part& part : parts) {
            uint64_t copied = 0;
            if (!CopyRange(m_borrowed, m_borrowedOffset + part.in, use.Fd(), part.out, part.bytes, copied))
                fw::ThrowFileErrno(errno, m_path);
            whole = whole && copied == part.bytes;
        }
    }
    if (!whole) {
        // The plain copy knows how to tell and fill a cut view.
        CopyBorrowed(m_borrowedLength);
        return false;
    }
    // The three parts end where the view did: the file has its length.
    ReturnBorrowed();
    return true;
}

void CCacheFile::CopyInto(int fd, uint64_t at, uint64_t bytes, const fw::CString& target)
{
    uint64_t copied = 0;
    if (IsBorrowing()) {
        if (bytes > m_borrowedLength)
            throw fw::CFileException(fw::CFileException::endOfFile, -1, m_path);
        if (!CopyRange(m_borrowed, m_borrowedOffset, fd, at, bytes, copied))
            fw::ThrowFileErrno(errno, target);
    } else if (m_held.holding) {
        CopyHeldInto(fd, at, bytes, target);
        return;
    } else {
        Use use(*this);
        if (!CopyRange(use.Fd(), 0, fd, at, bytes, copied))
            fw::ThrowFileErrno(errno, target);
    }
    if (copied < bytes)
        throw fw::CFileException(fw::CFileException::endOfFile, -1, IsBorrowing() ? m_borrowedPath : m_path);
}

void CCacheFile::CopyBorrowed(uint64_t bytes)
{
    {
        Use use(*this);
        // What the file held before the view is no value of it.
        CutTo(use.Fd(), 0, m_path);
        uint64_t copied = 0;
        if (!CopyRange(m_borrowed, m_borrowedOffset, use.Fd(), 0, bytes, copied))
            fw::ThrowFileErrno(errno, m_path);
        // A view cut short under it (the source cut by someone else) lost
        // values: they become the missing value, never zeros or the bytes
        // of a value beside them, and the owner learns where they start.
        if (copied < bytes)
            WriteMissing(use.Fd(), copied - copied % m_missingBytes, bytes);
        while (::ftruncate(use.Fd(), static_cast<off_t>(m_borrowedLength)) != 0) {
            if (errno != EINTR)
                fw::ThrowFileErrno(errno, m_path);
        }
    }
    ReturnBorrowed();
}

void CCacheFile::SetMissingValue(const void* value, size_t bytes)
{
    m_missingBytes = std::clamp<size_t>(bytes, 1, sizeof m_missing);
    std::memcpy(m_missing, value, m_missingBytes);
}

void CCacheFile::WriteMissing(int fd, uint64_t from, uint64_t to)
{
    m_cutAt = std::min(m_cutAt, from);
    m_cutSource = m_borrowedPath;
    constexpr size_t kValues = 4096;
    std::vector<unsigned char> block(kValues * m_missingBytes);
    for (size_t i = 0; i < kValues; ++i)
        std::memcpy(block.data() + i * m_missingBytes, m_missing, m_missingBytes);
    for (uint64_t at = from; at < to;) {
        const size_t n = size_t(std::min<uint64_t>(block.size(), to - at));
        WriteFullyAt(fd, at, block.data(), n, m_path);
        at += n;
    }
}

uint64_t CCacheFile::GetReadableLength()
{
    struct stat st {};
    if (IsBorrowing()) {
        if (::fstat(m_borrowed, &st) != 0)
            fw::ThrowFileErrno(errno, m_borrowedPath);
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        return size <= m_borrowedOffset ? 0 : std::min(m_borrowedLength, size - m_borrowedOffset);
    }
    return GetLength();
}

size_t CCacheFile::ReadBorrowed(uint64_t offset, void* dest, size_t bytes)
{
    if (offset >= m_borrowedLength)
        return 0;
    bytes = size_t(std::min<uint64_t>(bytes, m_borrowedLength - offset));
    return ReadFullyAt(m_borrowed, m_borrowedOffset + offset, dest, bytes, m_borrowedPath);
}

// --- reading in place ----------------------------------------------------------------

namespace {
std::atomic<bool> g_mappingAllowed{true};
} // namespace

void CCacheFile::AllowMapping(bool allow) { g_mappingAllowed = allow; }

void CCacheFile::Unmap()
{
    if (m_map.base)
        ::munmap(m_map.base, m_map.mapped);
    m_map = tMapping{};
}

bool CCacheFile::CopyMapped(uint64_t offset, void* dest, size_t bytes)
{
    if (!m_map.base || !g_mappingAllowed.load(std::memory_order_relaxed) || offset < m_map.from ||
        offset - m_map.from > m_map.bytes || bytes > m_map.bytes - (offset - m_map.from))
        return false;
    const char* const from = static_cast<const char*>(m_map.base) + m_map.lead + (offset - m_map.from);
    if (!fw::GuardMappedRead([&] { std::memcpy(dest, from, bytes); })) {
        Unmap();
        return false;
    }
    // Copies touch the mapping's pages as in-place reads do, and count
    // against the same budget.
    NoteTouched(offset, bytes);
    if (m_map.touched > kMappedTouchBudget)
        Unmap();
    return true;
}

const void* CCacheFile::MappedAt(uint64_t offset, size_t bytes, uint64_t near, uint64_t nearBytes)
{
    if (m_sharedReads > 0)
        return nullptr;
    if (!g_mappingAllowed.load(std::memory_order_relaxed)) {
        Unmap();
        return nullptr;
    }
    if (m_held.holding) {
        // Only bytes written are read in place: a reader never writes the
        // zeros beyond them, so that it may read beside the one writer
        // (a transfer storing while a window paints).
        if (bytes == 0 || offset > m_held.filled || bytes > m_held.filled - offset)
            return nullptr;
        return m_held.block + offset;
    }
    const bool inside = m_map.base && offset >= m_map.from && offset - m_map.from + bytes <= m_map.bytes;
    if (!inside || m_map.touched > kMappedTouchBudget) {
        if (!Map(offset, bytes, near, nearBytes))
            return nullptr;
    }
    NoteTouched(offset, bytes);
    return static_cast<const char*>(m_map.base) + m_map.lead + (offset - m_map.from);
}

bool CCacheFile::Map(uint64_t offset, size_t bytes, uint64_t near, uint64_t nearBytes)
{
    Unmap();
    if (bytes == 0 || bytes > kMaxMapBytes)
        return false;
    try {
        // The stretch the reader goes on to, with room on both sides for a
        // view moved a little, inside the file and kMaxMapBytes.
        const uint64_t length = GetLength();
        if (offset >= length || length - offset < bytes)
            return false;
        uint64_t from = offset;
        if (nearBytes <= kMaxMapBytes && near <= offset && near + nearBytes >= offset + bytes)
            from = near - std::min(near, (kMaxMapBytes - nearBytes) / 2);
        from = length <= kMaxMapBytes ? 0 : std::min(from, length - kMaxMapBytes);
        const uint64_t to = std::min(length, from + kMaxMapBytes);
        const long page = ::sysconf(_SC_PAGESIZE);
        const uint64_t fileFrom = (IsBorrowing() ? m_borrowedOffset : 0) + from;
        const uint64_t lead = fileFrom % uint64_t(page);
        const size_t mapped = size_t(lead + (to - from));
        void* base = MAP_FAILED;
        if (IsBorrowing()) {
            // The document's file is never cut by this program; one cut by
            // another is read (and its failure told), since a page of a
            // mapping beyond its end would fault the process.
            struct stat st {};
            if (::fstat(m_borrowed, &st) != 0 || uint64_t(st.st_size) < fileFrom + (to - from))
                return false;
            base = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED, m_borrowed, static_cast<off_t>(fileFrom - lead));
        } else {
            Use use(*this);
            base = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED, use.Fd(), static_cast<off_t>(fileFrom - lead));
        }
        if (base == MAP_FAILED)
            return false;
        m_map.base = base;
        m_map.mapped = mapped;
        m_map.from = from;
        m_map.lead = size_t(lead);
        m_map.bytes = to - from;
        return true;
    } catch (const fw::CFileException&) {
        return false; // the caller reads, and tells what fails there
    }
}

void CCacheFile::NoteTouched(uint64_t offset, size_t bytes)
{
    const uint64_t first = (offset - m_map.from) / kTouchChunk;
    const uint64_t last = (offset - m_map.from + std::max<size_t>(bytes, 1) - 1) / kTouchChunk;
    for (uint64_t c = first; c <= last; ++c) {
        uint64_t& word = m_map.chunks[c / 64];
        const uint64_t bit = uint64_t{1} << (c % 64);
        if (!(word & bit)) {
            word |= bit;
            m_map.touched += kTouchChunk;
        }
    }
}

bool CCacheFile::CreateUnique(const fw::CString& folder, const char* prefix, fw::CString& path,
                              fw::CFileException& err)
{
    MakeRoom(1);
    errno = 0;
    bool made = MakeName(folder, prefix, path);
    if (!made && OutOfDescriptors(errno)) {
        Pool& pool = Pool::Get();
        std::unique_lock guard(pool.lock);
        const bool freed = pool.Shrink();
        guard.unlock();
        if (freed)
            made = MakeName(folder, prefix, path);
    }
    if (!made) {
        // Every name taken leaves errno at EEXIST: the folder is full.
        err = fw::CFileException::FromErrno(errno != 0 ? errno : EEXIST, fw::fs::PathJoin(folder, prefix));
        return false;
    }
    return true;
}

// --- bytes held in memory ----------------------------------------------------------

void CCacheFile::SetHeldLimit(uint64_t bytes) { g_heldLimit = bytes; }

uint64_t CCacheFile::GetHeldLimit()
{
    const uint64_t set = g_heldLimit.load();
    if (set != 0)
        return set;
    static const uint64_t share = MachineMemoryShare();
    return share;
}

uint64_t CCacheFile::GetHeldBytes() { return HeldMemory::Get().Live(); }

void CCacheFile::HoldInMemory()
{
    if (IsBorrowing() || m_held.holding)
        return;
    m_held.holding = true;
    m_held.length = m_held.filled = 0;
}

bool CCacheFile::Reserve(uint64_t bytes, uint64_t whole)
{
    if (bytes <= m_held.capacity)
        return true;
    if (bytes > SIZE_MAX)
        return false;
    // Grown by half again at least, so that appends move the block rarely.
    uint64_t roomy = std::max(bytes, m_held.capacity + m_held.capacity / 2);
    if (whole <= SIZE_MAX)
        roomy = std::max(roomy, whole);
    for (const uint64_t size : {roomy, bytes}) {
        uint64_t got = 0;
        if (char* block = HeldMemory::Get().Grow(m_held.block, m_held.capacity, m_held.filled, size, got)) {
            m_held.block = block;
            m_held.capacity = got;
            return true;
        }
    }
    return false;
}

void CCacheFile::FreeHeld(bool keep)
{
    if (m_held.block)
        HeldMemory::Get().GiveBack(m_held.block, m_held.capacity, keep);
    m_held = tHeld{};
}

void CCacheFile::DiscardHeld()
{
    // The block stays for the file's next hold: a tank made anew for each
    // record then stores into pages it has, as a program keeps its buffers.
    m_held.holding = false;
    m_held.length = m_held.filled = 0;
}

size_t CCacheFile::ReadHeld(uint64_t offset, void* dest, size_t bytes) const
{
    if (offset >= m_held.length)
        return 0;
    const size_t n = size_t(std::min<uint64_t>(bytes, m_held.length - offset));
    const size_t written = offset < m_held.filled ? size_t(std::min<uint64_t>(n, m_held.filled - offset)) : 0;
    std::memcpy(dest, m_held.block + offset, written);
    std::memset(static_cast<char*>(dest) + written, 0, n - written);
    return n;
}

void CCacheFile::FillHeld(uint64_t end)
{
    if (end <= m_held.filled)
        return;
    std::memset(m_held.block + m_held.filled, 0, size_t(end - m_held.filled));
    m_held.filled = end;
}

void* CCacheFile::HeldRun(uint64_t offset, size_t bytes, uint64_t whole)
{
    if (!m_held.holding || !Reserve(offset + bytes, whole))
        return nullptr;
    FillHeld(offset);
    m_held.filled = std::max(m_held.filled, offset + bytes);
    m_held.length = std::max(m_held.length, offset + bytes);
    return m_held.block + offset;
}

void CCacheFile::Spill()
{
    if (!m_held.holding)
        return;
    {
        Use use(*this);
        WriteFullyAt(use.Fd(), 0, m_held.block, size_t(m_held.filled), m_path);
        while (::ftruncate(use.Fd(), static_cast<off_t>(m_held.length)) != 0) {
            if (errno != EINTR)
                fw::ThrowFileErrno(errno, m_path);
        }
    }
    FreeHeld();
}

void CCacheFile::CopyHeldInto(int fd, uint64_t at, uint64_t bytes, const fw::CString& target)
{
    if (bytes > m_held.length)
        throw fw::CFileException(fw::CFileException::endOfFile, -1, m_path);
    const uint64_t written = std::min(bytes, m_held.filled);
    WriteFullyAt(fd, at, m_held.block, size_t(written), target);
    static const std::vector<char> zeros(size_t{64} << 10);
    for (uint64_t done = written; done < bytes;) {
        const size_t n = size_t(std::min<uint64_t>(zeros.size(), bytes - done));
        WriteFullyAt(fd, at + done, zeros.data(), n, target);
        done += n;
    }
}
