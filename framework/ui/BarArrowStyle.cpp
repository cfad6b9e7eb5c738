#include "framework/ui/BarArrowStyle.h"

#include "framework/ui/Glyphs.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

#include <functional>
#include <memory>
#include <utility>

namespace fw {

namespace {

// An icon made the first time it is drawn or measured, by `make`. Copies
// share what it made, so it is made at most once. Pictures no larger than
// `small` come from `small`: for the one icon given one, Qt's own icon holds
// the same picture at that size, and a maximised sub-window takes one of
// that icon while it is made, before its own icon replaces it.
class DeferredIcon final : public QIconEngine {
public:
    explicit DeferredIcon(std::function<QIcon()> make, const QPixmap& small = {})
        : m_source(std::make_shared<Source>(Source{std::move(make), {}})), m_small(small),
          m_smallSize(small.size())
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon(rect.size()).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon(size).pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // Only icons that every style has are made so; asking would make them.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredIcon"); }
    QIconEngine* clone() const override { return new DeferredIcon(*this); }

private:
    struct Source {
        std::function<QIcon()> make;
        QIcon icon;
    };

    const QIcon& Icon(const QSize& wanted)
    {
        if (!m_small.isNull() && wanted.width() <= m_smallSize.width() && wanted.height() <= m_smallSize.height())
            return m_small;
        return Icon();
    }

    const QIcon& Icon()
    {
        Source& s = *m_source;
        if (s.make) {
            s.icon = s.make();
            s.make = nullptr;
        }
        return s.icon;
    }

    std::shared_ptr<Source> m_source;
    QIcon m_small;
    QSize m_smallSize;
};

bool IsTitleBarIcon(QStyle::StandardPixmap which)
{
    return which >= QStyle::SP_TitleBarMenuButton && which <= QStyle::SP_TitleBarContextHelpButton;
}

class BarArrowStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // A bar makes its overflow button, and so asks for the arrow, even
        // when nothing overflows.
        if (which == SP_ToolBarHorizontalExtensionButton)
            return Cached(m_horizontal, Glyph::chevronsRight);
        if (which == SP_ToolBarVerticalExtensionButton)
            return Cached(m_vertical, Glyph::chevronsDown);
        if (IsTitleBarIcon(which)) {
            const QPixmap small = which == SP_TitleBarMenuButton ? baseStyle()->standardPixmap(which) : QPixmap();
            return QIcon(new DeferredIcon(
                [style = QPointer<QStyle>(baseStyle()), which] { return style ? style->standardIcon(which) : QIcon(); },
                small));
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }

private:
    static const QIcon& Cached(QIcon& icon, Glyph glyph)
    {
        if (icon.isNull())
            icon = QIcon(new DeferredIcon([glyph] { return GlyphIcon(glyph); }));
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
