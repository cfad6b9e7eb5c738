/*
 * Turns the bytes of a recorded CAN file into values in tanks. ReadCanDatabase fills the message
 * list from the header text, and BuildCanTanks then gives the messages' signals their tanks.
 * WalkCanBlocks steps from block to block and hands each complete one to DecodeCanBlock, which
 * stores its frames. The counters, one per message slot, carry the next free tank index from one
 * call to the next, so they have to be zeroed before the first block of a file. FinishCanTanks
 * comes last and uses the same counters to cut the tanks to the frames stored.
 */
#include "measure/model/CanDecode.h"

#include "canvoicegps/CanMesNode.h"
#include "canvoicegps/CanMesSignal.h"
#include "canvoicegps/CanNodeArray.h"
#include "canvoicegps/CanSigArray.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/calc/GpsCanTankLists.h"
#include "common/tank/DataTankObject.h"
#include "common/tank/ZELDataPoter.h"
#include "framework/core/StringTable.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kRecordHead = 6;
constexpr int kMaxDataBytes = 8;
constexpr int kTankGrowth = 100;
constexpr int32_t kTimeKind = 24;
constexpr int32_t kWideSignalKind = 22;
constexpr int32_t kSignalKind = -1;
constexpr int kWideSignalBits = 19;
constexpr int16_t kTimeFormat = 3;
constexpr unsigned kIdsMeasuringTime = 159;

// The time tank and all value tanks of a message get the same size, because one frame index
// addresses them all.
void Grow(C463CanMesNode& message, int size)
{
    if (CDataTankObject* time = message.GetTimeStampTank())
        time->SetSize(size, true);
    CCanSigArray& signals = message.Signals();
    for (int s = 0; s < signals.GetSize(); ++s) {
        if (C463CanMesSignal* signal = signals.GetAt(s); signal && signal->GetValueTank())
            signal->GetValueTank()->SetSize(size, true);
    }
}

void CloseTank(CDataTankObject* tank, int count, bool withMean)
{
    if (!tank)
        return;
    // The cut comes before the extremes and the mean, so that unused places behind the last frame
    // do not enter them.
    tank->SetSize(count, false);
    double max = HUGE_VAL;
    double min = HUGE_VAL;
    GetTankMaxMin(tank, max, min, 0, -1);
    tank->SetMax(max);
    tank->SetMin(min);
    if (withMean)
        tank->SetAverage(GetTankAverage(tank, 0, -1));
    if (auto* cache = dynamic_cast<CCashCalcuDataTank*>(tank))
        cache->ReleaseCacheWindow();
}

} // namespace

int CanBlockLength(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 2)
        return -1;
    // Copied rather than read through a pointer, since a block can start at an odd address.
    int16_t length;
    std::memcpy(&length, bytes.data(), 2);
    return length;
}

int DecodeCanBlock(CCanNodeArray& messages, std::span<const uint8_t> block, CanFrameCounters& counters)
{
    int frames = 0;
    size_t pos = kCanMinBlockBytes;
    while (pos + kRecordHead <= block.size()) {
        const uint8_t* record = block.data() + pos;
        // The byte is taken as signed, so 0x80 and above turn negative and fail the range test
        // like 0 does. In a block of 11 bytes with one record of 3 data bytes, pos is 2 and 2 + 6
        // + 3 = 11 just fits; the next pass finds no room for a record head and ends.
        const int n = static_cast<int8_t>(record[5]);
        if (n < 1 || n > kMaxDataBytes || pos + kRecordHead + static_cast<size_t>(n) > block.size())
            break;
        const int slot = static_cast<int8_t>(record[4]);
        // Moved on before the slot is looked at, so that a record without a message is stepped
        // over instead of being read again.
        pos += kRecordHead + static_cast<size_t>(n);
        C463CanMesNode* message = slot >= 1 && slot <= CCanNodeArray::kEntries ? messages.GetAt(slot - 1) : nullptr;
        if (!message)
            continue;
        int& counter = counters[static_cast<size_t>(slot - 1)];
        // The counter is the index of the next frame. With tanks of 100 values, the frame with
        // index 100 finds the tank full and makes it 200.
        if (CDataTankObject* time = message->GetTimeStampTank(); time && time->GetDataCount() == counter)
            Grow(*message, counter + kTankGrowth);
        uint32_t stamp;
        std::memcpy(&stamp, record, 4);
        // The data bytes are assembled in both byte orders, so StoreFrame can be given either.
        // Bytes 12 34 (hex) give 0x3412 for intel and 0x1234 for motorola; with fewer than 8
        // bytes, both values sit in the low end.
        uint64_t intel = 0;
        uint64_t motorola = 0;
        for (int i = 0; i < n; ++i) {
            intel |= static_cast<uint64_t>(record[kRecordHead + i]) << (8 * i);
            motorola = (motorola << 8) | record[kRecordHead + i];
        }
        // A frame that StoreFrame turns down leaves the counter alone, so the next frame of the
        // message gets the same index.
        if (message->StoreFrame(intel, motorola, stamp, n, counter)) {
            ++counter;
            ++frames;
        }
    }
    return frames;
}

