#pragma once

// A plot record ready to draw: its plot rectangle in pixels and the value
// ranges of its two axes.

#include "chart/model/GrRecord.h"
#include "chart/model/OGPRecord.h"
#include "framework/core/Geometry.h"

namespace charttest {

inline OGPRecord PlotRecord(fw::CRect plot, double x0, double x1, double y0, double y1)
{
    OGPRecord rec;
    GrInitRecord(&rec);
    GrSetPlotRect(plot.left, plot.top, plot.right, plot.bottom, &rec);
    GrSetXRange(x0, x1, &rec);
    GrSetYRange(y0, y1, &rec);
    return rec;
}

} // namespace charttest
