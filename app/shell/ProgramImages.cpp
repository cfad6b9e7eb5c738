#include "app/shell/ProgramImages.h"

#include "app/shell/ShellIds.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <iterator>

namespace {

// The icon's drawing on a 64 x 64 grid: a blue case with a screen that
// shows a red trace, a green lamp and three keys.
void PaintIcon(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x4e, 0x79));
    p.drawRoundedRect(QRectF(4, 6, 56, 52), 7, 7);
    p.setBrush(QColor(0xee, 0xf4, 0xf8));
    p.drawRoundedRect(QRectF(10, 12, 44, 30), 3, 3);
    p.setPen(QPen(QColor(0xc8, 0xd6, 0xe0), 1));
    p.drawLine(QPointF(10, 27), QPointF(54, 27));
    p.drawLine(QPointF(24.7, 12), QPointF(24.7, 42));
    p.drawLine(QPointF(39.3, 12), QPointF(39.3, 42));
    static constexpr QPointF kTrace[] = {{12, 30}, {17, 22}, {22, 33}, {27, 18}, {32, 36},
                                         {37, 24}, {42, 29}, {47, 16}, {52, 26}};
    p.setPen(QPen(QColor(0xd9, 0x34, 0x2b), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(kTrace, static_cast<int>(std::size(kTrace)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7f, 0xd1, 0x4b));
    p.drawEllipse(QPointF(16, 50), 3, 3);
    p.setBrush(QColor(0x8f, 0xb3, 0xd1));
    p.drawRoundedRect(QRectF(24, 48, 8, 4), 1, 1);
    p.drawRoundedRect(QRectF(36, 48, 8, 4), 1, 1);
    p.drawRoundedRect(QRectF(48, 48, 6, 4), 1, 1);
}

QIcon StyleIcon(QStyle::StandardPixmap which)
{
    return QApplication::style() ? QApplication::style()->standardIcon(which) : QIcon();
}

// The main tool bar's pictures are drawn on a 32 x 32 grid. The style's
// standard icons would cost the start a search of the desktop's icon theme
// and the loading of every image plug-in.
void PaintNew(QPainter& p)
{
    const QPointF page[] = {{7, 3}, {20, 3}, {26, 9}, {26, 29}, {7, 29}};
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.2));
    p.setBrush(Qt::white);
    p.drawPolygon(page, static_cast<int>(std::size(page)));
    const QPointF fold[] = {{20, 3}, {20, 9}, {26, 9}};
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawPolygon(fold, static_cast<int>(std::size(fold)));
}

void PaintOpen(QPainter& p)
{
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x10), 1.2));
    p.setBrush(QColor(0xe0, 0xa8, 0x3c));
    const QPointF back[] = {{3, 7}, {11, 7}, {13, 10}, {26, 10}, {26, 26}, {3, 26}};
    p.drawPolygon(back, static_cast<int>(std::size(back)));
    p.setBrush(QColor(0xf6, 0xd0, 0x6e));
    const QPointF flap[] = {{7, 14}, {30, 14}, {26, 26}, {3, 26}};
    p.drawPolygon(flap, static_cast<int>(std::size(flap)));
}

void PaintSave(QPainter& p)
{
    p.setPen(QPen(QColor(0x1a, 0x3a, 0x6a), 1.2));
    p.setBrush(QColor(0x2e, 0x62, 0xb0));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 5, 16, 10));
    p.setBrush(QColor(0xc8, 0xd0, 0xdc));
    p.drawRect(QRectF(10, 19, 12, 8));
    p.setBrush(QColor(0x1a, 0x3a, 0x6a));
    p.drawRect(QRectF(12, 20, 3, 6));
}

void PaintPrint(QPainter& p)
{
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(0xa8, 0xa8, 0xa8));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(21, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7f, 0xd1, 0x4b));
    p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
}

void PaintAbout(QPainter& p)
{
    p.setPen(QPen(QColor(0x1a, 0x3a, 0x6a), 1.2));
    p.setBrush(QColor(0x2e, 0x62, 0xb0));
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1, 1);
}

