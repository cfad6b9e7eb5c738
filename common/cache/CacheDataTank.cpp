#include "common/cache/CacheDataTank.h"

#include "common/cache/CacheFileReport.h"
#include "common/cache/CachePoters.h"
#include "common/tank/ValueStatistics.h"
#include "framework/core/AllocLimit.h"
#include "framework/core/CopyPhase.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileSystem.h"
#include "framework/core/ParallelRun.h"
#include "framework/core/Prefault.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

constexpr const char* kTempPrefix = "~WW";

template <class T> fw::CString& TempFolderOf()
{
    static fw::CString folder;
    return folder;
}

} // namespace

template <class T> void CCacheDataTank<T>::SetTempFolder(const fw::CString& folder)
{
    TempFolderOf<T>() = folder;
}

template <class T> fw::CString CCacheDataTank<T>::GetTempFolder()
{
    const fw::CString& folder = TempFolderOf<T>();
    if (!folder.IsEmpty())
        return folder;
    std::error_code ec;
    const auto tmp = std::filesystem::temp_directory_path(ec);
    return ec ? fw::CString("/tmp") : fw::CString(tmp.string());
}

template <class T> CCacheDataTank<T>::CCacheDataTank() = default;

template <class T> CCacheDataTank<T>::~CCacheDataTank()
{
    // The values die with the tank: nothing is written back, and the files
    // go even when the last write would have failed.
    m_file.Drop();
    m_open = false;
    try {
        if (!m_prevPath.IsEmpty())
            RemoveFile(m_prevPath, true);
        if (!m_filePath.IsEmpty())
            RemoveFile(m_filePath, true);
    } catch (...) {
        // A report that failed must not escape a destructor.
    }
}

template <class T> std::unique_ptr<T[]> CCacheDataTank<T>::AllocateBuffer(int64_t wanted, int64_t& got)
{
    int64_t n = std::min<int64_t>(std::max<int64_t>(wanted, 0), int64_t(kMaxWindowBytes / sizeof(T)));
    while (n > 0) {
        try {
            fw::AllocLimit::Check(size_t(n) * sizeof(T));
            auto buffer = std::make_unique_for_overwrite<T[]>(size_t(n));
            got = n;
            return buffer;
        } catch (const std::bad_alloc&) {
            n >>= 1;
        }
    }
    got = 0;
    return nullptr;
}

// --- the file ----------------------------------------------------------------

template <class T> bool CCacheDataTank<T>::RemoveFile(const fw::CString& path, bool report)
{
    if (path == m_file.GetPath()) {
        m_file.Drop();
        m_file.DiscardHeld();
    }
    try {
        fw::CFile::Remove(path);
        return true;
    } catch (const fw::CFileException& e) {
        if (e.m_cause == fw::CFileException::fileNotFound)
            return true; // nothing left to delete
        if (report)
            ReportCacheFileError(e);
        return false;
    }
}

template <class T> bool CCacheDataTank<T>::OpenRaw()
{
    if (m_open)
        return true;
    if (m_filePath.IsEmpty())
        return false; // no file yet: the owner has not created one
    m_file.SetPath(m_filePath);
    fw::CFileException err;
    if (!m_file.Open(err)) {
        ReportCacheFileError(err);
        return false;
    }
    m_open = true;
    return true;
}

// The descriptor stays in the shared set, which closes it when another file
// needs the room: values are written at once, so nothing waits in it.
template <class T> bool CCacheDataTank<T>::CloseRaw()
{
    m_open = false;
    return true;
}

template <class T> template <class Work> bool CCacheDataTank<T>::ReportingFileErrors(Work&& work)
{
    try {
        work();
        return true;
    } catch (const fw::CFileException& e) {
        ReportCacheFileError(e);
        return false;
    }
}

template <class T> template <class Work> bool CCacheDataTank<T>::OnRawFile(Work&& work)
{
    const bool wasOpen = m_open;
    if (!OpenRaw())
        return false;
    bool ok = ReportingFileErrors(work);
    if (!wasOpen)
        ok = CloseRaw() && ok;
    return ok;
}

template <class T> void CCacheDataTank<T>::ReadAt(int64_t index, T* dest, int64_t count)
{
    // Values of the unwritten tail are its value, whatever the file holds.
    const int64_t tailAt = std::clamp<int64_t>(m_fillFrom - index, 0, count);
    // A file cut under the tank gives none of the values it lost: they are
    // empty, and only the first read that met the cut tells it.
    // Once the values are the tank's own, the lost ones are written there
    // as the empty marker, and values moved over them are read again.
    const int64_t readableEnd = m_file.IsBorrowing() ? m_readableEnd.load() : kNoFillTail;
    const int64_t fromFile = std::clamp<int64_t>(readableEnd - index, 0, tailAt);
    const size_t bytes = size_t(fromFile) * sizeof(T);
    size_t got = 0;
    try {
        got = bytes == 0 ? 0 : m_file.ReadAt(uint64_t(index) * sizeof(T), dest, bytes);
        if (got != bytes)
            NoteCut(std::min(index + int64_t(got / sizeof(T)), int64_t(m_file.GetReadableLength() / sizeof(T))));
    } catch (const fw::CFileException& e) {
        // A file that fails where it lies (a drive gone, a bad sector) is
        // told once too; its values are read again next time.
        got = 0;
        if (!m_cutTold.exchange(true))
            ReportCacheFileError(e);
    }
    if (int64_t(got / sizeof(T)) < tailAt)
        TellCut();
    FillMissing(dest, int64_t(got / sizeof(T)), tailAt);
    std::fill(dest + tailAt, dest + count, m_tailValue);
}

