#include "common/calc/ListValueTexts.h"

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

// The values through a cursor, which marks the empty ones invalid as the
// tank's own text leaves them out; a cached tank's windows follow the run.
void AppendThroughCursor(CDataTankObject& tank, int first, int count, CTextColumn& out)
{
    const int end = first + count;
    const int values = tank.HasHeader() ? std::min(end, tank.GetDataCount()) : first;
    int at = first;
    if (first >= 0 && values > first) {
        std::unique_ptr<CZELDataPoter> poter(tank.CreatePoter(first, values - first));
        std::unique_ptr<CZELDataPtr> cursor(poter ? poter->CreateCursor() : nullptr);
        if (cursor) {
            const int16_t code = tank.GetFormat();
            const CNumberForm form = NumberFormOf(code);
            constexpr int kChunk = 256;
            double chunk[kChunk];
            uint8_t valid[kChunk];
            std::string& text = out.Text();
            while (at < values) {
                const int got = cursor->ReadBlock(chunk, valid, std::min(kChunk, values - at));
                if (got <= 0)
                    break;
                if (form.number) {
                    AppendNumberRun(chunk, valid, got, form, out);
                } else {
                    for (int k = 0; k < got; ++k) {
                        if (valid[k])
                            AppendDataValue(chunk[k], code, text);
                        out.EndCell();
                    }
                }
                at += got;
            }
        }
    }
    // Beyond the values, or where the cursor stopped: as the tank says.
    AppendCellByCell(tank, at, end - at, out);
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
    const std::type_info& type = typeid(tank);
    if (type == typeid(CCashCalcuDataTank)) {
        // The list shows the result tank's texts.
        if (CDataTankObject* result = static_cast<CCashCalcuDataTank&>(tank).GetResultTank())
            AppendListValueTexts(*result, first, count, out);
        else
            AppendCellByCell(tank, first, count, out);
    } else if (type == typeid(CTimeDataTank)) {
        AppendTimes(static_cast<CTimeDataTank&>(tank), first, count, out);
    } else if (ShowsFormattedValues(tank)) {
        AppendThroughCursor(tank, first, count, out);
    } else {
        AppendCellByCell(tank, first, count, out);
    }
}
