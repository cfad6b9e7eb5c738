#include "common/calc/ListValueTexts.h"

#include "common/base/NumberRun.h"
#include "common/base/TextColumn.h"
#include "common/base/ValueFormat.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/tank/DblDataTank.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/LongDataTank.h"
#include "common/tank/ShortDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/UnLongDataTank.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <typeinfo>

namespace {

void AppendCellByCell(CDataTankObject& tank, int first, int count, CTextColumn& out)
{
    fw::CString text;
    for (int i = first; i < first + count; ++i) {
        tank.GetListValueText(i, text);
        out.Append(text.view());
    }
}

// Exactly these classes show a value as its display format gives it and
// an empty value as nothing; a subclass may have texts of its own.
bool ShowsFormattedValues(const CDataTankObject& tank)
{
    const std::type_info& type = typeid(tank);
    return type == typeid(CFltDataTank) || type == typeid(CDblDataTank) || type == typeid(CShortDataTank) ||
           type == typeid(CLongDataTank) || type == typeid(CUnLongDataTank) || type == typeid(CCacheFltDataTank) ||
           type == typeid(CCacheDblDataTank) || type == typeid(CCacheLongDataTank) ||
           type == typeid(CCacheUnLongDataTank);
}

// A block of values, in the one number form of their column, written into
// a buffer of the block and copied to the column in one piece: a cell at a
// time, each number would be copied twice.
void AppendNumberRun(const double* values, const uint8_t* valid, int count, CNumberForm form, CTextColumn& out)
{
    char texts[16384];
    uint32_t ends[256];
    char* p = texts;
    int done = 0;
    for (int k = 0; k < count; ++k) {
        const int cell = k - done;
        if (texts + sizeof texts - p < static_cast<std::ptrdiff_t>(kNumberTextRoom) || cell == std::ssize(ends)) {
            out.AppendNumbers(std::string_view(texts, static_cast<size_t>(p - texts)), ends, static_cast<size_t>(cell));
            p = texts;
            done = k;
        }
        if (valid[k] && std::isfinite(values[k]))
            p = PutNumber(p, values[k], form);
        ends[k - done] = static_cast<uint32_t>(p - texts);
    }
    out.AppendNumbers(std::string_view(texts, static_cast<size_t>(p - texts)), ends, static_cast<size_t>(count - done));
}

// The tank whose values and format the list shows: a calculated channel
// shows its result's.
CDataTankObject& ShownTank(CDataTankObject& tank)
{
    CDataTankObject* shown = &tank;
    while (typeid(*shown) == typeid(CCashCalcuDataTank)) {
        CDataTankObject* result = static_cast<CCashCalcuDataTank*>(shown)->GetResultTank();
        if (!result)
            break;
        shown = result;
    }
    return *shown;
}

// The values of a run through a cursor, which marks the empty ones invalid
// as the tank's own text leaves them out, handed to `take(values, valid,
// n)` a block at a time; a cached tank's windows follow the run. Returns
// how many values from `first` were read: the cells after them have texts
// as the tank says.
template <class Take>
int ReadThroughCursor(CDataTankObject& tank, int first, int count, Take&& take)
{
    const int values = tank.HasHeader() ? std::min(first + count, tank.GetDataCount()) : first;
    int at = first;
    if (first < 0 || values <= first)
        return 0;
    std::unique_ptr<CZELDataPoter> poter(tank.CreatePoter(first, values - first));
    std::unique_ptr<CZELDataPtr> cursor(poter ? poter->CreateCursor() : nullptr);
    if (!cursor)
        return 0;
    constexpr int kChunk = 256;
    double chunk[kChunk];
    uint8_t valid[kChunk];
    while (at < values) {
        const int got = cursor->ReadBlock(chunk, valid, std::min(kChunk, values - at));
        if (got <= 0)
            break;
        take(chunk, valid, got);
        at += got;
    }
    return at - first;
}

void AppendThroughCursor(CDataTankObject& tank, int first, int count, CTextColumn& out)
{
    const int16_t code = tank.GetFormat();
    const CNumberForm form = NumberFormOf(code);
    std::string& text = out.Text();
    const int read = ReadThroughCursor(tank, first, count, [&](const double* values, const uint8_t* valid, int n) {
        if (form.number) {
            AppendNumberRun(values, valid, n, form, out);
            return;
        }
        for (int k = 0; k < n; ++k) {
            if (valid[k])
                AppendDataValue(values[k], code, text);
            out.EndCell();
        }
    });
    // Beyond the values, or where the cursor stopped: as the tank says.
    AppendCellByCell(tank, first + read, count - read, out);
}

void AppendTimes(CTimeDataTank& time, int first, int count, CTextColumn& out)
{
    const int n = time.GetDataCount();
    const int16_t code = time.GetFormat();
    const CNumberForm form = NumberFormOf(code);
    if (form.number) {
        // Seconds, as most lists show them: in runs like the channels'.
        constexpr int kChunk = 256;
        double chunk[kChunk];
        uint8_t valid[kChunk];
        for (int at = first; at < first + count; at += kChunk) {
            const int got = std::min(kChunk, first + count - at);
            for (int k = 0; k < got; ++k) {
                valid[k] = at + k < n;
                chunk[k] = valid[k] ? time.TimeAt(at + k, n) : 0.0;
            }
            AppendNumberRun(chunk, valid, got, form, out);
        }
        return;
    }
    std::string& text = out.Text();
    for (int i = first; i < first + count; ++i) {
        if (i < n)
            AppendDataValue(time.TimeAt(i, n), code, text);
        out.EndCell();
    }
}

} // namespace

void AppendListValueTexts(CDataTankObject& tank, int first, int count, CTextColumn& out)
{
    count = std::max(count, 0);
    CDataTankObject& shown = ShownTank(tank);
    if (typeid(shown) == typeid(CTimeDataTank))
        AppendTimes(static_cast<CTimeDataTank&>(shown), first, count, out);
    else if (ShowsFormattedValues(shown))
        AppendThroughCursor(shown, first, count, out);
    else
        AppendCellByCell(shown, first, count, out);
}

bool ReadListNumbers(CDataTankObject& tank, int first, int count, CNumberRun& out)
{
    count = std::max(count, 0);
    CDataTankObject& shown = ShownTank(tank);
    out.form = NumberFormOf(shown.GetFormat());
    if (!out.form.number)
        return false;
    out.values.resize(static_cast<size_t>(count));
    double* into = out.values.data();
    if (typeid(shown) == typeid(CTimeDataTank)) {
        const auto& time = static_cast<const CTimeDataTank&>(shown);
        const int n = time.GetDataCount();
        // Past the last sample the time is not finite: no text.
        for (int k = 0; k < count; ++k)
            into[k] = time.TimeAt(first + k, n);
        return true;
    }
    if (!ShowsFormattedValues(shown))
        return false;
    const int read = ReadThroughCursor(shown, first, count, [&](const double* values, const uint8_t* valid, int n) {
        for (int k = 0; k < n; ++k)
            into[k] = valid[k] ? values[k] : HUGE_VAL;
        into += n;
    });
    return read == count;
}
