/*
 * Keeps time stamps as whole unsigned milliseconds and converts them to and from the unit on show.
 * The unit number selects a row with a factor and a format; SetValue multiplies by the factor and
 * GetValue divides by it, so a change of unit leaves the stored stamps alone. The scale record is
 * held in stored units too, but keeps its fractions. Accessors made by CreatePoter are given a
 * cursor class that takes its factor from the tank in Init and applies it to values, extremes and
 * averages.
 */
#include "common/calc/CashTimeTank.h"

#include "common/base/ValueFormat.h"
#include "common/base/ValueParse.h"
#include "framework/core/Archive.h"

#include <algorithm>
#include <cmath>

FW_IMPLEMENT_SERIAL(CCashTimeTank, CDataTankObject, fw::VERSIONABLE_SCHEMA | 1)
FW_IMPLEMENT_DYNCREATE(CCacheTimePtr, CCacheUnLongPtr)

namespace {

constexpr uint32_t kNoStamp = 0xFFFFFFFFu;

struct TimeUnitRow {
    const char* name;
    double factor;
    int16_t format;
};

// By unit number; any other number reads as the last row.
constexpr TimeUnitRow kUnits[] = {
    {"msec", 1.0, 0},
    {"sec", 1000.0, 3},
    {"min", 60000.0, kFormatGeneral18},
    {"hour", 3600000.0, kFormatGeneral18},
    {"samples", 1.0, 0},
};

const TimeUnitRow& UnitRow(int unit)
{
    // Number 4 and every number outside 0 to 4 share the factor 1, so an unknown unit shows the
    // stored count itself.
    return unit >= 0 && unit < 4 ? kUnits[unit] : kUnits[4];
}

// A time in a larger unit times its factor can fall a rounding error short
// of the millisecond it stands for (1.001 s gives 1000.9999999999999):
// such a product is that whole millisecond; any other fraction is cut, as
// a time given in milliseconds is.
double WholeOffByRounding(double stored)
{
    const double whole = std::nearbyint(stored);
    // The tolerance grows with the value: near 1001 it is about 0.000001, so 1000.9999999999999
    // becomes 1001, while 1000.5 stays and is cut to 1000 by the cast in SetValue.
    return std::fabs(stored - whole) <= 1e-9 * std::max(1.0, std::fabs(whole)) ? whole : stored;
}

} // namespace

CCashTimeTank::CCashTimeTank() { SetTimeUnit(kUnitMsec); }

void CCashTimeTank::Serialize(fw::CArchive& ar)
{
    CCacheUnLongDataTank::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_unit;
    } else {
        int32_t unit = 0;
        ar >> unit;
        // The factor is not in the archive, so loading goes through SetTimeUnit, which derives it
        // and the format from the unit.
        SetTimeUnit(unit);
    }
}

void CCashTimeTank::SetTimeUnit(int unit)
{
    m_unit = unit;
    const TimeUnitRow& row = UnitRow(unit);
    // The block extremes kept for drawing are in the shown unit.
    if (row.factor != m_factor)
        NoteValuesChanged(0);
    // Set after the comparison, which needs the old factor. A stored 1500 reads 1500 in msec and
    // 1.5 in sec; going from msec to samples keeps the factor 1, so the block extremes can stay.
    m_factor = row.factor;
    SetFormat(row.format);
}

int CCashTimeTank::GetTimeUnit() const { return m_unit; }
double CCashTimeTank::GetTimeUnitFactor() const { return m_factor; }

void CCashTimeTank::GetTimeUnitName(fw::CString& out) const
{
    // Only the five units have names; another number shows none.
    out = (m_unit >= 0 && m_unit <= 4) ? UnitRow(m_unit).name : "";
}

double CCashTimeTank::ToStored(double x) const
{
    if (!std::isfinite(x))
        return static_cast<double>(kNoStamp);
    return m_unit == kUnitMsec ? x : x * m_factor;
}

double CCashTimeTank::FromStored(double stored) const
{
    // The marker is tested before the division, or an empty record would show as 4294967.295
    // seconds.
    if (!std::isfinite(stored) || stored == static_cast<double>(kNoStamp))
        return HUGE_VAL;
    return stored / m_factor;
}

