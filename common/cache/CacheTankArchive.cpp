// The value part of a cache tank's archive form, the transfer of an existing
// cache file, and the compression and expansion of the file.
//
//   storage mode   int32   0 raw, 1 compressed, 2 fill on loading, 3 length only
//   count          int32   values (modes 0, 2, 3) or units of the coded stream (1)
//   values         count * sizeof(T) bytes, modes 0 and 1 only

#include "common/cache/CacheDataTank.h"
#include "common/cache/CacheFileReport.h"

#include "common/cache/HuffmanFile.h"
#include "common/tank/ValueStatistics.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <typeinfo>

namespace {

// Status texts of the transfers (%s = the tank's name).
constexpr unsigned kIdsReading = 508;
constexpr unsigned kIdsCompressing = 509;
constexpr unsigned kIdsExpanding = 510;
constexpr unsigned kIdsWriting = 515;

// The status line is empty again however a transfer ends.
struct StatusClearer {
    ~StatusClearer() { fw::Status().Clear(); }
};

bool IsKnownMode(int32_t mode) { return mode >= kCacheStoreRaw && mode <= kCacheStoreLength; }

// The coded values inside an archive, read by the coder as a file of their
// own: they go from the archive straight into the tank's file.
class ArchiveSlice : public fw::CFile {
public:
    ArchiveSlice(fw::CArchive& ar, uint64_t length) : m_ar(ar), m_length(length) { SetFilePath(ar.m_strFileName); }
    size_t Read(void* buffer, size_t count) override
    {
        const auto n = static_cast<size_t>(std::min<uint64_t>(count, m_length - m_done));
        const size_t got = m_ar.Read(buffer, n);
        m_done += got;
        return got;
    }
    void Write(const void*, size_t) override { Refuse(); }
    uint64_t Seek(int64_t offset, SeekPosition from) override
    {
        // The coder rewinds only before it reads.
        if (offset != 0 || from != begin || m_done != 0)
            Refuse();
        return 0;
    }
    uint64_t GetPosition() const override { return m_done; }
    uint64_t GetLength() const override { return m_length; }
    // The archive goes on behind the stream, padding included.
    void SkipRest()
    {
        uint8_t scratch[256];
        while (m_done < m_length) {
            const auto n = static_cast<size_t>(std::min<uint64_t>(sizeof scratch, m_length - m_done));
            m_ar.ReadExact(scratch, n);
            m_done += n;
        }
    }

private:
    [[noreturn]] void Refuse() const
    {
        throw fw::CFileException(fw::CFileException::badSeek, -1, GetFilePath());
    }
    fw::CArchive& m_ar;
    uint64_t m_length;
    uint64_t m_done = 0;
};

// A destination the coder writes from its start to its end, never seeking:
// what is written goes on through Put at the running length.
class ForwardSink : public fw::CFile {
public:
    explicit ForwardSink(const fw::CString& path) { SetFilePath(path); }
    size_t Read(void*, size_t) override { return 0; }
    void Write(const void* buffer, size_t count) override
    {
        Put(m_length, buffer, count);
        m_length += count;
    }
    uint64_t Seek(int64_t, SeekPosition) override
    {
        throw fw::CFileException(fw::CFileException::badSeek, -1, GetFilePath());
    }
    uint64_t GetPosition() const override { return m_length; }
    uint64_t GetLength() const override { return m_length; }

protected:
    virtual void Put(uint64_t at, const void* buffer, size_t count) = 0;

private:
    uint64_t m_length = 0;
};

// A cache file read by the coder from its start, twice over: values still
// read where they were loaded from are coded from there.
class CacheFileSource : public fw::CFile {
public:
    CacheFileSource(CCacheFile& file, const fw::CString& path) : m_file(file), m_length(file.GetLength())
    {
        SetFilePath(path);
    }
    size_t Read(void* buffer, size_t count) override
    {
        const size_t got = m_file.ReadAt(m_position, buffer, size_t(std::min<uint64_t>(count, m_length - m_position)));
        m_position += got;
        return got;
    }
    void Write(const void*, size_t) override
    {
        throw fw::CFileException(fw::CFileException::accessDenied, -1, GetFilePath());
    }
    uint64_t Seek(int64_t offset, SeekPosition from) override
    {
        const int64_t base = from == begin ? 0 : from == current ? int64_t(m_position) : int64_t(m_length);
        if (base + offset < 0 || uint64_t(base + offset) > m_length)
            throw fw::CFileException(fw::CFileException::badSeek, -1, GetFilePath());
        m_position = uint64_t(base + offset);
        return m_position;
    }
    uint64_t GetPosition() const override { return m_position; }
    uint64_t GetLength() const override { return m_length; }

private:
    CCacheFile& m_file;
    uint64_t m_length;
    uint64_t m_position = 0;
};

// The archive as the coder's destination.
class ArchiveSink : public ForwardSink {
public:
    explicit ArchiveSink(fw::CArchive& ar) : ForwardSink(ar.m_strFileName), m_ar(ar) {}

private:
    void Put(uint64_t, const void* buffer, size_t count) override { m_ar.Write(buffer, count); }
    fw::CArchive& m_ar;
};

// A cache file written from its start by the coder.
class CacheFileSink : public ForwardSink {
public:
    CacheFileSink(CCacheFile& file, const fw::CString& path) : ForwardSink(path), m_file(file) {}

protected:
    void Put(uint64_t at, const void* buffer, size_t count) override { m_file.WriteAt(at, buffer, count); }

private:
    CCacheFile& m_file;
};

// The same, the values taken into statistics and a summary while the
// coder's buffer is still in the core's cache: expanding a channel is then
// the only pass over its values.
template <class T> class ScanningSink : public CacheFileSink {
public:
    ScanningSink(CCacheFile& file, const fw::CString& path, CValueSummary* summary)
        : CacheFileSink(file, path), m_summary(summary)
    {
    }
    const CValueStatistics& Statistics() const { return m_stats; }

private:
    void Put(uint64_t at, const void* buffer, size_t count) override
    {
        CacheFileSink::Put(at, buffer, count);
        const auto* p = static_cast<const unsigned char*>(buffer);
        // A value split between two writes is put together first.
        if (m_carried > 0) {
            const size_t k = std::min(sizeof(T) - m_carried, count);
            std::memcpy(m_carry + m_carried, p, k);
            m_carried += k;
            p += k;
            count -= k;
            if (m_carried < sizeof(T))
                return;
            T value;
            std::memcpy(&value, m_carry, sizeof value);
            m_stats.Take(&value, 1, m_summary);
            m_carried = 0;
        }
        const size_t whole = count / sizeof(T);
        if (reinterpret_cast<uintptr_t>(p) % alignof(T) == 0) {
            m_stats.Take(reinterpret_cast<const T*>(p), static_cast<int64_t>(whole), m_summary);
        } else {
            T aligned[1024];
            for (size_t done = 0; done < whole;) {
                const size_t k = std::min(whole - done, std::size(aligned));
                std::memcpy(aligned, p + done * sizeof(T), k * sizeof(T));
                m_stats.Take(aligned, static_cast<int64_t>(k), m_summary);
                done += k;
            }
        }
        m_carried = count - whole * sizeof(T);
        std::memcpy(m_carry, p + whole * sizeof(T), m_carried);
    }

    CValueSummary* m_summary;
    CValueStatistics m_stats;
    unsigned char m_carry[sizeof(T)] = {};
    size_t m_carried = 0;
};

// The longest expansion believed of `codedBytes` of a tank's coded values.
// A coded stream of two leaves or more spends a bit per byte at least; one
// of a single leaf (one repeated byte) spends none, and only the tank's own
// count tells how long it can be (such a run is kept unwritten, a tail of
// one value, so a damaged count costs no disk).
uint64_t ExpandedLimit(const CDataTankObject& tank, size_t valueBytes, uint64_t codedBytes, int64_t mostValues = -1)
{
    // No tank indexes more values than an int counts, nor more than the
    // record of the document being read holds.
    const uint64_t most = uint64_t(mostValues >= 0 ? std::min<int64_t>(mostValues, INT32_MAX) : INT32_MAX) * valueBytes;
    if (!tank.HasHeader())
        return most;
    const uint64_t claimed = uint64_t(std::max(tank.GetDataCount(), 0)) * valueBytes;
    const uint64_t carried = codedBytes > UINT64_MAX / 8 ? UINT64_MAX : codedBytes * 8;
    return std::min(most, std::max(claimed, carried));
}

} // namespace