// A picture drawn at the size it is shown, once for each size and mode: a
// tool bar shows one size, so a start draws each picture once.
class CDrawnIconEngine final : public QIconEngine {
public:
    CDrawnIconEngine(void (*paint)(QPainter&), qreal grid) : m_paint(paint), m_grid(grid) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const QString key = QStringLiteral("%1x%2/%3").arg(size.width()).arg(size.height()).arg(int(mode));
        auto found = m_drawn.constFind(key);
        if (found != m_drawn.constEnd())
            return *found;
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size.width() / m_grid, size.height() / m_grid);
        m_paint(p);
        p.end();
        if (mode == QIcon::Disabled && QApplication::style()) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        m_drawn.insert(key, pixmap);
        return pixmap;
    }

    QIconEngine* clone() const override { return new CDrawnIconEngine(*this); }

private:
    void (*m_paint)(QPainter&);
    qreal m_grid;
    QHash<QString, QPixmap> m_drawn;
};

QIcon DrawnIcon(void (*paint)(QPainter&), qreal grid = 32)
{
    return QIcon(new CDrawnIconEngine(paint, grid));
}

// The main tool bar: new, open, save, print, the measurement panel, about.
QIcon MainImage(int index)
{
    switch (index) {
    case 0: return DrawnIcon(PaintNew);
    case 1: return DrawnIcon(PaintOpen);
    case 2: return DrawnIcon(PaintSave);
    case 3: return DrawnIcon(PaintPrint);
    case 4: return DrawnIcon(PaintIcon, 64);
    case 5: return DrawnIcon(PaintAbout);
    default: return {};
    }
}

// A closed padlock in the lower right corner of `icon`: the document is
// locked against editing.
QIcon WithLock(const QIcon& icon)
{
    constexpr int kSize = 22;
    QPixmap pixmap = icon.pixmap(kSize, kSize);
    if (pixmap.isNull()) {
        pixmap = QPixmap(kSize, kSize);
        pixmap.fill(Qt::transparent);
    }
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = pixmap.width() / pixmap.devicePixelRatio();
    const qreal h = pixmap.height() / pixmap.devicePixelRatio();
    const QRectF body(w - 10, h - 8, 9, 7);
    p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(body.left() + 1.5, body.top() - 5, body.width() - 3, 9), 0, 180 * 16);
    p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
    p.setBrush(QColor(0xd0, 0x30, 0x20));
    p.drawRect(body);
    return QIcon(pixmap);
}

// The page buttons: 0 channels, 1 automatic measurement, 2 measured data,
// 3 history, 4 instruments, 5 A/D, 6 CAN/voice/GPS, 8 markers being
// selected, 10 markers.
QIcon PageImage(int index, bool hot)
{
    static constexpr QStyle::StandardPixmap kImages[] = {
        QStyle::SP_FileDialogListView, QStyle::SP_BrowserReload,   QStyle::SP_FileDialogContentsView,
        QStyle::SP_FileDialogInfoView, QStyle::SP_ComputerIcon,    QStyle::SP_DriveHDIcon,
        QStyle::SP_DriveNetIcon,       QStyle::SP_ArrowRight,      QStyle::SP_DialogApplyButton,
        QStyle::SP_ArrowLeft,          QStyle::SP_FileDialogStart,
    };
    if (index < 0 || index >= static_cast<int>(std::size(kImages)))
        return {};
    const QIcon icon = StyleIcon(kImages[index]);
    if (!hot)
        return icon;
    // The hot image: the picture under a light frame while the pointer is on it.
    QPixmap pixmap = icon.pixmap(22, 20);
    QPainter p(&pixmap);
    p.setPen(QColor(0x33, 0x99, 0xff));
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

QPixmap ProgramIconPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.scale(size / 64.0, size / 64.0);
    PaintIcon(p);
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64})
        icon.addPixmap(ProgramIconPixmap(size));
    return icon;
}

QIcon ToolbarImage(unsigned bitmapId, int index)
{
    switch (bitmapId) {
    case kIdrMainFrame: return MainImage(index);
    // The save button carries the lock while the document may not be edited.
    case kIdrEditLockedToolbar: return index == 2 ? WithLock(MainImage(index)) : MainImage(index);
    case kIdrPageButtons: return PageImage(index, false);
    case kIdrPageButtonsHot: return PageImage(index, true);
    default: return {};
    }
}
