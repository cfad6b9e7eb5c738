/*
 * Manages the cached channels of a data set from creation through storing to thinning out.
 * SetChannelCount brings the slots in line with the measured count and makes sure of the time
 * channel, with CreateChannelTank building each new tank at the list's data count.
 * UpdateAllChannels supplies missing formula orders, which CollectReferencedChannels then walks to
 * find the measured channels behind a formula. DecimateChannels shortens the tanks in place,
 * choosing the method by how each tank keeps its values.
 */
#include "common/calc/KivSPTankData.h"

#include "common/cache/CacheFileReport.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/formula/DataCalcuOrder.h"
#include "common/tank/StringDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/StringTable.h"

#include <algorithm>
#include <vector>

FW_IMPLEMENT_SERIAL(CKivSPTankData, CDataSPTankData, 1)

namespace {
constexpr int16_t kCodeTime = -12;
constexpr int16_t kTimeFormat = 4;
} // namespace

CKivSPTankData::CKivSPTankData() = default;

void CKivSPTankData::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        // The mode has to reach the tanks before the base class writes them, since each tank is
        // stored according to its own setting.
        for (int i = 0; i < GetSize(); ++i)
            if (auto* cash = dynamic_cast<CCashCalcuDataTank*>(GetAt(i)))
                cash->SetCacheCompressed(m_storageMode);
        CDataSPTankData::Serialize(ar);
        ar << m_measuredCount;
        return;
    }
    // The list is read before the count, because the check below compares the count with the size
    // of the loaded list.
    CDataSPTankData::Serialize(ar);
    ar >> m_measuredCount;
    // Every measured channel has its tank: a count past them is damage, and
    // walking it would keep the open busy for nothing.
    if (m_measuredCount < 0 || m_measuredCount > GetSize())
        fw::ThrowArchiveException(fw::CArchiveException::badIndex, ar.m_strFileName);
    for (int i = 0; i < GetSize(); ++i)
        if (auto* cash = dynamic_cast<CCashCalcuDataTank*>(GetAt(i)))
            cash->SetCacheWindowPlacement(kWindowFromIndex);
}

CCashCalcuDataTank* CKivSPTankData::CreateChannelTank(int index, int32_t code, bool fill)
{
    if (index < 0)
        return nullptr;
    if (GetSize() < index + 1)
        SetSize(index + 1);
    CCacheReportScope reports;
    auto* tank = new CCashCalcuDataTank;
    // Everything that can be prepared outside the list is done first. If a step before SetTankAt
    // throws, the slot keeps its former content and the unfinished tank is deleted here.
    try {
        tank->SetKind(code);
        tank->SetCacheWindowPlacement(kWindowFromIndex);
        tank->CreateCacheFile();
        tank->SetSize(m_dataCount, fill);
        tank->CloseCacheFile();
        tank->SetOrder(NewOrder());
        SetTankAt(index, tank, false);
    } catch (...) {
        delete tank;
        throw;
    }
    return tank;
}

CCalcuDataTank* CKivSPTankData::GetOrCreateChannel(int index)
{
    if (CCalcuDataTank* tank = GetCalcTank(index))
        return tank;
    return CreateChannelTank(index, -1, true);
}

CDataTankObject* CKivSPTankData::GetTimeTank() { return CDataSPTankData::GetTimeTank(); }

// The storage mode is not taken over; this list goes on with its own.
void CKivSPTankData::CopyFrom(const CKivSPTankData& other)
{
    CopyList(other);
    m_dataCount = other.m_dataCount;
    m_measuredCount = other.m_measuredCount;
}

void CKivSPTankData::SetChannelCount(int count)
{
    // The time channel has the slot kTimeIndex, so measured channels end one before it and neither
    // loop below can touch it.
    count = std::clamp(count, 0, kTimeIndex);
    CCacheReportScope reports;
    const int old = m_measuredCount;
    bool released = false;
    // Only one of the two loops has work. Going from 10 channels to 6 releases slots 6 to 9; going
    // from 6 to 10 creates those of slots 6 to 9 that are still empty.
    for (int i = count; i < old && i < GetSize(); ++i) {
        if (GetAt(i)) {
            ReleaseTankAt(i);
            released = true;
        }
    }
    m_measuredCount = count;
    for (int i = old; i < count; ++i)
        if (!GetObjectAt(i))
            CreateChannelTank(i, -1, true);
    if (!GetObjectAt(kTimeIndex)) {
        CCashCalcuDataTank* time = CreateChannelTank(kTimeIndex, kCodeTime, true);
        time->SetName(fw::LoadStringText(kIdsElapsedTime));
        time->SetFormat(kTimeFormat);
    }
    // Formulas that read a released channel must not keep its order.
    if (released)
        OrderPasses();
}

