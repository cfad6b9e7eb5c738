/*
 * Implements the behaviour shared by typed value columns: header and scale fields, reference
 * counting, the archive form, statistics and copying by index. The value operations here are stubs
 * that hold nothing; shared routines such as CopyRange, TrimSize and ReadStatistics call the
 * virtual ones, so a derived class supplies the storage and inherits the logic. Reading passes go
 * through an accessor from CreatePoter and a cursor made from it. The kept value summary is filled
 * by such passes and cut back by NoteValuesChanged. Header and scale are optional records, and
 * their accessors cope with either being absent.
 */
#include "common/tank/DataTankObject.h"

#include "common/base/RangeMessages.h"
#include "common/base/ValueFormat.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/Archive.h"

#include <atomic>
#include <limits>
#include <memory>

FW_IMPLEMENT_SERIAL(CDataTankObject, fw::CObject, fw::VERSIONABLE_SCHEMA | 1)

namespace {

// Counts loads over all tanks. The first load takes stamp 1, so a stamp of 0 marks a tank that was
// never loaded.
std::atomic<uint64_t> g_loadStamp{0};

// A double that converts to a finite float: magnitudes from FLT_MAX plus
// half its last place on round to infinity.
bool FiniteAsFloat(double x)
{
    return std::isfinite(x) && std::fabs(x) < 3.4028235677973366e38;
}

} // namespace

CDataTankObject::CDataTankObject() = default;
// Defined here because the header only forward-declares CValueSummary, and destroying the
// unique_ptr to it needs the complete type.
CDataTankObject::~CDataTankObject() = default;

uint64_t CDataTankObject::LoadStampNow() { return g_loadStamp.load(); }

void CDataTankObject::NoteValuesChanged(int64_t index)
{
    // Without a summary there is nothing to undo: the first GetValueSummary reads from index 0
    // anyway. Otherwise the part before index stays usable and later reading resumes where the
    // summary then ends.
    if (m_summary)
        m_summary->Truncate(index);
}

CValueSummary* CDataTankObject::SummaryToFill(int64_t count)
{
    if (!ReportsValueChanges())
        return nullptr;
    if (!m_summary)
        m_summary = std::make_unique<CValueSummary>();
    // The pass that fills it starts at index 0, so only an empty summary can take its values; one
    // already begun is continued by GetValueSummary instead.
    if (m_summary->Count() != 0)
        return nullptr;
    m_summary->Reserve(count);
    return m_summary.get();
}

bool CDataTankObject::IsTimeAxis() const { return false; }

bool CDataTankObject::KeptStatistics(double&, double&, double&, bool&) { return false; }

bool CDataTankObject::ReadStatistics(double& max, double& min, double& average, unsigned threads)
{
    // Set before any early return, so a tank without accessor answers false with an unset average;
    // max and min are left untouched in that case.
    average = HUGE_VAL;
    std::unique_ptr<CZELDataPoter> poter(CreatePoter(0, -1));
    // The cursor points into the accessor's values: it goes first.
    std::unique_ptr<CZELDataPtr> cursor(poter ? poter->CreateCursor() : nullptr);
    if (!cursor)
        return false;
    // The summary must be handed over before the pass starts, since the same reading feeds both it
    // and the statistics. A null one means the pass only computes the statistics.
    cursor->SetSummaryToFill(SummaryToFill(poter->GetCount()));
    cursor->SetThreads(threads);
    return cursor->MaxMinAverage(0, poter->GetCount(), max, min, average);
}

const CValueSummary* CDataTankObject::GetValueSummary()
{
    if (!ReportsValueChanges())
        return nullptr;
    if (!m_summary)
        m_summary = std::make_unique<CValueSummary>();
    // What is summarised already is not read again: with 1000 values covered and 1200 held, the
    // accessor starts at index 1000 and spans 200.
    const int64_t from = m_summary->Count();
    // Accessor positions are int, so this check keeps the cast below from overflowing.
    if (from >= std::numeric_limits<int>::max())
        return m_summary.get();
    // CreatePoter answers nullptr for an empty range, so a summary that is already up to date is
    // returned below without any reading.
    std::unique_ptr<CZELDataPoter> poter(CreatePoter(static_cast<int>(from), -1));
    std::unique_ptr<CZELDataPtr> cursor(poter ? poter->CreateCursor() : nullptr);
    if (!cursor)
        return m_summary.get();
    m_summary->Reserve(from + poter->GetCount());
    // A reading that changed what was summarised leaves the rest for the
    // next call, which starts where the summary then ends.
    constexpr int kChunk = 1 << 20;
    // Reads in pieces of at most 1048576 values: 2500000 values go as 1048576, 1048576 and 402848.
    // A short answer ends the loop and leaves a summary that covers only the first part.
    for (int left = poter->GetCount(); left > 0;) {
        const int want = std::min(left, kChunk);
        const int got = cursor->SummariseNext(*m_summary, want);
        if (got < want)
            break;
        left -= got;
    }
    return m_summary.get();
}

