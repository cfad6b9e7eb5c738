// The plot-data dialog's rules without a window: column layouts and row
// sources by graph type and creation kind, selection modes, range limits
// and the plot lines made from the selection template.

#include "graphdoc/model/GraphDataRules.h"
#include "graphdoc/model/GraphPrf.h"

#include <gtest/gtest.h>

namespace {

using namespace graphdata;

// Maps graph type, creation kind and layout to the column set of each list. In the bar and
// distribution rows the layout changes only one list: X for types 31 and 33, Y for 32 and 34. The
// other list keeps column set 0.
TEST(GraphDataRules, ColumnLayoutsFollowTypeKindAndLayout)
{
    struct Row {
        const char* name;
        int type, kind, layout;
        int x, y;
    };
    const Row rows[] = {
        {"time course", 1, 2, 0, 1, 0},
        {"time-course monitor", 3, 10, 0, 1, 0},
        {"cycle graph", 1, 7, 0, 6, 6},
        {"x-y line", 4, 0, 0, 0, 0},
        {"history", 10, 8, 2, 7, 7},
        {"x distribution, bar layout", 31, 0, 1, 2, 0},
        {"vertical bars, history layout", 33, 0, 2, 1, 0},
        {"y distribution, plain layout", 32, 0, 0, 0, 3},
        {"horizontal bars, bar layout", 34, 0, 1, 0, 2},
    };
    for (const Row& r : rows) {
        const ColumnKinds c = ListColumns(r.type, r.kind, r.layout);
        EXPECT_EQ(c.x, r.x) << r.name;
        EXPECT_EQ(c.y, r.y) << r.name;
    }
}

// Each list is made of blocks, and a block gives a row range, a prefix, a list kind and a source.
// For creation kind 2 the X list is the single row 499, while Y has three blocks. Kind 10 switches
// both lists to list kind 4 with the monitor channels as the X source. Type 34 has fixed position
// rows in Y instead of channels.
TEST(GraphDataRules, TimeCoursesOfferOnlyTheElapsedTimeAsX)
{
    const ListFill course = ListContents(1, 2);
    ASSERT_EQ(course.x.count, 1);
    EXPECT_EQ(course.x.blocks[0].first, 499);
    EXPECT_EQ(course.x.blocks[0].last, 499);
    EXPECT_EQ(course.x.blocks[0].listKind, 2);
    ASSERT_EQ(course.y.count, 3);
    EXPECT_STREQ(course.y.blocks[0].prefix, "CH");
    EXPECT_EQ(course.y.blocks[0].last, 320);
    EXPECT_STREQ(course.y.blocks[1].prefix, "NO");
    EXPECT_EQ(course.y.blocks[1].first, 500);
    EXPECT_EQ(course.y.blocks[2].listKind, 5);

    const ListFill monitor = ListContents(1, 10);
    EXPECT_EQ(monitor.x.blocks[0].listKind, 4);
    EXPECT_EQ(monitor.x.blocks[0].source, Source::monitorChannels);
    EXPECT_EQ(monitor.y.blocks[0].listKind, 4);

    const ListFill lineMonitor = ListContents(1, 9);
    EXPECT_EQ(lineMonitor.x.blocks[0].listKind, 4);
    EXPECT_EQ(lineMonitor.x.count, lineMonitor.y.count);

    const ListFill bars = ListContents(34, 0);
    ASSERT_EQ(bars.y.count, 1);
    EXPECT_STREQ(bars.y.blocks[0].prefix, "POS");
    EXPECT_EQ(bars.y.blocks[0].source, Source::opData);
    EXPECT_EQ(bars.y.blocks[0].last, 2);
    EXPECT_EQ(bars.x.blocks[0].listKind, 2);
}

// The row and its list kind come back through the reference arguments, and they are compared only
// where the function reports a default. Kinds 2 and 10 share row 499 but differ in list kind, so
// the index alone does not identify the row.
TEST(GraphDataRules, DefaultXRowsByCreationKind)
{
    struct Row {
        int kind;
        bool has;
        int index, listKind;
    };
    for (const Row& r : {Row{2, true, 499, 2}, Row{10, true, 499, 4}, Row{7, true, 6, 3}, Row{8, true, 1, 3},
                         Row{0, false, 0, 0}, Row{9, false, 0, 0}}) {
        int index = 0;
        int listKind = 0;
        EXPECT_EQ(DefaultXChannel(r.kind, index, listKind), r.has) << r.kind;
        if (r.has) {
            EXPECT_EQ(index, r.index) << r.kind;
            EXPECT_EQ(listKind, r.listKind) << r.kind;
        }
    }
}

// Profile 0 is the selection template, and higher numbers are existing plot lines. In an x-y
// template at most one list can hold several entries: two selected X rows make Y single, two Y
// rows make X single, and with one of each both stay open. An x-y or time-course plot line takes
// one row per list, and the time-course and history rows lock X. Bars of type 34 keep several X
// rows even for a plot line.
TEST(GraphDataRules, SelectionModes)
{
    struct Row {
        const char* name;
        int type, kind, profile, xSel, ySel;
        bool xMulti, yMulti, xEnabled;
    };
    const Row rows[] = {
        {"time course, template", 1, 2, 0, 1, 0, false, true, false},
        {"time course, plot line", 1, 2, 1, 1, 1, false, false, false},
        {"history", 10, 8, 0, 0, 0, false, true, false},
        {"x-y plot line", 1, 0, 2, 1, 1, false, false, true},
        {"x-y template, two X", 1, 0, 0, 2, 1, true, false, true},
        {"x-y template, one X one Y", 1, 0, 0, 1, 1, true, true, true},
        {"x-y template, one X two Y", 1, 0, 0, 1, 2, false, true, true},
        {"x distribution", 31, 0, 0, 0, 0, false, true, true},
        {"horizontal bars", 34, 0, 3, 0, 0, true, false, true},
    };
    for (const Row& r : rows) {
        const ListModes m = ComputeListModes(r.type, r.kind, r.profile, r.xSel, r.ySel);
        EXPECT_EQ(m.xMultiple, r.xMulti) << r.name;
        EXPECT_EQ(m.yMultiple, r.yMulti) << r.name;
        EXPECT_EQ(m.xEnabled, r.xEnabled) << r.name;
    }
}

TEST(GraphDataRules, MonitorGraphsAllowTheMonitorWindowOnly)
{
    // Only mode 1 has the smaller limit; 0 and 2 share the larger one.
    EXPECT_EQ(RangeLimit(1), 507904);
    EXPECT_EQ(RangeLimit(0), 10000000);
    EXPECT_EQ(RangeLimit(2), 10000000);
}

class PlotLines : public ::testing::Test {
protected:
    // Entry 0 of the list is the selection template, made on first use and kept by the list. The
    // list holds pointers, so the reference stays valid when plot lines are appended behind it.
    CGraphPrf& Template()
    {
        if (list.GetSize() == 0)
            list.Add(new CGraphPrf);
        return *list.GetAt(0);
    }
    CGraphPrfList list;
};

TEST_F(PlotLines, OneXWithThreeYMakesThreeLines)
{
    CGraphPrf& t = Template();
    t.m_docIdent = CDocIdent(3, 4);
    t.m_rangeEnd = 77;
    t.m_xChannels = {499};
    t.m_xListKinds = {2};
    t.m_yChannels = {0, 5, 502};
    t.m_yListKinds = {2, 2, 5};
    // One line per Y channel goes behind the template, as entries 1 to 3. Entry i takes Y channel
    // i - 1 with its list kind and copies the X channel, the range and the document: entry 3 gets
    // channel 502 with list kind 5.
    EXPECT_EQ(AppendPlotLines(list, 1), 3);
    ASSERT_EQ(list.GetSize(), 4);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(list.GetAt(i)->m_xChannels, std::vector<int32_t>{499});
        EXPECT_EQ(list.GetAt(i)->m_yChannels, std::vector<int32_t>{t.m_yChannels[size_t(i - 1)]});
        EXPECT_EQ(list.GetAt(i)->m_rangeEnd, 77);
        EXPECT_EQ(list.GetAt(i)->m_docIdent, CDocIdent(3, 4));
    }
    EXPECT_EQ(list.GetAt(3)->m_yListKinds, std::vector<int16_t>{5});
}

TEST_F(PlotLines, ThreeXWithOneYMakesThreeLinesAndBarsMakeOne)
{
    CGraphPrf& t = Template();
    t.m_xChannels = {1, 2, 3};
    t.m_xListKinds = {2, 2, 4};
    t.m_yChannels = {9};
    t.m_yListKinds = {2};
    // The split also works the other way round: each X channel gets its own line with the single Y
    // channel 9, and its list kind moves along with it.
    EXPECT_EQ(AppendPlotLines(list, 4), 3);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list.GetAt(3)->m_xChannels, std::vector<int32_t>{3});
    EXPECT_EQ(list.GetAt(3)->m_xListKinds, std::vector<int16_t>{4});
    EXPECT_EQ(list.GetAt(3)->m_yChannels, std::vector<int32_t>{9});

    // Type 33 keeps all three X channels together in one line. The earlier lines stay in place, so
    // the new one is entry 4.
    EXPECT_EQ(AppendPlotLines(list, 33), 1);
    EXPECT_EQ(list.GetSize(), 5);
    EXPECT_EQ(list.GetAt(4)->m_xChannels.size(), 3u);
}

} // namespace
