/*
 * Puts a graph and a legend on a 2000 by 1500 page and checks how the legend sizes, draws, places
 * and stores itself. The legend takes its entries from the series of the graph on the same page,
 * so the graph type and series names are set before the legend is measured or drawn. Drawing is
 * read back as text lines from a recording sink, and the stored record is compared byte by byte
 * with one assembled from its parts.
 */
#include "graphdoc/model/objects/DrawLegObj.h"

#include "chart/model/GraphParamArray.h"
#include "framework/core/Archive.h"
#include "framework/core/RecordingSink.h"
#include "graphdoc/model/DisplayContext.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A page with a main graph of three series and a legend on it.
class LegendPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.m_pageSize = fw::CSize(2000, 1500);
        graph = new CDrawGraphObj(page.GetPageRect());
        page.AddObject(graph);
        // The nameless series in the middle provides the case of an empty text, which has to keep
        // its row.
        for (const char* name : {"A", "", "CH3"})
            graph->GraphDraw().AddSeries(true)->SetName(name);
        legend = new CDrawLegObj(page.GetPageRect());
        page.AddObject(legend);
    }
    // Measures with the legend's own font on a display context, so the expected sizes follow the
    // fonts of the machine instead of fixed numbers.
    fw::CSize Measure(const char* text)
    {
        CDisplayContext display;
        fw::CFont font;
        font.CreatePointFontIndirect(legend->m_font);
        fw::CFont* old = display->SelectObject(&font);
        const fw::CSize extent = display->GetTextExtent(text);
        // The local font must be deselected before it is destroyed at the end of this function.
        display->SelectObject(old);
        return extent;
    }

    CGraphViewDoc page;
    CDrawGraphObj* graph = nullptr;
    CDrawLegObj* legend = nullptr;
};

TEST_F(LegendPage, SizeFollowsTheEntries)
{
    legend->ResetSize();
    const fw::CSize wide = Measure("CH3");
    const fw::CSize blank = Measure(" ");
    const fw::CRect inner = legend->GetFrameRect();
    EXPECT_EQ(inner.Width(), std::max(50, wide.cx + 55));
    // Each row is 1.5 text heights, cut to a whole number before adding. With a text height of 15
    // the rows are 22 each, giving 5 + 66 = 71; cutting the sum instead would give 72.
    EXPECT_EQ(inner.Height(), 5 + 2 * static_cast<int>(1.5 * wide.cy) + static_cast<int>(1.5 * blank.cy));

    legend->SetVertical(true);
    legend->ResetSize();
    const fw::CRect turned = legend->GetFrameRect();
    // Turned upright, the length of the longest text decides the height instead of the width.
    EXPECT_EQ(turned.Height(), std::max(50, Measure("CH3").cx + 55));
}

TEST_F(LegendPage, DrawsOneEntryPerSeriesAndABlankForAnEmptyText)
{
    legend->ResetSize();
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    legend->Draw(&dc);
    std::vector<std::string> texts;
    // Keeps only the text records and cuts each down to its part from the first quote on. The
    // closing quote is compared too, so "A" cannot match a longer text.
    for (const std::string& line : sink.Log())
        if (line.rfind("text ", 0) == 0)
            texts.push_back(line.substr(line.find('"')));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].substr(0, 3), "\"A\"");
    EXPECT_EQ(texts[1].substr(0, 3), "\" \"");
    EXPECT_EQ(texts[2].substr(0, 5), "\"CH3\"");
}

TEST_F(LegendPage, ColumnGraphsDrawFilledBoxes)
{
    graph->GraphDraw().SetGraphType(6);
    legend->ResetSize();
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    legend->Draw(&dc);
    const auto boxes = std::count_if(sink.Log().begin(), sink.Log().end(),
                                     [](const std::string& line) { return line.rfind("rect ", 0) == 0; });
    // A lower bound, because a frame around the legend can add rectangles to the three boxes.
    EXPECT_GE(boxes, 3);
}

TEST_F(LegendPage, FitToPageKeepsTheBoxInsideThePageWidth)
{
    // The box starts inside the page, but a width that fits the entries, text plus 55, would run
    // past 2000 from a left edge of 1950.
    legend->m_position = fw::CRect(1950, 100, 1960, 110);
    legend->FitToPage();
    EXPECT_LE(legend->m_position.right, 2000);
    EXPECT_GE(legend->m_position.left, 0);
}

TEST(DrawLegObj, RecordIsTheObjectAndItsFontWithoutColour)
{
    CDrawLegObj legend(fw::CRect(0, 0, 1000, 1000));
    // A colour other than zero, so that its absence from the record shows: the bytes match without
    // it, and the loaded legend has colour 0.
    legend.m_textColor = 0x00FF00;
    const kivtest::Bytes stored = kivtest::StoreBody(legend);
    // A plain object with the same place and frame produces the first part of the record; the
    // font's bytes follow it.
    CDrawObj plain(legend.m_position);
    plain.m_relX = legend.m_relX;
    plain.m_relY = legend.m_relY;
    plain.m_frame = legend.m_frame;
    kivtest::Bytes expected = kivtest::StoreBody(plain);
    const kivtest::Bytes font = kivtest::StoredBytes([&](fw::CArchive& ar) {
        LOGFONT copy = legend.m_font;
        SerializeLogFont(ar, copy);
    });
    expected.insert(expected.end(), font.begin(), font.end());
    EXPECT_EQ(stored, expected) << kivtest::Hex(stored);
    EXPECT_EQ(legend.m_relX, 0.8);
    EXPECT_EQ(legend.m_relY, 0.08);
    EXPECT_EQ(legend.m_frame.m_sides, 15);

    CDrawLegObj loaded;
    // A default-built legend is vertical, so the change to horizontal below is the work of
    // loading.
    EXPECT_TRUE(loaded.IsVertical());
    kivtest::LoadBody(loaded, stored);
    EXPECT_FALSE(loaded.IsVertical());
    EXPECT_EQ(loaded.m_textColor, 0u);
    EXPECT_EQ(loaded.m_position, legend.m_position);
}

} // namespace

namespace {

// The page's add-legend command: a horizontal, framed box at 0.8 / 0.08 of
// the page, kept inside the page's width.
TEST(AddLegend, AHorizontalFramedBoxStandsAtItsPlaceOnThePage)
{
    CGraphViewDoc page;
    page.m_pageSize = fw::CSize(2000, 1500);
    auto* graph = new CDrawGraphObj(page.GetPageRect());
    page.AddObject(graph);
    graph->GraphDraw().AddSeries(true)->SetName("CH1");
    auto* legend = dynamic_cast<CDrawLegObj*>(page.AddLegend());
    ASSERT_NE(legend, nullptr);
    EXPECT_FALSE(legend->IsVertical());
    EXPECT_NEAR(legend->GetRelativeX(), 0.8, 0.01);
    EXPECT_NEAR(legend->GetRelativeY(), 0.08, 0.01);
    EXPECT_EQ(int(legend->GetFrameStyle().m_sides), 15) << "framed on all four sides";
    // 0.08 * 1500 = 120. The left edge would be 0.8 * 2000 = 1600, but keeping the box inside the
    // page may move it, so it is only bounded.
    EXPECT_NEAR(legend->m_position.top, 120, 20) << "0.08 of the page's height";
    EXPECT_LE(legend->m_position.right, 2000) << "inside the page's width";
    EXPECT_GT(legend->m_position.left, 1000);
}

} // namespace
