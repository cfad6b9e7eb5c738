// The selected range of a time list row, drawn into a window's picture: the
// band inverts what lies beneath it, so the trace stays visible through it
// (the white background turns black, the trace's own colour its inverse),
// and nothing outside the band changes but the tracker's frame.

#include "chart/model/GraphClasses.h"
#include "chart/model/GraphTimeListObj.h"
#include "chart/model/ListGraphClasses.h"
#include "common/tank/TimeDataTank.h"
#include "framework/ui/QPainterSink.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/TimeListRow.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TimeListBandPicture, TheBandInvertsTheRowSoItsTraceShowsThrough)
{
    kivtest::RegisterAllClasses();
    RegisterGraphClasses();
    RegisterListGraphClasses();
    CGraphTimeListObj list;
    constexpr int kSamples = 200;
    auto* time = new CTimeDataTank;
    time->SetInterval(0.1);
    time->SetDataCount(kSamples);
    auto* row = dynamic_cast<CTimeListGraphDraw*>(
        charttest::AppendTimeListRow(list, time, kSamples, [](int i) { return std::sin(i * 0.05); }));
    ASSERT_NE(row, nullptr);

    QImage picture(500, 160, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        fw::CImageDC dc(picture);
        list.DrawRowPart(dc, fw::CRect(0, 0, 500, 160), 0, CGraphListObj::kFitAndDraw);
    }
    const QImage before = picture.copy();
    list.SetSelection(40, 120);
    {
        fw::CImageDC dc(picture);
        list.DrawSelection(dc, 0, false);
    }
    fw::CRect band;
    ASSERT_TRUE(row->TimeRangeToRect(band, 40 * 0.1, 120 * 0.1));
    const fw::CRect& plot = row->Record().m_plotRect;
    // Inside the band, away from the tracker's frame and handles.
    int inverted = 0, trace = 0, other = 0;
    for (int py = plot.top + 6; py < plot.bottom - 6; ++py) {
        for (int px = band.left + 6; px < band.right - 6; ++px) {
            const QRgb was = before.pixel(px, py) & 0xFFFFFF;
            const QRgb now = picture.pixel(px, py) & 0xFFFFFF;
            if (now == (was ^ 0xFFFFFF)) {
                ++inverted;
                trace += was != 0xFFFFFF;
            } else {
                ++other;
            }
        }
    }
    EXPECT_EQ(other, 0) << "every pixel of the band is the inverse of the row beneath";
    EXPECT_GT(inverted, 1000);
    EXPECT_GT(trace, 20) << "the trace runs through the band, and shows";
    // Left of the band the row is as it was.
    for (int py = plot.top + 2; py < plot.bottom - 2; ++py)
        for (int px = plot.left + 2; px < band.left - 6; ++px)
            ASSERT_EQ(picture.pixel(px, py), before.pixel(px, py)) << px << "," << py;
}

} // namespace
