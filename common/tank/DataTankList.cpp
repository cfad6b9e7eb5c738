#include "common/tank/DataTankList.h"

#include "common/tank/ZELDataPoter.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/ParallelRun.h"

#include <algorithm>
#include <set>
#include <vector>

FW_IMPLEMENT_SERIAL(CDataTankList, CZELObArray, 1)

CDataTankList::CDataTankList() = default;

CDataTankList::~CDataTankList() { CDataTankList::DeleteAll(); }

void CDataTankList::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint64_t>(GetSize()));
        for (int i = 0; i < GetSize(); ++i)
            ar.WriteObject(GetAt(i));
        return;
    }

    DeleteAll();
    try {
        const uint64_t n = ar.ReadCount(sizeof(uint16_t)); // each entry has at least its tag
        for (uint64_t i = 0; i < n; ++i) {
            const uint64_t before = CDataTankObject::LoadStampNow();
            auto* tank = static_cast<CDataTankObject*>(ar.ReadSharedObject(FW_RUNTIME_CLASS(CDataTankObject)));
            // A tank read before (a shared tank's later slot) did not load
            // in this call: its reference belongs to its earlier holder, so
            // this slot takes one of its own.
            if (tank && tank->GetLoadStamp() <= before)
                tank->AddRef();
            Add(tank);
        }
    } catch (...) {
        DeleteAll();
        throw;
    }
}

void CDataTankList::DeleteAll()
{
    // Emptied first, so that a tank's destructor never sees itself listed.
    std::vector<CDataTankObject*> tanks;
    tanks.reserve(static_cast<size_t>(GetSize()));
    for (int i = 0; i < GetSize(); ++i)
        tanks.push_back(GetAt(i));
    RemoveAll();
    for (auto* tank : tanks)
        ReleaseTank(tank);
}

void CDataTankList::AddTank(CDataTankObject* tank, bool addRef)
{
    Add(tank);
    if (addRef && tank)
        tank->AddRef();
}

void CDataTankList::SetTankAt(int index, CDataTankObject* tank, bool addRef)
{
    if (index < 0 || index >= GetSize())
        fw::ThrowInvalidArgException();
    // The new reference first: the tank may be the one it replaces.
    if (addRef && tank)
        tank->AddRef();
    CDataTankObject* old = GetAt(index);
    SetAt(index, tank);
    ReleaseTank(old);
}

void CDataTankList::InsertTank(int index, CDataTankObject* tank, bool addRef)
{
    InsertAt(index, tank);
    if (addRef && tank)
        tank->AddRef();
}

void CDataTankList::RemoveTanks(int index, int n)
{
    if (index < 0 || index >= GetSize())
        fw::ThrowInvalidArgException();
    if (n <= 0)
        n = 1;
    for (int i = int(std::min<int64_t>(int64_t(index) + n - 1, GetSize() - 1)); i >= index; --i) {
        CDataTankObject* tank = GetAt(i);
        RemoveAt(i);
        ReleaseTank(tank);
    }
    FreeExtra();
}

void CDataTankList::ReleaseTankAt(int index)
{
    CDataTankObject* tank = GetObjectAt(index);
    if (!tank)
        return;
    SetAt(index, nullptr);
    ReleaseTank(tank);
}

void CDataTankList::CopyList(const CDataTankList& other)
{
    if (&other == this)
        return;
    DeleteAll();
    SetSize(other.GetSize());
    for (int i = 0; i < other.GetSize(); ++i) {
        CDataTankObject* tank = other.GetAt(i);
        if (tank)
            tank->AddRef();
        SetAt(i, tank);
    }
}

void CDataTankList::ClearBlock(int left, int top, int right, int bottom)
{
    for (int c = left; c <= right; ++c)
        if (CDataTankObject* tank = ColumnTank(c))
            tank->ClearRange(top, bottom - top + 1);
}

void CDataTankList::DeleteRows(int left, int top, int right, int bottom)
{
    const int h = bottom + 1 - top;
    for (int c = left; c <= right; ++c) {
        CDataTankObject* tank = ColumnTank(c);
        if (!tank)
            continue;
        const int a = tank->GetDataCount();
        if (tank->CopyRange(bottom + 1, a - bottom - 1, tank, top)) {
            tank->SetSize(a - h, true);
        } else {
            // Nothing follows the block: cut the part of it inside the tank.
            const int e = std::min(bottom + 1, a);
            const int s = std::min(top, a);
            if (e > s)
                tank->SetSize(a - (e - s), true);
        }
    }
}

