#include "framework/ui/BarArrowStyle.h"

#include "framework/ui/Glyphs.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

#include <memory>

namespace fw {

namespace {

// A style's standard icon, asked of the style the first time it is drawn or
// measured. Copies share the answer, so the files are read at most once.
// Pictures no larger than `small` come from it: Qt's own icon holds the same
// picture at that size, and a maximised sub-window takes one of the menu
// icon while it is made, before its own icon replaces it.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(QStyle* style, QStyle::StandardPixmap which, const QPixmap& small = {})
        : m_source(std::make_shared<Source>(Source{style, which, {}, false})), m_small(small),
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
    // Every style has its title-bar icons; asking would read the files.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    struct Source {
        QPointer<QStyle> style;
        QStyle::StandardPixmap which;
        QIcon icon;
        bool asked;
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
        if (!s.asked) {
            s.asked = true;
            if (s.style)
                s.icon = s.style->standardIcon(s.which);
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
        if (which == SP_ToolBarHorizontalExtensionButton)
            return Cached(m_horizontal, true);
        if (which == SP_ToolBarVerticalExtensionButton)
            return Cached(m_vertical, false);
        if (which == SP_TitleBarMenuButton)
            return QIcon(new DeferredStandardIcon(baseStyle(), which, baseStyle()->standardPixmap(which)));
        if (IsTitleBarIcon(which))
            return QIcon(new DeferredStandardIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }

private:
    static const QIcon& Cached(QIcon& icon, bool horizontal)
    {
        if (icon.isNull())
            icon = GlyphIcon(horizontal ? Glyph::chevronsRight : Glyph::chevronsDown);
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
