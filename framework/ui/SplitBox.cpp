/*
 * Draws a small raised button and turns a left-button drag on it into one position along the
 * area's axis. The mouse handlers feed the public drag calls: a press runs BeginDrag and DragTo, a
 * move runs DragTo, and a release runs Drop, which hides the rubber band and passes the position
 * to m_onDrop. Escape ends the drag through CancelDrag without that call. DragTo and Drop do
 * nothing unless BeginDrag has set m_dragging.
 */
#include "framework/ui/SplitBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStyle>
#include <QStyleOption>

namespace fw {

namespace {

// The box's short side, as thin as the original's.
constexpr int kBoxThickness = 7;

} // namespace

SplitBox::SplitBox(Qt::Orientation orientation, QWidget* area, std::function<void(int)> onDrop, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_area(area), m_onDrop(std::move(onDrop))
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (orientation == Qt::Vertical)
        setFixedSize(extent, kBoxThickness);
    else
        setFixedSize(kBoxThickness, extent);
    setCursor(orientation == Qt::Vertical ? Qt::SplitVCursor : Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QString());
}

// The band is a child of the parent widget, not of the box, so it would outlive the box without
// this. The pointer is null if the parent deleted it first.
SplitBox::~SplitBox() { delete m_band.data(); }

void SplitBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
}

int SplitBox::AreaPosition(QMouseEvent* event) const
{
    if (!m_area)
        return 0;
    const QPoint at = m_area->mapFromGlobal(event->globalPosition().toPoint());
    return m_orientation == Qt::Vertical ? at.y() : at.x();
}

void SplitBox::BeginDrag()
{
    if (!m_area)
        return;
    m_dragging = true;
    // Not a child of the area: a splitter takes its children in as panes.
    if (!m_band)
        m_band = new QRubberBand(QRubberBand::Line, parentWidget());
}

void SplitBox::DragTo(int position)
{
    if (!m_dragging || !m_band || !m_area)
        return;
    // Centres the band on the position: 7 / 2 is 3, so position 100 covers pixels 97 to 103 of the
    // area.
    const int half = kBoxThickness / 2;
    const QRect area(m_area->mapTo(m_band->parentWidget(), QPoint(0, 0)), m_area->size());
    if (m_orientation == Qt::Vertical)
        m_band->setGeometry(area.left(), area.top() + position - half, area.width(), kBoxThickness);
    else
        m_band->setGeometry(area.left() + position - half, area.top(), kBoxThickness, area.height());
    m_band->show();
}

void SplitBox::CancelDrag()
{
    m_dragging = false;
    if (m_band)
        m_band->hide();
}

void SplitBox::Drop(int position)
{
    if (!m_dragging)
        return;
    CancelDrag();
    // The drop may close this box's splitter row or column: nothing of the
    // box is used after the call.
    if (m_onDrop)
        m_onDrop(position);
}

void SplitBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    BeginDrag();
    DragTo(AreaPosition(event));
    // The box refuses focus, so Escape reaches keyPressEvent through this grab.
    grabKeyboard();
}

void SplitBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        DragTo(AreaPosition(event));
}

void SplitBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return QWidget::mouseReleaseEvent(event);
    // Given back before Drop, whose callback may delete the box.
    releaseKeyboard();
    Drop(AreaPosition(event));
}

void SplitBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || !m_dragging)
        return QWidget::keyPressEvent(event);
    releaseKeyboard();
    CancelDrag();
}

} // namespace fw
