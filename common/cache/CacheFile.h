#pragma once

// The temporary file of a cache tank, read and written at offsets.
//
// Its descriptor is one of a bounded set shared by every cache file of the
// process: a file that is not being read or written at this moment may
// lose its descriptor to another one and opens its file again on its next
// use. A program of thousands of channels thus works under any descriptor
// limit. The set holds at most half of the soft descriptor limit (and at
// most kMaxDescriptors), so that links, documents and the toolkit keep the
// other half; the least recently used descriptor goes first.
//
// Values reach the file with plain writes at once: a descriptor that goes
// holds nothing unwritten, so closing it loses nothing.
//
// A cache file may start as a view of bytes of another file (the values of
// a document's channel file, which is only ever replaced by renames, never
// changed where it is): they are read there, through a descriptor of the
// file's own that keeps them whatever becomes of the name, until the first
// write or change of length copies them into the file. Opening a document
// thus costs no copy of the values it only reads. These descriptors stay
// for as long as the view does (the name may name other bytes by then), so
// they are not in the shared set but under a bound of their own.
//
// A new file may hold its bytes in memory instead (HoldInMemory), while the
// bytes held by every cache file of the process stay under a bound (an
// eighth of the machine's memory): a record that fits is stored into its
// tanks and then written once, into the document's channel files, rather
// than into these files first and copied from them. The bytes go to the
// file (Spill) once they would outgrow the bound, or when the owner is
// about to hand the file to code that uses it by name; from then on the
// file holds them, as any other. The memory of a file that goes is kept,
// within the same bound, for the files that follow it. The blocks lie in
// one range of addresses that the kernel may back with huge pages
// (CHeldArena).

#include "framework/core/CString.h"
#include "framework/core/Exceptions.h"

#include <cstddef>
#include <cstdint>

class CCacheFile {
public:
    static constexpr int kMinDescriptors = 8;
    static constexpr int kMaxDescriptors = 4096;
    static constexpr int kMaxBorrows = 16384;

    CCacheFile() = default;
    ~CCacheFile();
    CCacheFile(const CCacheFile&) = delete;
    CCacheFile& operator=(const CCacheFile&) = delete;

    // The file the descriptor is for; a different path gives up the old
    // descriptor (and a view: its bytes were for the old file).
    void SetPath(const fw::CString& path);
    const fw::CString& GetPath() const { return m_path; }

    // Makes sure the file can be opened for reading and writing now (a view
    // is read without it); false with the cause in err.
    bool Open(fw::CFileException& err);
    // Gives the descriptor back (the file stays).
    void Drop();
    bool HoldsDescriptor() const { return m_fd >= 0; }

    // The bytes read; fewer only at the end of the file. Bytes that lie in
    // the mapping MappedAt keeps are copied from it, with no system call.
    size_t ReadAt(uint64_t offset, void* dest, size_t bytes);

    // --- reading in place -----------------------------------------------------
    // The file's `bytes` at `offset` where they lie, through a read-only
    // mapping the file keeps from call to call, so that a reader that picks
    // a few values of each of many places (a drawing's pixel columns) pays
    // no system call a place and, drawing the same stretch again, no page
    // fault either. `near` and `nearBytes` name the stretch the reader will
    // go on to (its visible values): a new mapping covers it where it can.
    // nullptr where the bytes are not mapped (beyond the file, a stretch
    // wider than kMaxMapBytes, a system refusal): the caller reads them.
    // The pointer holds until the next call on this file.
    const void* MappedAt(uint64_t offset, size_t bytes, uint64_t near, uint64_t nearBytes);
    // The mapping's pages count against the process's memory once touched:
    // the mapping spans at most kMaxMapBytes, and goes once the places read
    // through it have touched kMappedTouchBudget bytes, so that a long
    // record read here and there costs a bounded amount, not its length.
    // Reading in place can be turned off for the process, so that a
    // measurement can set it against the reads it spares.
    static void AllowMapping(bool allow);
    static constexpr uint64_t kMaxMapBytes = uint64_t{128} << 20;
    static constexpr uint64_t kMappedTouchBudget = uint64_t{8} << 20;
    // Also after a read through the mapping faulted (the file cut under
    // it): the next MappedAt maps anew where the file still holds the bytes.
    void Unmap();
    // Readers on several threads at once from `on` until it is turned off:
    // ReadAt then reads beside the mapping, which a read through it may
    // give up under another, and MappedAt maps nothing.
    void ShareReads(bool on) { m_sharedReads += on ? 1 : -1; }
    // Reads shared while it lives, where `on`.
    class SharedReads {
    public:
        SharedReads(CCacheFile& file, bool on) : m_file(on ? &file : nullptr)
        {
            if (m_file)
                m_file->ShareReads(true);
        }
        ~SharedReads()
        {
            if (m_file)
                m_file->ShareReads(false);
        }
        SharedReads(const SharedReads&) = delete;
        SharedReads& operator=(const SharedReads&) = delete;

