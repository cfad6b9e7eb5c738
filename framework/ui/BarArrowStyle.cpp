#include "framework/ui/BarArrowStyle.h"

#include "framework/ui/Glyphs.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>

namespace fw {

namespace {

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
