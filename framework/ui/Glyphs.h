#pragma once

// The small symbols of buttons and bars, painted in code. The platform
// this layer stands in for took them from a symbol font that Linux does
// not have (a button asking for it shows the font's plain letter), and
// Qt's own style reads such symbols from image files, which load every
// image-format plug-in on first use.

#include <QIcon>

class QColor;
class QPixmap;

namespace fw {

enum class Glyph {
    chevronsRight,  // a horizontal bar's overflow
    chevronsDown,   // a vertical bar's overflow
    maximise,       // a window outline with its caption edge: fit or enlarge
};

// `glyph` in `colour` on a transparent square of `side` pixels.
QPixmap GlyphPixmap(Glyph glyph, const QColor& colour, int side);
// `glyph` in the application palette's text colour, at the sizes bars and
// buttons ask for (their disabled look is derived by the icon).
QIcon GlyphIcon(Glyph glyph);

} // namespace fw