template <class T> void CCacheDataTank<T>::FillMissing(T* dest, int64_t got, int64_t count)
{
    if (got < count)
        std::fill(dest + got, dest + count, this->m_emptyMarker);
}

template <class T> void CCacheDataTank<T>::NoteCut(int64_t readable)
{
    int64_t known = m_readableEnd.load();
    while (readable < known && !m_readableEnd.compare_exchange_weak(known, readable)) {
    }
}

template <class T> void CCacheDataTank<T>::TellCut()
{
    const int64_t readable = m_readableEnd.load();
    if (readable == kNoFillTail || m_cutTold.exchange(true))
        return;
    const fw::CString number = fw::Format("%d", static_cast<int>(readable + 1));
    // A copy that met the cut has given the view up: the file it viewed is named.
    const fw::CString& source = m_file.GetCutOffset() != UINT64_MAX ? m_file.GetCutSource() : m_file.ReadSource();
    ReportCacheFileText(fw::FormatString(kIdsCacheFileCut, source, number));
}

template <class T> void CCacheDataTank<T>::NoteCopyCut()
{
    const uint64_t cut = m_file.GetCutOffset();
    if (cut == UINT64_MAX)
        return;
    NoteCut(int64_t(cut / sizeof(T)));
    TellCut();
}

template <class T> int CCacheDataTank<T>::GetReadableCount()
{
    const int64_t store = GetArraySize();
    int64_t readable = std::min(m_readableEnd.load(), store);
    if (m_filePath.IsEmpty() || readable == 0)
        return static_cast<int>(readable);
    // The file is looked at now: a cut that no read has met yet counts.
    if (!m_file.IsBorrowing())
        return static_cast<int>(readable);
    try {
        const int64_t inFile = int64_t(m_file.GetReadableLength() / sizeof(T));
        const int64_t held = std::min(m_fillFrom, store);
        if (inFile < held)
            NoteCut(inFile);
    } catch (const fw::CFileException&) {
        // Reads will meet it, and tell it.
    }
    return static_cast<int>(std::min(m_readableEnd.load(), store));
}

template <class T> void CCacheDataTank<T>::WriteAt(int64_t index, const T* src, int64_t count)
{
    if (m_fillFrom < index + count) {
        // The tail's values before the written ones become real; those
        // after them stay a tail.
        if (m_fillFrom < index)
            WriteFillNow(m_fillFrom, index, m_tailValue);
        m_fillFrom = index + count >= m_storeCount ? kNoFillTail : index + count;
    }
    m_file.WriteAt(uint64_t(index) * sizeof(T), src, size_t(count) * sizeof(T));
    NoteCopyCut();
}

template <class T> bool CCacheDataTank<T>::SetFileLength(int64_t count)
{
    return OnRawFile([&] {
        // A grown file reads as it always did beyond the old end, so the
        // tail is written before it moves.
        if (count > m_storeCount)
            WriteFillTail();
        m_file.SetLength(uint64_t(count) * sizeof(T));
        NoteCopyCut();
        m_storeCount = count;
        if (m_fillFrom >= count)
            m_fillFrom = kNoFillTail;
    });
}

template <class T> void CCacheDataTank<T>::WriteFillNow(int64_t start, int64_t end, T value)
{
    if (start >= end)
        return;
    int64_t chunk = 0;
    auto buffer = AllocateBuffer(std::min<int64_t>(end - start, kMaxAccessWindow), chunk);
    if (!buffer)
        throw std::bad_alloc();
    std::fill(buffer.get(), buffer.get() + chunk, value);
    for (int64_t i = start; i < end; i += chunk)
        m_file.WriteAt(uint64_t(i) * sizeof(T), buffer.get(), size_t(std::min(chunk, end - i)) * sizeof(T));
}

template <class T> void CCacheDataTank<T>::WriteFillTail()
{
    if (m_fillFrom >= m_storeCount) {
        m_fillFrom = kNoFillTail;
        return;
    }
    // The file may end before the store (appends still in the window).
    const int64_t fileEnd = std::min<int64_t>(m_storeCount, int64_t(m_file.GetLength() / sizeof(T)));
    WriteFillNow(m_fillFrom, std::max(fileEnd, m_fillFrom), m_tailValue);
    m_fillFrom = kNoFillTail;
}