void CDataTankList::InsertRows(int left, int top, int right, int bottom)
{
    const int h = bottom + 1 - top;
    for (int c = left; c <= right; ++c) {
        CDataTankObject* tank = ColumnTank(c);
        if (!tank)
            continue;
        const int a = tank->GetDataCount();
        if (top < a) {
            if (tank->CopyRange(top, a - top, tank, bottom + 1))
                tank->ClearRange(top, h);
        } else {
            tank->Grow(bottom + 1, true);
        }
    }
}

void CDataTankList::KeepRows(int left, int top, int right, int bottom)
{
    const int m = GetMaxDataCount(0, -1);
    DeleteRows(left, bottom + 1, right, m - 1);
    DeleteRows(left, 0, right, top - 1);
}

int CDataTankList::GetMaxDataCount(int first, int last) const
{
    if (first < 0 || first >= GetSize())
        return 0;
    if (last < 0 || last >= GetSize())
        last = GetSize() - 1;
    int m = 0;
    for (int i = first; i <= last; ++i)
        if (CDataTankObject* tank = GetAt(i))
            m = std::max(m, tank->GetDataCount());
    return m;
}

bool CDataTankList::TrimAll(int n)
{
    bool all = true;
    for (int i = 0; i < GetSize(); ++i)
        if (CDataTankObject* tank = GetAt(i))
            all = tank->TrimSize(n) && all;
    return all;
}

int CDataTankList::GetLastFilledIndex(int first, int last)
{
    if (last < 0 || last >= GetSize())
        last = GetSize() - 1;
    int result = -1;
    for (int i = std::max(first, 0); i <= last; ++i)
        if (CDataTankObject* tank = GetAt(i))
            result = std::max(result, tank->GetLastFilledIndex());
    return result;
}

CDataTankObject* CDataTankList::FindByKind(int16_t kind) const
{
    for (int i = 0; i < GetSize(); ++i) {
        CDataTankObject* tank = GetAt(i);
        if (tank && tank->GetKind() == kind)
            return tank;
    }
    return nullptr;
}

void CDataTankList::UpdateAllStatistics(unsigned threads)
{
    // A tank listed twice is read once; each piece touches its own tank.
    std::vector<CDataTankObject*> unique;
    std::set<CDataTankObject*> seen;
    for (int i = 0; i < GetSize(); ++i) {
        CDataTankObject* tank = GetAt(i);
        if (tank && seen.insert(tank).second)
            unique.push_back(tank);
    }
    // A time axis' sum is as long as the record: handed out first, it runs
    // beside the channels instead of alone after them.
    std::stable_partition(unique.begin(), unique.end(), [](CDataTankObject* tank) { return tank->IsTimeAxis(); });
    struct Statistics {
        double max = HUGE_VAL;
        double min = HUGE_VAL;
        double average = HUGE_VAL;
    };
    std::vector<Statistics> found(unique.size());
    const unsigned all = threads == 0 ? fw::CoreCount() : threads;
    // Fewer tanks than threads: each shares its own pass among the threads
    // left over, two at most on a machine with cores to spare; a third
    // read beside the others' memory more than it added. On a busy
    // machine each tank's pass runs on one thread: its sums are taken in
    // order by one thread at a time, and the scheduler stops that one as
    // often as any, while the others read ahead only as far as their slots
    // and read again what it held up, work the other programs wait for.
    // A lone channel of 10^8 values and its time axis opened beside a
    // machine's worth of other work took 61 ms on one thread each, 79 ms
    // on two and 89 ms on three.
    const unsigned mostPerTank = fw::CoresBusy() ? 1 : 2;
    const unsigned perTank =
        std::clamp<unsigned>(static_cast<unsigned>(all / std::max<size_t>(unique.size(), 1)), 1, mostPerTank);
    fw::RunInParallel(
        unique.size(), all,
        [&](size_t i) {
            Statistics& s = found[i];
            if (!unique[i]->ReadStatistics(s.max, s.min, s.average, perTank))
                s.max = s.min = HUGE_VAL;
        },
        [&](size_t i) {
            unique[i]->SetMax(found[i].max);
            unique[i]->SetMin(found[i].min);
            unique[i]->SetAverage(found[i].average);
        });
}
