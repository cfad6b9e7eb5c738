// Settings read back from a box's control unit, and the values it measured
// stored into the channel tanks.

#include "instrument/system/BoxPropaty.h"

#include "common/cache/CacheDataTank.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/tank/DataTankObject.h"
#include "framework/core/Exceptions.h"
#include "framework/core/VectorWidth.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/DataPropaty.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

int ToIntOr(double value, int fallback)
{
    return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : fallback;
}

constexpr int kTankTypeFloatCode = 2;
// Rows stored together, channel by channel: small enough to stay in cache,
// large enough that each tank writes its window out in few pieces.
constexpr size_t kStoreSliceBytes = 2 * 1024 * 1024;
constexpr int kTankTypeDoubleCode = 8;
// Rows written to the files of cache tanks in one piece per channel.
constexpr int kFileSliceRows = 8192;
// Rows turned into every channel's values before the next rows are read:
// they stay in the core's first-level cache for all the channels.
constexpr int kBlockRows = 64;

int16_t ReadInt16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int32_t ReadInt32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One channel's column of the rows on its way to its cache tank's file.
struct FileColumn {
    int channel = 0;
    int offset = 0;
    bool wide = false;
    int done = 0;
    double scale = 0;
    double shift = 0;
    double coefficient = 0;
    // The float that turns a 16-bit sample into its value in one float
    // multiplication, where that gives the value bit for bit; 0 where not.
    float factor = 0;
    // The tank's file of the sample's value type; neither: the column goes
    // through the tank's own store.
    CCacheDataTank<float>* floats = nullptr;
    CCacheDataTank<double>* doubles = nullptr;
    size_t buffer = 0;  // where its values wait in the buffer of their type
    // Where the values of the slice being stored are made: in the tank
    // (`inPlace`) or in the buffer.
    float* floatPlace = nullptr;
    double* doublePlace = nullptr;
    bool inPlace = false;
};

// The converted value of one sample: coefficient x (shift + scale x raw),
// or the empty marker.
template <class Raw> double SampleValue(Raw s, const FileColumn& c)
{
    const bool empty = sizeof(Raw) == 2 ? (s >= 32767 || s <= -32767) : s == 2147483647;
    return empty ? HUGE_VAL : (s * c.scale + c.shift) * c.coefficient;
}

template <class Raw, class Value> void ConvertColumn(const uint8_t* rows, size_t rowSize, int count, const FileColumn& c,
                                                      Value* out)
{
    const uint8_t* p = rows + c.offset;
    for (int r = 0; r < count; ++r, p += rowSize) {
        Raw s;
        std::memcpy(&s, p, sizeof s);
        out[r] = static_cast<Value>(SampleValue(s, c));
    }
}

// SampleValue of 16-bit samples four at a time: the same operations in the
// same order on doubles, so the same floats bit for bit (no fused
// multiply-add is allowed to join them).
typedef int32_t Raw4 __attribute__((vector_size(16)));
typedef double Doubles4 __attribute__((vector_size(32)));
typedef float Floats4 __attribute__((vector_size(16)));

#define STORE_INLINE inline __attribute__((always_inline))

STORE_INLINE void ConvertNarrowRaw(const int32_t* raw, int count, const FileColumn& c, float* out)
{
    const Floats4 empty = Floats4{} + HUGE_VALF;
    int r = 0;
    for (; r + 4 <= count; r += 4) {
        Raw4 s;
        std::memcpy(&s, raw + r, sizeof s);
        const Doubles4 v = (__builtin_convertvector(s, Doubles4) * c.scale + c.shift) * c.coefficient;
        const Floats4 f = ((s >= 32767) | (s <= -32767)) ? empty : __builtin_convertvector(v, Floats4);
        std::memcpy(out + r, &f, sizeof f);
    }
    for (; r < count; ++r)
        out[r] = static_cast<float>(SampleValue(static_cast<int16_t>(raw[r]), c));
}

__attribute__((target("avx2"))) void ConvertNarrowRawWide(const int32_t* raw, int count, const FileColumn& c,
                                                          float* out)
{
    ConvertNarrowRaw(raw, count, c, out);
}

void ConvertNarrowRawNarrow(const int32_t* raw, int count, const FileColumn& c, float* out)
{
    ConvertNarrowRaw(raw, count, c, out);
}