void CKivSPTankData::UpdateAllChannels()
{
    // An order that is already there is kept, so calling this again does not discard formulas.
    auto give = [this](int i) {
        CCalcuDataTank* tank = GetCalcTank(i);
        if (tank && !tank->GetOrder())
            tank->SetOrder(NewOrder());
    };
    for (int i = 0; i < m_measuredCount; ++i)
        give(i);
    give(kTimeIndex);
}

void CKivSPTankData::CollectReferencedChannels(int16_t index, std::vector<std::pair<int16_t, int16_t>>& out)
{
    // One set of marks serves the whole recursion: each channel is entered at most once, so
    // formulas that refer to each other in a circle still come to an end.
    std::vector<bool> seen(static_cast<size_t>(std::max(GetSize(), 0)), false);
    CollectReferencedInto(index, out, seen);
}

void CKivSPTankData::CollectReferencedInto(int16_t index, std::vector<std::pair<int16_t, int16_t>>& out,
                                           std::vector<bool>& seen)
{
    if (index < 0 || size_t(index) >= seen.size() || seen[size_t(index)])
        return;
    seen[size_t(index)] = true;
    CDataCalcuOrder* order = GetOrder(index);
    // A formula with an error or without a valid pass contributes nothing, neither its own
    // channels nor those behind its references.
    if (!order || order->GetError() != 0 || order->GetPass() < 0)
        return;
    for (int i = 0; i < order->GetOperationCount(); ++i) {
        CDataCalcu* op = order->GetOperation(i);
        // The pair names the formula that reads the channel directly. If channel 20 refers by NO
        // to channel 21, and 21 reads CH 3, a call for 20 yields (3, 21), not (3, 20). Two reads
        // of the same CH in one formula give two equal pairs.
        if (op->IsRoutine(CalcRoutine::Ch))
            out.emplace_back(op->GetChannelIndex(), index);
        else if (op->IsRoutine(CalcRoutine::No))
            CollectReferencedInto(op->GetChannelIndex(), out, seen);
        else if (op->HasArgumentBlock())
            for (int16_t ref : op->GetArgumentBlock()->references)
                CollectReferencedInto(ref, out, seen);
    }
}

void CKivSPTankData::UpdatePeaks(const std::vector<int16_t>& channels, bool reset)
{
    // Slots whose tank is not a cached calculated one are passed over.
    for (int16_t ch : channels) {
        auto* cash = dynamic_cast<CCashCalcuDataTank*>(GetObjectAt(ch));
        if (!cash)
            continue;
        if (reset)
            cash->ResetPeaks();
        else
            cash->UpdatePeaks();
    }
}

// --- decimation --------------------------------------------------------------------------