int64_t WalkCanBlocks(CCanNodeArray* messages, std::span<const uint8_t> bytes, CanFrameCounters& counters,
                      int64_t& damagedAt)
{
    size_t pos = 0;
    for (;;) {
        // At the exact end of the bytes the span is empty and the length -1, which makes the whole
        // input count as complete.
        const int length = CanBlockLength(bytes.subspan(pos));
        if (length < 0)
            return static_cast<int64_t>(pos);
        // Lengths 0 and 1 would step nowhere or into the block itself.
        if (length < kCanMinBlockBytes) {
            damagedAt = static_cast<int64_t>(pos);
            return -1;
        }
        // A block that is not all there stays undecoded, and the caller has to offer it again from
        // its start. With 15 bytes holding a block of 10 and the front of one of 12, the result is
        // 10.
        if (pos + static_cast<size_t>(length) > bytes.size())
            return static_cast<int64_t>(pos);
        if (messages)
            DecodeCanBlock(*messages, bytes.subspan(pos, static_cast<size_t>(length)), counters);
        pos += static_cast<size_t>(length);
    }
}

void ReadCanDatabase(CCanNodeArray& messages, std::string_view header)
{
    static constexpr std::string_view kBlockStart = "[CAN_MESSAGE_";
    size_t at = header.find(kBlockStart);
    while (at != std::string_view::npos) {
        const size_t lineEnd = header.find('\n', at);
        if (lineEnd == std::string_view::npos)
            return;
        const std::string_view line = header.substr(at, lineEnd - at);
        size_t position = lineEnd + 1;
        if (line.rfind(CCanNodeArray::kReceiveHeader, 0) == 0)
            messages.ReadMessages(CCanNodeArray::kReceive, header, position);
        else if (line.rfind(CCanNodeArray::kSendHeader, 0) == 0)
            messages.ReadMessages(CCanNodeArray::kSend, header, position);
        // The search resumes behind the header line at the earliest, so the loop moves forward
        // whatever position holds. Blocks with neither known header are passed over.
        at = header.find(kBlockStart, std::max(position, lineEnd + 1));
    }
}

int64_t CanFileOffset(std::span<const uint8_t> firstBytes)
{
    const std::string_view text(reinterpret_cast<const char*>(firstBytes.data()), firstBytes.size());
    const size_t at = text.find("FILE_OFFSET");
    if (at == std::string_view::npos || at + 12 >= text.size())
        return -1;
    // The copy gives atol the terminating zero that the view lacks. Text without a number yields
    // 0, which callers reject through their lower limit.
    const std::string rest(text.substr(at + 12, std::min<size_t>(20, text.size() - at - 12)));
    return std::atol(rest.c_str());
}

void BuildCanTanks(CCanDataTankList& list, CCanNodeArray& messages)
{
    int channel = list.GetSize();
    for (int e = 0; e < CCanNodeArray::kEntries; ++e) {
        C463CanMesNode* message = messages.GetAt(e);
        if (!message)
            continue;
        CCanSigArray& signals = message->Signals();
        for (int s = 0; s < signals.GetSize(); ++s) {
            C463CanMesSignal* signal = signals.GetAt(s);
            // Only signals lacking a tank, or whose message lacks a time tank, go on, so a
            // repeated call adds nothing for complete pairs.
            if (!signal || (message->GetTimeStampTank() && signal->GetValueTank()))
                continue;
            signal->UpdateBitMask();
            // The list holds (time, signal) pairs: a message's one time
            // tank is listed again before each further signal, as the
            // CAN value list, graph list and data file read the list.
            if (!message->GetTimeStampTank()) {
                CDataTankObject* time = list.CreateSignalTank(channel++, kTimeKind, kTankGrowth);
                message->AttachTimeStampTank(time);
                time->SetName(fw::LoadStringText(kIdsMeasuringTime));
                time->SetUnit("sec");
                time->SetFormat(kTimeFormat);
            } else {
                list.AddTank(message->GetTimeStampTank(), true);
                // Counted although no tank is made, to keep channel numbers in step with list
                // places. Two signals of one message on an empty list give time 0, value 1, the
                // same time again at 2, value 3.
                ++channel;
            }
            if (!signal->GetValueTank()) {
                // A signal of 19 bits still gets the ordinary kind; one of 20 bits gets the wide
                // one.
                const int32_t kind = signal->GetLength() > kWideSignalBits ? kWideSignalKind : kSignalKind;
                CDataTankObject* value = list.CreateSignalTank(channel++, kind, kTankGrowth);
                signal->AttachValueTank(value);
                value->SetName(signal->GetName());
                value->SetUnit(signal->GetUnit().IsEmpty() || signal->GetUnit()[0] == ' ' ? fw::CString() : signal->GetUnit());
                value->SetFormat(signal->GetDecimals());
            }
        }
    }
}

void FinishCanTanks(CCanNodeArray& messages, const CanFrameCounters& counters)
{
    for (int e = 0; e < CCanNodeArray::kEntries; ++e) {
        C463CanMesNode* message = messages.GetAt(e);
        const int frames = counters[static_cast<size_t>(e)];
        // Messages without frames keep their tanks as they are, with no extremes or mean worked
        // out.
        if (!message || frames <= 0)
            continue;
        CloseTank(message->GetTimeStampTank(), frames, false);
        CCanSigArray& signals = message->Signals();
        for (int s = 0; s < signals.GetSize(); ++s) {
            if (C463CanMesSignal* signal = signals.GetAt(s))
                CloseTank(signal->GetValueTank(), frames, true);
        }
    }
}