template <class T> void CCacheDataTank<T>::ShowStatus(unsigned id)
{
    fw::CString pattern;
    fw::LoadString(id, pattern);
    fw::CString text;
    text.Format(pattern.c_str(), this->GetName());
    fw::Status().SetText(text);
}

template <class T> void CCacheDataTank<T>::SyncHeaderCount()
{
    // As in the array tanks, a damaged file whose header count differs is
    // taken by its values.
    if (this->HasHeader() && this->GetDataCount() != m_storeCount)
        this->SetDataCount(static_cast<int>(m_storeCount));
}

template <class T> void CCacheDataTank<T>::StoreFileBytes(fw::CArchive& ar, uint64_t bytes)
{
    if (bytes == 0)
        return;
    m_file.SetPath(m_filePath);
    // Into a plain file (no buffer or line ends of its own): the kernel
    // copies from file to file, and the values never pass through a buffer
    // of the program's.
    if (fw::CFile* file = ar.GetFile(); file && typeid(*file) == typeid(fw::CFile) && file->GetHandle() >= 0) {
        ar.Flush();
        const uint64_t at = file->GetPosition();
        m_file.CopyInto(file->GetHandle(), at, bytes, file->GetFilePath());
        file->Seek(static_cast<int64_t>(at + bytes), fw::CFile::begin);
        return;
    }
    int64_t chunk = 0;
    auto buffer = AllocateBuffer(int64_t(bytes / sizeof(T)), chunk);
    if (!buffer)
        throw std::bad_alloc();
    // Through the tank's file: values still read where they were loaded
    // from are saved from there, uncopied.
    const uint64_t chunkBytes = uint64_t(chunk) * sizeof(T);
    for (uint64_t done = 0; done < bytes;) {
        const size_t n = size_t(std::min(chunkBytes, bytes - done));
        if (m_file.ReadAt(done, buffer.get(), n) != n)
            fw::ThrowFileException(fw::CFileException::endOfFile, -1, m_filePath);
        ar.Write(buffer.get(), n);
        done += n;
    }
}

