/*
 * Records the monitor trend, one row of samples per poll. StampTime notes the tick, then
 * StoreValues writes the current result of each watched channel and the elapsed time at the same
 * position and raises the count last. Trend tanks are created when first needed and linked to
 * their channel. A full trend is emptied and starts again at position 0.
 */
#include "common/calc/MoniSPTankData.h"

#include "common/cache/CacheDataTank.h"
#include "common/cache/CacheFileReport.h"
#include "common/formula/DataCalcuOrder.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"


CMoniCalcuDataTank* CMoniSPTankData::CreateItem(int16_t index, int16_t code)
{
    if (index < 0)
        return nullptr;
    if (GetSize() < index + 1)
        SetSize(index + 1);
    CCacheReportScope reports;
    auto* tank = new CMoniCalcuDataTank;
    try {
        tank->SetKind(code);
        tank->SetCacheWindowPlacement(kWindowFromIndex);
        tank->SetCacheWindowLength(kWindowValues);
        tank->CreateCacheFile();
        tank->SetSize(m_dataCount, false);
        tank->SetOrder(NewOrder());
        SetTankAt(index, tank, false);
    } catch (...) {
        delete tank;
        throw;
    }
    return tank;
}

CDataTankObject* CMoniSPTankData::LinkedItem(int16_t index, int16_t code, CDataTankObject* source)
{
    // A tank that is already there is returned unchanged; code and source matter only for a new
    // one.
    if (CDataTankObject* tank = index < GetSize() ? GetObjectAt(index) : nullptr)
        return tank;
    CMoniCalcuDataTank* made = CreateItem(index, code);
    if (made)
        made->SetSourceTank(source);
    return made;
}

void CMoniSPTankData::LinkSources(CDataTankList& channels)
{
    for (int i = 0; i < GetSize(); ++i) {
        auto* tank = dynamic_cast<CMoniCalcuDataTank*>(GetObjectAt(i));
        // The time channel is left out because its name and unit are its own. Slots beyond the end
        // of the channel list lose their link.
        if (tank && i != kTimeIndex)
            tank->SetSourceTank(i < channels.GetSize() ? channels.GetObjectAt(i) : nullptr);
    }
}

int32_t CMoniSPTankData::SetDataCount(int32_t count, bool fill)
{
    // With -1 the longest tank decides the count, and within the limit no tank is resized. In this
    // case the count is returned, otherwise the index of the last slot.
    if (count == -1) {
        count = GetMaxDataCount(0, GetSize() - 1);
        m_dataCount = count;
        if (count <= kMaxSamples)
            return count;
    }
    if (count > kMaxSamples)
        count = 0;
    for (int i = 0; i < GetSize(); ++i) {
        if (CDataTankObject* tank = GetObjectAt(i))
            tank->SetSize(count, fill);
    }
    m_dataCount = count;
    return GetSize() - 1;
}

CDataTankObject* CMoniSPTankData::GetTimeTank()
{
    if (GetSize() > kTimeIndex && GetObjectAt(kTimeIndex))
        return GetObjectAt(kTimeIndex);
    CMoniCalcuDataTank* tank = CreateItem(kTimeIndex, 0);
    tank->SetName(fw::LoadStringText(kIdsElapsedTime));
    tank->SetUnit("sec");
    return tank;
}

void CMoniSPTankData::StampTime()
{
    m_lastTick = fw::TickCount();
}

void CMoniSPTankData::AppendElapsedTime()
{
    const uint32_t last = m_lastTick.load();
    double x = 0.0;
    if (GetDataCount() >= 1) {
        // The unsigned difference stays right when the tick counter wraps: a start of 4294967196
        // and a last tick of 100 give 200 ms, so 0.2.
        x = static_cast<uint32_t>(last - m_startTick) / 1000.0;
    } else {
        m_startTick = last;
    }
    auto* time = dynamic_cast<CCalcuDataTank*>(GetTimeTank());
    if (!time)
        return;
    if (time->GetDataCount() < GetDataCount() + 1)
        time->SetSize(GetDataCount() + 1, false);
    time->SetValue(GetDataCount(), x);
    SetCurrentValue(time, x);
}

// Live graphs scale to the newest sample through the tank's current result.
void CMoniSPTankData::SetCurrentValue(CDataTankObject* tank, double value)
{
    auto* calc = dynamic_cast<CCalcuDataTank*>(tank);
    if (calc && calc->GetOrder())
        calc->GetOrder()->SetResult(value);
}

void CMoniSPTankData::StoreValues(CKivSPTankData& channels, const std::vector<int16_t>& watched)
{
    // A count over the limit makes SetDataCount empty all tanks, so the row that no longer fits
    // becomes the first of a new trend, with its time starting at 0.
    if (GetDataCount() + 1 > kMaxSamples)
        SetDataCount(kMaxSamples + 1, false);
    // Fixed for the whole poll: m_dataCount is raised only after the time is stored, which keeps
    // all channels in the same row.
    const int at = GetDataCount();
    for (int16_t ch : watched) {
        auto* source = dynamic_cast<CCalcuDataTank*>(channels.GetObjectAt(ch));
        if (!source || ch == kTimeIndex)
            continue;
        CDataTankObject* tank = LinkedItem(ch, -1, source);
        // A channel that was not watched for some polls can be several values short, so it is
        // extended up to this row.
        if (tank->GetDataCount() < at + 1)
            tank->SetSize(at + 1, false);
        const double value = source->GetResult();
        tank->SetValue(at, value);
        SetCurrentValue(tank, value);
        WriteBackWindow(tank, ch, at);
    }
    AppendElapsedTime();
    WriteBackWindow(GetObjectAt(kTimeIndex), kTimeIndex, at);
    m_dataCount = at + 1;
}

// An appended window would otherwise grow to the cache tanks' append
// length (tens of thousands of values per channel); the tanks take turns,
// so that a poll writes back only a few of them.
void CMoniSPTankData::WriteBackWindow(CDataTankObject* tank, int channel, int32_t at)
{
    auto* cash = dynamic_cast<CCashCalcuDataTank*>(tank);
    // Adding the channel number staggers the turns. If the window held 8 values, channel 3 would
    // be written back at samples 4, 12 and 20, and channel 4 at 3, 11 and 19.
    if (cash && (at + channel) % kWindowValues == kWindowValues - 1)
        cash->ReleaseCacheWindow();
}
