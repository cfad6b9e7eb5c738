/*
 * Checks how an analysis turns raw counts into its count table, turns that table round and keeps
 * its fields in the archive. SetCounts takes each side with its highest slice first, stores it
 * lowest first and adds derived columns for some operations; ReverseSides then works on the
 * finished table. The archive tests compare a stored analysis with bytes put together by hand, and
 * load hand-made records of lower versions. Tables are compared as one flat list, column after
 * column.
 */
#include "frequency/model/HistCountObj.h"

#include "common/tank/DataTankList.h"
#include "framework/core/Exceptions.h"
#include "frequency/model/HistTables.h"
#include "tests/frequency/FrequencyTestSupport.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <ostream>

namespace {

using histtest::Bytes;
using histtest::NewAnalysis;
using histtest::Table;

// Numbers the counts from 1, so that each value in an expected table tells which count it came
// from.
std::vector<uint32_t> OneTo(int n)
{
    std::vector<uint32_t> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 1u);
    return v;
}

struct CountCase {
    const char* name;
    int16_t operation;
    int16_t plus;
    int16_t minus;
    // For two-sided operations this is 2 x (plus + minus), so PeakValley with 3 and 2 slices takes
    // 10.
    int counts;
    std::vector<double> table;
};

// A case is shown by its name: without this the test's output would be a
// dump of its bytes, padding that nothing wrote among them.
void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << c.name;
}

class SetCountsTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(SetCountsTest, TableListsSlicesFromTheLowestUp)
{
    const CountCase& c = GetParam();
    std::unique_ptr<CHistCountObj> h(NewAnalysis(c.operation, c.plus, c.minus));
    const auto counts = OneTo(c.counts);
    ASSERT_TRUE(h->SetCounts(0, counts.data(), c.counts));
    EXPECT_EQ(Table(*h), c.table);
    const CDblDataTank* tank = h->GetCountTank();
    const double sum = std::accumulate(c.table.begin(), c.table.end(), 0.0);
    // The statistics cover the derived columns too: for PeakValley the maximum is 15, from the sum
    // column, though the largest count put in is 10.
    EXPECT_EQ(tank->GetMax(), *std::max_element(c.table.begin(), c.table.end()));
    EXPECT_EQ(tank->GetMin(), *std::min_element(c.table.begin(), c.table.end()));
    EXPECT_DOUBLE_EQ(tank->GetAverage(), sum / static_cast<double>(c.table.size()));
}