// The factor of FileColumn: where there is no shift and both the scale and
// the coefficient are positive, the coefficient a power of two and their
// product a normal float, each step in doubles is exact (a 16-bit sample
// times a float's 24 bits fits a double's 53) up to the last rounding to
// a float, which one float multiplication of the exact factor rounds alike.
// Positive, so that a zero sample gives +0 both ways.
float SingleRoundingFactor(double scale, double shift, double coefficient)
{
    if (shift != 0.0 || !(scale > 0.0) || !(coefficient > 0.0))
        return 0.0f;
    int exponent = 0;
    if (std::frexp(coefficient, &exponent) != 0.5 || exponent < -64 || exponent > 64)
        return 0.0f;
    const double product = scale * coefficient;
    const auto factor = static_cast<float>(product);
    return static_cast<double>(factor) == product && std::isnormal(factor) ? factor : 0.0f;
}

typedef int32_t Raw8 __attribute__((vector_size(32)));
typedef float Floats8 __attribute__((vector_size(32)));

// ConvertNarrowRaw where the column has a factor: eight samples per step,
// in floats.
STORE_INLINE void ScaleNarrowRaw(const int32_t* raw, int count, const FileColumn& c, float* out)
{
    const Floats8 empty = Floats8{} + HUGE_VALF;
    int r = 0;
    for (; r + 8 <= count; r += 8) {
        Raw8 s;
        std::memcpy(&s, raw + r, sizeof s);
        const Floats8 v = __builtin_convertvector(s, Floats8) * c.factor;
        const Floats8 f = ((s >= 32767) | (s <= -32767)) ? empty : v;
        std::memcpy(out + r, &f, sizeof f);
    }
    for (; r < count; ++r)
        out[r] = static_cast<float>(SampleValue(static_cast<int16_t>(raw[r]), c));
}

__attribute__((target("avx2"))) void ScaleNarrowRawWide(const int32_t* raw, int count, const FileColumn& c,
                                                        float* out)
{
    ScaleNarrowRaw(raw, count, c, out);
}

void ScaleNarrowRawNarrow(const int32_t* raw, int count, const FileColumn& c, float* out)
{
    ScaleNarrowRaw(raw, count, c, out);
}

// 16-bit samples widened into `raw` converted, in the widest vectors usable.
void ConvertWidenedSamples(const int32_t* raw, int count, const FileColumn& c, float* out)
{
    const bool wide = fw::WideVectorsUsable();
    if (c.factor != 0.0f)
        (wide ? ScaleNarrowRawWide : ScaleNarrowRawNarrow)(raw, count, c, out);
    else
        (wide ? ConvertNarrowRawWide : ConvertNarrowRawNarrow)(raw, count, c, out);
}

// A column of 16-bit samples of at most kBlockRows rows into floats: the
// samples picked out of the rows first, then converted in vectors.
void ConvertNarrowColumn(const uint8_t* rows, size_t rowSize, int count, const FileColumn& c, float* out)
{
    alignas(32) int32_t raw[kBlockRows];
    const uint8_t* p = rows + c.offset;
    for (int r = 0; r < count; ++r, p += rowSize) {
        int16_t s;
        std::memcpy(&s, p, sizeof s);
        raw[r] = s;
    }
    ConvertWidenedSamples(raw, count, c, out);
}

// Whether the eight columns from `c` are 16-bit samples side by side in the
// rows, each going into a float tank: they are picked out of the rows
// together.
bool EightSideBySide(const FileColumn* c, int start)
{
    for (int k = 0; k < 8; ++k)
        if (!c[k].floats || c[k].done != start || c[k].offset != c[0].offset + 2 * k)
            return false;
    return true;
}

