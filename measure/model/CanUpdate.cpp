/*
 * Transfers CAN recordings from a unit's memory or a PC folder, chunk by chunk, into the tanks of
 * the unit's messages. In both classes TakePort finds the message list, OpenItem reads the
 * database, builds the tanks and zeroes the counters, StoreChunk decodes, and Finish closes the
 * tanks. Chunks end at arbitrary bytes, so both step back to the last complete block and read the
 * open one again with the next chunk. The memory transfer looks for damage while it decodes; the
 * folder transfer checks a chunk's blocks in TransferChunk, before StoreChunk decodes them.
 */
#include "measure/model/CanUpdate.h"

#include "canvoicegps/CanNodeArray.h"
#include "canvoicegps/Kiv463Unit.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "framework/core/StringTable.h"
#include "instrument/Kiv406ErrStr.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "measure/model/DataStream.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace {

constexpr unsigned kChunkParts = 30;

CCanNodeArray* MessagesOf(CKivMeter& meter, int port)
{
    // A port with another kind of unit, or with none, gives null, and TakePort then refuses it.
    auto* unit = dynamic_cast<CKiv463Unit*>(meter.GetUnit(port));
    return unit ? &unit->Messages() : nullptr;
}

fw::CString DamagedText(const fw::CString& file, int64_t address)
{
    return fw::Format(fw::LoadStringText(CGetCanUpdate::kIdsDamagedBlock), file.c_str(),
                      static_cast<unsigned long>(address));
}

// The length keeps frame bytes out of the text search, as the header buffer may reach past the
// start of the frames.
void ReadDatabase(CCanNodeArray& messages, const std::vector<uint8_t>& header, size_t length)
{
    ReadCanDatabase(messages, std::string_view(reinterpret_cast<const char*>(header.data()),
                                               std::min(length, header.size())));
}

} // namespace

// ------------------------------------------------------------ unit memory

CGetCanUpdate::CGetCanUpdate(ITransferContext& context) : CUnitPortMemoryItems(context, "can", ".CAN")
{
    m_messageId = kMsgCanProgress;
}

bool CGetCanUpdate::TakePort(int port)
{
    m_messages = MessagesOf(UnitMeter(), port);
    return m_messages != nullptr;
}

bool CGetCanUpdate::ReadHeaderPart(std::vector<uint8_t>& header)
{
    const unsigned size = static_cast<unsigned>(std::max(m_file.m_dataSize, 0));
    bool valid = false;
    const bool read = ReadFromStart([&](CKivMeter& meter) {
        header.assign(std::min(kFirstPartBytes, size), 0);
        ReadDataStream(meter, header, "DAT");
        const int64_t offset = CanFileOffset(header);
        // Reading may succeed while the offset is unusable; valid stays false then, and the item
        // is refused before anything is written. An offset at the file's end is refused too, as no
        // frames would follow.
        if (offset <= kMinFileOffset || offset >= static_cast<int64_t>(size))
            return;
        const unsigned first = static_cast<unsigned>(header.size());
        if (offset >= first) {
            // The header part ends at the next 64 bytes past the offset,
            // but never beyond the file.
            const unsigned more = std::min<unsigned>(
                kHeaderStep * ((static_cast<unsigned>(offset) - first) / kHeaderStep + 1), size - first);
            header.resize(first + more);
            ReadDataStream(meter, std::span<uint8_t>(header).subspan(first), "DAT");
        }
        // The part is written whole, including frame bytes that came along behind the offset, so
        // StoreChunk finds them when it reads from m_dataOffset.
        m_writeFile.Write(header.data(), header.size());
        m_dataOffset = static_cast<unsigned>(offset);
        valid = true;
    });
    return read && valid;
}

