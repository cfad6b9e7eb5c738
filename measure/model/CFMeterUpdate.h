#pragma once

// Recorded samples read through the link of each box's control unit. The
// unit-memory transfer asks for the rows with "ADR" and "BDT"; the worker
// writes each chunk to a temporary file, so it can run ahead of the store
// by any number of chunks. The chunks that arrived since the last store
// are also kept in a bounded ring of memory, from which the interface
// thread stores them; only rows the ring could not hold are read back
// from the file through a second handle.

#include "framework/core/File.h"
#include "measure/model/CFUpdate.h"
#include "measure/model/ChunkRing.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

class CCFMeterUpdate : public CCFUpdate {
public:
    // Prefix of the temporary files; the start-up clean-up removes what a
    // crashed run left ("~WW*.tmp").
    static constexpr const char* kTempPrefix = "~WW";

    explicit CCFMeterUpdate(ITransferContext& context);
    ~CCFMeterUpdate() override;

    // Makes the temporary file and opens both handles, unless done; false
    // when that fails (reported when a handle does not open).
    bool CreateTempFile();
    const fw::CString& GetTempPath() const { return m_tempPath; }

    bool Prepare() override;
    bool OpenItem() override;
    void GetCaption(fw::CString& text) const override;
    unsigned GetPosition() const override { return m_transferred.load(); }
    bool TransferChunk() override;
    void StoreChunk(unsigned position) override;
    void Finish() override;
    bool HasUnit463() const override { return false; }

    unsigned GetChunkRows() const { return m_chunkRows; }
    // Milliseconds a block that opens with text waits for stray bytes behind it.
    void SetBlockTailWaitMs(int ms) { m_blockTailWaitMs = ms; }
    // Bytes of chunks kept in memory for the store, at most.
    void SetHeldBytes(size_t bytes) { m_heldBytes = bytes; }

protected:
    // Both handles back to the start of the file and no chunk held, so
    // every item starts it over.
    void RewindTempFile();
    // Where the worker reads the next chunk of `bytes`: a slot of the ring
    // when one is free, else the data buffer.
    std::span<uint8_t> ChunkBuffer(size_t bytes);
    // Writes the chunk's rows to the temporary file (and hands a ring slot
    // to the store), advances the transferred rows; false once the item is
    // complete.
    bool WriteChunk(std::span<const uint8_t> rows);
    void CloseTempFile();
    // `rows` rows from `first` into the box's tanks, from memory or, where
    // the ring holds none of them, from the temporary file.
    void StoreRows(unsigned first, unsigned rows, std::span<const uint8_t> bytes);
    void StoreFromFile(unsigned first, unsigned rows);

    std::atomic<unsigned> m_transferred{0};
    unsigned m_chunkRows = 0;
    int m_blockTailWaitMs;
    ByteBuffer m_readBuffer;
    CChunkRing m_ring;
    size_t m_heldBytes = CChunkRing::kDefaultBytes;
    fw::CFile m_writeFile;
    fw::CFile m_readFile;
    fw::CString m_tempPath;
};