void CDataTankObject::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        // A presence flag precedes each optional record. A tank without header stores the single 0
        // and no scale flag, which is why loading stops there too.
        ar << int32_t(m_header ? 1 : 0);
        if (!m_header)
            return;
        ar << m_header->dataType << m_header->format << m_header->tag << m_header->name << m_header->kind
           << m_header->count;
        ar << int32_t(m_scale ? 1 : 0);
        if (m_scale)
            ar << m_scale->max << m_scale->min << m_scale->average << m_scale->unit;
        return;
    }

    m_loadStamp = ++g_loadStamp;
    int32_t hasHeader = 0;
    ar >> hasHeader;
    if (hasHeader == 0)
        return;
    // Read into a local first, because Init replaces the member header and its Clear sets the
    // count to 0.
    tDataTankHeader h;
    ar >> h.dataType >> h.format >> h.tag >> h.name >> h.kind >> h.count;
    int32_t hasScale = 0;
    ar >> hasScale;
    // Has to come before the setters and before the scale is read: it creates the scale record
    // that the last step writes into. Being virtual, it also lets a derived class prepare itself.
    Init(h.dataType, h.format, hasScale != 0);
    SetTag(h.tag);
    SetName(h.name);
    SetKind(h.kind);
    SetDataCount(h.count);
    if (hasScale != 0)
        ar >> m_scale->max >> m_scale->min >> m_scale->average >> m_scale->unit;
}

CDataTankObject* CDataTankObject::CreateEmpty() const
{
    // The run-time class is that of the actual object, so a derived tank yields its own class.
    // Only the type carries over, no header or values.
    return dynamic_cast<CDataTankObject*>(GetRuntimeClass()->CreateObject());
}

void CDataTankObject::InitMembers()
{
    m_reportRangeErrors = false;
    m_header.reset();
    m_scale.reset();
    m_refCount = 1;
}

void CDataTankObject::SetReportRangeErrors(bool on) { m_reportRangeErrors = on; }

// The counter is a plain int16_t: it can count up to 32767 references, and threads must not change
// it at the same time.
void CDataTankObject::AddRef() { ++m_refCount; }

bool CDataTankObject::Release()
{
    // The count stops at 0 instead of going negative, so the answer remains true once the last
    // reference is gone.
    if (m_refCount > 0)
        --m_refCount;
    return m_refCount == 0;
}

int CDataTankObject::GetRefCount() const { return m_refCount; }

void CDataTankObject::Init(int16_t dataType, int16_t format, bool withScale)
{
    m_header = std::make_unique<tDataTankHeader>();
    // Runs while a previous scale record may still be there: its maximum, minimum and average
    // become unset and its unit survives. A record created below starts unset by its defaults.
    Clear();
    SetDataType(dataType);
    SetFormat(format);
    SetName(fw::CString());
    SetTag(0);
    SetKind(0);
    if (withScale)
        m_scale = std::make_unique<tDataTankScale>();
}

void CDataTankObject::InitDefault(bool withScale) { Init(kTankTypeFloat, kFormatNone, withScale); }

// Only the count and the three scale values are reset; name, format, tag, kind and unit stay.
void CDataTankObject::Clear()
{
    SetDataCount(0);
    SetMax(HUGE_VAL);
    SetMin(HUGE_VAL);
    SetAverage(HUGE_VAL);
}

bool CDataTankObject::Grow(int, bool) { return false; }
bool CDataTankObject::SetSize(int, bool) { return false; }

// Header fields: without a header the setters do nothing and the getters
// answer what Init would set.
void CDataTankObject::SetDataType(int16_t type)
{
    if (m_header)
        m_header->dataType = type;
}
int16_t CDataTankObject::GetDataType() const { return m_header ? m_header->dataType : 0; }
void CDataTankObject::SetFormat(int16_t format)
{
    if (m_header)
        m_header->format = format;
}
int16_t CDataTankObject::GetFormat() const { return m_header ? m_header->format : 0; }
void CDataTankObject::SetTag(int16_t tag)
{
    if (m_header)
        m_header->tag = tag;
}
int16_t CDataTankObject::GetTag() const { return m_header ? m_header->tag : 0; }
int32_t CDataTankObject::GetKind() const { return m_header ? m_header->kind : 0; }
void CDataTankObject::SetKind(int32_t kind)
{
    if (m_header)
        m_header->kind = kind;
}

