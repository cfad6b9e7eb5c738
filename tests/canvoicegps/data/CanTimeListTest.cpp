/*
 * Checks how the CAN list graph turns times into samples when the samples have uneven time stamps.
 * The plain search function is tested first on a bare stamp tank. The fixture then builds a list
 * with one filled row and one empty row, and its tests go through the list's own calls: mapping,
 * snapping, draw windows, selection edges and storing. Both levels use the same four stamps, so an
 * expected index means the same sample throughout.
 */
#include "canvoicegps/model/CanGpsGraphClasses.h"
#include "canvoicegps/model/CanGraphTimeListObj.h"
#include "canvoicegps/model/SampleSearch.h"
#include "chart/model/GraphClasses.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/ListGraphClasses.h"
#include "common/tank/DblDataTank.h"
#include "common/tank/FltDataTank.h"
#include "framework/core/Exceptions.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The gaps are 0.1, 0.25 and 0.05, so no fixed interval reproduces these times and a result worked
// out as index times interval shows up as wrong.
constexpr double kStamps[] = {0.0, 0.1, 0.35, 0.4};
constexpr int kStampCount = 4;

// The caller owns the returned tank and must give it up with ReleaseTank.
CDblDataTank* NewStampTank()
{
    auto* times = new CDblDataTank;
    for (int i = 0; i < kStampCount; ++i)
        times->SetValue(i, kStamps[i]);
    return times;
}