namespace {

// Keeps values 0, step, 2 step ... (kept values) at the front of a cache tank,
// a bounded run at a time: every value is read before its place is written,
// as a kept value never lies behind its source.
template <class T> void DecimateCache(CCacheDataTank<T>& cache, int64_t step, int32_t kept)
{
    constexpr int32_t kChunk = 65536;
    constexpr int64_t kMaxSpan = int64_t(1) << 22;
    bool wasOpen = false;
    if (!cache.OpenIfClosed(wasOpen))
        fw::ThrowInvalidArgException();
    std::vector<T> out;
    std::vector<T> span;
    for (int32_t k0 = 0; k0 < kept; k0 += kChunk) {
        const int32_t m = std::min(kChunk, kept - k0);
        out.resize(size_t(m));
        // Distance from the first to the last source value of this run, both included. For a full
        // run of 65536 values, step 64 spans 4194241 values and is read in one piece; step 65
        // spans 4259776, which is over the limit, so its values are fetched singly to keep the
        // buffer bounded.
        const int64_t length = int64_t(m - 1) * step + 1;
        if (length <= kMaxSpan) {
            span.resize(size_t(length));
            cache.ReadValues(int64_t(k0) * step, static_cast<int>(length), span.data());
            for (int32_t j = 0; j < m; ++j)
                out[size_t(j)] = span[size_t(j * step)];
        } else {
            for (int32_t j = 0; j < m; ++j)
                cache.ReadValues(int64_t(k0 + j) * step, 1, &out[size_t(j)]);
        }
        // The fast way needs the whole target run in the window. Copying into the buffer goes
        // around SetAt, so the window has to be marked dirty for the new values to be written
        // back. With a shorter window the values are set one at a time.
        if (cache.LoadWindow(k0, m, kWindowFromIndex, false) >= m) {
            std::copy(out.begin(), out.end(), cache.GetWindowBuffer());
            cache.SetDirty(true);
        } else {
            for (int32_t j = 0; j < m; ++j)
                cache.SetAt(k0 + j, out[size_t(j)]);
        }
    }
    cache.ReleaseWindow();
    // A cache that was already open on entry stays open; one opened here is closed again.
    cache.CloseIfOpened(wasOpen);
}

template <class T> void DecimateArray(CDataTank<T>& tank, int64_t step, int32_t kept)
{
    auto values = tank.Values();
    // Going upwards is what makes this work in place: target k never lies beyond source k * step,
    // so no value is overwritten before it has been read.
    for (int32_t k = 0; k < kept && int64_t(k) * step < int64_t(values.size()); ++k)
        values[size_t(k)] = values[size_t(k * step)];
}

void DecimateTexts(CStringDataTank& tank, int64_t step, int32_t kept)
{
    fw::CString text;
    for (int32_t k = 0; k < kept && int64_t(k) * step < tank.GetArraySize(); ++k) {
        tank.GetAt(static_cast<int>(k * step), text);
        tank.SetAt(k, text);
    }
}

} // namespace

void CKivSPTankData::DecimateTank(CDataTankObject* tank, int n, int32_t kept)
{
    CDataTankObject* t = ValueTankOf(tank);
    if (!t)
        return;
    const int64_t step = int64_t(n) + 1;
    // Rounded up, since value 0 is kept too: 10 values with n = 2 give (2 + 10) / 3 = 4, namely
    // values 0, 3, 6 and 9. It is counted from this tank's own length, which may differ from the
    // list's, so nothing is read past its end.
    const int32_t have = static_cast<int32_t>((int64_t(n) + t->GetDataCount()) / step);
    if (auto* axis = dynamic_cast<CTimeDataTank*>(t)) {
        // A computed axis keeps its meaning with a wider step.
        axis->SetInterval(axis->GetInterval() * static_cast<double>(step));
    } else if (!VisitCacheTank(t, [&](auto& cache) { DecimateCache(cache, step, have); })) {
        // Reached only when the tank is not a cache tank; the value type then has to be found by
        // trying the in-memory classes.
        if (auto* a = dynamic_cast<CDataTank<float>*>(t))
            DecimateArray(*a, step, have);
        else if (auto* a = dynamic_cast<CDataTank<double>*>(t))
            DecimateArray(*a, step, have);
        else if (auto* a = dynamic_cast<CDataTank<int32_t>*>(t))
            DecimateArray(*a, step, have);
        else if (auto* a = dynamic_cast<CDataTank<int16_t>*>(t))
            DecimateArray(*a, step, have);
        else if (auto* a = dynamic_cast<CDataTank<uint32_t>*>(t))
            DecimateArray(*a, step, have);
        else if (auto* texts = dynamic_cast<CStringDataTank*>(t))
            DecimateTexts(*texts, step, have);
    }
    // The kept values are at the front by now, so cutting comes last. A tank that was shorter than
    // the list is brought to the common length here.
    t->SetSize(kept, true);
}

void CKivSPTankData::DecimateChannels(int n)
{
    // A negative n would step backwards (or not at all).
    if (n < 0 || n >= m_dataCount)
        return;
    const auto kept = static_cast<int32_t>((int64_t(n) + m_dataCount) / (int64_t(n) + 1));
    try {
        // A tank held in several slots is decimated once.
        std::vector<CDataTankObject*> done;
        // Slots can share a tank, and a second pass over the same one would thin out values that
        // are already thinned.
        for (int i = 0; i < GetSize(); ++i) {
            CDataTankObject* tank = GetAt(i);
            if (!tank || tank->GetDataCount() <= n || std::find(done.begin(), done.end(), tank) != done.end())
                continue;
            DecimateTank(tank, n, kept);
            done.push_back(tank);
        }
        SetDataCount(-1, true);
    } catch (const std::exception& e) {
        // The failure ends here and the caller is not told through a return value. Tanks finished
        // before it stay decimated.
        fw::ReportException(e);
    }
}
