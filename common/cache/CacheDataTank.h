#pragma once

// A typed tank whose values live in a temporary file of their own
// ("~WW????.tmp" in the cache folder of its value type); only a window of
// consecutive values is held in memory, in the base's value array. Long
// recordings and calculated channels live here, so that a channel of many
// millions of values costs a file and a bounded buffer.
//
// The file holds value i at byte i * sizeof(T), raw little-endian, nothing
// else. A file is opened and closed as operations need it: an operation that
// opens it closes it again, so a closed file stays closed between calls.
//
// Window sizes are capped explicitly (kMaxWindowBytes, and fw::AllocLimit):
// on Linux a too large allocation does not fail but is killed later, so the
// "halve until it fits" rule needs a limit of its own.

#include "common/tank/DataTank.h"
#include "common/tank/ValueStatistics.h"
#include "framework/core/CString.h"
#include "common/cache/CacheFile.h"
#include "framework/core/File.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace fw {
class CArchive;
}

// Storage modes of the value part of the archive form.
enum : int32_t {
    kCacheStoreRaw = 0,         // the values as they are
    kCacheStoreCompressed = 1,  // Huffman-coded
    kCacheStoreFill = 2,        // nothing; loading fills with the fill marker
    kCacheStoreLength = 3,      // nothing; loading only gives the file its length
};

// How a window is laid around a requested index.
enum : int32_t {
    kWindowFromIndex = 0,    // the index is the first value
    kWindowAroundIndex = 1,  // the index in the middle
    kWindowToIndex = 2,      // the index is the last value
};