TEST(SampleSearch, TimeGivesTheLastSampleNotAfterIt)
{
    std::unique_ptr<CDblDataTank, void (*)(CDataTankObject*)> times(NewStampTank(), ReleaseTank);
    struct Case {
        const char* name;
        double time;
        int sample;
    };
    // A time before the first stamp is held at sample 0, not reported as missing. Otherwise the
    // search never rounds up: 0.349 stays on sample 1 although stamp 2 is only 0.001 away.
    const Case cases[] = {
        {"between two stamps", 0.2, 1},    {"on a stamp", 0.35, 2},     {"before the first", -1.0, 0},
        {"after the last", 9.0, 3},        {"on the first", 0.0, 0},    {"on the last", 0.4, 3},
        {"just before a stamp", 0.349, 1}, {"just after a stamp", 0.101, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindSampleAtOrBefore(times.get(), c.time), c.sample) << c.name;
}

TEST(SampleSearch, NoSamplesGiveNoSample)
{
    std::unique_ptr<CDblDataTank, void (*)(CDataTankObject*)> empty(new CDblDataTank, ReleaseTank);
    // -1 is kept for having no samples at all, and a null tank counts as an empty one.
    EXPECT_EQ(FindSampleAtOrBefore(empty.get(), 1.0), -1);
    EXPECT_EQ(FindSampleAtOrBefore(nullptr, 1.0), -1);
}

// A CAN list of one signal row over the stamps 0, 0.1, 0.35, 0.4 and an
// empty row after it.
class CanTimeList : public ::testing::Test {
protected:
    void SetUp() override
    {
        kivtest::RegisterAllClasses();
        RegisterGraphClasses();
        RegisterListGraphClasses();
        RegisterCanGpsGraphClasses();
        list.AppendRow(list.CreateRow());
        list.AppendRow(nullptr);
        CDblDataTank* times = NewStampTank();
        auto* signal = new CFltDataTank;
        for (int i = 0; i < kStampCount; ++i)
            signal->SetValue(i, static_cast<float>(i * 2));
        CGraphParamArray* series = list.GetRow(0)->AddSeries(true);
        // The second argument places the tank: 0 for the X values, here the stamps, and 1 for the
        // Y values.
        series->AppendItem(0, 0, times);
        series->AppendItem(0, 1, signal);
        // The series goes on using both tanks, so these references may be dropped only after it
        // has been given them.
        ReleaseTank(times);
        ReleaseTank(signal);
        series->SetDrawRange(0, kStampCount - 1);
        list.Recalculate(true);
    }

    CGraphParamArray& Series() { return *list.GetRow(0)->GetSeries(0); }

    CCanGraphTimeListObj list;
};

TEST_F(CanTimeList, TimesMapToStampedSamples)
{
    EXPECT_EQ(list.TimeToSample(0, 0.2), 1);
    EXPECT_EQ(list.TimeToSample(0, 0.35), 2);
    EXPECT_EQ(list.TimeToSample(0, -1.0), 0);
    EXPECT_EQ(list.TimeToSample(0, 9.0), 3);
    // HUGE_VAL marks a missing time and must not be held at the last sample, as 9.0 is. A row
    // without a graph also answers -1, while a row index past the end throws.
    EXPECT_EQ(list.TimeToSample(0, HUGE_VAL), -1) << "no time";
    EXPECT_EQ(list.TimeToSample(1, 0.2), -1) << "an empty row";
    EXPECT_THROW(list.TimeToSample(2, 0.2), fw::CInvalidArgException);

    // Snapping goes back to the stamp at or before the time, so 0.3 gives 0.1 although 0.35 is
    // nearer.
    EXPECT_DOUBLE_EQ(list.SnapTime(0, 0.3), 0.1) << "the stamp, not index x interval";
    EXPECT_EQ(list.SnapTime(1, 0.3), HUGE_VAL);

    EXPECT_DOUBLE_EQ(list.SampleToTime(2), 0.35);
    EXPECT_DOUBLE_EQ(list.SampleToTime(99), 0.4) << "beyond the samples: the last";
    EXPECT_EQ(list.SampleToTime(-1), HUGE_VAL);
}

TEST_F(CanTimeList, WithoutRowsSampleTimeIsAProgrammingError)
{
    CCanGraphTimeListObj none;
    EXPECT_THROW(none.SampleToTime(0), fw::CInvalidArgException);
}

TEST_F(CanTimeList, FixedXRangeDrawsTheStampsItShows)
{
    // This is a reference into the row's scale. Changed limits reach the series only through
    // ApplyScaleToSampleWindows.
    GrScaleRec::Axis& x = list.GetRow(0)->Scale().m_x;
    x.autoMode = 0;
    // The window starts at the last stamp not after the minimum (0.1, sample 1). It ends one
    // sample past the last stamp not after the maximum (0.35, sample 2), which gives 3.
    x.minimum = 0.12;
    x.maximum = 0.37;
    list.ApplyScaleToSampleWindows();
    EXPECT_EQ(Series().GetSampleIndex(0), 1);
    EXPECT_EQ(Series().GetSampleIndex(1), 3);

    x.minimum = 0.37;
    x.maximum = 0.12;
    list.ApplyScaleToSampleWindows();
    EXPECT_EQ(Series().GetSampleIndex(0), 1) << "reversed limits show the same stamps";
    EXPECT_EQ(Series().GetSampleIndex(1), 3) << "reversed limits show the same stamps";

    x.minimum = 0.1;
    x.maximum = 5.0;
    list.ApplyScaleToSampleWindows();
    EXPECT_EQ(Series().GetSampleIndex(0), 1) << "a stamp on the minimum starts there";
    EXPECT_EQ(Series().GetSampleIndex(1), 3) << "cut to the last sample";

    // In this mode the limits left over from above, 0.1 to 5.0, no longer count and the whole draw
    // range returns.
    x.autoMode = 2;
    list.ApplyScaleToSampleWindows();
    EXPECT_EQ(Series().GetSampleIndex(0), 0);
    EXPECT_EQ(Series().GetSampleIndex(1), 3);
}

TEST_F(CanTimeList, SelectionEdgesTakeStampedSamplesAndHaveNoHandles)
{
    list.SetSelectionEdge(CGraphTimeListObj::kStartEdge, 0.2);
    // The end edge follows the same rule as the start: 0.39 takes sample 2 at 0.35, not the nearer
    // 0.4.
    list.SetSelectionEdge(CGraphTimeListObj::kEndEdge, 0.39);
    int32_t first = -1;
    int32_t last = -1;
    list.GetSelection(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(list.HitTestSelection(0, fw::CPoint(0, 0)), -1);
    EXPECT_THROW(list.HitTestSelection(5, fw::CPoint(0, 0)), fw::CInvalidArgException);
}

TEST_F(CanTimeList, StoredAsThePlainListGraphUnderItsOwnName)
{
    // Both lists get the same rows, so a difference in the stored bytes can come only from the
    // class.
    CGraphTimeListObj plain;
    plain.AppendRow(plain.CreateRow());
    plain.AppendRow(nullptr);
    CCanGraphTimeListObj can;
    can.AppendRow(can.CreateRow());
    can.AppendRow(nullptr);
    const kivtest::Bytes body = kivtest::StoreBody(plain);
    EXPECT_EQ(kivtest::StoreBody(can), body) << "nothing of its own after the list record";

    const kivtest::Bytes expected = kivtest::ByteBuilder().NewClass("CCanGraphTimeListObj", 0).Append(body);
    const kivtest::Bytes stored = kivtest::StoreObject(&can);
    ASSERT_EQ(stored, expected) << kivtest::Hex(stored);

    // The object is asked for as the base class, yet must come back as the class named in the
    // stored bytes.
    std::unique_ptr<fw::CObject> loaded(kivtest::LoadObject(stored, FW_RUNTIME_CLASS(CGraphListObj)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetRuntimeClass(), FW_RUNTIME_CLASS(CCanGraphTimeListObj));
    EXPECT_EQ(static_cast<CCanGraphTimeListObj*>(loaded.get())->GetRowCount(), 2);
}

} // namespace