template <class T> void CCacheDataTank<T>::StoreValuePart(fw::CArchive& ar, int32_t mode, bool valuesInEveryMode)
{
    ar << mode;
    if (mode == kCacheStoreCompressed && GetArraySize() < 1) {
        // Nothing to code: the count 0 alone reads back as an empty file.
        ar << int32_t{0};
        return;
    }
    if (mode == kCacheStoreCompressed) {
        if (!CompressFile())
            fw::ThrowUserException();
        // The tank goes back to its raw file however the transfer ends.
        struct Dropper {
            CCacheDataTank* tank;
            ~Dropper() { tank->DropCompressedFile(); }
        } dropper{this};
        const uint64_t units = FileLength(m_filePath) / sizeof(T);
        if (units > uint64_t(INT32_MAX))
            fw::ThrowArchiveException(fw::CArchiveException::genericException, ar.m_strFileName);
        ar << static_cast<int32_t>(units);
        StoreFileBytes(ar, units * sizeof(T));
        return;
    }
    const int32_t count = GetArraySize();
    ar << count;
    if (count < 1 || (!valuesInEveryMode && mode != kCacheStoreRaw))
        return;
    if (!FlushWindow())
        fw::ThrowUserException();
    // An unwritten tail goes out as its value, not through the file; values
    // lost from a file cut under the tank as empty ones, never as another
    // value, and the count written above still holds.
    const int64_t written = std::min<int64_t>(count, m_fillFrom);
    const int64_t readable = std::min<int64_t>(written, GetReadableCount());
    StoreFileBytes(ar, uint64_t(readable) * sizeof(T));
    StoreRepeated(ar, this->m_emptyMarker, written - readable);
    StoreRepeated(ar, m_tailValue, count - written);
}

template <class T> void CCacheDataTank<T>::StoreRepeated(fw::CArchive& ar, T value, int64_t count)
{
    if (count <= 0)
        return;
    int64_t chunk = 0;
    auto buffer = AllocateBuffer(count, chunk);
    if (!buffer)
        throw std::bad_alloc();
    std::fill(buffer.get(), buffer.get() + chunk, value);
    for (int64_t done = 0; done < count; done += chunk)
        ar.Write(buffer.get(), size_t(std::min(chunk, count - done)) * sizeof(T));
}

