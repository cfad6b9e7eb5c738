/*
 * Exercises the data series of a chart page: which tanks it draws from, which samples are usable,
 * how it is stored and loaded, and how it follows changes in its source document. A series holds
 * items, each with a key, a channel number and a reference to a tank. Channel hints and Attach
 * pick items by document and key and then swap their tanks, while cursors and ranges read the same
 * tanks through the draw range. MakeTank and LineSeries build the inputs, and a page takes
 * ownership of the series appended to it.
 */
#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphPageParam.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/GraphUpdateHints.h"
#include "chart/model/GraphClasses.h"
#include "common/tank/DataTankList.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/Document.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/GraphDocumentLookupStub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using kivtest::ByteBuilder;
using kivtest::Bytes;

// A float tank named `name` with the values; the caller's reference.
CFltDataTank* MakeTank(const char* name, std::vector<double> values)
{
    // Callers below either release this reference after AppendItem or leave it to a list by adding
    // the tank with false.
    auto* tank = new CFltDataTank;
    tank->SetName(name);
    for (size_t i = 0; i < values.size(); ++i)
        tank->SetValue(static_cast<int>(i), values[i]);
    return tank;
}

std::vector<double> ReadAll(CZELDataPoter* poter)
{
    std::vector<double> out;
    // A missing cursor reads as an empty vector, so a comparison with expected values fails
    // instead of crashing.
    if (!poter)
        return out;
    std::unique_ptr<CZELDataPtr> cursor(poter->CreateCursor());
    for (int i = 0; i < poter->GetCount(); ++i) {
        double v = 0;
        cursor->ReadNext(v);
        out.push_back(v);
    }
    return out;
}

// A line series of doc over x and y, drawing samples first..last.
std::unique_ptr<CGraphParamArray> LineSeries(const CDocIdent& doc, std::vector<double> x, std::vector<double> y,
                                             int first, int last)
{
    auto series = std::make_unique<CGraphParamArray>();
    series->SetGraphType(1);
    series->SetSource({"/data/a.kivd", doc, 0, CGraphParamArray::kNameFirstTwo});
    CFltDataTank* tx = MakeTank("time", x);
    CFltDataTank* ty = MakeTank("CH1", y);
    series->AppendItem(0, 0, tx);
    series->AppendItem(0, 1, ty);
    // The series holds its own references from AppendItem on. Without these releases the tanks
    // would outlive the series.
    ReleaseTank(tx);
    ReleaseTank(ty);
    series->SetDrawRange(first, last);
    return series;
}

class Series : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test of the fixture, so both registrations have to bear being repeated
        // within one process.
        kivtest::RegisterAllClasses();
        RegisterGraphClasses();
    }
    const CDocIdent m_doc{7, 100};
    const CDocIdent m_other{7, 200};
};

TEST_F(Series, DeletedChannelsMoveLaterItemsDownAndRebindTheRest)
{
    CGraphParamArray series;
    series.SetSource({"", m_doc, 0, 0});
    // A document's channel list of ten tanks; items on channels 8 and 4.
    CDataTankList before;
    // Each tank holds its own index as its value, and the names "old" and "new" tell the two lists
    // apart when a check fails.
    for (int i = 0; i < 10; ++i)
        before.AddTank(MakeTank("old", {double(i)}), false);
    series.AppendItem(3, 8, before.GetAt(8));
    series.AppendItem(3, 4, before.GetAt(4));
    series.AppendItem(9, 4, before.GetAt(4)); // another key: untouched

    CDataTankList after; // channels 3 to 5 gone: seven left
    for (int i = 0; i < 7; ++i)
        after.AddTank(MakeTank("new", {double(i)}), false);
    CUpdateGraphInsertDelete hint;
    hint.m_doc = m_doc;
    hint.m_first = 3;
    hint.m_second = 5;
    hint.m_key = 3;
    hint.m_object = &after;
    EXPECT_TRUE(series.ApplyUpdate(kGraphUpdateDelete, &hint));

    // Channels 3 to 5 are three channels, so the item on 8 moves to 8 - 3 = 5. Channel 4 was
    // itself deleted: its item keeps the number and takes the tank that now stands at 4 in the new
    // list.
    EXPECT_EQ(series.GetTanks()->GetAt(0).second, 5);
    EXPECT_EQ(series.GetItemTank(0), after.GetAt(5));
    EXPECT_EQ(series.GetTanks()->GetAt(1).second, 4);
    EXPECT_EQ(series.GetItemTank(1), after.GetAt(4));
    EXPECT_EQ(series.GetItemTank(2), before.GetAt(4));

    hint.m_doc = m_other;
    EXPECT_FALSE(series.ApplyUpdate(kGraphUpdateDelete, &hint)) << "another document's channels";
}

