/*
 * Turns the tanks of a series into cursors that hand out values in order. Slot 0 holds the X tank
 * and the slots from 1 to the last item hold the values. The X and Y cursors read a tank directly,
 * whereas the position, sample and computed-value cursors first gather one number per value slot
 * into a member tank and read that. HUGE_VAL stands for a missing number. Building a position
 * cursor also reorders the value slots, so sample cursors made afterwards follow the new order.
 */
#include "chart/model/GraphParamArray.h"

#include "common/calc/CalcuDataTank.h"
#include "common/tank/ZELDataPoter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The tank's current value: a calculated channel's computed result, else
// its last value.
double CurrentValueOf(CDataTankObject* tank)
{
    if (!tank)
        return HUGE_VAL;
    // Tested first, because a calculated tank is also a CDataTankObject and would otherwise be
    // read by its last stored value.
    if (auto* calc = dynamic_cast<CCalcuDataTank*>(tank))
        return calc->GetResult();
    const int last = tank->GetDataCount() - 1;
    return last >= 0 ? tank->GetValue(last) : HUGE_VAL;
}

} // namespace

// Without a tank the result is null and kindOut keeps its old content, so use it only after
// checking the cursor.
std::unique_ptr<CZELDataPoter> CGraphParamArray::MakeCursor(int item, int16_t& kindOut, bool scaled, int first,
                                                           int count) const
{
    CDataTankObject* tank = GetItemTank(item);
    if (!tank)
        return nullptr;
    kindOut = tank->GetDataType();
    // Graphs read each value once in order, most of a long one not at all.
    std::unique_ptr<CZELDataPoter> poter(tank->CreateReadingPoter(first, count));
    // Unless both bounds are finite, the cursor is returned without a preset rather than refused.
    if (poter && scaled && std::isfinite(tank->GetMax()) && std::isfinite(tank->GetMin()))
        poter->SetPreset(true, tank->GetMax(), tank->GetMin());
    return poter;
}

std::unique_ptr<CZELDataPoter> CGraphParamArray::MakeXCursor(int16_t& kindOut, bool scaled, int first,
                                                            int count) const
{
    return MakeCursor(0, kindOut, scaled, first, count);
}

std::unique_ptr<CZELDataPoter> CGraphParamArray::MakeYCursor(int16_t& kindOut, bool scaled, int first,
                                                            int count) const
{
    return MakeCursor(1, kindOut, scaled, first, count);
}

double CGraphParamArray::GetXCurrent() const
{
    return CurrentValueOf(GetItemTank(0));
}

double CGraphParamArray::GetYCurrent() const
{
    return CurrentValueOf(GetItemTank(1));
}

void CGraphParamArray::SortValueTanks()
{
    const int n = GetLastItem();
    if (n < 1)
        return;
    CDataTankObject* xTank = GetItemTank(0);
    std::vector<std::pair<int, int>> keyed; // (key, old index)
    keyed.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const int32_t tankIndex = m_tanks->GetAt(i).second;
        int key = tankIndex;
        if (m_sortKind == kSortByXValue) {
            const double v = xTank ? xTank->GetValue(tankIndex) : 0.0;
            // The fraction is dropped, so X values 2.1 and 2.9 share key 2; a value that is not
            // finite gets key 0.
            key = std::isfinite(v) ? static_cast<int16_t>(static_cast<int32_t>(v)) : 0;
        }
        keyed.emplace_back(key, i);
    }
    // Stable, so slots with equal keys keep their present order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Slot 0 leads the list so that the X tank stays in place. Keys 5, 2 and 9 for slots 1 to 3
    // give the order 0, 2, 1, 3.
    std::vector<int> order{0};
    for (const auto& k : keyed)
        order.push_back(k.second);
    m_tanks->Reorder(order);
}

std::unique_ptr<CZELDataPoter> CGraphParamArray::MakePositionCursor()
{
    const int n = GetLastItem();
    if (n < 1)
        return nullptr;
    try {
        // Must run before the loop below reads the slots, since it changes which tank index each
        // slot holds.
        SortValueTanks();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    CDataTankObject* xTank = GetItemTank(0);
    m_positionTank.SetSize(n, true);
    for (int i = 1; i <= n; ++i)
        m_positionTank.SetValue(i - 1, xTank ? xTank->GetValue(m_tanks->GetAt(i).second) : HUGE_VAL);
    return std::unique_ptr<CZELDataPoter>(m_positionTank.CreatePoter(0, -1));
}

std::unique_ptr<CZELDataPoter> CGraphParamArray::ValueTankCursor(const std::vector<double>& values)
{
    // Sample and computed-value cursors share this one member tank, so each call overwrites the
    // values of the call before.
    m_valueTank.SetSize(static_cast<int>(values.size()), true);
    for (size_t i = 0; i < values.size(); ++i)
        m_valueTank.SetValue(static_cast<int>(i), values[i]);
    return std::unique_ptr<CZELDataPoter>(m_valueTank.CreatePoter(0, -1));
}

std::unique_ptr<CZELDataPoter> CGraphParamArray::MakeValueCursor(int position)
{
    if (position < 0 || position > GetLastSamplePosition())
        return nullptr;
    const int n = GetLastItem();
    if (n < 1)
        return nullptr;
    const int index = GetSampleIndex(position);
    // With an offset of 10, index 12 reads sample 2; index 7 gives -3, and every slot then yields
    // HUGE_VAL.
    const int s = m_sampleOffset >= 0 ? index - m_sampleOffset : index;
    std::vector<double> values;
    for (int i = 1; i <= n; ++i) {
        CDataTankObject* tank = GetItemTank(i);
        values.push_back(tank && s >= 0 ? tank->GetValue(s) : HUGE_VAL);
    }
    return ValueTankCursor(values);
}

std::unique_ptr<CZELDataPoter> CGraphParamArray::MakeComputedValueCursor()
{
    const int n = GetLastItem();
    if (n < 1)
        return nullptr;
    std::vector<double> values;
    for (int i = 1; i <= n; ++i) {
        auto* calc = dynamic_cast<CCalcuDataTank*>(GetItemTank(i));
        values.push_back(calc ? calc->GetResult() : HUGE_VAL);
    }
    return ValueTankCursor(values);
}
