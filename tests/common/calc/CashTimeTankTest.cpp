// The time-stamp tank and the GPS and CAN channel lists.

#include "tests/common/calc/CalcTestSupport.h"

#include "common/calc/CashTimeTank.h"
#include "common/calc/GpsCanTankLists.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>
#include <string>

namespace calctest {
namespace {

// Tests a tank that keeps times as unsigned 32-bit milliseconds and shows them in a selectable
// unit, and the GPS and CAN lists that hold channels of fixed kinds. A unit brings its name,
// factor and number format; writing a value multiplies by the factor, and reading divides by it.
// The cache file is created before values are written. Cursors and summaries go their own way to
// the data, so they are compared with the plain reading for several units. The list tests deal
// with slot layout and reference counts.
struct UnitCase {
    const char* name;
    int unit;
    const char* unitName;
    double factor;
    int16_t format;
    double shown;      // value set
    uint32_t stored;   // raw value expected
    const char* text;  // formatted text of the value
};

// In the last three rows cutting off the fraction would store 1000, 120599 and 4067999, one
// millisecond too few, so the product has to be rounded. The long texts are no error of storage:
// 18 digits show that a double cannot hold 2.01 or 1.13 exactly.
const UnitCase kUnits[] = {
    {"Msec", 0, "msec", 1.0, 0, 2500.0, 2500, "2500"},
    {"Sec", 1, "sec", 1000.0, 3, 2.5, 2500, "2.500"},
    {"Min", 2, "min", 60000.0, kFormatGeneral18, 1.5, 90000, "1.5"},
    {"Hour", 3, "hour", 3600000.0, kFormatGeneral18, 0.5, 1800000, "0.5"},
    {"Samples", 4, "samples", 1.0, 0, 12.0, 12, "12"},
    // Products that fall a rounding error short of their millisecond.
    {"SecJustShort", 1, "sec", 1000.0, 3, 1.001, 1001, "1.001"},
    {"MinJustShort", 2, "min", 60000.0, kFormatGeneral18, 2.01, 120600, "2.00999999999999979"},
    {"HourJustShort", 3, "hour", 3600000.0, kFormatGeneral18, 1.13, 4068000, "1.12999999999999989"},
};

class TimeUnitTest : public CalcTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(TimeUnitTest, StoresMillisecondsShowsTheUnit)
{
    const UnitCase& c = GetParam();
    CCashTimeTank tank;
    ASSERT_TRUE(tank.CreateCacheFile());
    // Name, factor and number format all follow from this one call.
    tank.SetTimeUnit(c.unit);
    fw::CString name;
    tank.GetTimeUnitName(name);
    EXPECT_EQ(name, c.unitName);
    EXPECT_EQ(tank.GetTimeUnitFactor(), c.factor);
    EXPECT_EQ(tank.GetFormat(), c.format);
    ASSERT_TRUE(tank.SetValue(0, c.shown));
    uint32_t raw = 0;
    tank.GetAt(0, raw);
    EXPECT_EQ(raw, c.stored);
    EXPECT_EQ(tank.GetValue(0), c.shown);
    fw::CString text;
    tank.GetValueText(0, text, true);
    EXPECT_EQ(text, c.text);
    // The maximum follows the value just set, and it is kept in the shown unit, not in
    // milliseconds.
    EXPECT_EQ(tank.GetMax(), c.shown);
    // Texts are stored units, without the factor.
    ASSERT_TRUE(tank.SetValueText(1, fw::Format("%u", c.stored)));
    // For seconds the text "2500" reads back as 2.5. GetValueText answers "2.500" for the same
    // stamp, so its text cannot be fed back into SetValueText.
    EXPECT_EQ(tank.GetValue(1), c.shown);
    EXPECT_FALSE(tank.SetValueText(1, "abc"));
    // A text that is no number is refused and leaves the earlier value in place.
    EXPECT_EQ(tank.GetValue(1), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Units, TimeUnitTest, ::testing::ValuesIn(kUnits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalcTest, NonFiniteTimeIsNoValue)
{
    CCashTimeTank tank;
    ASSERT_TRUE(tank.CreateCacheFile());
    tank.SetTimeUnit(1);
    ASSERT_TRUE(tank.SetValue(0, HUGE_VAL));
    uint32_t raw = 0;
    tank.GetAt(0, raw);
    // The highest raw value is reserved as the mark for no value, so it cannot serve as a time.
    EXPECT_EQ(raw, 0xFFFFFFFFu);
    EXPECT_EQ(tank.GetValue(0), HUGE_VAL);
    // A step that was never written answers like an empty one.
    EXPECT_EQ(tank.GetValue(5), HUGE_VAL);
    fw::CString text = "x";
    tank.GetValueText(0, text, true);
    EXPECT_EQ(text, "");
    tank.SetMax(HUGE_VAL);
    EXPECT_EQ(tank.GetMax(), HUGE_VAL);
    // HUGE_VAL as maximum means none yet. A plain comparison would keep it, since 3.0 is smaller.
    tank.UpdateMax(3.0);
    EXPECT_EQ(tank.GetMax(), 3.0);
}

TEST_F(CalcTest, TimeTankArchiveAppliesTheUnit)
{
    fw::CMemFile file;
    {
        CCashTimeTank tank;
        ASSERT_TRUE(tank.CreateCacheFile());
        tank.SetTimeUnit(3);
        // Two hours are stored as 7200000 milliseconds, so reading 2.0 after loading needs the
        // factor restored as well.
        tank.SetValue(0, 2.0);
        tank.SetFormat(0);  // the unit decides again on loading
        fw::CArchive ar(&file, fw::CArchive::store);
        tank.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CCashTimeTank loaded;
    fw::CArchive ar(&file, fw::CArchive::load);
    loaded.Serialize(ar);
    ar.Close();
    EXPECT_EQ(loaded.GetTimeUnit(), 3);
    EXPECT_EQ(loaded.GetTimeUnitFactor(), 3600000.0);
    EXPECT_EQ(loaded.GetFormat(), kFormatGeneral18);
    EXPECT_EQ(loaded.GetValue(0), 2.0);
}

TEST_F(CalcTest, TimeCursorAnswersInTheUnit)
{
    CCashTimeTank tank;
    ASSERT_TRUE(tank.CreateCacheFile());
    tank.SetTimeUnit(1);
    // The steps hold 1, 2, none, 4 and 5 seconds.
    for (int i = 0; i < 5; ++i)
        tank.SetValue(i, i == 2 ? HUGE_VAL : 1.0 + i);
    std::unique_ptr<CZELDataPoter> poter(tank.CreatePoter(1, 10));
    ASSERT_NE(poter, nullptr);
    // Ten steps are asked for from step 1 but the tank ends at step 4, so the count is cut to 4.
    EXPECT_EQ(poter->GetCount(), 4);
    // The first and last values are step positions, 1 and 4, not the stamps 2.0 and 5.0 found
    // there.
    EXPECT_EQ(poter->GetFirstValue(), 1.0);
    EXPECT_EQ(poter->GetLastValue(), 4.0);
    std::unique_ptr<CZELDataPtr> cursor(poter->CreateCursor());
    ASSERT_NE(cursor, nullptr);
    double max = 0, min = 0;
    // Positions count from the start of the tank, not from the start of the cursor: step 1
    // supplies the minimum 2.0. The empty step 2 is passed over.
    ASSERT_TRUE(cursor->MaxMin(1, 4, max, min));
    EXPECT_EQ(max, 5.0);
    EXPECT_EQ(min, 2.0);
    // Step 5 lies just past the data, and a range without steps gives no object at all.
    EXPECT_EQ(tank.CreatePoter(5, 1), nullptr);
}

// Drawing reads stamps in blocks, as extremes and through the tank's
// summary rather than value by value: every way gives the shown unit, and
// a new unit is not answered from a summary of the old one.
TEST_F(CalcTest, EveryWayOfReadingTheTimeCursorAnswersInTheUnit)
{
    CCashTimeTank tank;
    ASSERT_TRUE(tank.CreateCacheFile());
    constexpr int kCount = 5000;
    // Written before a unit is chosen, so the numbers are milliseconds, with 9998 at the last
    // step.
    for (int i = 0; i < kCount; ++i)
        tank.SetValue(i, 2.0 * i);
    // A fresh cursor for each reading makes every way start at step 0 and pick up the unit in
    // force at that moment.
    auto readEach = [&](auto&& read) {
        std::unique_ptr<CZELDataPoter> poter(tank.CreatePoter(0, kCount));
        std::unique_ptr<CZELDataPtr> cursor(poter->CreateCursor());
        return read(*cursor);
    };
    struct Case {
        const char* name;
        std::function<double(CZELDataPtr&)> last;
    };
    const Case cases[] = {
        {"one by one",
         [](CZELDataPtr& c) {
             double v = 0;
             for (int i = 0; i < kCount; ++i)
                 c.ReadNext(v);
             return v;
         }},
        {"in blocks",
         [](CZELDataPtr& c) {
             std::vector<double> v(kCount);
             std::vector<uint8_t> ok(kCount);
             c.ReadBlock(v.data(), ok.data(), kCount);
             return v.back();
         }},
        {"by position", [](CZELDataPtr& c) { return c.GetAt(kCount - 1); }},
        {"as extremes",
         [](CZELDataPtr& c) {
             // The stamps rise steadily, so the highest value is also the last one and can be
             // compared with the other ways.
             CValueSummary::tBlock b;
             c.ReadExtremes(b, kCount);
             return b.high;
         }},
    };
    for (int unit : {CCashTimeTank::kUnitMsec, CCashTimeTank::kUnitSec, CCashTimeTank::kUnitMin}) {
        tank.SetTimeUnit(unit);
        // The raw stamps stay as they are and only the divisor changes: 9998 milliseconds are
        // shown as 9.998 seconds.
        const double want = 2.0 * (kCount - 1) / tank.GetTimeUnitFactor();
        for (const Case& c : cases)
            EXPECT_DOUBLE_EQ(readEach(c.last), want) << c.name << ", unit " << unit;
        const CValueSummary* summary = tank.GetValueSummary();
        ASSERT_NE(summary, nullptr);
        const std::span<const CValueSummary::tBlock> blocks = summary->Level(0);
        ASSERT_FALSE(blocks.empty());
        // The expected step is the end of the last block, block size times number of blocks, less
        // one. That need not be the last step of the tank, as a remainder may not fill a block.
        EXPECT_DOUBLE_EQ(blocks.back().last, 2.0 * (double(CValueSummary::BlockSize(0)) * double(blocks.size()) - 1) / tank.GetTimeUnitFactor())
            << "summary, unit " << unit;
    }
}

TEST_F(CalcTest, GpsUnitsAppendSevenChannels)
{
    CGpsDataTankList list;
    list.AppendItemTanks(3);
    // A second unit is appended behind the first, which is why kinds and formats are looked up
    // with i % 7.
    list.AppendItemTanks(3);
    ASSERT_EQ(list.GetSize(), 14);
    const int32_t kinds[] = {-2, 23, 23, 23, 23, 23, 23};
    const int16_t formats[] = {113, 4, 7, 7, 0, 1, 1};
    for (int i = 0; i < 14; ++i) {
        auto* tank = dynamic_cast<CCashCalcuDataTank*>(list.GetAt(i));
        ASSERT_NE(tank, nullptr) << i;
        EXPECT_EQ(tank->GetKind(), kinds[i % 7]) << i;
        EXPECT_EQ(tank->GetFormat(), formats[i % 7]) << i;
        EXPECT_EQ(tank->GetDataCount(), 3) << i;
        EXPECT_EQ(tank->GetRefCount(), 1) << i;
    }
    // The new count has to reach both units; channel 13 is the last one of the second.
    list.ResizeAll(8);
    EXPECT_EQ(list.GetAt(13)->GetDataCount(), 8);
}

TEST_F(CalcTest, CanListHoldsOneReferencePerSlotAfterLoading)
{
    fw::CMemFile file;
    {
        CCanDataTankList list;
        // The arguments are slot 3, data code 24 and two steps. The list grows to reach the slot.
        CCashCalcuDataTank* time = list.CreateSignalTank(3, 24, 2);
        ASSERT_NE(time, nullptr);
        time->SetValue(1, 7.0);
        // Makes room for slots 4 and 5 before the same tank is put into them.
        list.SetSize(6);
        list.SetTankAt(4, time, true);
        list.SetTankAt(5, time, true);
        list.CreateSignalTank(0, -1, 2);
        fw::CArchive ar(&file, fw::CArchive::store);
        list.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CCanDataTankList list;
    fw::CArchive ar(&file, fw::CArchive::load);
    list.Serialize(ar);
    ar.Close();
    ASSERT_EQ(list.GetSize(), 6);
    CDataTankObject* time = list.GetAt(3);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(list.GetAt(4), time);
    EXPECT_EQ(list.GetAt(5), time);
    // Slots 3, 4 and 5 hold one reference each. One too few would free the tank while a slot still
    // points to it; one too many would keep it forever.
    EXPECT_EQ(time->GetRefCount(), 3);
    EXPECT_EQ(time->GetKind(), 24);
    // Storage mode 3: the values are not in the archive, only their count.
    EXPECT_EQ(time->GetDataCount(), 2);
    EXPECT_NE(time->GetValue(1), 7.0);
}

} // namespace
} // namespace calctest
