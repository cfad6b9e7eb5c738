/*
 * Lines up the centre points of two rectangles: a 200 by 100 widget over a centre of (500, 400)
 * moves to (401, 351).
 */
#include "framework/ui/CentreWidget.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace fw {

void CentreWidget(QWidget* widget, QWidget* owner)
{
    if (!widget)
        return;
    QRect area;
    if (owner)
        area = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    widget->move(area.center() - widget->rect().center());
}

} // namespace fw
