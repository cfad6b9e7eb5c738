#pragma once

// CAN frames recorded by a CAN/voice/GPS unit, one file per unit port
// ("<waveform name>_<port 01-10>"): the message database in force, then
// blocks of frame records, decoded into the tanks of the messages and
// signals of the unit in that port. CGetCanUpdate reads the ".can" file of
// the unit's memory through the unit; CGetCanFileUpdate the ".CAN" file of
// a PC folder. A damaged block ends the item with a message naming the
// file and the block's address.

#include "measure/model/CanDecode.h"
#include "measure/model/UnitPortItems.h"

class CCanNodeArray;

class CGetCanUpdate : public CUnitPortMemoryItems {
public:
    static constexpr unsigned kFirstPartBytes = 64;
    static constexpr unsigned kHeaderStep = 64;
    // FILE_OFFSET must lie beyond the key and its value.
    static constexpr int64_t kMinFileOffset = 13;
    static constexpr unsigned kIdsDamagedBlock = 656;

    explicit CGetCanUpdate(ITransferContext& context);

    bool OpenItem() override;
    void StoreChunk(unsigned position) override;
    void Finish() override;

    const CanFrameCounters& GetCounters() const { return m_counters; }

protected:
    // The message list of the unit in the port; false when that unit is no
    // CAN/voice/GPS unit.
    bool TakePort(int port) override;
    bool ReadHeaderPart(std::vector<uint8_t>& header);

    unsigned m_dataOffset = 0;
    CCanNodeArray* m_messages = nullptr;  // not owned
    CanFrameCounters m_counters{};
};

class CGetCanFileUpdate : public CUnitPortFolderItems {
public:
    static constexpr unsigned kChunkBytes = 65536;

    explicit CGetCanFileUpdate(ITransferContext& context);

    bool Prepare() override;
    bool OpenItem() override;
    bool NextChunk() override;
    bool TransferChunk() override;
    void StoreChunk(unsigned position) override;
    void Finish() override;
    // The second object decodes into the first one's messages and
    // counters.
    void CopyKindFrom(const CCFUpdate& other) override;

    const CanFrameCounters& GetCounters() const { return *m_counters; }

protected:
    bool TakePort(int port) override;

    CCanNodeArray* m_messages = nullptr;  // not owned
    CanFrameCounters m_ownCounters{};
    CanFrameCounters* m_counters = &m_ownCounters;
    int64_t m_blockAddress = 0;
};