bool CGetCanUpdate::OpenItem()
{
    std::vector<uint8_t> header;
    if (!m_messages || !ReadHeaderPart(header))
        return false;
    try {
        m_error.Empty();
        // The database has to be in the message list before the tanks are built, since these are
        // made from its signals.
        ReadDatabase(*m_messages, header, m_dataOffset);
        BuildCanTanks(GetBoxArray().GetCanTanks(), *m_messages);
    } catch (const std::exception& e) {
        m_context.ReportException(e);
        return false;
    }
    const unsigned size = static_cast<unsigned>(m_file.m_dataSize);
    m_total = size - m_dataOffset;
    m_stored = 0;
    m_count = 0;
    m_readFile.Seek(m_dataOffset, fw::CFile::begin);
    // Counts from the start of the file, header included, while m_total and m_stored count frame
    // bytes only.
    m_transferred = static_cast<unsigned>(header.size());
    const unsigned rest = size - m_transferred.load();
    // About a thirtieth of the rest, rounded down to 64 bytes: 100000 left gives 3328. A small
    // rest would round to 0, so it takes one step of 64, or all of the rest if that is less.
    m_chunk = rest / kChunkParts / kHeaderStep * kHeaderStep;
    m_chunk = std::min(m_chunk == 0 ? kHeaderStep : m_chunk, rest);
    m_end = size;
    m_counters.fill(0);
    m_firstChunk = true;
    return true;
}

void CGetCanUpdate::StoreChunk(unsigned position)
{
    m_count = 0;
    // Nothing new has arrived behind the bytes already stored. Without this return the unsigned
    // subtraction below would wrap to a huge count.
    if (position < m_dataOffset + m_stored)
        return;
    const unsigned count = position - m_dataOffset - m_stored;
    m_readBuffer.resize(count);
    if (m_readFile.Read(m_readBuffer.data(), count) != count)
        fw::ThrowFileException(fw::CFileException::endOfFile, -1, m_tempPath);
    m_count = count;
    // After the first damage, later bytes are still read and counted, but no longer decoded,
    // because block borders can't be found again.
    if (!m_error.IsEmpty())
        return;
    int64_t damagedAt = 0;
    const int64_t complete = WalkCanBlocks(m_messages, m_readBuffer, m_counters, damagedAt);
    const fw::CString name = fw::Format("%s.can", m_file.m_name.c_str());
    if (complete < 0) {
        // Blocks in front of the damaged one are already decoded at this point. The address is
        // made relative to the file by adding the offset and the bytes stored before.
        SetErrorText(DamagedText(name, m_dataOffset + m_stored + damagedAt));
        return;
    }
    if (complete < static_cast<int64_t>(count)) {
        // All bytes are in and a block is still open: it was cut short.
        if (position >= m_end) {
            SetErrorText(DamagedText(name, m_dataOffset + m_stored + complete));
            return;
        }
        // The open block is left for the next call. If 40 of 56 bytes form complete blocks, the
        // file goes back 16 and m_count says 40, so only those count as consumed.
        m_readFile.Seek(complete - static_cast<int64_t>(count), fw::CFile::current);
        m_count = static_cast<unsigned>(complete);
    }
}

void CGetCanUpdate::Finish()
{
    RewindTempFile();
    if (m_messages)
        FinishCanTanks(*m_messages, m_counters);
}

// -------------------------------------------------------------- PC folder

CGetCanFileUpdate::CGetCanFileUpdate(ITransferContext& context) : CUnitPortFolderItems(context, ".CAN")
{
    m_messageId = kMsgCanFileChunk;
}

bool CGetCanFileUpdate::TakePort(int port)
{
    m_messages = MessagesOf(MeterOf(m_meterBox), port);
    return m_messages != nullptr;
}

bool CGetCanFileUpdate::Prepare()
{
    // Back to the object's own counters, in case CopyKindFrom had pointed to those of another
    // object.
    m_counters = &m_ownCounters;
    return CUnitPortFolderItems::Prepare();
}

