// Calculated tanks: result tanks by data code, the formula's adaptation,
// peaks and the archive form.

#include "tests/common/calc/CalcTestSupport.h"

#include "common/cache/CacheTanks.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/calc/CashTimeTank.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "common/tank/DateDataTank.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/LongDataTank.h"
#include "common/tank/StringDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/UnLongDataTank.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "tests/support/ArchiveBytes.h"

#include <string>

namespace calctest {
namespace {

// Covers the calculated tank as a wrapper: it holds a result tank whose class follows from the
// data code, and passes values, name and format through to it. Setting the code may swap the
// result tank, committing a formula may force it to float, and results reach texts and peaks
// through the attached order. The archive tests store and load whole lists, because shared tanks
// are resolved there by object number. The last test watches how much of a cached channel is held
// in memory while it is read.
struct ResultTankCase {
    const char* name;
    int32_t code;
    const fw::CRuntimeClass* plain;
    const fw::CRuntimeClass* cached;
    bool cacheBacked;
};

// The plain tank knows two special classes, text and date, and falls back to float for the other
// codes listed. The cached tank tells more codes apart, but its text, time-axis, long and unsigned
// long tanks live without a cache file, hence the false in the last column.
const ResultTankCase kResultTanks[] = {
    {"Text", -10, FW_RUNTIME_CLASS(CStringDataTank), FW_RUNTIME_CLASS(CStringDataTank), false},
    {"Date", -2, FW_RUNTIME_CLASS(CDateDataTank), FW_RUNTIME_CLASS(CCacheDateDataTank), true},
    {"TimeAxis", -12, FW_RUNTIME_CLASS(CFltDataTank), FW_RUNTIME_CLASS(CTimeDataTank), false},
    {"Long", 20, FW_RUNTIME_CLASS(CFltDataTank), FW_RUNTIME_CLASS(CLongDataTank), false},
    {"UnLong", 21, FW_RUNTIME_CLASS(CFltDataTank), FW_RUNTIME_CLASS(CUnLongDataTank), false},
    {"Double22", 22, FW_RUNTIME_CLASS(CFltDataTank), FW_RUNTIME_CLASS(CCacheDblDataTank), true},
    {"Double23", 23, FW_RUNTIME_CLASS(CFltDataTank), FW_RUNTIME_CLASS(CCacheDblDataTank), true},
    {"TimeStamps", 24, FW_RUNTIME_CLASS(CFltDataTank), FW_RUNTIME_CLASS(CCashTimeTank), true},
    {"Float", -1, FW_RUNTIME_CLASS(CFltDataTank), FW_RUNTIME_CLASS(CCacheFltDataTank), true},
    {"Formula", 0, FW_RUNTIME_CLASS(CFltDataTank), FW_RUNTIME_CLASS(CCacheFltDataTank), true},
};

class ResultTankTest : public CalcTest, public ::testing::WithParamInterface<ResultTankCase> {};

TEST_P(ResultTankTest, ClassByDataCode)
{
    const ResultTankCase& c = GetParam();
    CCalcuDataTank plain;
    // The tank is still empty, so the code selects the class of the result tank at once.
    plain.SetKind(c.code);
    EXPECT_EQ(plain.GetResultTank()->GetRuntimeClass(), c.plain);
    EXPECT_EQ(plain.GetKind(), c.code);
    CCashCalcuDataTank cached;
    cached.SetKind(c.code);
    EXPECT_EQ(cached.GetResultTank()->GetRuntimeClass(), c.cached);
    EXPECT_EQ(cached.IsCacheBacked(), c.cacheBacked);
    // A time axis behind a formula is averaged first when a document opens,
    // as one standing alone is.
    EXPECT_EQ(cached.IsTimeAxis(), c.cached == FW_RUNTIME_CLASS(CTimeDataTank));
    EXPECT_FALSE(plain.IsTimeAxis());
    // Without a cache the members answer their neutral values.
    if (!c.cacheBacked) {
        // Without a cache there is no window to load, and the 77 passed in comes straight back.
        EXPECT_EQ(cached.LoadCacheWindow(5, 77, 0, true), 77);
        EXPECT_EQ(cached.GetCacheWindowBuffer(), nullptr);
        EXPECT_TRUE(cached.CreateCacheFile());
        EXPECT_EQ(cached.SetCacheWindowPlacement(1), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, ResultTankTest, ::testing::ValuesIn(kResultTanks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalcTest, EmptyResultTankIsReplacedWithItsFormat)
{
    CCalcuDataTank tank;
    tank.SetKind(-2);
    EXPECT_EQ(tank.GetResultTank()->GetRuntimeClass(), FW_RUNTIME_CLASS(CDateDataTank));
    tank.SetName("T");
    tank.SetFormat(107);
    tank.SetKind(0);
    EXPECT_EQ(tank.GetResultTank()->GetRuntimeClass(), FW_RUNTIME_CLASS(CFltDataTank));
    // The name moves to the new result tank but the format does not: 107 belongs to the date tank
    // and would make no sense for a float.
    EXPECT_EQ(tank.GetFormat(), kFormatNone);
    EXPECT_EQ(tank.GetName(), "T");
    tank.SetFormat(3);
    tank.SetKind(-2);
    // The 3 set on the float tank is dropped in the same way, and the date tank shows 107 again.
    EXPECT_EQ(tank.GetFormat(), 107);
    // A tank with values keeps them: only the code changes.
    tank.SetKind(0);
    tank.SetValue(0, 1.5);
    tank.SetKind(-10);
    EXPECT_EQ(tank.GetResultTank()->GetRuntimeClass(), FW_RUNTIME_CLASS(CFltDataTank));
    EXPECT_EQ(tank.GetKind(), -10);
    EXPECT_EQ(tank.GetValue(0), 1.5);
}

TEST_F(CalcTest, CachedTankTakesFloatOrDoubleStorageForTheCode)
{
    CCashCalcuDataTank tank;
    tank.SetKind(20);
    tank.SetSize(4, true);
    tank.SetName("N");
    // Four steps are allotted but none has been written, so the long tank can still be exchanged.
    // Count and name are carried over, and the unwritten steps read as HUGE_VAL.
    tank.SetKind(22);
    EXPECT_EQ(tank.GetResultTank()->GetRuntimeClass(), FW_RUNTIME_CLASS(CCacheDblDataTank));
    EXPECT_EQ(tank.GetDataCount(), 4);
    EXPECT_EQ(tank.GetName(), "N");
    EXPECT_EQ(tank.GetValue(3), HUGE_VAL);
    tank.SetKind(-1);
    EXPECT_EQ(tank.GetResultTank()->GetRuntimeClass(), FW_RUNTIME_CLASS(CCacheFltDataTank));
}

TEST_F(CalcTest, FormulaNeedsFloatValues)
{
    CCalcuDataTank tank;
    EXPECT_EQ(tank.GetResult(), HUGE_VAL);
    EXPECT_TRUE(tank.CommitFormula());  // without an order
    tank.SetKind(-10);
    // One stored text is enough to fix the tank's class. The commit below cannot turn it into a
    // float tank and leaves error 8 in the order.
    tank.SetValueText(0, "abc");
    tank.SetOrder(std::make_unique<CDataCalcuOrder>());
    ASSERT_EQ(tank.GetOrder()->Compile(500, "=1+2"), 0);
    EXPECT_FALSE(tank.CommitFormula());
    EXPECT_EQ(tank.GetOrder()->GetError(), 8);

    CCalcuDataTank fresh;
    fresh.SetKind(-2);
    fresh.SetOrder(std::make_unique<CDataCalcuOrder>());
    ASSERT_EQ(fresh.GetOrder()->Compile(500, "=1+2"), 0);
    // An empty date tank can still be exchanged, so the commit succeeds and resets the code from
    // -2 to 0.
    EXPECT_TRUE(fresh.CommitFormula());
    EXPECT_EQ(fresh.GetKind(), 0);
    EXPECT_EQ(fresh.GetDataType(), kTankTypeFloat);
}

TEST_F(CalcTest, ResultTextByDataType)
{
    CCalcuDataTank tank;
    tank.SetKind(-1);
    tank.SetOrder(std::make_unique<CDataCalcuOrder>());
    fw::CString text = "untouched";
    tank.SetFormat(2);
    // The result is put into the order directly, so the formatting is tested without compiling or
    // calculating anything.
    tank.GetOrder()->SetResult(1.234);
    tank.FormatResult(text, 0);
    EXPECT_EQ(text, "1.23");
    tank.SetDataType(kTankTypeLong);
    tank.SetFormat(0);
    // The largest 32-bit integer counts as no value and gives an empty text. 1e300, which does not
    // fit a long at all, is treated alike.
    tank.GetOrder()->SetResult(2147483647.0);
    tank.FormatResult(text, 0);
    EXPECT_EQ(text, "");
    tank.GetOrder()->SetResult(1e300);
    tank.FormatResult(text, 0);
    EXPECT_EQ(text, "");
    // The fraction is cut towards zero: -7.9 becomes -7, where rounding down would give -8.
    tank.GetOrder()->SetResult(-7.9);
    tank.FormatResult(text, 0);
    EXPECT_EQ(text, "-7");
}

TEST_F(CalcTest, PeaksFollowFiniteResults)
{
    CCashCalcuDataTank tank;
    tank.SetKind(-1);
    tank.SetFormat(1);
    tank.SetOrder(std::make_unique<CDataCalcuOrder>());
    tank.GetOrder()->SetResult(3.0);
    tank.ResetPeaks();
    // HUGE_VAL means no value and has to be skipped, otherwise it would remain as the maximum.
    // After it, 5.0 and 1.0 settle the two peaks.
    for (double v : {HUGE_VAL, 5.0, 1.0}) {
        tank.GetOrder()->SetResult(v);
        tank.UpdatePeaks();
    }
    fw::CString max, min;
    // The second argument selects the peak, 0 for the maximum and 1 for the minimum. Format 1
    // gives the one decimal in the texts.
    tank.GetPeakText(max, 0);
    tank.GetPeakText(min, 1);
    EXPECT_EQ(max, "5.0");
    EXPECT_EQ(min, "1.0");
}

TEST_F(CalcTest, StoredInAListAsItsResultTankWithOneReference)
{
    fw::CMemFile file;
    {
        CDataTankList list;
        auto* tank = new CCalcuDataTank;
        tank->SetKind(-1);
        tank->SetName("A");
        tank->SetValue(2, 4.5);
        // The order is attached just to show that it is not archived: the loaded tank has none, so
        // its formula must be compiled again.
        tank->SetOrder(std::make_unique<CDataCalcuOrder>());
        list.AddTank(tank, false);
        list.AddTank(tank, true);
        fw::CArchive ar(&file, fw::CArchive::store);
        list.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CDataTankList list;
    fw::CArchive ar(&file, fw::CArchive::load);
    list.Serialize(ar);
    ar.Close();
    ASSERT_EQ(list.GetSize(), 2);
    auto* tank = dynamic_cast<CCalcuDataTank*>(list.GetAt(0));
    ASSERT_NE(tank, nullptr);
    // Both slots must come back as the same object, with one reference for each slot. Two separate
    // copies would drift apart on the next write.
    EXPECT_EQ(list.GetAt(1), tank);
    EXPECT_EQ(tank->GetRefCount(), 2);
    EXPECT_EQ(tank->GetName(), "A");
    EXPECT_EQ(tank->GetValue(2), 4.5);
    EXPECT_EQ(tank->GetOrder(), nullptr);
}

TEST_F(CalcTest, AResultTankNamedByAnotherSlotIsRefusedAsDamage)
{
    const kivtest::Bytes flt = kivtest::StoreBody(*std::make_unique<CFltDataTank>());
    // In the first row the wrapper is object 2 and its float tank object 4, so U16(4) would put
    // that inner tank into a list slot as well. In the second row the float tank in the first slot
    // is object 2, and the wrapper names it as its result tank. Either way one tank would have two
    // kinds of holder.
    struct Row { const char* name; kivtest::Bytes bytes; };
    // List bodies: the classes and objects number 1, 2, 3, 4 in order.
    const Row rows[] = {
        {"second slot names the first slot's result tank",
         kivtest::ByteBuilder().Count(2).NewClass("CCalcuDataTank").NewClass("CFltDataTank").Append(flt).U16(4)},
        {"result tank names the list's first tank",
         kivtest::ByteBuilder().Count(2).NewClass("CFltDataTank").Append(flt).NewClass("CCalcuDataTank").U16(2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDataTankList list;
        try {
            kivtest::LoadBody(list, row.bytes);
            ADD_FAILURE() << "loaded";
        } catch (const fw::CArchiveException& e) {
            EXPECT_EQ(e.m_cause, fw::CArchiveException::badIndex);
        }
        // A refused load must leave the list empty, not filled up to the damaged slot.
        EXPECT_EQ(list.GetSize(), 0);
    }
}

TEST_F(CalcTest, CopyWithinItselfGoesThroughTheResultTank)
{
    CCalcuDataTank tank;
    tank.SetKind(-1);
    for (int i = 0; i < 4; ++i)
        tank.SetValue(i, i + 1.0);
    // The tank is its own target. Steps 0 and 1, holding 1.0 and 2.0, go to steps 2 and 3, so step
    // 3 changes from 4.0 to 2.0.
    EXPECT_TRUE(tank.CopyRange(0, 2, &tank, 2));
    EXPECT_EQ(tank.GetValue(3), 2.0);
    // The new tank takes over the data code but no values, and it belongs to the caller, who
    // deletes it.
    CDataTankObject* empty = tank.CreateEmpty();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetKind(), -1);
    EXPECT_EQ(empty->GetDataCount(), 0);
    delete empty;
}

TEST_F(CalcTest, AChannelReadOnceInOrderIsNotLoadedWhole)
{
    // Graphs and their autoscale read a channel through a reading cursor.
    // A cached channel of less than the largest window must not be read
    // whole into memory for that: sixty-four such channels would be read
    // and held twice on opening.
    CCashCalcuDataTank tank;
    tank.SetKind(-1);
    auto* cached = dynamic_cast<CCacheFltDataTank*>(tank.GetResultTank());
    ASSERT_NE(cached, nullptr);
    ASSERT_TRUE(cached->CreateCacheFile());
    constexpr int kCount = 300000;
    for (int i = 0; i < kCount; ++i)
        tank.SetValue(i, i % 1000);
    ASSERT_EQ(tank.GetDataCount(), kCount);
    // Drops what writing left in memory, so that the window size checked at the end comes from
    // reading alone.
    cached->ReleaseWindow();
    std::unique_ptr<CZELDataPoter> cursor(tank.CreateReadingPoter(0, kCount));
    ASSERT_NE(cursor, nullptr);
    // Declared after the object that made it, so the cursor is destroyed first.
    std::unique_ptr<CZELDataPtr> values(cursor->CreateCursor());
    ASSERT_NE(values, nullptr);
    double max = 0, min = 0;
    ASSERT_TRUE(values->MaxMin(0, kCount, max, min));
    EXPECT_EQ(max, 999.0);
    EXPECT_EQ(min, 0.0);
    // The extremes come from all 300000 values, yet fewer than 75000 may be in the window
    // afterwards.
    EXPECT_LT(cached->GetWindowSize(), kCount / 4);
}

} // namespace
} // namespace calctest
