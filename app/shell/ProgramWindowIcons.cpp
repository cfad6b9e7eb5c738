/*
 * Chooses a window's icon by resource id and draws it in code. IconOf hands a mark function to
 * Sheet, which draws a folded page at four sizes and calls the mark on each one through a painter
 * already scaled to the 32 x 32 grid. Ids without a sheet get the program icon. Icons are built
 * anew at each call.
 */
#include "app/shell/ProgramWindowIcons.h"

#include "app/shell/ProgramImages.h"
#include "app/shell/ShellIds.h"
#include "graphdoc/model/GraphViewDoc.h"

#include <QPainter>
#include <QPixmap>

#include <functional>
#include <iterator>

namespace {

const QColor kInk(0x1f, 0x4e, 0x79);
const QColor kTrace(0xd9, 0x34, 0x2b);

// A sheet with a folded corner on a 32 x 32 grid; `mark` draws on it.
QIcon Sheet(const std::function<void(QPainter&)>& mark)
{
    QIcon icon;
    // Each size is drawn from the shapes, not shrunk from one bitmap; at 16 the scale is 0.5, so
    // the 1.2 outline becomes 0.6 pixels wide.
    for (int size : {16, 22, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        static constexpr QPointF kOutline[] = {{5, 2}, {21, 2}, {28, 9}, {28, 30}, {5, 30}};
        p.setPen(QPen(QColor(0x55, 0x60, 0x6a), 1.2));
        p.setBrush(Qt::white);
        p.drawPolygon(kOutline, static_cast<int>(std::size(kOutline)));
        p.setBrush(QColor(0xd8, 0xe0, 0xe8));
        static constexpr QPointF kFold[] = {{21, 2}, {21, 9}, {28, 9}};
        p.drawPolygon(kFold, static_cast<int>(std::size(kFold)));
        // Runs last so that the mark lies over the page; it inherits the outline pen and the
        // fold's brush.
        mark(p);
        icon.addPixmap(pixmap);
    }
    return icon;
}

void ChannelTable(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    // The fold's brush is still set here and would fill the table.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(8, 12, 17, 15));
    for (qreal y : {17.0, 22.0})
        p.drawLine(QPointF(8, y), QPointF(25, y));
    p.drawLine(QPointF(14, 12), QPointF(14, 27));
}

void RecordedTrace(QPainter& p)
{
    static constexpr QPointF kPoints[] = {{8, 21}, {11, 15}, {14, 24}, {17, 13}, {20, 22}, {23, 17}, {25, 19}};
    p.setPen(QPen(kTrace, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(kPoints, static_cast<int>(std::size(kPoints)));
}

void PlottedLine(QPainter& p)
{
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(9, 11), QPointF(9, 27));
    p.drawLine(QPointF(9, 27), QPointF(26, 27));
    p.setPen(QPen(kTrace, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 24), QPointF(25, 13));
}

void CountBars(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    static constexpr qreal kHeights[] = {5, 11, 15, 8};
    // Bars stand on y = 27, one every 4.5 units with a gap of 1; the last spans x = 21.5 to 25,
    // inside the page edge at 28.
    for (size_t i = 0; i < std::size(kHeights); ++i)
        p.drawRect(QRectF(8 + 4.5 * static_cast<qreal>(i), 27 - kHeights[i], 3.5, kHeights[i]));
}

} // namespace

QIcon CProgramWindowIcons::IconOf(unsigned id) const
{
    switch (id) {
    case kIdrProjectType: return Sheet(ChannelTable);
    case kIdrDataType: return Sheet(RecordedTrace);
    case CGraphViewDoc::kTemplateId: return Sheet(PlottedLine);
    case kIdrHistType: return Sheet(CountBars);
    default: return ProgramIcon();
    }
}