void CCashTimeTank::FormatShown(double x, fw::CString& out, bool useFormat) const
{
    out.Empty();
    if (x == HUGE_VAL)
        return;
    FormatDataValue(x, useFormat ? GetFormat() : GetUnformattedCode(), out);
}

double CCashTimeTank::GetValue(int index)
{
    if (index < 0 || index >= GetDataCount())
        return HUGE_VAL;
    // Starts as the marker, and a read that throws also ends as HUGE_VAL, so a caller sees an
    // unreadable record as an empty one.
    uint32_t v = kNoStamp;
    try {
        GetAt(index, v);
    } catch (const std::exception&) {
        return HUGE_VAL;
    }
    return v == kNoStamp ? HUGE_VAL : static_cast<double>(v) / m_factor;
}

bool CCashTimeTank::SetValue(int index, double value)
{
    if (index < 0 || !HasHeader() || !Grow(index + 1, true))
        return false;
    const double stored = ToStored(value);
    if (!CheckValue(stored))
        return false;
    const double millis = m_unit == kUnitMsec ? stored : WholeOffByRounding(stored);
    if (!SetAt(index, static_cast<uint32_t>(static_cast<int64_t>(millis))))
        return false;
    // The shown value is passed, as the scale methods convert it themselves. They only widen the
    // range: replacing the largest value by a smaller one leaves the maximum where it was.
    UpdateMax(value);
    UpdateMin(value);
    return true;
}

bool CCashTimeTank::SetValueText(int index, const fw::CString& text)
{
    double v = 0.0;
    // Grow comes last, so a text that is no number or is refused by CheckValue does not lengthen
    // the tank. With seconds shown, the text 1500 reads back as 1.5.
    if (index < 0 || !TextToDouble(text.c_str(), &v) || !CheckValue(v) || !Grow(index + 1, true))
        return false;
    // The text is taken as stored units, without the factor.
    return SetAt(index, static_cast<uint32_t>(static_cast<int64_t>(v)));
}

void CCashTimeTank::GetValueText(int index, fw::CString& out, bool useFormat)
{
    FormatShown(GetValue(index), out, useFormat);
}

CZELDataPoter* CCashTimeTank::CreatePoter(int start, int count)
{
    const int n = GetDataCount();
    if (start < 0 || start >= n)
        return nullptr;
    // A negative count means up to the end. Comparing with n - start avoids a sum of start and
    // count that could overflow; of 100 values, start 90 and count 50 give 10.
    if (count < 0 || count > n - start)
        count = n - start;
    auto* poter = new CCacheTimeDataPoter;
    poter->Init(FW_RUNTIME_CLASS(CCacheTimePtr), nullptr, start, count, this);
    poter->SetEmptyMarker(kNoStamp);
    return poter;
}

// --- the scale record, in stored units ------------------------------------------------

void CCashTimeTank::UpdateMax(double x)
{
    if (!m_scale || !std::isfinite(x))
        return;
    const double s = ToStored(x);
    // FromStored gives HUGE_VAL for an unset record and for the marker that SetMax stores for a
    // non-finite value, so after SetMax(HUGE_VAL) the next finite value starts the maximum anew.
    // Without this test an ordinary time could not exceed the marker.
    if (FromStored(m_scale->max) == HUGE_VAL || s > m_scale->max)
        m_scale->max = s;
}
void CCashTimeTank::SetMax(double x)
{
    if (m_scale)
        m_scale->max = ToStored(x);
}
double CCashTimeTank::GetMax() const { return m_scale ? FromStored(m_scale->max) : HUGE_VAL; }

void CCashTimeTank::UpdateMin(double x)
{
    if (!m_scale || !std::isfinite(x))
        return;
    const double s = ToStored(x);
    if (FromStored(m_scale->min) == HUGE_VAL || s < m_scale->min)
        m_scale->min = s;
}
void CCashTimeTank::SetMin(double x)
{
    if (m_scale)
        m_scale->min = ToStored(x);
}
double CCashTimeTank::GetMin() const { return m_scale ? FromStored(m_scale->min) : HUGE_VAL; }

void CCashTimeTank::SetFiniteAverage(double x)
{
    // A non-finite average is ignored and the old one kept, while SetAverage turns it into the
    // empty marker.
    if (std::isfinite(x))
        SetAverage(x);
}
void CCashTimeTank::SetAverage(double x)
{
    if (m_scale)
        m_scale->average = ToStored(x);
}
double CCashTimeTank::GetAverage() const { return m_scale ? FromStored(m_scale->average) : HUGE_VAL; }