bool CGetCanFileUpdate::OpenItem()
{
    try {
        m_dataFile.Abort();
        m_error.Empty();
        const fw::CString path = PortFile(m_box);
        fw::CFileException error;
        if (!m_messages || !m_dataFile.Open(path, fw::CFile::modeRead | fw::CFile::shareDenyWrite, &error)) {
            // A failed open is reported, whereas a port without messages is refused silently.
            if (m_messages)
                m_context.ReportException(error);
            return false;
        }
        const int64_t length = static_cast<int64_t>(m_dataFile.GetLength());
        std::vector<uint8_t> first(CGetCanUpdate::kFirstPartBytes);
        // Cut to what was really read, so a file shorter than 64 bytes is not searched beyond its
        // end.
        first.resize(m_dataFile.Read(first.data(), first.size()));
        const int64_t offset = CanFileOffset(first);
        if (offset <= CGetCanUpdate::kMinFileOffset || offset >= length) {
            m_dataFile.Abort();
            return false;
        }
        // The header is read again from the start, now exactly up to the offset, so no frame bytes
        // follow the database text.
        std::vector<uint8_t> header(static_cast<size_t>(offset));
        m_dataFile.SeekToBegin();
        header.resize(m_dataFile.Read(header.data(), header.size()));
        ReadDatabase(*m_messages, header, header.size());
        BuildCanTanks(GetBoxArray().GetCanTanks(), *m_messages);
        m_blockAddress = offset;
        m_stored = 0;
        m_total = static_cast<unsigned>(length - offset);
        m_count = std::min(kChunkBytes, m_total);
        m_dataFile.Seek(offset, fw::CFile::begin);
        m_counters->fill(0);
        m_firstChunk = true;
        return true;
    } catch (const std::exception& e) {
        m_dataFile.Abort();
        m_context.ReportException(e);
        return false;
    }
}

bool CGetCanFileUpdate::NextChunk()
{
    // m_count may have been shortened by TransferChunk to whole blocks. If 65500 of 65536 bytes
    // were complete in a file with 100000 frame bytes, the next chunk takes the remaining 34500.
    m_stored += m_count;
    if (m_stored >= m_total)
        return false;
    m_count = std::min(kChunkBytes, m_total - m_stored);
    m_firstChunk = false;
    return true;
}

bool CGetCanFileUpdate::TransferChunk()
{
    if (m_total == 0)
        return true;
    const fw::CString path = m_dataFile.GetFilePath();
    try {
        m_data.resize(m_count);
        if (m_dataFile.Read(m_data.data(), m_count) != m_count) {
            SetErrorText(CannotReadText(path));
            m_data.clear();
            m_dataFile.Abort();
            return false;
        }
        int64_t damagedAt = 0;
        CanFrameCounters unused{};
        // Without messages the walk only finds the block borders and leaves the counters
        // untouched; the decoding waits for StoreChunk.
        const int64_t complete = WalkCanBlocks(nullptr, m_data, unused, damagedAt);
        // A damaged length, or a block longer than what is left of the
        // file, can never be completed.
        const bool atEnd = m_stored + m_count >= m_total;
        if (complete < 0 || (complete == 0 && atEnd) || (complete < static_cast<int64_t>(m_count) && atEnd)) {
            SetErrorText(DamagedText(path, m_blockAddress + (complete < 0 ? damagedAt : complete)));
            // Emptying the data makes StoreChunk skip this chunk, so even the good blocks in front
            // of the damage are not decoded.
            m_data.clear();
            m_dataFile.Abort();
            return false;
        }
        if (complete < static_cast<int64_t>(m_count)) {
            m_dataFile.Seek(complete - static_cast<int64_t>(m_count), fw::CFile::current);
            m_count = static_cast<unsigned>(complete);
            m_data.resize(m_count);
        }
        // Keeps the file address of the next chunk's first block, from which the address in a
        // damage message is worked out.
        m_blockAddress += complete;
        return true;
    } catch (const std::exception& e) {
        SetErrorFrom(e);
        m_data.clear();
        m_dataFile.Abort();
        return false;
    }
}

void CGetCanFileUpdate::StoreChunk(unsigned)
{
    if (!m_messages || m_data.empty())
        return;
    int64_t damagedAt = 0;
    // The result is not needed, as TransferChunk has cut the data to complete blocks.
    WalkCanBlocks(m_messages, m_data, *m_counters, damagedAt);
}

void CGetCanFileUpdate::Finish()
{
    if (m_messages)
        FinishCanTanks(*m_messages, *m_counters);
    m_dataFile.Abort();
}

void CGetCanFileUpdate::CopyKindFrom(const CCFUpdate& other)
{
    const auto* can = dynamic_cast<const CGetCanFileUpdate*>(&other);
    if (!can || can == this)
        return;
    m_messages = can->m_messages;
    m_meterBox = can->m_meterBox;
    // This points into the other object or to what that one points to, so the owner of the
    // counters must outlive this object's use of them. Both then continue one frame count per
    // message.
    m_counters = can->m_counters;
}
