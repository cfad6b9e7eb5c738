#include "framework/ui/BarArrowStyle.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>

namespace fw {

namespace {

// Two chevrons pointing right (across a horizontal bar) or down.
QPixmap ArrowPixmap(bool horizontal, const QColor& colour, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, side / 12.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const qreal unit = side / 16.0;
    for (const qreal offset : {4.0, 8.0}) {
        const QPointF tip(offset + 3.0, 8.0);
        QPolygonF chevron{QPointF(offset, 5.0), tip, QPointF(offset, 11.0)};
        for (QPointF& point : chevron) {
            point *= unit;
            if (!horizontal)
                point = QPointF(point.y(), point.x());
        }
        p.drawPolyline(chevron);
    }
    return pixmap;
}

QIcon ArrowIcon(bool horizontal)
{
    const QColor colour = QApplication::palette().color(QPalette::WindowText);
    QIcon icon;
    for (const int side : {16, 32})
        icon.addPixmap(ArrowPixmap(horizontal, colour, side));
    return icon;
}

class BarArrowStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton)
            return Cached(m_horizontal, true);
        if (which == SP_ToolBarVerticalExtensionButton)
            return Cached(m_vertical, false);
        return QProxyStyle::standardIcon(which, option, widget);
    }

private:
    static const QIcon& Cached(QIcon& icon, bool horizontal)
    {
        if (icon.isNull())
            icon = ArrowIcon(horizontal);
        return icon;
    }

    mutable QIcon m_horizontal;
    mutable QIcon m_vertical;
};

} // namespace

void InstallBarArrowStyle()
{
    if (dynamic_cast<BarArrowStyle*>(QApplication::style()))
        return;
    // The application's style is replaced, and deleted, by its wrapper: the
    // wrapper takes a fresh instance of the same style.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new BarArrowStyle(base));
}

} // namespace fw