TEST_F(Series, InsertedChannelsMoveItemsAtAndAboveTheFirstUp)
{
    CGraphParamArray series;
    series.SetSource({"", m_doc, 0, 0});
    CDataTankList list;
    for (int i = 0; i < 12; ++i)
        list.AddTank(MakeTank("t", {double(i)}), false);
    series.AppendItem(1, 2, list.GetAt(2));
    series.AppendItem(1, 3, list.GetAt(3));
    CUpdateGraphInsertDelete hint;
    hint.m_doc = m_doc;
    hint.m_first = 3;
    hint.m_second = 4;
    hint.m_key = 1;
    hint.m_object = &list;
    // Channels 3 and 4 are the two new ones, so the item on 3 moves to 3 + 2 = 5 and the one on 2
    // stays. The list stands for the state after the insertion, so tanks are looked up under the
    // new numbers.
    series.ApplyUpdate(kGraphUpdateInsert, &hint);
    EXPECT_EQ(series.GetTanks()->GetAt(0).second, 2);
    EXPECT_EQ(series.GetTanks()->GetAt(1).second, 5);
    EXPECT_EQ(series.GetItemTank(1), list.GetAt(5));
}

TEST_F(Series, UsableSamplesAreLimitedByTheShorterTank)
{
    struct Row {
        const char* name;
        int first, last;
        size_t xCount, yCount;
        int usableFirst, usableCount;
    };
    // Both ends of the draw range count, so 2..5 gives four samples. A range that starts past the
    // data keeps its first index but has a count of 0, never a negative one; only tanks without
    // any values give -1 as the first index.
    const Row rows[] = {
        {"whole", 0, 9, 10, 10, 0, 10},
        {"window", 2, 5, 10, 10, 2, 4},
        {"short Y", 0, 9, 10, 6, 0, 6},
        {"beyond the data", 12, 20, 10, 10, 12, 0},
        {"empty tanks", 0, 5, 0, 0, -1, 0},
    };
    for (const auto& row : rows) {
        auto series = LineSeries(m_doc, std::vector<double>(row.xCount, 1.0), std::vector<double>(row.yCount, 2.0),
                                 row.first, row.last);
        EXPECT_EQ(series->GetFirstUsableIndex(), row.usableFirst) << row.name;
        EXPECT_EQ(series->GetUsableCount(), row.usableCount) << row.name;
    }
    // A series without items answers 0 for the first index, unlike one with empty tanks, so
    // callers have to look at the count to learn whether there is anything to draw.
    CGraphParamArray bare;
    EXPECT_EQ(bare.GetFirstUsableIndex(), 0);
    EXPECT_EQ(bare.GetUsableCount(), 0);
    int16_t kind = 0;
    EXPECT_EQ(bare.MakeXCursor(kind, false, 0, 1), nullptr) << "no tank, no cursor";
}

TEST_F(Series, CursorsReadTheDrawnWindow)
{
    auto series = LineSeries(m_doc, {0, 1, 2, 3, 4}, {10, 11, 12, 13, 14}, 1, 3);
    // Starts at a value that is not expected back, so the check below proves that MakeYCursor sets
    // it.
    int16_t kind = -1;
    auto y = series->MakeYCursor(kind, false, series->GetFirstUsableIndex(), series->GetUsableCount());
    EXPECT_EQ(kind, kTankTypeFloat);
    EXPECT_EQ(ReadAll(y.get()), (std::vector<double>{11, 12, 13}));
    // The current value is the last one in the tank, at index 4, even though the draw range ends
    // at 3.
    EXPECT_EQ(series->GetYCurrent(), 14);
}