template <class T> class CCacheDataTank : public CDataTank<T> {
public:
    // The largest window handed to accessors and cursors.
    static constexpr int kMaxAccessWindow = 0x100000;
    // No window or transfer buffer is larger, whatever memory would allow.
    static constexpr size_t kMaxWindowBytes = size_t{16} << 20;
    static constexpr size_t kMoveChunkBytes = size_t{1} << 20;
    static constexpr int kDefaultWindowLength = 1000;
    // A window that ends at the end of the store grows with appends up to
    // this many values (or the window length, when larger) before it is
    // written back and a new one is started.
    static constexpr int kAppendWindow = 0x10000;
    // Runs up to this long that the window holds are read there by a
    // reading accessor.
    static constexpr int kWholeReadingRun = 0x10000;
    static constexpr int kUnitSize = static_cast<int>(sizeof(T));

    CCacheDataTank();
    // Deletes the tank's files (and only its own).
    ~CCacheDataTank() override;

    // --- replaced operations of the typed tank ------------------------------------
    void Clear() override;
    bool Grow(int n, bool fill) override;
    CZELDataPoter* CreatePoter(int start, int count) override;
    // A long run through the file, in the cursor's own copies, the window
    // neither loaded nor held; a short one as CreatePoter gives it.
    CZELDataPoter* CreateReadingPoter(int start, int count) override;
    void EndAccess() override;
    // The window written back and the file held open while the readers
    // read it, beside its mapping (kept for the reader of this thread).
    bool BeginSharedReads() override;
    void EndSharedReads() override;
    // Float and double tanks read their file in short pieces, into a buffer
    // that stays in the core's cache while the statistics and the summary
    // take it, instead of a window as long as the tank.
    bool ReadStatistics(double& max, double& min, double& average, unsigned threads = 0) override;
    bool KeptStatistics(double& max, double& min, double& average, bool& found) override
    {
        return GetArraySize() <= m_storeCount && TakeKeptStatistics(max, min, average, found);
    }
    bool SetValue(int index, double value) override;
    bool FillRange(int start, int count) override;
    bool CopyRange(int srcStart, int count, CDataTankObject* src, int dstStart) override;
    // Values in store: file length / unit size.
    int GetArraySize() override;
    // Sets the file length; new values are 0.
    bool ResizeArray(int n) override;
    bool GetAt(int index, T& out) override;
    bool SetAt(int index, T value) override;
    // Storage mode, count, values (raw or compressed).
    void SerializeValues(fw::CArchive& ar) override;

    // --- operations of the cache tank ----------------------------------------------
    // A new, empty temporary file (a file the tank had is deleted first).
    virtual bool CreateCacheFile();
    virtual bool OpenCacheFile();
    // Writes a changed window back and closes; true when it was not open.
    virtual bool CloseCacheFile();
    virtual void ReleaseWindow();
    // Makes the window hold up to count values around start (placement as
    // above); reads them when `read`. Answers the values in the window, 0
    // when the old window could not be written back, -1 on failure.
    virtual int LoadWindow(int start, int count, int placement, bool read);
    virtual T* GetWindowBuffer();
    virtual int GetWindowSize() const;
    virtual int GetWindowBytes() const;
    virtual void SetDirty(bool dirty);
    virtual bool FlushWindow();
    virtual bool ReadWindow();
    virtual void SetWindowPlacement(int placement);
    // Loads a window around the value, then leaves the placement at "from
    // the index" for the reads that follow.
    void GetListValueText(int index, fw::CString& out) override;
    // Modes outside 0 to 3 are refused (the mode stays).
    virtual void SetStorageMode(int mode);
    // Answers the previous length.
    virtual int SetWindowLength(int length);
    virtual int GetWindowLength() const;
    // The value part for the tank's existing file (the per-channel files of
    // the measurement documents). Compressed exactly when the mode written
    // is 1, which `compress` or storage mode 1 choose.
    virtual void SerializeCacheFile(fw::CArchive& ar, bool compress);
    // Loading the same value part from a file that is only ever replaced,
    // never changed where it is (a document's channel file): raw values are
    // read where they are, until the tank first changes them, and only then
    // copied into its own file; coded ones are expanded as always.
    void LoadCacheFileInPlace(fw::CArchive& ar);
    virtual bool OpenIfClosed(bool& wasOpen);
    virtual bool CloseIfOpened(bool wasOpen);
    virtual bool CreateTempFile();
    virtual bool EnsureLoaded(int index);
    // The tank's file coded into a new one, which becomes current; the raw
    // file stays as the previous path. On failure the tank keeps its raw file.
    virtual bool CompressFile();
    virtual bool DropCompressedFile();
    // The (compressed) file decoded into a new one, which becomes current;
    // the compressed file is deleted.
    virtual bool ExpandFile();
    // Copies values inside the tank; overlapping ranges are allowed.
    virtual bool MoveRange(int source, int count, int destination);

    // --- not virtual ---------------------------------------------------------------
    // count values from index into dest, unsaved window values included
    // (for the cursors, which keep copies of their own).
    bool ReadValues(int64_t index, int count, T* dest);
    // The same values where they lie in the file (the window written back
    // first), for a reader that picks a few of each of many places; the
    // pointer holds until the next call. `near` and `nearCount` are the
    // values the reader goes on to. nullptr where they are not to be had
    // so (no file, an unwritten fill tail, a refused mapping): the reader
    // then reads them with ReadValues, which tells what fails.
    const T* ValuesInPlace(int64_t index, int count, int64_t near, int64_t nearCount);
    // A read of the values in place faulted: the file was cut under them.
    void DropValuesInPlace() { m_file.Unmap(); }
    // count values from index written straight to the file, past the
    // window (whose values in the range follow); the values must be in
    // store. For runs longer than any window. A writer that stores a
    // record in order from index 0 and wants its statistics at the end
    // asks for them to be taken as the values go (`takeStatistics`), with
    // the summary beside them: reading them then reads nothing back.
    bool WriteValues(int64_t index, int count, const T* src, bool takeStatistics = false);
    // Where `count` values from `index` are to be written in place, for a
    // writer that makes them there rather than in a buffer of its own to be
    // copied: the values must be in store and held in memory, outside the
    // window and any unwritten fill. The writer makes every one of them and
    // then calls WroteValues. nullptr where they cannot be: the writer then
    // hands them to WriteValues.
    T* ValuesToWrite(int64_t index, int count);
    // The values made at ValuesToWrite's place (`made`), taken as
    // WriteValues takes its own.
    void WroteValues(const T* made, int64_t index, int count, bool takeStatistics = false);

    // Values from this index on could not be read: the file ended before
    // them (cut under the tank by someone else). They read as the empty
    // marker from then on, and the failure is told once, not at every read.
    int GetReadableCount() override;
    // The same, without looking at the file again.
    int64_t GetKnownReadable() const { return std::min(m_readableEnd.load(), m_storeCount); }

    int GetStorageMode() const { return m_storageMode; }
    int GetWindowPlacement() const { return m_placement; }
    int GetWindowStart() const { return m_winStart; }
    int GetWindowEnd() const { return m_winEnd; }
    bool IsFileOpen() const { return m_open; }
    bool IsDirty() const { return m_dirty; }
    // The file, with every value written out (a filled tail, and values
    // still read where they were loaded from, included), for callers that
    // read or copy it by name.
    const fw::CString& GetFilePath() const;
    // Whether the tank has a file (its values may still be read where they
    // were loaded from).
    bool HasFile() const { return !m_filePath.IsEmpty(); }
    // Whether the values are still read where they were loaded from.
    bool ReadsInPlace() const { return m_file.IsBorrowing(); }
    const fw::CString& GetPreviousPath() const { return m_prevPath; }

    // Folder of the temporary files of this value type (the system's
    // temporary folder until set).
    static void SetTempFolder(const fw::CString& folder);
    static fw::CString GetTempFolder();

    // A buffer of at most `wanted` values, halved while memory (or the
    // window cap) refuses; `got` is its length, 0 (and no buffer) when not
    // even one value fits.
    static std::unique_ptr<T[]> AllocateBuffer(int64_t wanted, int64_t& got);

protected:
    bool ValuesInMemory() const override { return false; }

    // The state: file paths, file and window.
    fw::CString m_filePath;
    fw::CString m_prevPath;
    CCacheFile m_file;
    int32_t m_winStart = 0;
    int32_t m_winEnd = -1;
    bool m_open = false;
    // The file was opened for shared reads, and is closed when they end.
    bool m_openedForSharing = false;
    bool m_dirty = false;
    int32_t m_placement = kWindowAroundIndex;
    int32_t m_windowLength = kDefaultWindowLength;
    int32_t m_storageMode = kCacheStoreRaw;

private:
    // A run that starts inside the tank, its count cut to what it holds.
    bool ClampRun(int start, int& count);
    // Values in store. Equal to the file length / unit size, except that a
    // window grown at the end of the store (appends) is ahead of the file
    // until it is written back.
    int64_t m_storeCount = 0;
    // Values from here to the end of store are m_tailValue but not yet
    // written: a fill to the end (a tank loaded in fill mode, a grown tank)
    // and a constant channel expanded from its coded form cost nothing
    // until values behind them are written, so a short archive cannot make
    // the disk take gigabytes of one value. kNoFillTail: none.
    static constexpr int64_t kNoFillTail = INT64_MAX;
    int64_t m_fillFrom = kNoFillTail;
    T m_tailValue{};
    // Statistics taken as the values went into the tank's file, with the
    // summary filled beside them: as they were expanded from a compressed
    // file, or as a record was stored in order from index 0 by a writer
    // that asked. The statistics pass of an opened document, or at the end
    // of a transfer, then reads the values no second time. They hold while
    // they cover every value and the summary has seen no other change.
    struct tKeptStatistics {
        CValueStatistics stats;
        CValueSummary* summary = nullptr;
        uint64_t truncations = 0;
        // Whether they hold for the first `count` values.
        bool Hold(int64_t count) const
        {
            return summary && stats.Taken() == count && summary->Count() == count &&
                   summary->Truncations() == truncations;
        }
    };
    tKeptStatistics m_kept;
    // Where the values that can be read end (kNoFillTail: all can), and
    // whether that has been told. Reads run on several threads at once.
    std::atomic<int64_t> m_readableEnd{kNoFillTail};
    std::atomic<bool> m_cutTold{false};
    // Values from `readable` on are missing from the file.
    void NoteCut(int64_t readable);
    // Tells, once, that they are: when they were asked for (a save that
    // writes them empty tells it in its own words).
    void TellCut();
    // The values of [index, index + count) that the file cannot give
    // filled with the empty marker after `got` of them were read.
    void FillMissing(T* dest, int64_t got, int64_t count);
    // Learns of a cut found by a copy of the viewed values.
    void NoteCopyCut();
    // Array accessors alive over the window: while any is, the window stays
    // where it is and other values are read and written around it.
    int m_pinned = 0;

    // Raw file access; the throwing helpers report nothing themselves.
    bool OpenRaw();
    bool CloseRaw();
    // Runs file work, reporting a file error as the result false.
    template <class Work> bool ReportingFileErrors(Work&& work);
    // The same on the open file, opened for the work and closed after it
    // when it was closed before.
    template <class Work> bool OnRawFile(Work&& work);
    void ReadAt(int64_t index, T* dest, int64_t count);
    void WriteAt(int64_t index, const T* src, int64_t count);
    bool OwnViewMoving(int64_t source, int64_t count, int64_t destination);
    bool SetFileLength(int64_t count);
    bool WriteFill(int64_t start, int64_t end);
    // Writes `value` over [start, end) of the open file now.
    void WriteFillNow(int64_t start, int64_t end, T value);
    // Values from `start` to the end of store become `value`, unwritten
    // (the file must be open when an unwritten tail of another value lies
    // before `start`).
    void StartTail(int64_t start, T value);
    // Whether StartTail writes the values of the old tail first.
    bool TailWritesBefore(int64_t start, T value) const;
    // Writes an unwritten fill tail out (the file must be open).
    void WriteFillTail();
    // The same, opening the file for it; false on a file error.
    bool MaterializeFillTail();
    bool WindowCanGrowTo(int64_t n) const;
    void DropWindow();
    bool RemoveFile(const fw::CString& path, bool report);
    // Deletes both files and leaves the tank without values (a failed load).
    void DiscardFiles();

    // The archive transfers (CacheTankArchive.cpp).
    void ShowStatus(unsigned id);
    void StoreValuePart(fw::CArchive& ar, int32_t mode, bool valuesInEveryMode);
    void CheckArchiveHolds(fw::CArchive& ar, int64_t count);
    // A count beyond the record of the document being read is told, naming
    // the file, and refused (fw::CUserException).
    void CheckRecordHolds(fw::CArchive& ar, int64_t count);
    void LoadValueArray(fw::CArchive& ar, int64_t count);
    // The first `bytes` of the tank's current file.
    void StoreFileBytes(fw::CArchive& ar, uint64_t bytes);
    void LoadCacheFile(fw::CArchive& ar, bool inPlace);
    // The count values that follow in `ar`, left where they are in its file
    // and read there; false when they cannot be (the caller copies them).
    bool BorrowValues(fw::CArchive& ar, int64_t count);
    // Values still read where they were loaded from, or held in memory,
    // put into the tank's own file (a failure is shown).
    bool OwnValues();
    // `count` copies of `value`.
    void StoreRepeated(fw::CArchive& ar, T value, int64_t count);
    void SyncHeaderCount();
    // A fresh, closed temporary file to code `from` into, with `from` kept
    // as the previous file; on failure the tank is back on `from` alone.
    bool StartCodedCopy(const fw::CString& from);
    // The next `units` units of `ar`, a coded stream, expanded over the
    // values of the open file, which takes the expanded length (0 on a
    // failure, which has been shown).
    bool ExpandFromArchive(fw::CArchive& ar, int64_t units);
    void KeepExpandedStatistics(const CValueStatistics& stats, CValueSummary* summary, int64_t count);
    // Values just written at `index` taken into the kept statistics when
    // they continue them (index 0 starts them afresh).
    void TakeAppended(int64_t index, int count, const T* src);
    // The kept statistics while they hold for every value (`found`: whether
    // any value was finite); false when the values are to be read for them.
    bool TakeKeptStatistics(double& max, double& min, double& average, bool& found);
    // Count and coded values of the tank's file, coded straight into `ar`.
    void StoreCodedValues(fw::CArchive& ar);
    uint64_t FileLength(const fw::CString& path) const;
};

extern template class CCacheDataTank<float>;
extern template class CCacheDataTank<double>;
extern template class CCacheDataTank<int32_t>;
extern template class CCacheDataTank<uint32_t>;
