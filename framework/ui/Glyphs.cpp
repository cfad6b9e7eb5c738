/*
 * Draws small symbols with QPainter on a 16-unit grid and returns them as pixmaps or icons.
 * GlyphPixmap() scales the painter so that the drawing helpers work in grid units whatever the
 * pixel size, then picks the helper for the glyph. GlyphIcon() calls it once for 16 and once for
 * 32 pixels.
 */
#include "framework/ui/Glyphs.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace fw {

namespace {

// Glyphs are drawn on a 16 x 16 grid and scaled to the pixmap's side.
constexpr qreal kGrid = 16.0;

void DrawChevrons(QPainter& p, bool horizontal, const QColor& colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, kGrid / 12.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (const qreal offset : {4.0, 8.0}) {
        QPolygonF chevron{QPointF(offset, 5.0), QPointF(offset + 3.0, 8.0), QPointF(offset, 11.0)};
        if (!horizontal) {
            // Swapping x and y turns (4,5), (7,8), (4,11) into (5,4), (8,7), (11,4), so the same
            // shape points down.
            for (QPointF& point : chevron)
                point = QPointF(point.y(), point.x());
        }
        p.drawPolyline(chevron);
    }
}

// Filled edges rather than a stroked outline: at 13 pixels a pen's
// half-pixel placement would blur the thin sides.
void DrawMaximise(QPainter& p, const QColor& colour)
{
    const QRectF outline(3.0, 3.0, 10.0, 9.0);
    constexpr qreal kCaption = 2.0;
    constexpr qreal kSide = 1.0;
    p.fillRect(QRectF(outline.left(), outline.top(), outline.width(), kCaption), colour);
    p.fillRect(QRectF(outline.left(), outline.top(), kSide, outline.height()), colour);
    p.fillRect(QRectF(outline.right() - kSide, outline.top(), kSide, outline.height()), colour);
    p.fillRect(QRectF(outline.left(), outline.bottom() - kSide, outline.width(), kSide), colour);
}

} // namespace

QPixmap GlyphPixmap(Glyph glyph, const QColor& colour, int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.scale(side / kGrid, side / kGrid);
    switch (glyph) {
    case Glyph::chevronsRight: DrawChevrons(p, true, colour); break;
    case Glyph::chevronsDown: DrawChevrons(p, false, colour); break;
    case Glyph::maximise: DrawMaximise(p, colour); break;
    }
    return pixmap;
}

QIcon GlyphIcon(Glyph glyph)
{
    // The colour is read at this moment; an icon already made keeps it when the palette changes
    // later.
    const QColor colour = QApplication::palette().color(QPalette::WindowText);
    QIcon icon;
    for (const int side : {16, 32})
        icon.addPixmap(GlyphPixmap(glyph, colour, side));
    return icon;
}

} // namespace fw