template <class T> bool CCacheDataTank<T>::TailWritesBefore(int64_t start, T value) const
{
    // Compared as stored: markers may be NaNs.
    return m_fillFrom < start && std::memcmp(&m_tailValue, &value, sizeof value) != 0;
}

template <class T> void CCacheDataTank<T>::StartTail(int64_t start, T value)
{
    if (TailWritesBefore(start, value))
        WriteFillNow(m_fillFrom, start, m_tailValue);
    else if (m_fillFrom < start)
        return; // the tail holds the value from further down already
    m_fillFrom = start;
    m_tailValue = value;
}

template <class T> bool CCacheDataTank<T>::MaterializeFillTail()
{
    if (m_fillFrom == kNoFillTail)
        return true;
    return OnRawFile([&] { WriteFillTail(); });
}

template <class T> const fw::CString& CCacheDataTank<T>::GetFilePath() const
{
    // Tanks are never made const; the path is handed out as a view of the
    // values, so the values read elsewhere and the tail they hold are
    // written first.
    auto* self = const_cast<CCacheDataTank*>(this);
    if (self->OwnValues() && m_fillFrom != kNoFillTail)
        self->MaterializeFillTail();
    return m_filePath;
}

template <class T> bool CCacheDataTank<T>::OwnValues()
{
    if (m_file.IsHeld())
        return ReportingFileErrors([&] { m_file.Spill(); });
    if (!m_file.IsBorrowing())
        return true;
    return ReportingFileErrors([&] { m_file.OwnBorrowed(); });
}

template <class T> bool CCacheDataTank<T>::WriteFill(int64_t start, int64_t end)
{
    if (start >= end)
        return true;
    const T marker = this->m_fillMarker;
    // A fill to the end is a tail; only a tail of another value before it
    // is written (a constant channel filled from part way).
    const bool tail = end >= m_storeCount;
    if (tail && !TailWritesBefore(start, marker)) {
        StartTail(start, marker);
        return true;
    }
    try {
        return OnRawFile([&] {
            if (tail)
                StartTail(start, marker);
            else
                WriteFillNow(start, end, marker);
        });
    } catch (const std::bad_alloc&) {
        fw::AfxMessageBox(fw::kIdpOutOfMemory);
        return false;
    }
}

template <class T> void CCacheDataTank<T>::DiscardFiles()
{
    this->NoteValuesChanged(0);
    m_file.ReturnBorrowed();
    m_file.Drop();
    m_open = false;
    if (!m_prevPath.IsEmpty())
        RemoveFile(m_prevPath, false);
    if (!m_filePath.IsEmpty())
        RemoveFile(m_filePath, false);
    m_prevPath.Empty();
    m_filePath.Empty();
    DropWindow();
    m_storeCount = 0;
    m_fillFrom = kNoFillTail;
    m_readableEnd = kNoFillTail;
}

template <class T> uint64_t CCacheDataTank<T>::FileLength(const fw::CString& path) const
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path.str(), ec);
    return ec ? 0 : uint64_t(size);
}

template <class T> bool CCacheDataTank<T>::CreateTempFile()
{
    fw::CString path;
    fw::CFileException err;
    // A name that cannot be made (a full or missing folder, no descriptor
    // left) is told, or the caller's tank would silently hold nothing.
    if (!CCacheFile::CreateUnique(GetTempFolder(), kTempPrefix, path, err)) {
        ReportCacheFileError(err);
        return false;
    }
    m_filePath = path;
    m_file.SetPath(path);
    if (!m_file.Open(err)) {
        ReportCacheFileError(err);
        RemoveFile(path, false);
        m_filePath.Empty();
        return false;
    }
    m_open = true;
    return true;
}

template <class T> bool CCacheDataTank<T>::CreateCacheFile()
{
    this->NoteValuesChanged(0);
    if (!m_filePath.IsEmpty() || !m_prevPath.IsEmpty()) {
        // A second file would otherwise be left behind unowned.
        m_file.ReturnBorrowed();
        m_file.Drop();
        m_open = false;
        if (!m_prevPath.IsEmpty())
            RemoveFile(m_prevPath, true);
        if (!m_filePath.IsEmpty())
            RemoveFile(m_filePath, true);
        m_prevPath.Empty();
        m_filePath.Empty();
    }
    DropWindow();
    m_storeCount = 0;
    m_fillFrom = kNoFillTail;
    m_readableEnd = kNoFillTail;
    m_cutTold = false;
    if (!CreateTempFile())
        return false;
    // A new tank's values stay in memory while the process can hold them:
    // a record stored into it and then saved is written once, into its
    // document's files.
    m_file.HoldInMemory();
    return true;
}

template <class T> bool CCacheDataTank<T>::OpenCacheFile() { return OpenRaw(); }

template <class T> bool CCacheDataTank<T>::CloseCacheFile()
{
    if (!m_open)
        return true;
    const bool flushed = FlushWindow();
    return CloseRaw() && flushed;
}

template <class T> bool CCacheDataTank<T>::OpenIfClosed(bool& wasOpen)
{
    wasOpen = m_open;
    return m_open || OpenCacheFile();
}