void* CDataTankObject::GetDataBuffer() { return nullptr; }
CZELDataPoter* CDataTankObject::CreatePoter(int, int) { return nullptr; }
void CDataTankObject::EndAccess() {}

void CDataTankObject::SetDataCount(int count)
{
    if (m_header)
        m_header->count = count;
}
int CDataTankObject::GetDataCount() const { return m_header ? m_header->count : 0; }

void CDataTankObject::SetName(const fw::CString& name)
{
    if (m_header)
        m_header->name = name;
}
fw::CString CDataTankObject::GetName() const { return m_header ? m_header->name : fw::CString(); }

void CDataTankObject::UpdateMax(double x)
{
    if (!m_scale || !FiniteAsFloat(x))
        return;
    // An unset maximum is HUGE_VAL, which no value could exceed, so it is replaced outright.
    // Starting unset, the values 3, 5, 4 give 3, 5, 5.
    if (!FiniteAsFloat(m_scale->max) || x > m_scale->max)
        m_scale->max = x;
}

void CDataTankObject::SetMax(double x)
{
    if (m_scale)
        m_scale->max = x;
}
double CDataTankObject::GetMax() const { return m_scale ? m_scale->max : HUGE_VAL; }

void CDataTankObject::UpdateMin(double x)
{
    // Infinities and NaN are ignored; a negative infinity would otherwise become a minimum that no
    // later value could undercut.
    if (!m_scale || !std::isfinite(x))
        return;
    if (!std::isfinite(m_scale->min) || x < m_scale->min)
        m_scale->min = x;
}

void CDataTankObject::SetMin(double x)
{
    if (m_scale)
        m_scale->min = x;
}
double CDataTankObject::GetMin() const { return m_scale ? m_scale->min : HUGE_VAL; }

void CDataTankObject::SetFiniteAverage(double x)
{
    // An unset or invalid average leaves the present one in place, which CopyScaleTo relies on.
    if (std::isfinite(x))
        SetAverage(x);
}
void CDataTankObject::SetAverage(double x)
{
    if (m_scale)
        m_scale->average = x;
}
double CDataTankObject::GetAverage() const { return m_scale ? m_scale->average : HUGE_VAL; }

void CDataTankObject::SetUnit(const fw::CString& unit)
{
    if (m_scale)
        m_scale->unit = unit;
}
fw::CString CDataTankObject::GetUnit() const { return m_scale ? m_scale->unit : fw::CString(); }

int16_t CDataTankObject::GetUnformattedCode() const { return kFormatGeneral18; }

void CDataTankObject::FormatScaleValue(double x, fw::CString& out, bool useFormat) const
{
    FormatDataValue(x, useFormat ? GetFormat() : GetUnformattedCode(), out);
}

void CDataTankObject::GetMaxText(fw::CString& out, bool useFormat) const { FormatScaleValue(GetMax(), out, useFormat); }
void CDataTankObject::GetMinText(fw::CString& out, bool useFormat) const { FormatScaleValue(GetMin(), out, useFormat); }
void CDataTankObject::GetAverageText(fw::CString& out, bool useFormat) const
{
    FormatScaleValue(GetAverage(), out, useFormat);
}

bool CDataTankObject::CopyHeaderTo(CDataTankObject* other) const
{
    // Without a header of its own there is nothing to copy.
    if (!other || !m_header)
        return false;
    // Only a tank without header is initialised, with a scale when this one has it. One that has a
    // header keeps its scale state as it is.
    if (!other->HasHeader())
        other->InitDefault(HasScale());
    other->SetDataType(GetDataType());
    other->SetFormat(GetFormat());
    other->SetTag(GetTag());
    other->SetName(GetName());
    // Takes over the count alone; the values are not copied here, and neither is the kind.
    other->SetDataCount(GetDataCount());
    return true;
}

bool CDataTankObject::CopyScaleTo(CDataTankObject* other) const
{
    if (other && m_scale) {
        // Extremes are merged while average and unit are replaced: 2 to 8 in other and 5 to 10
        // here give 2 to 10. The answer is true even when there was nothing to copy.
        other->SetFiniteAverage(m_scale->average);
        other->UpdateMax(m_scale->max);
        other->UpdateMin(m_scale->min);
        other->SetUnit(m_scale->unit);
    }
    return true;
}