template <class T> void CCacheDataTank<T>::CheckArchiveHolds(fw::CArchive& ar, int64_t count)
{
    // A count is not believed beyond the bytes the archive still holds.
    if (count > 0 && uint64_t(count) * sizeof(T) > ar.BytesLeft())
        fw::ThrowArchiveException(fw::CArchiveException::endOfFile, ar.m_strFileName);
}

template <class T> void CCacheDataTank<T>::CheckRecordHolds(fw::CArchive& ar, int64_t count)
{
    if (ar.m_mostValues < 0 || count <= ar.m_mostValues)
        return;
    ReportCacheFileText(fw::FormatString(kIdsCountBeyondRecord, ar.m_strFileName, this->GetName(),
                                         fw::Format("%lld", static_cast<long long>(count)),
                                         fw::Format("%lld", static_cast<long long>(ar.m_mostValues))));
    fw::ThrowUserException();
}

template <class T> void CCacheDataTank<T>::LoadValueArray(fw::CArchive& ar, int64_t count)
{
    CheckArchiveHolds(ar, count);
    DropWindow();
    int64_t chunk = 0;
    auto buffer = AllocateBuffer(count, chunk);
    if (!buffer)
        throw std::bad_alloc();
    const bool wasOpen = m_open;
    if (!OpenRaw())
        fw::ThrowUserException();
    for (int64_t done = 0; done < count;) {
        const int64_t k = std::min(chunk, count - done);
        ar.ReadExact(buffer.get(), size_t(k) * sizeof(T));
        WriteAt(done, buffer.get(), k);
        done += k;
    }
    if (!wasOpen && !CloseRaw())
        fw::ThrowUserException();
}

template <class T> void CCacheDataTank<T>::SerializeValues(fw::CArchive& ar)
{
    StatusClearer clearer;
    if (!ar.IsStoring())
        this->NoteValuesChanged(0);
    if (ar.IsStoring()) {
        ShowStatus(kIdsWriting);
        StoreValuePart(ar, m_storageMode, false);
        return;
    }
    ShowStatus(kIdsReading);
    // The header's count is judged before the tank makes a file.
    if (this->HasHeader())
        CheckRecordHolds(ar, this->GetDataCount());
    try {
        if (!CreateCacheFile())
            fw::ThrowUserException();
        int32_t mode = 0;
        int32_t count = 0;
        ar >> mode >> count;
        if (!IsKnownMode(mode))
            fw::ThrowArchiveException(fw::CArchiveException::genericException, ar.m_strFileName);
        m_storageMode = mode;
        if (mode == kCacheStoreRaw || mode == kCacheStoreCompressed)
            CheckArchiveHolds(ar, count);
        if (mode != kCacheStoreCompressed)
            CheckRecordHolds(ar, count);
        if (mode == kCacheStoreCompressed) {
            // Expanded as they are read: a coded stream that does not
            // decode is the damage of the file being read, and is told
            // with that file's name, not with the cache file's.
            if (count >= 1 && !ExpandFromArchive(ar, count))
                fw::ThrowUserException();
        } else {
            if (!ResizeArray(count))
                fw::ThrowUserException();
            if (count >= 1) {
                if (mode == kCacheStoreFill) {
                    if (!FillRange(0, count))
                        fw::ThrowUserException();
                    this->SetMax(HUGE_VAL);
                    this->SetMin(HUGE_VAL);
                    this->SetAverage(HUGE_VAL);
                } else if (mode == kCacheStoreRaw) {
                    LoadValueArray(ar, count);
                }
                ReleaseWindow();
            }
        }
        if (!CloseCacheFile())
            fw::ThrowUserException();
        SyncHeaderCount();
    } catch (...) {
        // The tank is discarded by the caller; its files go at once.
        DiscardFiles();
        throw;
    }
}

template <class T> void CCacheDataTank<T>::SerializeCacheFile(fw::CArchive& ar, bool compress)
{
    StatusClearer clearer;
    if (!ar.IsStoring())
        this->NoteValuesChanged(0);
    if (ar.IsStoring()) {
        ShowStatus(kIdsWriting);
        const int32_t mode = compress ? kCacheStoreCompressed : m_storageMode;
        if (mode == kCacheStoreCompressed && m_prevPath.IsEmpty() && GetArraySize() >= 1) {
            ar << mode;
            StoreCodedValues(ar);
            return;
        }
        StoreValuePart(ar, mode, true);
        return;
    }
    LoadCacheFile(ar, false);
}