template <class T> bool CCacheDataTank<T>::CloseIfOpened(bool wasOpen)
{
    return wasOpen || CloseCacheFile();
}

// --- the window ----------------------------------------------------------------

template <class T> void CCacheDataTank<T>::DropWindow()
{
    std::vector<T>().swap(this->m_values);
    m_winStart = 0;
    m_winEnd = -1;
    m_dirty = false;
}

template <class T> void CCacheDataTank<T>::ReleaseWindow()
{
    // A window that could not be written back stays, so that its values
    // are not lost.
    if (FlushWindow())
        DropWindow();
}

template <class T> T* CCacheDataTank<T>::GetWindowBuffer()
{
    // The caller may write through it.
    this->NoteValuesChanged(m_winStart);
    return this->m_values.data();
}
template <class T> int CCacheDataTank<T>::GetWindowSize() const { return std::max(m_winEnd - m_winStart + 1, 0); }
template <class T> int CCacheDataTank<T>::GetWindowBytes() const { return GetWindowSize() * kUnitSize; }
template <class T> void CCacheDataTank<T>::SetDirty(bool dirty)
{
    if (dirty)
        this->NoteValuesChanged(m_winStart);
    m_dirty = dirty;
}
template <class T> void CCacheDataTank<T>::SetWindowPlacement(int placement) { m_placement = placement; }

template <class T> void CCacheDataTank<T>::GetListValueText(int index, fw::CString& out)
{
    m_placement = kWindowAroundIndex;
    this->GetValueText(index, out, true);
    m_placement = kWindowFromIndex;
}
template <class T> int CCacheDataTank<T>::GetWindowLength() const { return m_windowLength; }

template <class T> int CCacheDataTank<T>::SetWindowLength(int length)
{
    const int old = m_windowLength;
    m_windowLength = std::max(length, 0);
    return old;
}

template <class T> void CCacheDataTank<T>::SetStorageMode(int mode)
{
    if (mode >= kCacheStoreRaw && mode <= kCacheStoreLength)
        m_storageMode = mode;
}

template <class T> bool CCacheDataTank<T>::FlushWindow()
{
    if (!m_dirty)
        return true;
    const int n = GetWindowSize();
    if (n == 0) {
        m_dirty = false;
        return true;
    }
    return OnRawFile([&] {
        WriteAt(m_winStart, this->m_values.data(), n);
        m_dirty = false;
    });
}

template <class T> bool CCacheDataTank<T>::ReadWindow()
{
    const int n = GetWindowSize();
    if (n == 0) {
        m_dirty = false;
        return true;
    }
    return OnRawFile([&] {
        ReadAt(m_winStart, this->m_values.data(), n);
        m_dirty = false;
    });
}

template <class T> int CCacheDataTank<T>::LoadWindow(int start, int count, int placement, bool read)
{
    const int64_t total = GetArraySize();
    if (!FlushWindow())
        return 0;
    int64_t n = count;
    if (n == 0) {
        n = m_windowLength;
        if (n == 0 || n > total)
            n = total;
    }
    // A placement of no known kind would leave the bounds undefined.
    if (placement < kWindowFromIndex || placement > kWindowToIndex)
        placement = kWindowFromIndex;
    const int64_t s = start;
    switch (placement) {
    case kWindowFromIndex:
        n = s < 0 ? -1 : std::min(s + n, total) - s;
        break;
    case kWindowAroundIndex: {
        const int64_t first = std::max<int64_t>(0, s - (n >> 1));
        n = std::min(first + n, total) - first;
        break;
    }
    default:
        if (s >= total)
            n = -1;
        else if (s - n + 1 < 0)
            n = s + 1;
        break;
    }
    if (n <= 0) {
        DropWindow();
        return static_cast<int>(n);
    }

    if (this->m_values.size() != size_t(n)) {
        DropWindow();
        for (;;) {
            try {
                if (size_t(n) * sizeof(T) > kMaxWindowBytes)
                    throw std::bad_alloc();
                fw::AllocLimit::Check(size_t(n) * sizeof(T));
                this->m_values.resize(size_t(n));
                break;
            } catch (const std::bad_alloc&) {
                n >>= 1;
                if (n == 0) {
                    fw::AfxMessageBox(fw::kIdpOutOfMemory);
                    DropWindow();
                    return -1;
                }
            }
        }
    }
    m_dirty = false;

    int64_t first;
    switch (placement) {
    case kWindowFromIndex:
        first = s;
        break;
    case kWindowAroundIndex:
        first = s - (n >> 1);
        if (first < 0)
            first = 0;
        else if (first + n > total)
            first = total - n;
        break;
    default:
        first = s - n + 1;
        break;
    }
    m_winStart = static_cast<int32_t>(first);
    m_winEnd = static_cast<int32_t>(first + n - 1);
    if (read && !ReadWindow()) {
        DropWindow();
        return -1;
    }
    return static_cast<int>(n);
}

