/*
 * Brings recorded sample rows over a control unit's link into the temporary file, one box at a
 * time. Prepare fetches the headers, shapes the measuring system from them and opens box 0;
 * OpenItem resets the counters and starts the unit's stream, and TransferChunk takes the next rows
 * from it. The stream cannot be positioned, so chunks must be read in order and whole. Failures
 * before the first chunk can be repeated through WithRetry, while a failed chunk ends with its
 * error recorded.
 */
#include "measure/model/GetCFUpdate.h"

#include "framework/core/Exceptions.h"
#include "instrument/ADSetPrf.h"
#include "instrument/Kiv406ErrStr.h"
#include "instrument/MeterInterfacePrf.h"
#include "instrument/meter/HeaderKeys.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "measure/model/DataStream.h"

#include <algorithm>

namespace {

constexpr int kCanUnitType = 8;

} // namespace

CGetCFUpdate::CGetCFUpdate(ITransferContext& context) : CCFMeterUpdate(context) {}

// A step runs again from its beginning, so it must discard whatever a failed attempt left behind.
// With m_askOnError off, the first failure returns false and no question appears.
bool CGetCFUpdate::WithRetry(const std::function<void()>& step)
{
    for (;;) {
        try {
            step();
            return true;
        } catch (const std::exception& e) {
            CKiv406ErrStr texts;
            if (!m_askOnError || !m_context.AskContinue(texts.GetExceptionText(e)))
                return false;
        }
    }
}

bool CGetCFUpdate::ReadHeaderThrough(CKivMeter& meter, const CKiv406FileInfo& entry, fw::CString& text)
{
    return WithRetry([&] { ReadRecordedHeader(meter, entry.m_name.c_str(), entry.m_headerSize, text); });
}

void CGetCFUpdate::SizeTanks(CBoxArray& system, int largest)
{
    system.SetTankDisplayModes();
    system.SetDataCount(largest, true);
}

bool CGetCFUpdate::Prepare()
{
    try {
        CBoxArray& system = GetBoxArray();
        SizeSelections(FileListCount());
        int largest = 0;
        for (int i = 0; i < system.GetBoxCount(); ++i) {
            const CKiv406FileInfo& entry = EntryOf(i);
            fw::CString header;
            // The header comes in before the box is touched, so a failed read leaves this box as
            // it was, though earlier boxes are already adapted.
            if (!ReadHeaderThrough(MeterOf(i), entry, header))
                return false;
            // This box only: the whole system would put back the scales the
            // earlier boxes just read from their headers.
            system.GetBox(i)->ApplyWorkMeter();
            MeterOf(i).ReadHeader(header.c_str(), m_useFileFormat);
            BuildChannelSelection(i, header.c_str());
            largest = std::max(largest, entry.m_sampleCount);
        }
        SizeTanks(system, largest);
        m_box = 0;
        return CreateTempFile() && OpenItem();
    } catch (const std::exception& e) {
        m_context.ReportException(e);
        return false;
    }
}

