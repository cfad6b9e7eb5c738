// The GPS and CAN files of a CAN/voice/GPS unit as a retrieval brings them
// in: from the unit's memory (the size the unit lists for the file, then
// the file streamed with "DAT", the header part first), or from a card
// folder copied to the computer, read by the readers the transfers use, in
// their order, into the tank lists of a measuring system. The first byte
// picks the kind (bit 0: CAN) and the way (bit 1: folder); the rest is what
// the unit sends, or the file.

#include "fuzz/FuzzTarget.h"

#include "canvoicegps/CanNodeArray.h"
#include "common/calc/GpsCanTankLists.h"
#include "fuzz/ScriptedUnit.h"
#include "instrument/meter/KivMeter.h"
#include "measure/model/CanDecode.h"
#include "measure/model/CanUpdate.h"
#include "measure/model/DataStream.h"
#include "measure/model/GpsUpdate.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The file's bytes: through the link after its listed size, or as they are.
bool FileBytes(std::span<const uint8_t> input, bool folder, const char* extension, unsigned firstPart, Bytes& file,
               Bytes& header, unsigned& size)
{
    if (folder) {
        file.assign(input.begin(), input.end());
        size = static_cast<unsigned>(file.size());
        header.assign(file.begin(), file.begin() + std::min<size_t>(firstPart, file.size()));
        return true;
    }
    kivfuzz::ScriptedUnit unit(kivfuzz::AsText(input.data(), input.size()));
    CKivMeter meter;
    meter.SetInterface(&unit);
    bool ok = false;
    kivfuzz::RefusedAsDamage([&] {
        const int listed = QueryMemoryFileSize(meter, "A0001_02", extension);
        if (listed <= 0)
            return;
        size = static_cast<unsigned>(listed);
        header.assign(std::min(firstPart, size), 0);
        ReadDataStream(meter, header, "DAT");
        file = header;
        // The rest of the file in chunks, as the transfer's steps read it;
        // a link that falls silent ends it where it got to.
        Bytes chunk;
        while (file.size() < size) {
            chunk.assign(std::min<size_t>(CGetGPSUpdate::kChunkBytes, size - file.size()), 0);
            meter.ReadBlock(chunk, static_cast<int>(chunk.size()));
            file.insert(file.end(), chunk.begin(), chunk.end());
        }
        ok = true;
    });
    meter.SetInterface(nullptr);
    // A transfer the link broke off stores nothing.
    return ok;
}

void ReadGps(std::span<const uint8_t> input, bool folder)
{
    Bytes file, header;
    unsigned size = 0;
    const unsigned firstPart = folder ? CGetGPSFileUpdate::kHeaderBytes : CGetGPSUpdate::kHeaderPartBytes;
    if (!FileBytes(input, folder, "gps", firstPart, file, header, size))
        return;
    GpsHeader gps;
    if (!ParseGpsHeader(header, gps) || gps.dataOffset > size)
        return;
    // The unit's file holds the records its size leaves room for; a
    // folder's file those its header lists.
    const unsigned records = folder ? static_cast<unsigned>(gps.samples) : (size - gps.dataOffset) / GpsHeader::kRecordBytes;
    if (records == 0)
        return;
    CGpsDataTankList list;
    AppendGpsTanks(list, gps, static_cast<int>(records));
    const unsigned chunkRecords = CGetGPSFileUpdate::kChunkRecords;
    for (unsigned stored = 0; stored < records;) {
        const unsigned count = std::min(chunkRecords, records - stored);
        const size_t at = gps.dataOffset + size_t{stored} * GpsHeader::kRecordBytes;
        // A file shorter than its records fails the transfer, which keeps
        // nothing of it.
        if (at + size_t{count} * GpsHeader::kRecordBytes > file.size())
            return;
        std::vector<CBoxArray::GpsRow> rows(count);
        std::memcpy(rows.data(), file.data() + at, size_t{count} * GpsHeader::kRecordBytes);
        CBoxArray::StoreGpsSamples(list, static_cast<int>(stored), static_cast<int>(count), rows, gps.slopes);
        stored += count;
    }
    FinishGpsTanks(list, gps);
}

void ReadCan(std::span<const uint8_t> input, bool folder)
{
    Bytes file, header;
    unsigned size = 0;
    if (!FileBytes(input, folder, "can", CGetCanUpdate::kFirstPartBytes, file, header, size))
        return;
    const int64_t offset = CanFileOffset(header);
    if (offset <= CGetCanUpdate::kMinFileOffset || offset >= static_cast<int64_t>(std::min<size_t>(size, file.size())))
        return;
    CCanNodeArray messages;
    ReadCanDatabase(messages, std::string_view(reinterpret_cast<const char*>(file.data()), static_cast<size_t>(offset)));
    CCanDataTankList list;
    BuildCanTanks(list, messages);
    // The frames in chunks; a block that a chunk cuts waits for more.
    CanFrameCounters counters{};
    const std::span<const uint8_t> frames = std::span<const uint8_t>(file).subspan(static_cast<size_t>(offset));
    constexpr size_t kChunk = 1024;
    size_t want = kChunk;
    for (size_t done = 0; done < frames.size();) {
        const size_t n = std::min(want, frames.size() - done);
        int64_t damagedAt = 0;
        const int64_t complete = WalkCanBlocks(&messages, frames.subspan(done, n), counters, damagedAt);
        if (complete < 0 || (complete == 0 && done + n >= frames.size()))
            break;
        want = complete == 0 ? want * 2 : kChunk;
        done += static_cast<size_t>(complete);
    }
    FinishCanTanks(messages, counters);
}

} // namespace

KIV_FUZZ_TARGET(can_gps_file_fuzz)
{
    kivfuzz::RegisterEverything();
    if (size < 1)
        return 0;
    const bool can = (data[0] & 1) != 0;
    const bool folder = (data[0] & 2) != 0;
    const std::span<const uint8_t> input(data + 1, size - 1);
    kivfuzz::RefusedAsDamage([&] { can ? ReadCan(input, folder) : ReadGps(input, folder); });
    return 0;
}