template <class T> bool CCacheDataTank<T>::WindowCanGrowTo(int64_t n) const
{
    if (m_winEnd < m_winStart || m_winEnd != m_storeCount - 1 || n <= m_storeCount)
        return false;
    const int64_t size = n - m_winStart;
    return size <= std::max<int64_t>(m_windowLength, kAppendWindow) && size_t(size) * sizeof(T) <= kMaxWindowBytes;
}

template <class T> bool CCacheDataTank<T>::EnsureLoaded(int index)
{
    if (index >= m_winStart && index <= m_winEnd)
        return true;
    bool wasOpen = false;
    if (!OpenIfClosed(wasOpen))
        return false;
    const int loaded = LoadWindow(index, m_windowLength, m_placement, true);
    const bool closed = CloseIfOpened(wasOpen);
    return loaded >= 0 && closed;
}

template <class T> bool CCacheDataTank<T>::ReadValues(int64_t index, int count, T* dest)
{
    if (index < 0 || count < 0 || index + count > m_storeCount)
        return false;
    if (count == 0)
        return true;
    if (!FlushWindow())
        return false;
    return OnRawFile([&] { ReadAt(index, dest, count); });
}

template <class T>
const T* CCacheDataTank<T>::ValuesInPlace(int64_t index, int count, int64_t near, int64_t nearCount)
{
    if (index < 0 || count <= 0 || index + count > m_storeCount || m_filePath.IsEmpty())
        return nullptr;
    // Written back first: it may also write out a tail of markers.
    if (m_dirty && !FlushWindow())
        return nullptr;
    if (index + count > m_fillFrom || (m_file.IsBorrowing() && index + count > m_readableEnd.load()))
        return nullptr;
    if (!m_open)
        m_file.SetPath(m_filePath);
    return static_cast<const T*>(m_file.MappedAt(uint64_t(index) * sizeof(T), size_t(count) * sizeof(T),
                                                 uint64_t(std::max<int64_t>(near, 0)) * sizeof(T),
                                                 uint64_t(std::max<int64_t>(nearCount, 0)) * sizeof(T)));
}

template <class T> bool CCacheDataTank<T>::WriteValues(int64_t index, int count, const T* src, bool takeStatistics)
{
    this->NoteValuesChanged(index);
    if (index < 0 || count < 0 || index + count > m_storeCount)
        return false;
    if (count == 0)
        return true;
    const int64_t ws = std::max<int64_t>(index, m_winStart);
    const int64_t we = std::min<int64_t>(index + count, int64_t(m_winEnd) + 1);
    if (ws < we)
        std::copy(src + (ws - index), src + (we - index), this->m_values.begin() + (ws - m_winStart));
    if (!OnRawFile([&] { WriteAt(index, src, count); })) {
        m_kept.summary = nullptr;
        return false;
    }
    if (takeStatistics)
        TakeAppended(index, count, src);
    return true;
}

template <class T> T* CCacheDataTank<T>::ValuesToWrite(int64_t index, int count)
{
    // An unwritten fill before the values would have to be written first.
    if (index < 0 || count <= 0 || index + count > m_storeCount || !m_file.IsHeld() || m_fillFrom < index ||
        (index <= m_winEnd && index + count > m_winStart))
        return nullptr;
    this->NoteValuesChanged(index);
    // A fill from here on goes on after the values.
    if (m_fillFrom < index + count)
        m_fillFrom = index + count >= m_storeCount ? kNoFillTail : index + count;
    return static_cast<T*>(
        m_file.HeldRun(uint64_t(index) * sizeof(T), size_t(count) * sizeof(T), uint64_t(m_storeCount) * sizeof(T)));
}

template <class T> void CCacheDataTank<T>::WroteValues(const T* made, int64_t index, int count, bool takeStatistics)
{
    if (takeStatistics)
        TakeAppended(index, count, made);
}

template <class T> void CCacheDataTank<T>::TakeAppended(int64_t index, int count, const T* src)
{
    tKeptStatistics& k = m_kept;
    if (index == 0) {
        k = {};
        // The write above emptied the summary (it changed value 0), unless
        // nobody had summarised anything yet.
        k.summary = this->SummaryToFill(GetArraySize());
        if (k.summary)
            k.truncations = k.summary->Truncations();
    }
    // Values out of order, or a summary someone else filled or cut since:
    // the statistics are read from the values when asked.
    if (!k.Hold(index)) {
        k.summary = nullptr;
        return;
    }
    if constexpr (std::is_floating_point_v<T>)
        k.stats.Take(src, count, k.summary);
}

template <class T>
bool CCacheDataTank<T>::TakeKeptStatistics(double& max, double& min, double& average, bool& found)
{
    if (!m_kept.Hold(GetArraySize()))
        return false;
    average = m_kept.stats.Average();
    found = m_kept.stats.Extremes(max, min);
    return true;
}

// --- values ------------------------------------------------------------------------