TEST_F(Series, DistributionProfilesSortTheirTanksByPosition)
{
    CGraphParamArray series;
    series.SetGraphType(31);
    series.SetSource({"", m_doc, 2, CGraphParamArray::kNameSortedRange});
    // Positions of the value tanks are read from the X tank at their indexes.
    CFltDataTank* positions = MakeTank("pos", {0, 30, 10, 20});
    // Channel 0 holds the positions and channels 1 to 3 the values, so A lies at 30, B at 10 and C
    // at 20. Sorted by position the order is B, C, A, which every cursor and the name below must
    // follow.
    series.AppendItem(0, 0, positions);
    ReleaseTank(positions);
    const char* names[] = {"", "A", "B", "C"};
    for (int i = 1; i <= 3; ++i) {
        CFltDataTank* t = MakeTank(names[i], {i * 1.0, i * 10.0, i * 100.0});
        series.AppendItem(0, i, t);
        ReleaseTank(t);
    }
    series.SetRedrawFlag(true);
    series.AddSampleIndex(false, 3);
    series.AddSampleIndex(false, 1);

    auto pos = series.MakePositionCursor();
    EXPECT_EQ(ReadAll(pos.get()), (std::vector<double>{10, 20, 30}));
    series.RebuildName();
    // The name joins the first and the last tank in sorted order; C, in the middle, is left out.
    EXPECT_EQ(series.GetName(), "B : A");
    // Sample 3 less the offset 2 is index 1 of every value tank, in sorted order.
    auto values = series.MakeValueCursor(0);
    // Index 1 holds 10 for A, 20 for B and 30 for C, which read as B, C, A gives 20, 30, 10.
    EXPECT_EQ(ReadAll(values.get()), (std::vector<double>{20, 30, 10}));
    // Sample 1 lies before the offset: no value.
    auto none = series.MakeValueCursor(1);
    for (double v : ReadAll(none.get()))
        EXPECT_TRUE(std::isinf(v));
    // Only two sample indexes were added, so there is no third profile to read.
    EXPECT_EQ(series.MakeValueCursor(2), nullptr);
}

// Tanks kept without names (a page's copies of a closed monitor source)
// leave the series' legend text as it was stored; one named tank is enough
// to build it anew.
TEST_F(Series, NamelessTanksKeepTheStoredLegendText)
{
    struct Case {
        const char* name;
        const char* x;
        const char* y;
        int16_t nameKind;
        const char* legend;
    };
    // The first-two kind joins both names with " - " and leaves a blank side empty, as in "time -
    // ". Kind 2 looks at item 1 alone, so a name on item 0 does not help it: with item 1 nameless
    // the stored text stays.
    const Case cases[] = {
        {"first two without names", "", "", CGraphParamArray::kNameFirstTwo, "CH1 - CH2"},
        {"first two, one named", "time", "", CGraphParamArray::kNameFirstTwo, "time - "},
        {"tank 1 without a name", "time", "", 2, "CH1 - CH2"},
        {"tank 1 named", "", "CH9", 2, "CH9"},
    };
    for (const Case& c : cases) {
        CGraphParamArray series;
        series.SetSource({"", m_doc, 0, c.nameKind});
        CFltDataTank* x = MakeTank(c.x, {0, 1});
        CFltDataTank* y = MakeTank(c.y, {2, 3});
        series.AppendItem(0, 0, x);
        series.AppendItem(0, 1, y);
        ReleaseTank(x);
        ReleaseTank(y);
        // Set right before the rebuild, so the text that is to be kept or replaced is known.
        series.SetName("CH1 - CH2");
        series.RebuildName();
        EXPECT_EQ(series.GetName(), c.legend) << c.name;
    }
}

TEST_F(Series, StoresItsFieldsInOrderWithTheDrawTypeTagOnlyWhenSet)
{
    CGraphParamArray series;
    series.SetSource({"p", CDocIdent(1, 2), 3, 2});
    series.SetName("n");
    series.SetGraphType(10);
    // The expected start of the stored body: the document's two numbers, the path, the offset 3
    // and the name kind 2 come first, and the graph type 10 stands just before the name. Any
    // change in order or width here would make stored series unreadable.
    const Bytes head = ByteBuilder()
                           .I32(1).I32(2).Str("p").I16(3).I16(2)
                           .I16(1).I16(1).I16(1).U16(0xFFFF).I16(4).I16(1).I16(0).I16(0).I16(0).I16(1)
                           .I16(10).U8(0).Str("n").I16(1).U8(0).U8(1);
    const Bytes plain = kivtest::StoreBody(series);
    // Stops the test if the body is too short, since the next check copies head.size() bytes from
    // it.
    ASSERT_GE(plain.size(), head.size());
    EXPECT_EQ(kivtest::Hex(head), kivtest::Hex(Bytes(plain.begin(), plain.begin() + head.size())));

    series.SetDrawType(1);
    const Bytes tagged = kivtest::StoreBody(series);
    // The tag is ten characters without a length in front, plus a 16-bit value: 12 bytes, placed
    // directly after the head. The rest of the body keeps its size.
    const Bytes tag = ByteBuilder().Text("<DRAWTYPE>").I16(1);
    EXPECT_EQ(kivtest::Hex(tag), kivtest::Hex(Bytes(tagged.begin() + head.size(), tagged.begin() + head.size() + 12)));
    EXPECT_EQ(tagged.size(), plain.size() + 12);

    // A body without the tag must still load, with the draw type at 0 and marked as not set. That
    // is what keeps series stored without one readable.
    CGraphParamArray old;
    kivtest::LoadBody(old, plain);
    EXPECT_FALSE(old.HasDrawType());
    EXPECT_EQ(old.GetStyle().drawType, 0);
    EXPECT_EQ(old.GetGraphType(), 10);
    CGraphParamArray back;
    kivtest::LoadBody(back, tagged);
    EXPECT_TRUE(back.HasDrawType());
    EXPECT_EQ(back.GetStyle().drawType, 1);
}