    private:
        CCacheFile* m_file;
    };
    // All of them, or CFileException.
    void WriteAt(uint64_t offset, const void* src, size_t bytes);
    void SetLength(uint64_t length);
    uint64_t GetLength();
    // The file's first `bytes` (a view's too) into the open file `fd` (named
    // `target`) at `at`, copied inside the kernel where the two files allow
    // it; CFileException when they cannot all be copied.
    void CopyInto(int fd, uint64_t at, uint64_t bytes, const fw::CString& target);

    // --- bytes held in memory --------------------------------------------------
    // The file's bytes are kept in memory from now on, as long as the bound
    // allows; the file must be empty and no view.
    void HoldInMemory();
    bool IsHeld() const { return m_held.holding; }
    // The room of `bytes` at `offset` in the held block, counted as the
    // file's from now on: the caller writes every one of them before its
    // next call on the file. nullptr where no bytes are held or the bound
    // has no room for them (the caller then writes them with WriteAt).
    // `whole`: the length the file is to reach, given room at once where
    // the bound has it, so that the block is not grown and copied on the
    // way (and a kept block of that length serves).
    void* HeldRun(uint64_t offset, size_t bytes, uint64_t whole = 0);
    // The held bytes written to the file, which holds them from then on;
    // CFileException when they cannot be (they stay held then).
    void Spill();
    // The held bytes go unwritten: the owner removes or replaces the file.
    // Their room stays for the next hold (it counts against the bound until
    // a spill or a view frees it, or the file's end passes it on).
    void DiscardHeld();
    // The bound of the bytes held by every cache file, and those held now.
    // A measurement or a test may set another bound (0: the default).
    static void SetHeldLimit(uint64_t bytes);
    static uint64_t GetHeldLimit();
    static uint64_t GetHeldBytes();

    // --- a view of another file's bytes -------------------------------------
    // The file's content becomes the `length` bytes from `offset` on of the
    // open file `fd` (named `source`, for messages), read through a
    // duplicate of `fd`. False, with nothing changed, when no descriptor can
    // be spared for it: the caller then copies the bytes itself.
    bool Borrow(int fd, const fw::CString& source, uint64_t offset, uint64_t length);
    bool IsBorrowing() const { return m_borrowed >= 0; }
    // The offset in the file read that the file's byte 0 comes from, for a
    // reader that places its buffer for the kernel's copy (InCopyPhase).
    uint64_t GetReadPhase() const { return IsBorrowing() ? m_borrowedOffset : 0; }
    // The file the values are read from, for messages: the viewed file's
    // name while viewing, else this file's.
    const fw::CString& ReadSource() const { return IsBorrowing() ? m_borrowedPath : m_path; }
    // Copies the viewed bytes into the file now (for code that reads the
    // file by name); CFileException when they cannot be copied, the view
    // staying. A view cut short under it (its file cut by someone else)
    // is copied as far as it still reaches, and the rest of the file is
    // the missing value's bytes (see SetMissingValue).
    void OwnBorrowed();
    // OwnBorrowed, with the `bytes` at `from` put at `to` on the way, as a
    // move right after it would leave them: the values are copied once
    // instead of copied and then moved. False, with nothing done, where the
    // two places do not both lie in the view; false too, after a plain
    // OwnBorrowed, where the viewed file turns out to be cut: the caller
    // then moves the values itself.
    bool OwnBorrowedMoving(uint64_t from, uint64_t to, uint64_t bytes);
    // The bytes of one value that a copy of a view puts where the viewed
    // file no longer holds the view's bytes (at most 8).
    void SetMissingValue(const void* value, size_t bytes);
    // Where a copy of a view came up short: the offset of its first missing
    // whole value; UINT64_MAX while none has.
    uint64_t GetCutOffset() const { return m_cutAt; }
    // The viewed file that came up short, for messages.
    const fw::CString& GetCutSource() const { return m_cutSource; }
    // The bytes that can be read now: a view's length as far as its file
    // still reaches, the file's length otherwise.
    uint64_t GetReadableLength();
    // Gives the view up without copying: the file's own content counts
    // again (its values are being replaced).
    void ReturnBorrowed();
    // The bound of the views' descriptors at the current soft limit, and
    // the views held.
    static int GetBorrowLimit();
    static int GetBorrowsHeld();