// Eight side-by-side columns of 16-bit samples of at most kBlockRows rows
// into floats: eight rows at a time are turned from rows of the eight
// channels into the channels' runs of eight samples (a transpose in
// registers), where one sample at a time would be read from each row; then
// each column is converted as ConvertNarrowColumn converts it.
void ConvertEightNarrowColumns(const uint8_t* rows, size_t rowSize, int count, const FileColumn* c, int at)
{
    alignas(32) int32_t raw[8][kBlockRows];
    const uint8_t* p = rows + c[0].offset;
    int r = 0;
    for (; r + 8 <= count; r += 8, p += 8 * rowSize) {
        __m128i a[8];
        for (int k = 0; k < 8; ++k)
            a[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * rowSize));
        const __m128i t0 = _mm_unpacklo_epi16(a[0], a[1]), t1 = _mm_unpackhi_epi16(a[0], a[1]);
        const __m128i t2 = _mm_unpacklo_epi16(a[2], a[3]), t3 = _mm_unpackhi_epi16(a[2], a[3]);
        const __m128i t4 = _mm_unpacklo_epi16(a[4], a[5]), t5 = _mm_unpackhi_epi16(a[4], a[5]);
        const __m128i t6 = _mm_unpacklo_epi16(a[6], a[7]), t7 = _mm_unpackhi_epi16(a[6], a[7]);
        const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
        const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
        const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
        const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
        // Channel k's samples of the eight rows.
        const __m128i v[8] = {_mm_unpacklo_epi64(u0, u4), _mm_unpackhi_epi64(u0, u4), _mm_unpacklo_epi64(u1, u5),
                              _mm_unpackhi_epi64(u1, u5), _mm_unpacklo_epi64(u2, u6), _mm_unpackhi_epi64(u2, u6),
                              _mm_unpacklo_epi64(u3, u7), _mm_unpackhi_epi64(u3, u7)};
        for (int k = 0; k < 8; ++k) {
            // Each 16-bit sample widened with its sign.
            _mm_store_si128(reinterpret_cast<__m128i*>(&raw[k][r]), _mm_srai_epi32(_mm_unpacklo_epi16(v[k], v[k]), 16));
            _mm_store_si128(reinterpret_cast<__m128i*>(&raw[k][r + 4]),
                            _mm_srai_epi32(_mm_unpackhi_epi16(v[k], v[k]), 16));
        }
    }
    for (; r < count; ++r, p += rowSize)
        for (int k = 0; k < 8; ++k) {
            int16_t s;
            std::memcpy(&s, p + 2 * k, sizeof s);
            raw[k][r] = s;
        }
    for (int k = 0; k < 8; ++k)
        ConvertWidenedSamples(raw[k], count, c[k], c[k].floatPlace + at);
}

// Values of `count` rows of a column written to its tank's file at `at`,
// their statistics taken on the way; the values written, fewer where the
// tank ends.
template <class Value> int WriteColumn(CCacheDataTank<Value>& tank, int at, int count, const Value* values)
{
    const int room = std::max(0, std::min(count, tank.GetArraySize() - at));
    return room > 0 && tank.WriteValues(at, room, values, true) ? room : 0;
}

// Where a column's `count` values from `at` are made: in place in its tank
// where the tank holds its values in memory, so that they are written once;
// else at `offset` in the buffer, which is made `values` long as the first
// column needs it (so that no column's place in it moves after): a store
// whose columns all go in place touches none of its pages.
template <class Value>
Value* PlaceOfColumn(CCacheDataTank<Value>& tank, int at, int count, std::vector<Value>& buffer, size_t values,
                     size_t offset, bool& inPlace)
{
    Value* place = tank.ValuesToWrite(at, count);
    inPlace = place != nullptr;
    if (inPlace)
        return place;
    if (buffer.size() < values)
        buffer.resize(values);
    return buffer.data() + offset;
}

// The values made for a column handed to its tank; the values it took.
template <class Value> int FinishColumn(CCacheDataTank<Value>& tank, int at, int count, const Value* values, bool inPlace)
{
    if (!inPlace)
        return WriteColumn(tank, at, count, values);
    tank.WroteValues(values, at, count, true);
    return count;
}

} // namespace

// ------------------------------------------------------- analysis values

void CBoxPropaty::TakeAnalysisValuesFromMeter()
{
    const CKivMeter& meter = Meter();
    for (int u = 0; u < kAnalyses; ++u) {
        const double fullScale = meter.GetValue(u, kAttrFullScaleRaw);
        const double hysteresis = meter.GetValue(u, kAttrHysteresisRaw);
        const double crossLevel = meter.GetValue(u, kAttrCrossLevelRaw);
        const int source = FindBoxChannel(ToIntOr(meter.GetValue(u, kAttrAnalysisInput), 0));
        FLG_VALUE& fs = m_fullScale.ElementAt(u);
        FLG_VALUE& hy = m_hysteresis.ElementAt(u);
        FLG_VALUE& cl = m_crossLevel.ElementAt(u);
        fs.value = source >= 0 ? ToEngValue(source, fullScale, false) : fullScale;
        // The hysteresis is kept in percent of the full scale.
        hy.value = fullScale != 0.0 && std::isfinite(fullScale) ? hysteresis / fullScale * 100.0 : 0.0;
        cl.value = source >= 0 ? ToEngValue(source, crossLevel, true) : crossLevel;
        fs.flag = hy.flag = cl.flag = 1;
    }
}

