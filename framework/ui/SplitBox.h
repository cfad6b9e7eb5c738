#pragma once

// The split box of a dynamic splitter: a small raised box at the end of
// the panes' scroll bars. Dragged out of its place it shows where the new
// split bar will stand; let go over the panes, it hands that position on.

#include <QPointer>
#include <QWidget>

#include <functional>

class QRubberBand;

namespace fw {

class SplitBox : public QWidget {
public:
    // `orientation` Vertical: the box splits rows (it is dragged down);
    // Horizontal: columns. `area` is the widget the position is measured in.
    SplitBox(Qt::Orientation orientation, QWidget* area, std::function<void(int)> onDrop, QWidget* parent);
    ~SplitBox() override;
    Qt::Orientation Orientation() const { return m_orientation; }

    // The drag as the mouse makes it, in `area`'s coordinates.
    void BeginDrag();
    void DragTo(int position);
    void Drop(int position);
    void CancelDrag();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int AreaPosition(QMouseEvent* event) const;

    Qt::Orientation m_orientation;
    QPointer<QWidget> m_area;
    std::function<void(int)> m_onDrop;
    QPointer<QRubberBand> m_band;  // a child of the area, which may go first
    bool m_dragging = false;
};

} // namespace fw