TEST_F(Series, RoundTripKeepsItemsTanksAndSamples)
{
    CGraphPageParam page;
    page.AppendSeries(LineSeries(m_doc, {0, 1, 2}, {5, 6, 7}, 0, 2).release());
    const Bytes bytes = kivtest::StoreBody(page);
    CGraphPageParam back;
    kivtest::LoadBody(back, bytes);
    ASSERT_EQ(back.GetSeriesCount(), 1);
    CGraphParamArray* s = back.GetSeries(0);
    EXPECT_EQ(s->GetSourceDocument(), m_doc);
    EXPECT_EQ(s->GetSourcePath(), "/data/a.kivd");
    EXPECT_EQ(s->GetUsableCount(), 3);
    ASSERT_NE(s->GetItemTank(1), nullptr);
    EXPECT_EQ(s->GetItemTank(1)->GetName(), "CH1");
    // Storing the loaded page again must give the same bytes, which also covers fields that have
    // no check of their own above.
    EXPECT_EQ(kivtest::Hex(bytes), kivtest::Hex(kivtest::StoreBody(back)));
}

TEST_F(Series, ATankSharedBySeriesLoadsOnceWithAReferencePerSlot)
{
    CGraphPageParam page;
    auto first = LineSeries(m_doc, {0, 1}, {2, 3}, 0, 1);
    auto second = std::make_unique<CGraphParamArray>();
    second->SetSource({"", m_doc, 0, 0});
    second->AppendItem(0, 0, first->GetItemTank(0)); // the same time tank
    CFltDataTank* y = MakeTank("CH2", {4, 5});
    second->AppendItem(0, 2, y);
    ReleaseTank(y);
    page.AppendSeries(first.release());
    page.AppendSeries(second.release());
    const Bytes bytes = kivtest::StoreBody(page);

    // Held by pointer so that the page can be destroyed in the middle of the test.
    auto back = std::make_unique<CGraphPageParam>();
    kivtest::LoadBody(*back, bytes);
    ASSERT_EQ(back->GetSeriesCount(), 2);
    CDataTankObject* shared = back->GetSeries(0)->GetItemTank(0);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(back->GetSeries(1)->GetItemTank(0), shared) << "one tank, named twice";
    // One reference for the slot in each of the two series; the loader itself must not keep one.
    EXPECT_EQ(shared->GetRefCount(), 2);
    // Keeps the tank alive past the page. The count goes from 3 down to 1 as the two series let
    // go, and ReleaseTank below gives back the last one.
    shared->AddRef();
    back.reset();
    EXPECT_EQ(shared->GetRefCount(), 1) << "each series gave its reference back once";
    ReleaseTank(shared);
}