void CBoxPropaty::SyncHistogramFromMeter(int valueAttr, int flagAttr, int rawAttr, bool withOffset)
{
    for (int u = 0; u < kAnalyses; ++u) {
        const double raw = Meter().GetValue(u, rawAttr);
        const int number = ToIntOr(Meter().GetValue(u, kAttrAnalysisInput), 0);
        const double stored = AnalysisArray(valueAttr).GetAt(u).value;
        const int j = FindBoxChannel(number);
        bool flag = true;
        if (j >= 0) {
            if (ToRawValue(j, stored, withOffset, true) != raw)
                flag = SetChannelValue(u, valueAttr, ToEngValue(j, raw, withOffset));
        } else if (stored != raw) {
            flag = SetChannelValue(u, valueAttr, raw);
        }
        SetChannelValue(u, flagAttr, flag ? 1.0 : 0.0);
    }
}

bool CBoxPropaty::ReadHistogramSettings()
{
    CKivMeter& meter = Meter();
    bool ok = false;
    try {
        ok = meter.ReadFrequencySettings();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        meter.Close();
        return false;
    }
    for (int u = 0; u < kAnalyses; ++u) {
        const double fullScale = meter.GetValue(u, kAttrFullScaleRaw);
        const double hysteresis = meter.GetValue(u, kAttrHysteresisRaw);
        const double percent = fullScale != 0.0 ? hysteresis / fullScale * 100.0 : 0.0;
        const bool taken = SetChannelValue(u, kAttrHysteresis, percent);
        SetChannelValue(u, kAttrHysteresisOk, taken ? 1.0 : 0.0);
    }
    SyncHistogramFromMeter(kAttrFullScale, kAttrFullScaleOk, kAttrFullScaleRaw, false);
    SyncHistogramFromMeter(kAttrCrossLevel, kAttrCrossLevelOk, kAttrCrossLevelRaw, true);
    return true;
}

// ----------------------------------------------------------- read-back

bool CBoxPropaty::ReadSettingsFromMeter()
{
    CKivMeter& meter = Meter();
    try {
        if (!meter.ReadAllSettings())
            return false;
    } catch (const std::exception&) {
        return false;
    }
    static constexpr int kPairs[][2] = {
        {kAttrRatedOutput, CDataPropaty::kRatedOutput},
        {kAttrCapacity, CDataPropaty::kCapacity},
        {kAttrEngUnit, kAttrEngUnit},
        {kAttrDecimals, CDataPropaty::kFormat},
    };
    const int channels = static_cast<int>(m_props.size());
    // The instrument's settings arrive one after another; re-deriving raw
    // values from a half-copied channel would send wrong values back.
    m_recalc = false;
    for (int i = 0; i < channels; ++i) {
        for (int pass = 0; pass < 4; ++pass) {
            for (const auto& pair : kPairs) {
                fw::CString text;
                GetDisplayText(pair[0], i, text);
                SetChannelText(i, pair[1], text.c_str());
            }
        }
    }
    m_recalc = true;
    for (int i = 0; i < channels; ++i) {
        const int ch = GetUnitChannel(i);
        double raw = meter.GetValue(ch, kAttrTriggerLevelRaw);
        if (raw == meter.GetRawUpperLimit(ch) + 1.0)
            raw = HUGE_VAL;
        CDataPropaty* prop = GetDataPropaty(i);
        const double stored = prop->GetValue(CDataPropaty::kTriggerLevel);
        if (ToRawValue(i, stored, true, true) == raw) {
            prop->SetValue(CDataPropaty::kTriggerAccepted, 1.0);
        } else {
            const bool taken = prop->SetValue(CDataPropaty::kTriggerLevel, ToEngValue(i, raw, true));
            prop->SetValue(CDataPropaty::kTriggerAccepted, taken ? 1.0 : 0.0);
        }
    }
    for (int i = 0; i < channels; ++i) {
        ResetOffsetIfNoBalance(i);
        RecalcChannelTank(i);
    }
    return true;
}