    // A new empty file "<prefix>XXXX.tmp" in folder; false with the cause
    // in err. The name is made while a descriptor is free.
    static bool CreateUnique(const fw::CString& folder, const char* prefix, fw::CString& path,
                             fw::CFileException& err);
    // Frees descriptors of the set until `count` more can be opened under
    // its bound (for code that opens cache files by path, as the coder).
    static void MakeRoom(int count);

    // The bound of the set at the current soft limit, and the descriptors
    // it holds.
    static int GetDescriptorLimit();
    static int GetDescriptorsHeld();

private:
    class Use;
    friend class Use;
    struct Pool;

    // Opens the descriptor when it went; the caller holds the pool's lock.
    void Acquire();
    void Link();
    void Unlink();
    size_t ReadBorrowed(uint64_t offset, void* dest, size_t bytes);
    // The first `bytes` viewed bytes into the file, which then ends where the
    // view did; the view goes.
    void CopyBorrowed(uint64_t bytes);
    // The missing value over [from, to) of the open file `fd`.
    void WriteMissing(int fd, uint64_t from, uint64_t to);

    // The mapping of MappedAt: bytes [from, from + bytes) of the file's
    // values, and which of its kTouchChunk-byte chunks were handed out.
    static constexpr uint64_t kTouchChunk = uint64_t{64} << 10;
    struct tMapping {
        void* base = nullptr;
        size_t mapped = 0; // bytes of the mapping, from a page boundary
        uint64_t from = 0; // file offset (of the values) at base + lead
        size_t lead = 0;   // bytes before `from` mapped for the page boundary
        uint64_t bytes = 0;
        uint64_t touched = 0;
        uint64_t chunks[kMaxMapBytes / kTouchChunk / 64 + 1] = {};
    };
    bool Map(uint64_t offset, size_t bytes, uint64_t near, uint64_t nearBytes);
    // ReadAt from the mapping; false where the bytes lie outside it or the
    // file was cut under it (the mapping then goes).
    bool CopyMapped(uint64_t offset, void* dest, size_t bytes);
    void NoteTouched(uint64_t offset, size_t bytes);
    tMapping m_map;
    int m_sharedReads = 0;

    // The held bytes: `length` is the file's length, of which the first
    // `filled` bytes are in the block, the rest zeros not yet written.
    struct tHeld {
        bool holding = false;
        char* block = nullptr;
        uint64_t capacity = 0;
        uint64_t length = 0;
        uint64_t filled = 0;
    };
    // Room for `bytes` in the block under the bound; false when there is none.
    bool Reserve(uint64_t bytes, uint64_t whole = 0);
    // The block goes, kept for the files that follow (`keep`) or freed.
    void FreeHeld(bool keep = false);
    size_t ReadHeld(uint64_t offset, void* dest, size_t bytes) const;
    // Zeros written over the block's bytes up to `end`.
    void FillHeld(uint64_t end);
    void CopyHeldInto(int fd, uint64_t at, uint64_t bytes, const fw::CString& target);
    tHeld m_held;

    fw::CString m_path;
    int m_fd = -1;
    int m_busy = 0; // reads and writes running on the descriptor
    CCacheFile* m_newer = nullptr;
    CCacheFile* m_older = nullptr;
    // The view: its descriptor (-1 when none), where its bytes start in
    // that file and how many there are.
    int m_borrowed = -1;
    fw::CString m_borrowedPath;
    uint64_t m_borrowedOffset = 0;
    uint64_t m_borrowedLength = 0;
    unsigned char m_missing[8] = {};
    size_t m_missingBytes = 1;
    uint64_t m_cutAt = UINT64_MAX;
    fw::CString m_cutSource;
};
