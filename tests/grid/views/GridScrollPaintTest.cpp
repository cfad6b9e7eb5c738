// A scrolled grid moves the cells it still shows on the screen and paints
// only the lines scrolled in: what its window then shows must be what a
// paint of the whole window shows, with no row stale or shifted.

#include "GridFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using gridtest::GridFixture;

// The pixels the window holds on the screen (not painted afresh for the
// asking, as a grab of the widget would be).
QImage OnScreen(GridFixture& f)
{
    QApplication::processEvents();
    return QGuiApplication::primaryScreen()
        ->grabWindow(f.parent.Widget()->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

std::string FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first at " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

struct Case {
    const char* name;
    std::function<void(GridFixture&)> scroll;
};

const Case kCases[] = {
    {"one line down", [](GridFixture& f) { f.grid.OnScroll(SB_NONE | (SB_LINEDOWN << 8), 0, true); }},
    {"one line up", [](GridFixture& f) { f.grid.OnScroll(SB_NONE | (SB_LINEUP << 8), 0, true); }},
    {"a wheel notch down", [](GridFixture& f) { f.grid.OnMouseWheel(0, -120, fw::CPoint()); }},
    {"a wheel notch up", [](GridFixture& f) { f.grid.OnMouseWheel(0, 120, fw::CPoint()); }},
    {"a page down", [](GridFixture& f) { f.grid.OnScroll(SB_NONE | (SB_PAGEDOWN << 8), 0, true); }},
    {"a page up", [](GridFixture& f) { f.grid.OnScroll(SB_NONE | (SB_PAGEUP << 8), 0, true); }},
    {"one column right", [](GridFixture& f) { f.grid.OnScroll(SB_LINEDOWN | (SB_NONE << 8), 0, true); }},
    {"one column left", [](GridFixture& f) { f.grid.OnScroll(SB_LINEUP | (SB_NONE << 8), 0, true); }},
    {"the scroll bar dragged", [](GridFixture& f) { f.grid.ScrollBar(1)->setValue(f.grid.GetTopLeftCell().row + 2); }},
    {"to the last rows", [](GridFixture& f) { f.grid.OnScroll(SB_NONE | (SB_BOTTOM << 8), 0, true); }},
    {"back from the last rows", [](GridFixture& f) { f.grid.OnScroll(SB_NONE | (SB_LINEUP << 8), 0, true); }},
};

TEST(GridScrollPaint, AScrolledWindowShowsWhatAWholePaintShows)
{
    GridFixture f(12, 60, 400, 300);
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 12; ++c)
            f.grid.cells[{r, c}] = std::to_string(r) + "." + std::to_string(c);
    f.grid.OnScroll(SB_NONE | (SB_THUMBPOSITION << 8), 20, true);
    f.Click(24, 1);
    // A selection reaching past the view on every side, the current cell inside.
    f.grid.SetSelection({10, 0, 40, 3}, {24, 1}, {40, 3}, true);
    for (const Case& c : kCases) {
        c.scroll(f);
        const QImage scrolled = OnScreen(f);
        f.grid.RedrawPanes();
        EXPECT_EQ(FirstDifference(scrolled, OnScreen(f)), "") << c.name;
    }
}

TEST(GridScrollPaint, ALineScrolledAsksOnlyForTheLinesScrolledIn)
{
    GridFixture f(12, 60, 400, 300);
    OnScreen(f);
    f.grid.drawnAsked.clear();
    f.grid.OnScroll(SB_NONE | (SB_LINEDOWN << 8), 0, true);
    std::set<int> rows;
    for (const auto& [row, col] : f.grid.drawnAsked)
        rows.insert(row);
    int32_t cols = 0, visible = 0;
    f.grid.GetVisibleCellCount(cols, visible);
    ASSERT_GT(visible, 5);
    // The line scrolled in at the bottom, and the top line under the frame.
    EXPECT_LE(rows.size(), 3u);
    EXPECT_TRUE(rows.count(f.grid.GetTopLeftCell().row + visible - 1));
}

} // namespace