template <class T> bool CCacheDataTank<T>::GetAt(int index, T& out)
{
    if ((index < m_winStart || index > m_winEnd) && m_pinned > 0) {
        // An accessor points into the window: read around it.
        if (!ReadValues(index, 1, &out))
            fw::ThrowInvalidArgException();
        return true;
    }
    if (!EnsureLoaded(index) && index >= 0 && index < m_storeCount) {
        // The failure has been told where it was met: the value is missing.
        out = this->m_emptyMarker;
        return false;
    }
    if (index < m_winStart || index > m_winEnd)
        fw::ThrowInvalidArgException();
    out = this->m_values[size_t(index - m_winStart)];
    return true;
}

template <class T> bool CCacheDataTank<T>::SetAt(int index, T value)
{
    this->NoteValuesChanged(index);
    if ((index < m_winStart || index > m_winEnd) && m_pinned > 0) {
        if (index < 0 || index >= m_storeCount)
            fw::ThrowInvalidArgException();
        return OnRawFile([&] { WriteAt(index, &value, 1); });
    }
    EnsureLoaded(index);
    if (index < m_winStart || index > m_winEnd)
        fw::ThrowInvalidArgException();
    this->m_values[size_t(index - m_winStart)] = value;
    m_dirty = true;
    return true;
}

template <class T> int CCacheDataTank<T>::GetArraySize()
{
    // While a compressed copy is current, its length counts.
    if (!m_prevPath.IsEmpty())
        return static_cast<int>(FileLength(m_filePath) / sizeof(T));
    return static_cast<int>(m_storeCount);
}

template <class T> bool CCacheDataTank<T>::ResizeArray(int n)
{
    const int64_t count = std::max(n, 0);
    this->NoteValuesChanged(count);
    if (count == m_storeCount)
        return true;
    if (count > m_storeCount) {
        if (WindowCanGrowTo(count)) {
            // Appends: a window that ends at the end of the store grows with
            // it, and the file follows when the window is written back.
            try {
                fw::AllocLimit::Check(size_t(count - m_winStart) * sizeof(T));
                this->m_values.resize(size_t(count - m_winStart));
                m_winEnd = static_cast<int32_t>(count - 1);
                m_dirty = true;
                m_storeCount = count;
                return true;
            } catch (const std::bad_alloc&) {
                // the file grows instead
            }
        }
        return SetFileLength(count);
    }
    // Shrinking: the window keeps what lies below the new end.
    if (m_winEnd >= count && m_winEnd >= m_winStart) {
        if (m_winStart >= count) {
            DropWindow();
        } else {
            this->m_values.resize(size_t(count - m_winStart));
            m_winEnd = static_cast<int32_t>(count - 1);
        }
    }
    return SetFileLength(count);
}

template <class T> bool CCacheDataTank<T>::Grow(int n, bool fill)
{
    if (n <= 0)
        return false;
    const int old = this->GetDataCount();
    if (old < n) {
        // Unlike the array tanks, the store can fail to grow (a full disk).
        if (!ResizeArray(n))
            return false;
        if (fill && !FillRange(old, n - old))
            return false;
        this->SetDataCount(n);
    }
    return true;
}

template <class T> void CCacheDataTank<T>::Clear()
{
    CDataTank<T>::Clear();
    DropWindow();
    if (!m_filePath.IsEmpty() && m_prevPath.IsEmpty())
        SetFileLength(0);
    m_storeCount = 0;
}

template <class T> bool CCacheDataTank<T>::SetValue(int index, double value)
{
    const bool inReach = (index >= m_winStart && index <= m_winEnd) || WindowCanGrowTo(int64_t(index) + 1);
    if (inReach)
        return CDataTank<T>::SetValue(index, value);
    // Growing, filling and loading would each open the file again.
    bool wasOpen = false;
    if (!OpenIfClosed(wasOpen))
        return false;
    const bool ok = CDataTank<T>::SetValue(index, value);
    const bool closed = CloseIfOpened(wasOpen);
    return ok && closed;
}

template <class T> bool CCacheDataTank<T>::FillRange(int start, int count)
{
    if (start < 0)
        return false;
    this->NoteValuesChanged(start);
    // Only values that exist are filled, as in the array tanks.
    const int64_t end = std::min<int64_t>(int64_t(start) + std::max(count, 0), m_storeCount);
    if (start >= end)
        return true;
    const int64_t ws = std::max<int64_t>(start, m_winStart);
    const int64_t we = std::min<int64_t>(end, int64_t(m_winEnd) + 1);
    if (ws >= we)
        return WriteFill(start, end);
    std::fill(this->m_values.begin() + (ws - m_winStart), this->m_values.begin() + (we - m_winStart),
              this->m_fillMarker);
    m_dirty = true;
    const bool before = WriteFill(start, ws);
    const bool after = WriteFill(we, end);
    return before && after;
}

template <class T> bool CCacheDataTank<T>::CopyRange(int srcStart, int count, CDataTankObject* src, int dstStart)
{
    if (src == this)
        return MoveRange(srcStart, count, dstStart);
    return CDataTank<T>::CopyRange(srcStart, count, src, dstStart);
}