// Traced for PeakValley: counts 1 to 5 and 6 to 10 are each turned over into {5, 4, 3, 2, 1} and
// {10, 9, 8, 7, 6}. The third column adds them slice by slice, 5 + 10 = 15 first. The last takes
// the two minus slices from the second column, 10 and 9, and the three plus slices from the first,
// 3, 2 and 1. Level has that mixed column in place of the sum. Names contain no slashes or blanks
// because googletest takes them into the test name.
INSTANTIATE_TEST_SUITE_P(
    Operations, SetCountsTest,
    ::testing::Values(
        CountCase{"PeakValley", kHistPeakValley, 3, 2, 10,
                  {5, 4, 3, 2, 1, 10, 9, 8, 7, 6, 15, 13, 11, 9, 7, 10, 9, 3, 2, 1}},
        CountCase{"MaxMin", kHistMaxMin, 2, 1, 6, {3, 2, 1, 6, 5, 4, 9, 7, 5}},
        CountCase{"Amp", kHistAmp, 2, 1, 6, {3, 2, 1, 6, 5, 4, 9, 7, 5}},
        CountCase{"Level", kHistLevel, 2, 1, 6, {3, 2, 1, 6, 5, 4, 6, 2, 1}},
        CountCase{"Time", kHistTime, 2, 1, 3, {3, 2, 1}},
        CountCase{"Rain", kHistRain, 2, 1, 3, {3, 2, 1}},
        CountCase{"NoneOp", kHistNoneOp, 2, 1, 6, {6, 5, 4, 3, 2, 1}},
        CountCase{"FromTo", kHistFromTo, 1, 1, 4, {4, 3, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistCountObj, CountsAreUnsigned)
{
    std::unique_ptr<CHistCountObj> h(NewAnalysis(kHistTime, 1, 1));
    // Both counts lie above 2147483647, so a step through a signed 32-bit integer would make them
    // negative. A double holds each 32-bit count exactly, so the comparison can be exact.
    const uint32_t counts[] = {4294967295u, 2147483648u};
    ASSERT_TRUE(h->SetCounts(0, counts, 2));
    EXPECT_EQ(Table(*h), (std::vector<double>{2147483648.0, 4294967295.0}));
}

TEST(HistCountObj, CountTableSizeFollowsTheOperation)
{
    // Cells per operation code for 3 + 2 = 5 slices: 5 for a single column, 10 for both sides as
    // one block, 15 for three columns and 20 for the four of PEAK/V.
    const int sizes[kHistOperationCount] = {10, 20, 15, 15, 5, 15, 5, 10};
    for (int op = 0; op < kHistOperationCount; ++op) {
        SCOPED_TRACE(HistOperationText(op));
        std::unique_ptr<CHistCountObj> h(NewAnalysis(static_cast<int16_t>(op), 3, 2));
        ASSERT_EQ(h->GetCountTanks().GetSize(), 1);
        EXPECT_EQ(Table(*h), std::vector<double>(static_cast<size_t>(sizes[op]), 0.0));
    }
}

TEST(HistCountObj, ATankIndexOutsideTheListIsRefused)
{
    std::unique_ptr<CHistCountObj> h(NewAnalysis(kHistTime, 1, 1));
    const uint32_t counts[] = {1, 2};
    EXPECT_THROW(h->SetCounts(1, counts, 2), fw::CInvalidArgException);
    EXPECT_THROW(h->SetCounts(-1, counts, 2), fw::CInvalidArgException);
}

TEST(HistCountObj, ReverseSidesTurnsEachOperationRound)
{
    struct Row {
        const char* name;
        int16_t operation;
        int counts;
        std::vector<double> reversed;
    };
    // Turning columns over and swapping the sides are separate steps. PEAK/V, MAX/MIN and LEVEL do
    // both: {5, 4, 3, 2, 1}, {10, 9, 8, 7, 6} becomes {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}. Their sum
    // and mixed columns are just turned over, 10, 9, 3, 2, 1 giving 1, 2, 3, 9, 10. AMP swaps its
    // columns but keeps the slice order, so its sum column does not change.
    const Row rows[] = {
        {"PEAK/V", kHistPeakValley, 10, {6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 1, 2, 3, 9, 10}},
        {"MAX/MIN", kHistMaxMin, 10, {6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 7, 9, 11, 13, 15}},
        {"AMP", kHistAmp, 10, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 15, 13, 11, 9, 7}},
        {"LEVEL", kHistLevel, 10, {6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 1, 2, 3, 9, 10}},
        {"TIME", kHistTime, 5, {1, 2, 3, 4, 5}},
        {"NONE OP (both sides as one block)", kHistNoneOp, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"FROM/TO (both sides as one block)", kHistFromTo, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"RAIN (unchanged)", kHistRain, 5, {5, 4, 3, 2, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<CHistCountObj> h(NewAnalysis(r.operation, 3, 2));
        const auto counts = OneTo(r.counts);
        ASSERT_TRUE(h->SetCounts(0, counts.data(), r.counts));
        const auto before = Table(*h);
        // Each pair gets two different values so that a swap shows. The extremes trade places
        // without a change of sign: 100 and -50 give a maximum of -50.
        h->m_plusOver = 7;
        h->m_minusOver = 8;
        h->m_max = 100;
        h->m_min = -50;
        h->m_maxTime = {{1, 2, 3, 4, 5, 6}};
        h->m_minTime = {{9, 9, 9, 9, 9, 9}};
        h->ReverseSides();
        EXPECT_EQ(Table(*h), r.reversed);
        EXPECT_EQ(h->m_plusOver, 8u);
        EXPECT_EQ(h->m_max, -50.0f);
        EXPECT_EQ(h->m_maxTime.field[0], 9);
        EXPECT_EQ(h->GetCountTank()->GetMax(), *std::max_element(r.reversed.begin(), r.reversed.end()));
        // A second turn must undo the first.
        h->ReverseSides();
        EXPECT_EQ(Table(*h), before);
        EXPECT_EQ(h->m_plusOver, 7u);
        EXPECT_EQ(h->m_min, -50.0f);
        EXPECT_EQ(h->m_minTime.field[5], 9);
    }
}

TEST(HistCountObj, ReverseSidesStaysInsideASmallTable)
{
    // A damaged record whose table is shorter than its slices say.
    std::unique_ptr<CHistCountObj> h(NewAnalysis(kHistPeakValley, 3, 2));
    // Two counts make one slice per side, so the table gets 1 x 4 columns = 4 cells, where 3 + 2
    // slices would call for 20. ReverseSides must go by the real size, or it would run past the
    // end.
    const uint32_t counts[] = {1, 2};
    ASSERT_TRUE(h->SetCounts(0, counts, 2));
    h->ReverseSides();
    EXPECT_EQ(Table(*h).size(), 4u);
}

TEST(HistCountObj, ReleasedByTheArrayButHeldByAGraph)
{
    // The maker holds the first reference. AddRef makes two, the first release leaves one, so the
    // object can still be read, and the second gives up the last. A unique_ptr would delete the
    // object regardless of that count.
    auto* h = new CHistCountObj;
    EXPECT_EQ(h->GetRefCount(), 1);
    h->AddRef(); // a frequency graph takes it
    ReleaseHistCount(h);
    EXPECT_EQ(h->GetRefCount(), 1);
    EXPECT_EQ(h->m_fullScale, 1000.0f);
    ReleaseHistCount(h);
}

// ------------------------------------------------------------------ archive

CHistCountObj* FilledAnalysis()
{
    // The values mostly differ from one another, so that two fields stored in the wrong order
    // change the bytes. The caller owns the result.
    CHistCountObj* h = NewAnalysis(kHistLevel, 2, 1);
    const auto counts = OneTo(6);
    h->SetCounts(0, counts.data(), 6);
    h->m_name = "DN_3";
    h->m_fullScale = 500.0f;
    h->m_hysteresis = 2.5f;
    h->m_inputChannel = 7;
    h->m_sampleTime = 100.0f;
    h->m_crossLevel = -1.5f;
    h->m_plusOver = 11;
    h->m_minusOver = 4000000000u;
    h->m_max = 120.0f;
    h->m_min = -30.0f;
    h->m_average = 12.5f;
    h->m_maxTime = {{26, 12, 10, 9, 8, 7}};
    h->m_minTime = {{26, 12, 10, 9, 8, 6}};
    h->m_comment = "Load";
    h->m_sensorMode = 21;
    h->m_rawFullScale = 2000;
    h->m_rawHysteresis = 50;
    h->m_rawCrossLevel = -3;
    h->m_attenuation = 10000;
    h->m_filter = 300;
    h->m_filterKind = 2;
    h->m_coefficient = 0.25f;
    h->m_capacity = 5.0f;
    h->m_ratedOutput = 2.0f;
    h->m_displayFormat = 3;
    h->m_unitIndex = -1;
    h->m_unitText = "kgf";
    h->m_rjc = 0;
    h->m_intResolution = 0.5f;
    h->m_highPass = 1.5f;
    h->m_dmc = 1;
    return h;
}

std::vector<uint8_t> TankListBytes(const CHistCountObj& h)
{
    return kivtest::StoredBytes([&](fw::CArchive& ar) { const_cast<CDataTankList&>(h.GetCountTanks()).Serialize(ar); });
}

TEST(HistCountObjArchive, RecordHasTheFileLayout)
{
    std::unique_ptr<CHistCountObj> h(FilledAnalysis());
    // Widths are part of the layout, so integers name their type: a plain 7 would be put as an
    // int. The tank list is appended from the analysis itself, so this test fixes its place in the
    // record but not its inner layout.
    Bytes expected;
    expected.Raw("<VER>").Put<int32_t>(5).Str("DN_3").Put(500.0f).Put(2.5f).Put<int16_t>(7).Put<int16_t>(kHistLevel);
    expected.Put(100.0f).Put(-1.5f).Put<int16_t>(2).Put<int16_t>(1).Put<uint32_t>(11).Put<uint32_t>(4000000000u);
    expected.Raw("<MAXFLOAT>").Put(120.0f).Put(-30.0f).Put(12.5f);
    for (int16_t v : {26, 12, 10, 9, 8, 7, 26, 12, 10, 9, 8, 6})
        expected.Put(v);
    expected.Str("Load");
    for (int16_t v : {21, 2000, 50, -3, 10000, 300, 2})
        expected.Put(v);
    expected.Put(0.25f).Put(5.0f).Put(2.0f).Put<int16_t>(3).Put<int16_t>(-1);
    expected.Raw("<UNITSTR>").Str("kgf").Put<int16_t>(0).Raw("<INT_RES>").Put(0.5f).Raw("<HPF>").Put(1.5f);
    expected.Raw("<DMC>").Put<int16_t>(1).Append(TankListBytes(*h));
    EXPECT_EQ(kivtest::StoredBytes([&](fw::CArchive& ar) { h->Serialize(ar); }), expected.Get());
}

TEST(HistCountObjArchive, RoundTripKeepsEveryField)
{
    std::unique_ptr<CHistCountObj> h(FilledAnalysis());
    const auto bytes = kivtest::StoredBytes([&](fw::CArchive& ar) { h->Serialize(ar); });
    CHistCountObj loaded;
    EXPECT_EQ(kivtest::LoadBytes(bytes, [&](fw::CArchive& ar) { loaded.Serialize(ar); }), 0u);
    // Storing the loaded analysis again compares the stored fields at once. A new field is covered
    // as long as FilledAnalysis gives it a value other than its default.
    EXPECT_EQ(kivtest::StoredBytes([&](fw::CArchive& ar) { loaded.Serialize(ar); }), bytes);
    EXPECT_EQ(Table(loaded), (std::vector<double>{3, 2, 1, 6, 5, 4, 6, 2, 1}));
    EXPECT_EQ(loaded.GetRefCount(), 1);
}

// A record of the first versions: sample time as a code, 16-bit extremes,
// none of the later tags.
std::vector<uint8_t> OldRecord(int32_t version, int16_t operation, int16_t timeCode,
                               const std::vector<uint8_t>& tankList)
{
    Bytes b;
    b.Raw("<VER>").Put(version).Str("DN_1").Put(1000.0f).Put(10.0f).Put<int16_t>(1).Put(operation);
    b.Put(timeCode).Put(0.0f).Put<int16_t>(2).Put<int16_t>(1).Put<uint32_t>(0).Put<uint32_t>(0);
    // 32767 is the 16-bit mark for no value, which loading turns into HUGE_VAL. The 24 zero bytes
    // are the two times, 2 x 6 fields of 16 bits, and the empty string is the comment.
    b.Put<int16_t>(32767).Put<int16_t>(32767).Put<int16_t>(32767).Zeros(24).Str("");
    for (int16_t v : {33, 1000, 100, 0, 20000, 0, 0})
        b.Put(v);
    b.Put(1.0f).Put(1.0f).Put(1.0f).Put<int16_t>(0).Put<int16_t>(29).Put<int16_t>(1).Append(tankList);
    return b.Get();
}

std::vector<uint8_t> OldTable(int16_t operation, std::vector<double> values)
{
    std::unique_ptr<CHistCountObj> h(NewAnalysis(operation, 2, 1));
    // The values go straight into the tank, because SetCounts would build the current columns
    // instead of the old ones.
    h->GetCountTank()->SetSize(static_cast<int>(values.size()), true);
    std::copy(values.begin(), values.end(), h->GetCountTank()->Values().begin());
    return TankListBytes(*h);
}

TEST(HistCountObjArchive, OldRecordsAreBroughtUpToDate)
{
    struct Row {
        const char* name;
        int32_t version;
        int16_t operation;
        std::vector<double> stored;
        std::vector<double> loaded;
    };
    // At version 1 the third LEVEL column is a sum; loading replaces 9, 7, 5 by the mixed column
    // 6, 2, 1, one minus slice from the second column and two plus slices from the first. The two
    // PEAK/V columns grow to four, with 3 + 6 = 9 leading the sum. At version 2 a LEVEL table is
    // taken as it stands.
    const Row rows[] = {
        {"LEVEL v1 gets its one-sided column", 1, kHistLevel, {3, 2, 1, 6, 5, 4, 9, 7, 5}, {3, 2, 1, 6, 5, 4, 6, 2, 1}},
        {"PEAK/V v1 gets sum and one-sided columns", 1, kHistPeakValley, {3, 2, 1, 6, 5, 4},
         {3, 2, 1, 6, 5, 4, 9, 7, 5, 6, 2, 1}},
        {"LEVEL v2 stays", 2, kHistLevel, {3, 2, 1, 6, 5, 4, 9, 7, 5}, {3, 2, 1, 6, 5, 4, 9, 7, 5}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CHistCountObj h;
        const auto bytes = OldRecord(r.version, r.operation, 2, OldTable(r.operation, r.stored));
        EXPECT_EQ(kivtest::LoadBytes(bytes, [&](fw::CArchive& ar) { h.Serialize(ar); }), 0u);
        EXPECT_EQ(Table(h), r.loaded);
        EXPECT_EQ(h.m_max, static_cast<float>(HUGE_VAL));
        EXPECT_EQ(h.m_min, static_cast<float>(HUGE_VAL));
        EXPECT_EQ(h.m_average, static_cast<float>(HUGE_VAL));
        EXPECT_EQ(h.m_sampleTime, 100.0f);
        EXPECT_EQ(h.m_intResolution, 1.0f);
        EXPECT_EQ(h.m_highPass, static_cast<float>(HUGE_VAL));
        EXPECT_EQ(h.m_dmc, 0);
        EXPECT_EQ(h.m_unitText, "");
    }
}

TEST(HistCountObjArchive, OldSampleTimeCodes)
{
    struct Row {
        int16_t code;
        float ms;
    };
    // Codes 1 to 4 have their own times, 3 giving 0; the codes tried outside that range, 0, -2 and
    // 5, fall back to 1.
    for (const Row& r : {Row{1, 1000}, Row{2, 100}, Row{3, 0}, Row{4, 10}, Row{0, 1}, Row{-2, 1}, Row{5, 1}}) {
        SCOPED_TRACE(r.code);
        CHistCountObj h;
        kivtest::LoadBytes(OldRecord(3, kHistTime, r.code, OldTable(kHistTime, {0, 0, 0})),
                           [&](fw::CArchive& ar) { h.Serialize(ar); });
        EXPECT_EQ(h.m_sampleTime, r.ms);
    }
}

TEST(HistCountObjArchive, ShortRecordIsAnArchiveError)
{
    std::unique_ptr<CHistCountObj> h(FilledAnalysis());
    auto bytes = kivtest::StoredBytes([&](fw::CArchive& ar) { h->Serialize(ar); });
    // The fixed-width fields alone take more than 40 bytes, so loading runs out of data among
    // them.
    bytes.resize(40);
    CHistCountObj loaded;
    EXPECT_THROW(kivtest::LoadBytes(bytes, [&](fw::CArchive& ar) { loaded.Serialize(ar); }), fw::CArchiveException);
}

} // namespace