TEST_F(Series, UpdateHintsByKind)
{
    auto series = LineSeries(m_doc, {0, 1, 2, 3}, {0, 1, 2, 3}, 0, 3);
    CUpdateGraphStep step; // first 1, second 1
    step.m_doc = m_doc;
    EXPECT_TRUE(series->ApplyUpdate(kGraphUpdateStep, &step));
    // The line series was built without a sample index, and the step hint must leave both of them
    // at 1.
    EXPECT_EQ(series->GetSampleIndex(0), 1);
    EXPECT_EQ(series->GetSampleIndex(1), 1);

    CUpdateGraph moved;
    moved.m_firstDoc = m_doc;
    moved.m_secondDoc = m_other;
    moved.m_path = "/new.kivd";
    CUpdateGraph copy(moved);
    // Changing the copy must leave the original alone; the hint is used below with its first path,
    // so a shared string would spoil those checks too.
    copy.m_path = "/elsewhere";
    EXPECT_EQ(moved.m_path, "/new.kivd") << "a copied hint has its own path";
    // The hint applies because the series belongs to m_firstDoc. It then takes over both the
    // second document and the path.
    EXPECT_TRUE(series->ApplyUpdate(kGraphUpdatePath, &moved));
    EXPECT_EQ(series->GetSourceDocument(), m_other);
    EXPECT_EQ(series->GetSourcePath(), "/new.kivd");
    EXPECT_TRUE(series->ApplyUpdate(kGraphUpdateAsk, &moved));
    // The same hint works once only: the series now belongs to m_other, which is not the hint's
    // first document. An unknown kind of hint is refused as well.
    EXPECT_FALSE(series->ApplyUpdate(kGraphUpdatePath, &moved)) << "no longer of the first document";
    EXPECT_FALSE(series->ApplyUpdate(42, &moved));
}

TEST_F(Series, AttachRebindsAndRenamesOrRefusesMissingTanks)
{
    auto series = LineSeries(m_doc, {0, 1}, {2, 3}, 0, 1);
    CDataTankList xs, ys;
    xs.AddTank(MakeTank("T", {0}), false);
    ys.AddTank(MakeTank("T", {0}), false);
    // This list does have a tank at index 1, but it goes with key 5. The items have key 0, so
    // falling back on it would be wrong.
    ys.AddTank(MakeTank("CH9", {0}), false);
    EXPECT_FALSE(series->Attach(m_other, m_doc, "/b", 0, &xs, 5, &ys, true)) << "item 1 of key 0 has no tank in xs";
    // A refused Attach must leave the series with its old document.
    EXPECT_EQ(series->GetSourceDocument(), m_doc);

    xs.AddTank(MakeTank("X2", {0}), false);
    EXPECT_TRUE(series->Attach(m_other, m_doc, "/b", 0, &xs, 5, &ys, true));
    EXPECT_EQ(series->GetItemTank(1), xs.GetAt(1));
    // With a second tank in xs both items find theirs, and the name is built from the new tanks,
    // not from the old "time" and "CH1".
    EXPECT_EQ(series->GetName(), "T - X2");
}

TEST_F(Series, DocumentsAreFoundByIdentifierThroughTheInstalledLookup)
{
    fw::CDocument docA, docB;
    kivtest::GraphDocumentLookupStub lookup(m_doc, &docA);
    lookup.Add(CDocIdent(7, 200), &docB);
    auto series = LineSeries(m_doc, {0, 1, 2}, {0, 1, 2}, 0, 0);
    {
        // Installed in a scope of its own, so that it is gone before the lookup that knows both
        // documents is installed.
        kivtest::GraphDocumentLookupStub noneOpen;
        fw::ScopedInstall<IGraphDocumentLookup> installed(noneOpen);
        series->MarkDocument(&docA);
        EXPECT_FALSE(series->IsInDocument()) << "with none open no document is found";
    }
    fw::ScopedInstall<IGraphDocumentLookup> installed(lookup);
    series->MarkDocument(&docA);
    EXPECT_TRUE(series->IsInDocument());
    series->SelectDocumentData(&docA, 2);
    EXPECT_EQ(series->GetSampleIndex(1), 2);
    // The data of another document must not move the sample index, which stays at the 2 chosen for
    // docA.
    series->SelectDocumentData(&docB, 1);
    EXPECT_FALSE(series->IsInDocument());
    EXPECT_EQ(series->GetSampleIndex(1), 2);
    series->MarkDocument(nullptr);
    EXPECT_FALSE(series->IsInDocument());
}

