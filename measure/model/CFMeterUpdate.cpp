/*
 * Moves the recorded rows of each box from its control unit into the tanks, with a temporary file
 * and a memory ring between the two threads. TransferChunk fills a buffer from the link,
 * WriteChunk puts it in the file and then raises m_transferred; StoreChunk takes the rows from
 * m_stored up to a position it is given. Both sides count rows from the start of the current item,
 * so OpenItem resets the counters, the file and the ring together. The atomic m_transferred is how
 * one thread learns how far the other has come.
 */
#include "measure/model/CFMeterUpdate.h"

#include "common/cache/CacheDataTank.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "measure/model/DataStream.h"

#include <algorithm>

CCFMeterUpdate::CCFMeterUpdate(ITransferContext& context) : CCFUpdate(context), m_blockTailWaitMs(kBlockTailWaitMs) {}

CCFMeterUpdate::~CCFMeterUpdate()
{
    CloseTempFile();
}

void CCFMeterUpdate::CloseTempFile()
{
    // The path doubles as the sign that a file exists, which makes a second call harmless. Both
    // handles are given up before the removal, since an open file generally cannot be deleted on
    // Windows.
    if (m_tempPath.IsEmpty())
        return;
    m_writeFile.Abort();
    m_readFile.Abort();
    try {
        fw::CFile::Remove(m_tempPath);
    } catch (const std::exception&) {
        // A file left behind goes with the next start-up's clean-up.
    }
    m_tempPath.Empty();
    m_ring.Release();
}

bool CCFMeterUpdate::CreateTempFile()
{
    if (m_writeFile.IsOpen())
        return true;
    fw::CString path;
    if (!fw::fs::CreateTempFile(CCacheDataTank<float>::GetTempFolder(), kTempPrefix, path))
        return false;
    // Set before the handles are opened, so that CloseTempFile can still remove the file when one
    // of them fails.
    m_tempPath = path;
    fw::CFileException error;
    if (!m_writeFile.Open(path, fw::CFile::modeWrite | fw::CFile::shareDenyWrite, &error) ||
        !m_readFile.Open(path, fw::CFile::modeRead | fw::CFile::shareDenyNone, &error)) {
        m_context.ReportException(error);
        CloseTempFile();
        return false;
    }
    return true;
}

void CCFMeterUpdate::RewindTempFile()
{
    m_writeFile.SeekToBegin();
    m_readFile.SeekToBegin();
    m_ring.Clear();
}

bool CCFMeterUpdate::Prepare()
{
    m_box = 0;
    return CreateTempFile() && OpenItem();
}

bool CCFMeterUpdate::OpenItem()
{
    try {
        // Without file lists m_file keeps what SetCurrentFile gave it.
        if (m_fileLists)
            m_file = EntryOf(m_box);
        m_rowBytes = MeterOf(m_box).GetSampleBytes();
        m_stored = 0;
        m_transferred = 0;
        RewindTempFile();
        m_chunkRows = ChunkRowsFor(m_rowBytes);
        // A box without a channel that is on has no rows to move.
        const int count = GetBoxArray().GetTankList().GetDataCount();
        m_total = m_rowBytes > 0 ? static_cast<unsigned>(std::max(count, 0)) : 0;
        // An item shorter than one chunk is asked for in a single, smaller chunk; with no rows
        // this becomes 0 and TransferChunk ends at once.
        m_chunkRows = std::min(m_chunkRows, m_total);
        m_count = m_chunkRows;
        m_firstChunk = true;
        return true;
    } catch (const std::exception& e) {
        m_context.ReportException(e);
        return false;
    }
}

void CCFMeterUpdate::GetCaption(fw::CString& text) const
{
    text = UpdatingText(GetBoxArray().GetBox(m_box)->GetName());
}

std::span<uint8_t> CCFMeterUpdate::ChunkBuffer(size_t bytes)
{
    // The ring takes the slot size of the item's chunks with its first one.
    if (m_transferred.load() == 0)
        m_ring.Reset(bytes, m_heldBytes);
    std::span<uint8_t> slot = m_ring.Claim(bytes);
    if (!slot.empty())
        return slot;
    m_data.resize(bytes);
    return {m_data.data(), bytes};
}