template <class T> void CCacheDataTank<T>::LoadCacheFileInPlace(fw::CArchive& ar)
{
    StatusClearer clearer;
    this->NoteValuesChanged(0);
    LoadCacheFile(ar, true);
}

template <class T> void CCacheDataTank<T>::LoadCacheFile(fw::CArchive& ar, bool inPlace)
{
    ShowStatus(kIdsReading);
    if (!OpenCacheFile())
        fw::ThrowUserException();
    int32_t mode = 0;
    int32_t count = 0;
    ar >> mode >> count;
    if (!IsKnownMode(mode))
        fw::ThrowArchiveException(fw::CArchiveException::genericException, ar.m_strFileName);
    m_storageMode = mode;
    CheckArchiveHolds(ar, count);
    if (mode != kCacheStoreCompressed)
        CheckRecordHolds(ar, count);
    // The file's values are replaced, unsaved window changes and values
    // read elsewhere included.
    DropWindow();
    m_file.ReturnBorrowed();
    // Expanded values go over the old ones, and the file takes their
    // length at the end: a file cut to nothing and written again has its
    // data forced out to the disk when it is closed (ext4's auto_da_alloc),
    // which would keep every channel's expansion waiting for the disk.
    const bool expand = count >= 1 && mode == kCacheStoreCompressed;
    if (!expand && !SetFileLength(0))
        fw::ThrowUserException();
    if (expand) {
        if (!ExpandFromArchive(ar, count))
            fw::ThrowUserException();
    } else if (inPlace && count >= 1 && BorrowValues(ar, count)) {
        // Raw values, whatever the mode stored: read where they are.
    } else {
        if (!ResizeArray(count))
            fw::ThrowUserException();
        if (count >= 1)
            LoadValueArray(ar, count);
    }
    if (!CloseCacheFile())
        fw::ThrowUserException();
    SyncHeaderCount();
}

template <class T> bool CCacheDataTank<T>::BorrowValues(fw::CArchive& ar, int64_t count)
{
    fw::CFile* file = ar.GetFile();
    if (!file || file->GetHandle() < 0)
        return false; // an archive in memory
    const uint64_t at = ar.Tell();
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    m_file.SetPath(m_filePath);
    m_file.SetMissingValue(&this->m_emptyMarker, sizeof(T));
    if (!m_file.Borrow(file->GetHandle(), file->GetFilePath(), at, bytes))
        return false;
    ar.Seek(at + bytes);
    m_storeCount = count;
    m_fillFrom = kNoFillTail;
    m_readableEnd = kNoFillTail;
    m_cutTold = false;
    return true;
}

template <class T> bool CCacheDataTank<T>::StartCodedCopy(const fw::CString& from)
{
    m_prevPath = from;
    if (CreateTempFile() && CloseRaw())
        return true;
    if (!m_filePath.IsEmpty() && m_filePath != from)
        RemoveFile(m_filePath, false);
    m_filePath = from;
    m_prevPath.Empty();
    return false;
}

template <class T> bool CCacheDataTank<T>::CompressFile()
{
    this->NoteValuesChanged(0);
    ShowStatus(kIdsCompressing);
    // The coder reads the file by name: every value must be in it, those of
    // a window changed while the file was closed and those still read where
    // they were loaded from too.
    if (!OwnValues() || !FlushWindow() || !MaterializeFillTail() || !CloseCacheFile())
        return false;
    const fw::CString raw = m_filePath;
    if (!StartCodedCopy(raw))
        return false;
    CHuffmanFile coder;
    CCacheFile::MakeRoom(2); // the coder opens both files by name
    if (!coder.CodeFile(raw, m_filePath, false, kUnitSize)) {
        // The tank stays on its raw file, which the coder only read.
        RemoveFile(m_filePath, false);
        m_filePath = raw;
        m_prevPath.Empty();
        return false;
    }
    return true;
}

