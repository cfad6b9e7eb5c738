#pragma once

// The texts a grid pane cuts: the pane paints into a sink that measures
// each text in the font it is drawn with, as the screen draws it, and
// places its box by the context's alignment; a box that leaves the clip the
// text is drawn into is cut.

#include "framework/core/DC.h"
#include "framework/core/DrawSink.h"
#include "framework/ui/QPainterSink.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"
#include "tests/support/DrawSinkStub.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace uitest {

class CutTextSink final : public kivtest::DrawSinkStub {
public:
    CutTextSink() : m_image(1, 1, QImage::Format_RGB32), m_painter(&m_image), m_measure(&m_painter) {}

    fw::CSize TextExtent(const fw::CDC& dc, const fw::CString& text) override { return m_measure.TextExtent(dc, text); }
    fw::TEXTMETRIC TextMetrics(const fw::CDC& dc) override { return m_measure.TextMetrics(dc); }
    int DeviceCaps(int index) const override { return m_measure.DeviceCaps(index); }

    void Text(const fw::CDC& dc, fw::CPoint ref, const fw::CString& text, const fw::CRect*, const fw::CRect* clip) override
    {
        if (text.IsEmpty() || !clip || clip->left < fromX)
            return;
        const fw::CSize size = m_measure.TextExtent(dc, text);
        const fw::TEXTMETRIC tm = m_measure.TextMetrics(dc);
        const unsigned align = dc.GetTextAlign();
        int left = ref.x;
        if ((align & fw::TA_CENTER) == fw::TA_CENTER)
            left = ref.x - size.cx / 2;
        else if (align & fw::TA_RIGHT)
            left = ref.x - size.cx;
        int top = ref.y;
        if ((align & fw::TA_BASELINE) == fw::TA_BASELINE)
            top = ref.y - tm.tmAscent;
        else if (align & fw::TA_BOTTOM)
            top = ref.y - tm.tmHeight;
        const fw::CRect box(left, top, left + size.cx, top + tm.tmHeight);
        // A pixel of slack for the rounding of centred texts.
        if (box.left < clip->left - 1 || box.right > clip->right + 1 || box.top < clip->top - 1 ||
            box.bottom > clip->bottom + 1) {
            std::ostringstream out;
            out << '"' << text.str() << "\" needs " << box.Width() << "x" << box.Height() << " at " << box.left << ","
                << box.top << ", has " << clip->Width() << "x" << clip->Height() << " at " << clip->left << ","
                << clip->top;
            cut.push_back(out.str());
        }
        ++drawn;
        texts.push_back(text.str());
    }

    std::vector<std::string> cut;
    std::vector<std::string> texts;
    int drawn = 0;
    // Texts clipped left of this are not looked at.
    int fromX = std::numeric_limits<int>::min();

private:
    QImage m_image;
    QPainter m_painter;
    fw::QPainterSink m_measure;
};

// What pane `pane` of a grid cuts of the texts it shows from its top-left
// cell on; `drawn` counts the texts it drew.
inline std::vector<std::string> CutTexts(CZELGridPane& pane, int* drawn = nullptr)
{
    CutTextSink sink;
    fw::CDC dc(&sink);
    // A screenful of cells, whatever the measuring image's size.
    const fw::CRect screen(0, 0, 1600, 1200);
    dc.SelectClipRgn(&screen);
    pane.Paint(dc, 0, 0);
    if (drawn)
        *drawn = sink.drawn;
    return sink.cut;
}

// The cut texts, one a line, for a failure message.
inline std::string Lines(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& t : texts)
        out += t + "\n";
    return out;
}

// Each of the grid's `panes` draws texts and cuts none of them.
inline void ExpectPanesWhole(CZELGrid& grid, std::initializer_list<int> panes)
{
    for (int pane : panes) {
        SCOPED_TRACE(pane);
        CZELGridPane* shown = grid.GetPane(pane);
        if (!shown) {
            ADD_FAILURE() << "no pane";
            continue;
        }
        int drawn = 0;
        const std::vector<std::string> cut = CutTexts(*shown, &drawn);
        EXPECT_GT(drawn, 0);
        EXPECT_TRUE(cut.empty()) << Lines(cut);
    }
}

} // namespace uitest