TEST_F(Series, PageHandsOutFreeStyles)
{
    CGraphPageParam page;
    auto first = page.CreateSeries(1, true);
    EXPECT_EQ(first->GetStyle().lineWidth, 1);
    EXPECT_EQ(first->GetStyle().lineHeight, 1);
    EXPECT_EQ(first->GetStyle().lineColor, 0);
    EXPECT_EQ(first->GetStyle().symbolColor, 0);
    EXPECT_EQ(first->GetStyle().symbolType, 0);
    EXPECT_EQ(first->GetStyle().linePattern, 0xFFFF);
    page.AppendSeries(first.release());
    // With the first style in use on the page, only the line color moves on; symbol and pattern
    // stay the same, so colors are used up before the others change.
    auto second = page.CreateSeries(1, true);
    EXPECT_EQ(second->GetStyle().lineColor, 1);
    EXPECT_EQ(second->GetStyle().symbolType, 0);
    EXPECT_EQ(second->GetStyle().linePattern, 0xFFFF);

    auto symbols = page.CreateSeries(1, false);
    // Without a line the pattern is 0, so the series needs a symbol to be seen and gets type 1
    // instead of 0.
    EXPECT_EQ(symbols->GetStyle().linePattern, 0);
    EXPECT_EQ(symbols->GetStyle().symbolType, 1);

    // A fresh page, so that the styles handed out above have no influence on the bars.
    CGraphPageParam barPage;
    auto bars = barPage.CreateSeries(6, true);
    EXPECT_EQ(bars->GetStyle().fill, 1);
    barPage.AppendSeries(bars.release());
    auto bars2 = barPage.CreateSeries(6, true);
    EXPECT_EQ(bars2->GetStyle().fill, 2) << "the fill is the innermost choice of bars";
}

TEST_F(Series, PageRangesOverAllSeries)
{
    CGraphPageParam page;
    page.AppendSeries(LineSeries(m_doc, {0, 1, 2, 3}, {5, 9, 7, 6}, 1, 2).release());
    // The NaN must be passed over in the Y range, while its X value of 5 still counts for the X
    // range.
    page.AppendSeries(LineSeries(m_doc, {4, 5}, {-1, NAN}, 0, 1).release());
    double max = 0, min = 0;
    ASSERT_TRUE(page.GetDataRange('Y', 0, max, min, 0, false, false));
    // The first series is drawn over samples 1 and 2 only, so it gives 9 and 7; the -1 comes from
    // the second.
    EXPECT_EQ(max, 9);
    EXPECT_EQ(min, -1);
    ASSERT_TRUE(page.GetDataRange('X', 0, max, min, 0, false, false));
    EXPECT_EQ(max, 5);
    EXPECT_EQ(min, 1);
    ASSERT_TRUE(page.GetDataRange('Y', 0, max, min, 1, false, false));
    EXPECT_EQ(min, 7) << "a logarithmic axis takes only positive values";
    // The bounds 2 and 9 leave only the 7 of the first series. The -1 at X 4 is not taken, so they
    // are not X values.
    ASSERT_TRUE(page.GetDataRangeIn('Y', 0, max, min, 0, 2, 9));
    EXPECT_EQ(max, 7);
    EXPECT_EQ(min, 7);
    // The current value of the first series is its last sample, 6, which lies outside its draw
    // range.
    ASSERT_TRUE(page.GetCurrentRange('Y', 0, max, min, 0, false));
    EXPECT_EQ(max, 6) << "the current value of the second series is not finite";
    EXPECT_EQ(min, 6);

    // A series without any tanks gives no range at all, and the result says so instead of giving
    // made-up limits.
    CGraphPageParam empty;
    empty.AppendSeries(new CGraphParamArray);
    EXPECT_FALSE(empty.GetDataRange('Y', 0, max, min, 0, false, false));
}

TEST_F(Series, ExpandOnlyRangeTakesEverySampleSinceTheLastDrawing)
{
    CGraphPageParam page;
    page.AppendSeries(LineSeries(m_doc, {0, 1, 2, 3, 4}, {1, 2, 50, 3, 4}, 0, 4).release());
    // Sample 1 is the last one drawn, so samples 2 to 4 are new. Taking just the newest value, 4,
    // would miss the 50 at sample 2.
    page.GetSeries(0)->SetLastDrawnIndex(1);
    double max = 0, min = 0;
    ASSERT_TRUE(page.GetDataRange('Y', 0, max, min, 0, true, false));
    EXPECT_EQ(max, 50) << "a peak between two polls is not lost";
}

TEST_F(Series, ColumnPagesTakeInZero)
{
    CGraphPageParam page;
    auto s = LineSeries(m_doc, {0, 1, 2}, {3, 4, 5}, 0, 2);
    // The same data on a plain line would start at 3; graph type 6 pulls the lower limit down to
    // 0, where its columns stand.
    s->SetGraphType(6);
    page.AppendSeries(s.release());
    double max = 0, min = 0;
    ASSERT_TRUE(page.GetDataRange('Y', 0, max, min, 0, false, false));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 5);
}

} // namespace