// Values still read from another file become the tank's own with the moved
// ones already in place: one copy of the file rather than a copy and then
// a move through memory. Only where no value of the move lies in the
// unwritten tail or beyond a cut the tank knows of.
template <class T> bool CCacheDataTank<T>::OwnViewMoving(int64_t source, int64_t count, int64_t destination)
{
    const int64_t end = std::max(source, destination) + count;
    if (!m_file.IsBorrowing() || m_fillFrom < end || m_readableEnd.load() < end)
        return false;
    return m_file.OwnBorrowedMoving(uint64_t(source) * sizeof(T), uint64_t(destination) * sizeof(T),
                                    uint64_t(count) * sizeof(T));
}

template <class T> bool CCacheDataTank<T>::MoveRange(int source, int count, int destination)
{
    this->NoteValuesChanged(destination);
    if (source < 0 || count <= 0 || destination < 0 || int64_t(destination) + count > INT32_MAX ||
        !this->HasHeader() || !Grow(destination + count, true))
        return false;
    const int64_t n = std::min<int64_t>(count, m_storeCount - source);
    if (n <= 0)
        return false;
    if (source == destination)
        return true;
    if (!FlushWindow())
        return false;
    int64_t chunk = 0;
    // A chunk the processor's cache holds moves faster than one that only
    // fits the window: the pages of a large buffer are faulted in afresh at
    // every move, and its bytes leave the cache between read and write.
    auto buffer = AllocateBuffer(std::min<int64_t>(n, kMoveChunkBytes / sizeof(T)), chunk);
    if (!buffer) {
        fw::AfxMessageBox(fw::kIdpOutOfMemory);
        return false;
    }
    const bool wasOpen = m_open;
    if (!OpenRaw())
        return false;
    bool ok = ReportingFileErrors([&] {
        if (OwnViewMoving(source, n, destination))
            return;
        if (destination > source) {
            // Back to front, so that an overlapping move reads every value
            // before it is overwritten.
            for (int64_t left = n; left > 0;) {
                const int64_t k = std::min(chunk, left);
                left -= k;
                ReadAt(source + left, buffer.get(), k);
                WriteAt(destination + left, buffer.get(), k);
            }
        } else {
            for (int64_t done = 0; done < n;) {
                const int64_t k = std::min(chunk, n - done);
                ReadAt(source + done, buffer.get(), k);
                WriteAt(destination + done, buffer.get(), k);
                done += k;
            }
        }
    });
    // The window's values may have moved under it.
    if (m_pinned > 0)
        ok = ReadWindow() && ok;
    else
        DropWindow();
    if (!wasOpen)
        ok = CloseRaw() && ok;
    return ok;
}

// --- accessors ------------------------------------------------------------------------

// A run that starts inside the tank, its count cut to what the tank holds (a
// negative count is the rest); false for a start outside.
template <class T> bool CCacheDataTank<T>::ClampRun(int start, int& count)
{
    const int n = GetArraySize();
    if (start < 0 || n <= 0 || start >= n)
        return false;
    if (count < 0 || count > n - start)
        count = n - start;
    return true;
}

template <class T> CZELDataPoter* CCacheDataTank<T>::CreateReadingPoter(int start, int count)
{
    using Access = CacheAccessOf<T>;
    if (!ClampRun(start, count))
        return nullptr;
    // A short run the window holds already is read there. Any other run is
    // read as the cursor comes to it: a drawing that finds its line drawn
    // before reads none of it.
    const bool inWindow = start >= m_winStart && int64_t(start) + count - 1 <= m_winEnd;
    if (count <= kWholeReadingRun && m_pinned == 0 && inWindow)
        return CreatePoter(start, count);
    auto* poter = new typename Access::CachePoter;
    poter->Init(Access::CacheCursor(), nullptr, start, count, this);
    poter->SetEmptyMarker(this->m_emptyMarker);
    return poter;
}

template <class T> CZELDataPoter* CCacheDataTank<T>::CreatePoter(int start, int count)
{
    using Access = CacheAccessOf<T>;
    if (!ClampRun(start, count))
        return nullptr;
    const bool inWindow = start >= m_winStart && int64_t(start) + count - 1 <= m_winEnd;
    if (count > kMaxAccessWindow || (m_pinned > 0 && !inWindow)) {
        // Long runs, and runs beside a window an accessor still points
        // into, are read through the tank.
        return CreateReadingPoter(start, count);
    }
    if (!inWindow) {
        const int loaded = LoadWindow(start, count, kWindowFromIndex, true);
        if (loaded < count) {
            ReleaseWindow();
            // At -1 and 0 the window has already told why.
            if (loaded > 0)
                fw::AfxMessageBox(fw::kIdpOutOfMemory);
            return nullptr;
        }
    }
    auto* poter = new typename Access::ArrayPoter;
    poter->Init(Access::ArrayCursor(), this->m_values.data() + (start - m_winStart), start, count, this);
    poter->SetEmptyMarker(this->m_emptyMarker);
    ++m_pinned;
    return poter;
}