bool CCFMeterUpdate::WriteChunk(std::span<const uint8_t> rows)
{
    // The file is written and the slot committed before the position is raised, so rows below
    // m_transferred are already there for the store to fetch.
    m_writeFile.Write(rows.data(), rows.size());
    const unsigned first = m_transferred.load();
    if (m_ring.IsSlot(rows.data()))
        m_ring.Commit(first, m_chunkRows, rows.size());
    const unsigned done = first + m_chunkRows;
    m_transferred = done;
    if (done >= m_total) {
        m_data.clear();
        m_data.shrink_to_fit();
        return false;
    }
    // The last chunk shrinks to what is left: 7000 rows in chunks of 3264 arrive as 3264, 3264 and
    // 472.
    m_chunkRows = std::min(m_chunkRows, m_total - done);
    return true;
}

bool CCFMeterUpdate::TransferChunk()
{
    // An item without rows is complete before it starts.
    if (m_total == 0 || m_chunkRows == 0)
        return false;
    try {
        const std::span<uint8_t> rows = ChunkBuffer(static_cast<size_t>(m_rowBytes) * m_chunkRows);
        CKivMeter& meter = MeterOf(m_box);
        meter.Command(fw::Format("ADR%u", m_transferred.load()));
        // Leftover input has to go before BDT is sent; dropping it afterwards could discard the
        // start of the requested block, and keeping it would shift the rows.
        DropStaleInput(meter);
        meter.Send(fw::Format("BDT%u", m_chunkRows));
        ReadDataStream(meter, rows, "BDT");
        ExpectNothingAfterBlock(meter, rows, m_blockTailWaitMs);
        return WriteChunk(rows);
    } catch (const std::exception& e) {
        m_data.clear();
        // A finished item also returns false, so the error text is what tells a failure from the
        // end.
        SetErrorFrom(e);
        return false;
    }
}

void CCFMeterUpdate::StoreChunk(unsigned position)
{
    // Several chunks may have arrived since the last store: with 3264 rows stored and position
    // 9792, 6528 rows are due. m_stored itself is not moved here; NextChunk adds m_count to it.
    m_count = position > m_stored ? position - m_stored : 0;
    if (m_count == 0 || m_rowBytes <= 0)
        return;
    for (unsigned row = m_stored; row < position;) {
        const CChunkRing::Run run = m_ring.Peek(row, position);
        if (run.rows > 0) {
            StoreRows(row, run.rows, run.bytes);
            // Dropped only after the rows are stored, because a released slot may be claimed for
            // the next chunk and overwritten.
            m_ring.Drop(run);
            row += run.rows;
            continue;
        }
        // The file fills just the gap up to the next row held in memory, after which the loop
        // returns to the ring.
        const unsigned upTo = m_ring.NextHeldRow(row, position);
        StoreFromFile(row, upTo - row);
        row = upTo;
    }
}

void CCFMeterUpdate::StoreRows(unsigned first, unsigned rows, std::span<const uint8_t> bytes)
{
    GetBoxArray().StoreSamples(m_box, static_cast<int>(first), static_cast<int>(rows), m_rowBytes, bytes);
}

void CCFMeterUpdate::StoreFromFile(unsigned first, unsigned rows)
{
    const size_t bytes = static_cast<size_t>(rows) * static_cast<size_t>(m_rowBytes);
    // Emptied first: a buffer that grows would otherwise carry its old
    // bytes over one by one, only for the read to overwrite them.
    m_readBuffer.clear();
    m_readBuffer.resize(bytes);
    // The offset is computed in 64 bits, as a 32-bit product would wrap for files beyond 4 GiB.
    m_readFile.Seek(static_cast<int64_t>(first) * m_rowBytes, fw::CFile::begin);
    if (m_readFile.Read(m_readBuffer.data(), bytes) != bytes)
        fw::ThrowFileException(fw::CFileException::endOfFile, -1, m_tempPath);
    StoreRows(first, rows, m_readBuffer);
}

void CCFMeterUpdate::Finish()
{
    RewindTempFile();
    CCFUpdate::Finish();
}