template <class T> void CCacheDataTank<T>::StoreCodedValues(fw::CArchive& ar)
{
    ShowStatus(kIdsCompressing);
    // The coder reads the file from its start: every value must be in it,
    // those of a window changed while the file was closed too.
    if (!FlushWindow() || !MaterializeFillTail() || !CloseCacheFile())
        fw::ThrowUserException();
    // Values lost from a viewed file cut under the tank are coded as the
    // empty values its own copy holds in their place.
    if (m_file.IsBorrowing() && GetReadableCount() < GetArraySize() && !OwnValues())
        fw::ThrowUserException();
    m_file.SetPath(m_filePath);
    fw::CFileException err;
    if (!m_file.Open(err)) {
        ReportCacheFileError(err);
        fw::ThrowUserException();
    }
    CacheFileSource in(m_file, m_filePath);
    CHuffmanFile coder;
    uint64_t bytes = 0;
    if (!coder.PrepareShowingErrors(in, kUnitSize, bytes))
        fw::ThrowUserException();
    const uint64_t units = bytes / sizeof(T);
    if (units > uint64_t(INT32_MAX))
        fw::ThrowArchiveException(fw::CArchiveException::genericException, ar.m_strFileName);
    ar << static_cast<int32_t>(units);
    // Straight into the archive: the count is known before the first byte.
    ArchiveSink out(ar);
    coder.WriteEncoding(out);
}

template <class T> bool CCacheDataTank<T>::ExpandFromArchive(fw::CArchive& ar, int64_t units)
{
    ShowStatus(kIdsExpanding);
    m_kept = {};
    if (!OpenRaw())
        return false;
    uint64_t length = 0;
    uint64_t runBytes = 0;
    T runValue{};
    bool ok = false;
    try {
        // The values are written over the old ones, whose room counts as free.
        const uint64_t old = m_file.GetLength();
        const uint64_t free = fw::fs::DiskFree(m_filePath).value_or(UINT64_MAX);
        const uint64_t room = free > UINT64_MAX - old ? UINT64_MAX : free + old;
        m_fillFrom = kNoFillTail;
        ArchiveSlice in(ar, uint64_t(units) * sizeof(T));
        const uint64_t limit = ExpandedLimit(*this, sizeof(T), uint64_t(units) * sizeof(T), ar.m_mostValues);
        CHuffmanFile coder;
        coder.SetLengthLimit(limit);
        coder.SetLengthUnit(sizeof(T));
        // A constant channel becomes an unwritten tail of its value.
        coder.SetRunKeeper([&](uint8_t byte, uint64_t bytes) {
            std::memset(&runValue, byte, sizeof runValue);
            runBytes = bytes;
        });
        // A coder failure has been shown by the coder.
        if constexpr (std::is_floating_point_v<T>) {
            // Room for the values the header claims, as far as the coded
            // stream can hold them (a bit per byte at least, as above).
            CValueSummary* summary = this->SummaryToFill(std::min<int64_t>(this->GetDataCount(), units * 8));
            ScanningSink<T> out(m_file, m_filePath, summary);
            if (coder.ExpandShowingErrors(in, out, room)) {
                in.SkipRest();
                length = out.GetLength() + runBytes;
                ok = true;
                KeepExpandedStatistics(out.Statistics(), summary, int64_t(length / sizeof(T)));
            }
        } else {
            CacheFileSink out(m_file, m_filePath);
            if (coder.ExpandShowingErrors(in, out, room)) {
                in.SkipRest();
                length = out.GetLength() + runBytes;
                ok = true;
            }
        }
    } catch (const fw::CFileException& e) {
        ReportCacheFileError(e);
    }
    if (ok && length % sizeof(T) != 0) {
        // Whole values or the data is not what was stored.
        ReportCacheFileError(fw::CArchiveException(fw::CArchiveException::genericException, ar.m_strFileName));
        ok = false;
    }
    if (!ok) {
        length = 0;
        m_kept = {};
    }
    // A failure leaves no values half expanded. A kept run's file is a hole
    // as long as its values: the old values go, and no room is taken.
    try {
        if (ok && runBytes != 0)
            m_file.SetLength(0);
        m_file.SetLength(length);
    } catch (const fw::CFileException& e) {
        if (ok)
            ReportCacheFileError(e);
        ok = false;
    }
    m_storeCount = ok ? int64_t(length / sizeof(T)) : 0;
    if (ok && runBytes != 0)
        StartTail(0, runValue);
    return ok;
}