template <class T> bool CCacheDataTank<T>::ReadStatistics(double& max, double& min, double& average, unsigned threads)
{
    const int64_t n = GetArraySize();
    if constexpr (std::is_floating_point_v<T>) {
        if (n > 0 && n <= m_storeCount) {
            if (bool found = false; TakeKeptStatistics(max, min, average, found))
                return found;
            average = HUGE_VAL;
            if (!FlushWindow())
                return false;
            // A piece just read is still in the core's second-level cache
            // when it is scanned, and few enough reads are made for it.
            constexpr int kPiece = int((size_t{256} << 10) / sizeof(T));
            const auto length = [&](size_t i) { return static_cast<int>(std::min<int64_t>(kPiece, n - int64_t(i) * kPiece)); };
            // A relay's pieces lie in slots between their read and their
            // sums. The first slot's buffer is the calling thread's and
            // stays for the next tank it reads; the others come and go
            // with this pass. Each piece starts at the same place in a
            // cache line of the file, the tank's first value's.
            threads = std::max(threads, 1u);
            const unsigned slots = fw::RelaySlots(threads);
            constexpr size_t kBufferLength = size_t(kPiece) + fw::kCopyPhaseSlack / sizeof(T);
            std::vector<std::unique_ptr<T[]>> buffers(slots);
            thread_local std::unique_ptr<T[]> own;
            std::unique_ptr<T[]>& callersOwn = own;
            const uint64_t phase = m_file.GetReadPhase();
            const auto bufferOf = [&](unsigned slot) {
                std::unique_ptr<T[]>& buffer = slot == 0 ? callersOwn : buffers[slot];
                if (!buffer) {
                    buffer = std::make_unique_for_overwrite<T[]>(kBufferLength);
                    // Taken in one call: the threads of an open would fault
                    // its pages in one at a time, each fault waiting for the
                    // others' changes to the process's memory map.
                    fw::PrefaultPages(buffer.get(), sizeof(T) * kBufferLength);
                }
                return fw::InCopyPhase(buffer.get(), phase);
            };
            CValueSummary* summary = this->SummaryToFill(n);
            CValueStatistics stats;
            std::vector<CLeafExtremes> leaves(slots);
            // Threads read pieces and find their leaves' extremes; the sums
            // take the pieces in order, while the others read the next
            // ones: the same sums, bit for bit, as one thread reading them
            // all. A piece reads the same however often it is read, so one
            // whose reader the scheduler stopped is read again by another.
            // Where the take finds the extremes in its own pass, in cycles
            // the sums leave idle, the readers only read.
            const bool aheadOfTake = !CValueStatistics::TakeFindsLeafExtremes();
            const bool read = OnRawFile([&] {
                // The threads read the file beside a mapping a drawing made:
                // one that gave it up (its touch budget spent) would unmap
                // it under the others.
                const CCacheFile::SharedReads shared(m_file, threads > 1);
                // The summary's levels are folded and written beside the
                // sums, which take the pieces one after another; a tank of
                // a few pieces is not worth the thread.
                constexpr int64_t kBesideFrom = int64_t(8) * kPiece;
                CValueSummary::CFillBeside beside(threads > 1 && n >= kBesideFrom ? summary : nullptr);
                fw::RunInRelay(
                    size_t((n + kPiece - 1) / kPiece), threads,
                    [&](size_t i, unsigned slot) {
                        T* values = bufferOf(slot);
                        ReadAt(int64_t(i) * kPiece, values, length(i));
                        if (aheadOfTake)
                            CValueStatistics::FindLeafExtremes(values, length(i), leaves[slot]);
                    },
                    [&](size_t i, unsigned slot) {
                        if (aheadOfTake)
                            stats.TakeWithLeafExtremes(bufferOf(slot), length(i), leaves[slot], summary);
                        else
                            stats.Take(bufferOf(slot), length(i), summary);
                    },
                    fw::RelayFetches::AgainWhenHeldUp);
                beside.Finish();
            });
            if (!read)
                return false;
            average = stats.Average();
            return stats.Extremes(max, min);
        }
    }
    return CDataTank<T>::ReadStatistics(max, min, average, threads);
}

template <class T> bool CCacheDataTank<T>::BeginSharedReads()
{
    // Each read then only reads the file where it lies: it neither writes
    // the window back nor opens and closes the file under the others.
    if (!FlushWindow())
        return false;
    const bool wasOpen = m_open;
    if (!OpenRaw())
        return false;
    m_openedForSharing = !wasOpen;
    m_file.ShareReads(true);
    return true;
}

template <class T> void CCacheDataTank<T>::EndSharedReads()
{
    m_file.ShareReads(false);
    if (m_openedForSharing)
        CloseRaw();
    m_openedForSharing = false;
}

template <class T> void CCacheDataTank<T>::EndAccess()
{
    if (m_pinned > 0)
        --m_pinned;
    if (m_pinned == 0)
        ReleaseWindow();
}

template class CCacheDataTank<float>;
template class CCacheDataTank<double>;
template class CCacheDataTank<int32_t>;
template class CCacheDataTank<uint32_t>;
