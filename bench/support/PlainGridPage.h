#pragma once

// The floor of a grid's paint: a plain QPainter drawing of the same
// picture. Each pane's background is filled, the cell borders drawn, and
// into each cell its box's fill and its text, in its font and colour at the
// point the cell puts it, shaped as it is drawn (nothing kept from the
// paint before). What it draws is taken from one paint of the grid (not
// timed), so that the floor's picture is the grid's to the pixel.

#include "framework/core/DrawSink.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPointF>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class CZELGrid;

namespace benchmain {

struct PlainText {
    QFont font;
    QColor color;
    QPointF at;
    QString text;
    QRect box;
    bool filled = false;
    QColor fill;
};

struct PlainLine {
    QColor color;
    QLine line;
    QRect clip;
};

// A pane's background: the cells' area and what lies beyond its cells.
struct PlainFill {
    QRect area;
    QColor color;
};

struct PlainPage {
    std::vector<PlainFill> fills;
    std::vector<PlainLine> lines;
    std::vector<PlainText> texts;
};

// Paints the grid's first `panes` panes (the sheet first) into `sink` as
// its window paints them, each where it lies; `eachPane` hears of each
// pane's area before it is painted.
void PaintGridPanes(CZELGrid& grid, fw::IDrawSink& sink, int panes, const std::function<void(QRect)>& eachPane = {});

// What the floor draws, from one paint of the grid's panes measured as the
// program's painter measures (`measure`).
PlainPage RecordPlainPage(CZELGrid& grid, int panes, fw::IDrawSink& measure);

void PaintPlainly(QImage& image, const PlainPage& page);

// The pixels where two pictures of the same size differ.
int DifferingPixels(const QImage& a, const QImage& b);

} // namespace benchmain