template <class T>
void CCacheDataTank<T>::KeepExpandedStatistics(const CValueStatistics& stats, CValueSummary* summary, int64_t count)
{
    m_kept = {};
    if (!summary)
        return;
    m_kept = {stats, summary, summary->Truncations()};
    if (!m_kept.Hold(count))
        m_kept = {};
}

template <class T> bool CCacheDataTank<T>::DropCompressedFile()
{
    this->NoteValuesChanged(0);
    if (!m_prevPath.IsEmpty()) {
        RemoveFile(m_filePath, true);
        m_filePath = m_prevPath;
        m_prevPath.Empty();
    }
    fw::Status().Clear();
    return true;
}

template <class T> bool CCacheDataTank<T>::ExpandFile()
{
    this->NoteValuesChanged(0);
    ShowStatus(kIdsExpanding);
    if (!OwnValues() || !CloseCacheFile())
        return false;
    DropWindow();
    const fw::CString packed = m_filePath;
    if (!StartCodedCopy(packed))
        return false;
    CHuffmanFile coder;
    coder.SetLengthLimit(ExpandedLimit(*this, sizeof(T), FileLength(packed)));
    coder.SetLengthUnit(sizeof(T));
    CCacheFile::MakeRoom(2);
    bool ok = coder.CodeFile(packed, m_filePath, true, 1);
    const bool removed = RemoveFile(packed, true);
    m_prevPath.Empty();
    const uint64_t length = FileLength(m_filePath);
    m_storeCount = int64_t(length / sizeof(T));
    m_fillFrom = kNoFillTail;
    if (ok && length % sizeof(T) != 0) {
        // Whole values or the data is not what was stored.
        ReportCacheFileError(fw::CArchiveException(fw::CArchiveException::genericException, packed));
        ok = false;
    }
    return ok && removed;
}

#define KIV_CACHE_ARCHIVE_MEMBERS(T)                                                              \
    template void CCacheDataTank<T>::ShowStatus(unsigned);                                        \
    template void CCacheDataTank<T>::SyncHeaderCount();                                           \
    template void CCacheDataTank<T>::StoreFileBytes(fw::CArchive&, uint64_t);                    \
    template void CCacheDataTank<T>::StoreRepeated(fw::CArchive&, T, int64_t);                    \
    template void CCacheDataTank<T>::StoreValuePart(fw::CArchive&, int32_t, bool);                \
    template void CCacheDataTank<T>::LoadValueArray(fw::CArchive&, int64_t);                      \
    template void CCacheDataTank<T>::CheckArchiveHolds(fw::CArchive&, int64_t);                   \
    template void CCacheDataTank<T>::CheckRecordHolds(fw::CArchive&, int64_t);                    \
    template void CCacheDataTank<T>::SerializeValues(fw::CArchive&);                              \
    template void CCacheDataTank<T>::SerializeCacheFile(fw::CArchive&, bool);                     \
    template void CCacheDataTank<T>::LoadCacheFileInPlace(fw::CArchive&);                         \
    template void CCacheDataTank<T>::LoadCacheFile(fw::CArchive&, bool);                          \
    template bool CCacheDataTank<T>::BorrowValues(fw::CArchive&, int64_t);                       \
    template bool CCacheDataTank<T>::StartCodedCopy(const fw::CString&);                          \
    template void CCacheDataTank<T>::KeepExpandedStatistics(const CValueStatistics&, CValueSummary*, int64_t); \
    template bool CCacheDataTank<T>::CompressFile();                                              \
    template bool CCacheDataTank<T>::DropCompressedFile();                                        \
    template bool CCacheDataTank<T>::ExpandFile();                                                \
    template bool CCacheDataTank<T>::ExpandFromArchive(fw::CArchive&, int64_t);                  \
    template void CCacheDataTank<T>::StoreCodedValues(fw::CArchive&);

KIV_CACHE_ARCHIVE_MEMBERS(float)
KIV_CACHE_ARCHIVE_MEMBERS(double)
KIV_CACHE_ARCHIVE_MEMBERS(int32_t)
KIV_CACHE_ARCHIVE_MEMBERS(uint32_t)