bool CDataTankObject::SetValueText(int, const fw::CString&) { return false; }
bool CDataTankObject::ReadsAsValue(const fw::CString&) const { return true; }
void CDataTankObject::GetValueText(int, fw::CString&, bool) {}
void CDataTankObject::GetListValueText(int index, fw::CString& out) { GetValueText(index, out, true); }
bool CDataTankObject::SetValue(int, double) { return false; }
double CDataTankObject::GetValue(int) { return 0.0; }
bool CDataTankObject::FillRange(int, int) { return false; }

bool CDataTankObject::HasHeader() const { return m_header != nullptr; }
bool CDataTankObject::IsNamed() const { return m_header && !m_header->name.IsEmpty(); }
// A count alone is not enough: a tank with an empty name answers false.
bool CDataTankObject::HasValues() const { return IsNamed() && m_header->count > 0; }
bool CDataTankObject::HasScale() const { return m_scale != nullptr; }
bool CDataTankObject::HasNameText() const { return m_header && !m_header->name.IsEmpty(); }

bool CDataTankObject::CheckValue(double) const { return true; }

void CDataTankObject::ReportIntRange(int32_t low, int32_t high, const char* pattern, unsigned messageId) const
{
    ShowIntRangeMessage(low, high, pattern, messageId);
}

void CDataTankObject::ReportRealRange(double low, double high, int precision, unsigned messageId) const
{
    ShowRealRangeMessage(low, high, precision, messageId);
}

bool CDataTankObject::CopyRange(int srcStart, int count, CDataTankObject* src, int dstStart)
{
    if (!src || count < 0 || srcStart >= src->GetDataCount())
        return false;
    // The type of the receiving tank decides, not that of src. A time axis stores no values, so
    // the call succeeds without writing.
    switch (GetDataType()) {
    case kTankTypeLong:
    case kTankTypeUnLong:
    case kTankTypeFloat:
    case kTankTypeShort:
    case kTankTypeDouble:
    case kTankTypeText:
    case kTankTypeText2:
        break;
    case kTankTypeTime:
        return true;
    default:
        return false;
    }
    const bool asText = GetDataType() == kTankTypeText || GetDataType() == kTankTypeText2;
    // Maps a source index to its target: with srcStart 10 and dstStart 3, index 12 goes to 5. Text
    // travels as src formats it, numbers as double. Whether a single write succeeded is not passed
    // on.
    auto copyOne = [&](int i) {
        if (asText) {
            fw::CString text;
            src->GetValueText(i, text, true);
            SetValueText(dstStart + i - srcStart, text);
        } else {
            SetValue(dstStart + i - srcStart, src->GetValue(i));
        }
    };
    // A move further down inside the same tank runs back to front, so that
    // no value is overwritten before it is read.
    if (src == this && dstStart > srcStart) {
        // Moving 0 to 2 down by one writes 3, 2, 1 in that order; front to back, the first value
        // would be repeated into every target.
        for (int i = srcStart + count - 1; i >= srcStart; --i)
            copyOne(i);
    } else {
        for (int i = srcStart; i < srcStart + count; ++i)
            copyOne(i);
    }
    return true;
}

void CDataTankObject::ClearRange(int start, int count)
{
    const int n = GetDataCount();
    // The sum is formed in 64 bits so that a large count cannot overflow. With 10 values, start 8
    // and count 5 are cut to 2.
    if (int64_t(start) + count > n)
        count = n - start;
    if (start < n)
        FillRange(start, count);
}

bool CDataTankObject::TrimSize(int n)
{
    const int last = GetLastFilledIndex();
    // For n = 10, a last filled index of 12 gives 10 values and one of 6 gives 7; with none
    // filled, -1 + 1 gives size 0.
    return last >= n - 1 ? SetSize(n, true) : SetSize(last + 1, true);
}

int CDataTankObject::GetLastFilledIndex()
{
    fw::CString text;
    for (int i = GetDataCount() - 1; i >= 0; --i) {
        // GetValueText may leave its output untouched, as the base version does; text left from
        // the previous index would then count as a value.
        text.Empty();
        GetValueText(i, text, true);
        if (!text.IsEmpty())
            return i;
    }
    return -1;
}

// The caller gives up its own reference here and must not use the pointer afterwards unless it
// holds another.
void ReleaseTank(CDataTankObject* tank)
{
    if (tank && tank->Release())
        delete tank;
}