// --------------------------------------------------------------- samples

void CBoxPropaty::StoreCurrentValues()
{
    const CKivMeter& meter = Meter();
    for (int i = 0; i < static_cast<int>(m_props.size()); ++i) {
        const int ch = GetUnitChannel(i);
        m_props[static_cast<size_t>(i)]->SetCurrentValue(meter.GetCurrentValue(ch), meter.GetValue(ch, kAttrCoefficient));
    }
}

int CBoxPropaty::StoreSamples(int firstRow, int count, int rowSize, std::span<const uint8_t> samples,
                              const CKivMeter* meter)
{
    const CKivMeter& own = Meter();
    const int channels = std::min<int>(meter ? meter->GetInputChannels() : own.GetInputChannels(),
                                       static_cast<int>(m_props.size()));
    if (channels <= 0 || m_props.empty() || firstRow < 0 || rowSize <= 0)
        fw::ThrowInvalidArgException();
    CDataTankObject* first = GetChannelTank(0);
    if (!first)
        fw::ThrowInvalidArgException();
    count = std::min(count, first->GetDataCount() - firstRow);
    if (count <= 0)
        return 0;
    // The row layout must fit the rows the caller hands over, or every
    // channel after the first misfit would read its neighbour's bytes.
    int width = 0;
    for (int i = 0; i < channels; ++i) {
        const int ch = GetUnitChannel(i);
        if (own.GetValue(ch, kAttrOnOff) == 1.0)
            width += own.GetValue(ch, kAttrBitsPerSample) == 16.0 ? 2 : 4;
    }
    if (width > rowSize || samples.size() < static_cast<size_t>(count) * static_cast<size_t>(rowSize))
        fw::ThrowInvalidArgException();
    std::vector<FileColumn> columns;
    size_t floatValues = 0;
    size_t doubleValues = 0;
    const int sliceRows =
        std::min(kFileSliceRows, std::max(1, static_cast<int>(kStoreSliceBytes / static_cast<size_t>(rowSize))));
    // Cache tanks of the sample's value type take a column's values straight
    // into their files, past their windows.
    const auto takeFileColumn = [&](FileColumn& c) {
        auto* cache = dynamic_cast<CCashCalcuDataTank*>(GetChannelTank(c.channel));
        CDataTankObject* result = cache ? cache->GetResultTank() : nullptr;
        if (!result || result->GetDataType() != (c.wide ? kTankTypeDoubleCode : kTankTypeFloatCode))
            return;
        if (c.wide)
            c.doubles = dynamic_cast<CCacheDataTank<double>*>(result);
        else
            c.floats = dynamic_cast<CCacheDataTank<float>*>(result);
        if (!c.floats && !c.doubles)
            return;
        const int ch = GetUnitChannel(c.channel);
        c.scale = own.GetScaleFactor(ch);
        c.shift = GetDataPropaty(c.channel)->GetValue(CDataPropaty::kOffset);
        c.coefficient = own.GetValue(ch, kAttrCoefficient);
        if (!c.wide)
            c.factor = SingleRoundingFactor(c.scale, c.shift, c.coefficient);
        size_t& values = c.wide ? doubleValues : floatValues;
        c.buffer = values;
        values += static_cast<size_t>(sliceRows);
    };
    int offset = 0;
    for (int i = 0; i < channels; ++i) {
        const int ch = GetUnitChannel(i);
        if (own.GetValue(ch, kAttrOnOff) != 1.0)
            continue;
        FileColumn c;
        c.channel = i;
        c.offset = offset;
        c.wide = own.GetValue(ch, kAttrBitsPerSample) != 16.0;
        offset += c.wide ? 4 : 2;
        takeFileColumn(c);
        columns.push_back(c);
    }
    // Kept from store to store, so that no page of them is filled twice.
    thread_local std::vector<float> floats;
    thread_local std::vector<double> doubles;

    // Each channel reads its column down the rows; taking the rows a slice
    // at a time keeps the slice in the processor's cache for all channels
    // instead of bringing a large buffer in from memory once per channel.
    const size_t stride = static_cast<size_t>(rowSize);
    for (int start = 0; start < count; start += sliceRows) {
        const int n = std::min(sliceRows, count - start);
        const auto slice = samples.subspan(static_cast<size_t>(start) * stride);
        const int at = firstRow + start;
        for (FileColumn& c : columns) {
            if (c.done != start)
                continue;
            if (c.floats)
                c.floatPlace = PlaceOfColumn(*c.floats, at, n, floats, floatValues, c.buffer, c.inPlace);
            else if (c.doubles)
                c.doublePlace = PlaceOfColumn(*c.doubles, at, n, doubles, doubleValues, c.buffer, c.inPlace);
        }
        for (int block = 0; block < n; block += kBlockRows) {
            const uint8_t* rows = slice.data() + static_cast<size_t>(block) * stride;
            const int m = std::min(kBlockRows, n - block);
            for (size_t i = 0; i < columns.size(); ++i) {
                const FileColumn& c = columns[i];
                if (i + 8 <= columns.size() && EightSideBySide(&c, start)) {
                    ConvertEightNarrowColumns(rows, stride, m, &c, block);
                    i += 7;
                } else if (c.done != start) {
                    continue;
                } else if (c.floats) {
                    ConvertNarrowColumn(rows, stride, m, c, c.floatPlace + block);
                } else if (c.doubles) {
                    ConvertColumn<int32_t>(rows, stride, m, c, c.doublePlace + block);
                }
            }
        }
        for (FileColumn& c : columns) {
            // A channel whose tank stopped taking values stays where it stopped.
            if (c.done != start)
                continue;
            if (c.floats)
                c.done += FinishColumn(*c.floats, at, n, c.floatPlace, c.inPlace);
            else if (c.doubles)
                c.done += FinishColumn(*c.doubles, at, n, c.doublePlace, c.inPlace);
            else
                c.done += StoreChannelSamples(c.channel, at, n, rowSize, c.offset, c.wide, slice);
        }
    }
    int stored = count;
    for (const FileColumn& c : columns)
        stored = std::min(stored, c.done);
    return stored;
}