void CCashTimeTank::GetMaxText(fw::CString& out, bool useFormat) const { FormatShown(GetMax(), out, useFormat); }
void CCashTimeTank::GetMinText(fw::CString& out, bool useFormat) const { FormatShown(GetMin(), out, useFormat); }
void CCashTimeTank::GetAverageText(fw::CString& out, bool useFormat) const
{
    FormatShown(GetAverage(), out, useFormat);
}

// --- cursor and accessor ----------------------------------------------------------------

void CCacheTimePtr::Init(void* source, int start, int count)
{
    CCacheUnLongPtr::Init(source, start, count);
    // The source must point to a CDataTankObject, since the static cast does not check it; another
    // kind of tank gets the factor 1. The factor is copied once, so a cursor does not follow a
    // later change of unit until Init runs again.
    auto* tank = dynamic_cast<CCashTimeTank*>(static_cast<CDataTankObject*>(source));
    m_factor = tank ? tank->GetTimeUnitFactor() : 1.0;
}

bool CCacheTimePtr::ReadNext(double& value)
{
    const bool valid = CCacheUnLongPtr::ReadNext(value);
    if (valid)
        value /= m_factor;
    return valid;
}

double CCacheTimePtr::GetAt(int index) { return CCacheUnLongPtr::GetAt(index) / m_factor; }

int CCacheTimePtr::ReadBlock(double* values, uint8_t* valid, int n)
{
    const int got = CCacheUnLongPtr::ReadBlock(values, valid, n);
    if (m_factor != 1.0) {
        for (int i = 0; i < got; ++i)
            values[i] /= m_factor;
    }
    return got;
}

int CCacheTimePtr::SummariseNext(CValueSummary& into, int n)
{
    // The stored milliseconds summarised as this cursor reads them, the
    // summary told how the stamps rise, so that a line drawn over them
    // finds its columns without reading them to learn it.
    if (m_factor > 0.0 && std::isfinite(m_factor))
        return SummariseStored(into, n, m_factor);
    return CZELDataPtr::SummariseNext(into, n);
}

int CCacheTimePtr::ReadExtremes(CValueSummary::tBlock& out, int n)
{
    const int got = CCacheUnLongPtr::ReadExtremes(out, n);
    // A positive factor keeps the order, so the extremes stay extremes.
    if (got > 0) {
        out.low /= m_factor;
        out.high /= m_factor;
        out.last /= m_factor;
    }
    return got;
}

void CCacheTimePtr::SetPreset(bool flag, double max, double min)
{
    // Presets come in the shown unit and the base cursor works on stored milliseconds, hence the
    // multiplication: 2 seconds become 2000.
    CCacheUnLongPtr::SetPreset(flag, max * m_factor, min * m_factor);
}

bool CCacheTimePtr::MaxMin(int start, int count, double& max, double& min)
{
    const bool found = CCacheUnLongPtr::MaxMin(start, count, max, min);
    max /= m_factor;
    min /= m_factor;
    return found;
}

bool CCacheTimePtr::MaxMinAbove(int start, int count, double& max, double& min, double threshold)
{
    const bool found = CCacheUnLongPtr::MaxMinAbove(start, count, max, min, threshold * m_factor);
    max /= m_factor;
    min /= m_factor;
    return found;
}

bool CCacheTimePtr::Average(int start, int count, double& average)
{
    const bool found = CCacheUnLongPtr::Average(start, count, average);
    average /= m_factor;
    return found;
}

bool CCacheTimePtr::MaxMinAverage(int start, int count, double& max, double& min, double& average)
{
    const bool found = CCacheUnLongPtr::MaxMinAverage(start, count, max, min, average);
    max /= m_factor;
    min /= m_factor;
    // One factor applies to all the values, so dividing their average equals averaging the divided
    // values.
    average /= m_factor;
    return found;
}

double CCacheTimeDataPoter::GetFirstValue()
{
    return m_tank && m_count > 0 ? m_tank->GetValue(0) : HUGE_VAL;
}

double CCacheTimeDataPoter::GetLastValue()
{
    return m_tank && m_count > 0 ? m_tank->GetValue(m_count - 1) : HUGE_VAL;
}