// Works in two passes, because the temporary system is built from the unit types and the largest
// sample count of all headers together. The first pass reads the headers through the project's own
// units; the second applies the kept texts to the new boxes.
bool CGetCFFileUpdate::Prepare()
{
    try {
        m_box = 0;
        CBoxArray& own = m_context.GetOwnBoxArray();
        // A list needs an own unit to read through and a place in the profile: three lists with
        // two own boxes give 2.
        const int lists = std::min({FileListCount(), own.GetBoxCount(), static_cast<int>(CMeterInterfacePrf::kMaxMeters)});
        if (lists <= 0)
            fw::ThrowInvalidArgException();
        CMeterInterfacePrf profile = own.GetProfile();
        profile.SetCount(lists);
        CADSetPrf adSet = own.GetADSet();
        std::vector<fw::CString> headers(static_cast<size_t>(lists));
        int largest = 0;
        for (int i = 0; i < lists; ++i) {
            const CKiv406FileInfo& entry = EntryOf(i);
            CKivMeter* meter = own.GetBox(i)->GetMeter();
            if (!meter || !ReadHeaderThrough(*meter, entry, headers[static_cast<size_t>(i)]))
                return false;
            ParseUnitTypes(HeaderValue(headers[static_cast<size_t>(i)].c_str(), "UNIT_TYPE").c_str(),
                           profile.m_unitTypes[static_cast<size_t>(i)]);
            largest = std::max(largest, entry.m_sampleCount);
        }
        adSet.m_nNum = largest;
        if (!m_context.BeginImportBoxArray(profile, adSet))
            return false;
        SizeSelections(lists);
        CBoxArray& system = GetBoxArray();
        for (int j = 0; j < system.GetBoxCount() && j < lists; ++j) {
            const CKivMeter* ownMeter = own.GetBox(j)->GetMeter();
            CKivMeter& meter = MeterOf(j);
            // The link pointer only: the unit keeps its place on the link.
            meter.CZELMeter::SetInterface(ownMeter->GetInterface());
            // Commands for this box then go to the same unit that delivered its header.
            meter.SetAddress(ownMeter->GetAddress());
            // This box only: the whole system would put back the scales the
            // earlier boxes just read from their headers.
            system.GetBox(j)->ApplyWorkMeter();
            meter.ReadHeader(headers[static_cast<size_t>(j)].c_str(), m_useFileFormat);
            BuildChannelSelection(j, headers[static_cast<size_t>(j)].c_str());
        }
        system.SetTankDisplayModes();
        m_context.RefreshChannelColumns();
        system.SetDataCount(largest, true);
        m_box = 0;
        return CreateTempFile() && OpenItem();
    } catch (const std::exception& e) {
        m_context.ReportException(e);
        return false;
    }
}

bool CGetCFUpdate::OpenItem()
{
    try {
        m_file = EntryOf(m_box);
        CKivMeter& meter = MeterOf(m_box);
        m_rowBytes = meter.GetSampleBytes();
        m_stored = 0;
        m_transferred = 0;
        RewindTempFile();
        const int fileRowBytes = GetFileRowBytes(m_box);
        m_chunkRows = ChunkRowsFor(fileRowBytes);
        // Zero when the project keeps no channel of this recording or the file row is empty; a
        // negative listed count is taken as zero too.
        m_total = m_rowBytes > 0 && fileRowBytes > 0 ? static_cast<unsigned>(std::max(m_file.m_sampleCount, 0)) : 0;
        m_chunkRows = std::min(m_chunkRows, m_total);
        m_count = m_chunkRows;
        m_firstChunk = true;
        // Without rows no command goes out, so no stream is started that nobody would read.
        if (m_total == 0)
            return true;
    } catch (const std::exception& e) {
        m_context.ReportException(e);
        return false;
    }
    CKivMeter& meter = MeterOf(m_box);
    return WithRetry([&] {
        // Bytes of a stream given up on must not be taken as this file's.
        DropStaleInput(meter);
        meter.SendDataFileCommand(m_file.m_name.c_str(), "DAT");
    });
}

bool CGetCFUpdate::TransferChunk()
{
    if (m_total == 0 || m_chunkRows == 0)
        return false;
    try {
        const int fileRowBytes = GetFileRowBytes(m_box);
        // The unit sends full recorded rows, so the size follows the file's row, not the
        // project's: 1000 rows of 20 bytes are 20000 bytes even if only 12 bytes of each are kept.
        const size_t fileBytes = static_cast<size_t>(fileRowBytes) * m_chunkRows;
        if (fileRowBytes == m_rowBytes) {
            const std::span<uint8_t> rows = ChunkBuffer(fileBytes);
            // An error line is looked for at the head of each chunk, so a unit that breaks off
            // between chunks still ends the read with its own error number.
            ReadDataStream(MeterOf(m_box), rows, "DAT");
            return WriteChunk(rows);
        }
        // Rows compacted to the chosen channels in place go by the data
        // buffer and the file.
        m_data.resize(fileBytes);
        ReadDataStream(MeterOf(m_box), m_data, "DAT");
        SelectChannels(m_box, m_chunkRows);
        // Only the front of m_data holds kept rows now; in the example above, 12000 of the 20000
        // bytes are written.
        return WriteChunk({m_data.data(), static_cast<size_t>(m_rowBytes) * m_chunkRows});
    } catch (const std::exception& e) {
        m_data.clear();
        SetErrorFrom(e);
        return false;
    }
}

bool CGetCFUpdate::HasUnit463() const
{
    return m_file.m_unitTypes.CountOf(kCanUnitType) > 0;
}