int CBoxPropaty::StoreChannelSamples(int boxChannel, int firstRow, int count, int rowSize, int column, bool wide,
                                     std::span<const uint8_t> samples)
{
    const CKivMeter& meter = Meter();
    const int ch = GetUnitChannel(boxChannel);
    const double scale = meter.GetScaleFactor(ch);
    const double offset = GetDataPropaty(boxChannel)->GetValue(CDataPropaty::kOffset);
    const double coefficient = meter.GetValue(ch, kAttrCoefficient);
    auto convert = [&](int row) -> double {
        const uint8_t* p = samples.data() + static_cast<size_t>(row) * static_cast<size_t>(rowSize) + column;
        if (wide) {
            const int32_t s = ReadInt32(p);
            return s == 2147483647 ? HUGE_VAL : (s * scale + offset) * coefficient;
        }
        const int16_t s = ReadInt16(p);
        return s >= 32767 || s <= -32767 ? HUGE_VAL : (s * scale + offset) * coefficient;
    };

    CDataTankObject* tank = GetChannelTank(boxChannel);
    if (!tank)
        return 0;
    auto* cache = dynamic_cast<CCashCalcuDataTank*>(tank);
    const int16_t type = tank->GetDataType();
    const bool windowed = cache && cache->IsCacheBacked() &&
                          type == (wide ? kTankTypeDoubleCode : kTankTypeFloatCode);
    if (!windowed) {
        // A tank without a window of the sample's value type takes the
        // values one by one, converted by the tank itself.
        for (int row = 0; row < count; ++row)
            tank->SetValue(firstRow + row, convert(row));
        return count;
    }
    int done = 0;
    while (done < count) {
        const int loaded = cache->LoadCacheWindow(firstRow + done, count - done, 0, false);
        void* buffer = cache->GetCacheWindowBuffer();
        if (loaded <= 0 || !buffer)
            break;
        const int n = std::min(loaded, count - done);
        for (int k = 0; k < n; ++k) {
            const double v = convert(done + k);
            if (wide)
                static_cast<double*>(buffer)[k] = v;
            else
                static_cast<float*>(buffer)[k] = static_cast<float>(v);
        }
        cache->SetCacheDirty(true);
        done += n;
    }
    return done;
}
