#include "framework/ui/QPainterSink.h"

#include "framework/ui/QtText.h"
#include "framework/ui/WindowsFaces.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRawFont>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace fw {

namespace {

QColor ColorOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QTransform TransformOf(const CDC& dc)
{
    const double sx = dc.ScaleX(), sy = dc.ScaleY();
    const CPoint wo = dc.GetWindowOrg(), vo = dc.GetViewportOrg();
    return QTransform(sx, 0, 0, sy, vo.x - wo.x * sx, vo.y - wo.y * sy);
}

} // namespace

QPen QPainterSink::PenOf(const CPen& pen)
{
    if (pen.Style() == PS_NULL)
        return QPen(Qt::NoPen);
    QPen qp(ColorOf(pen.Color()));
    if (pen.Width() <= 0) {
        qp.setCosmetic(true);
        qp.setWidth(0);
        qp.setCapStyle(Qt::FlatCap);
    } else {
        qp.setWidthF(pen.Width());
        const uint32_t cap = pen.FullStyle() & 0xF00;
        qp.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
        qp.setJoinStyle(Qt::RoundJoin);
    }
    switch (pen.Style()) {
    case PS_DASH: qp.setStyle(Qt::DashLine); break;
    case PS_DOT: qp.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: qp.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: qp.setStyle(Qt::DashDotDotLine); break;
    case PS_USERSTYLE: {
        // Qt counts dashes in pen widths, the original in logical units.
        QList<qreal> pattern;
        const double w = std::max(1, pen.Width());
        for (uint32_t d : pen.Dashes())
            pattern << std::max(d / w, 0.01);
        if (pattern.size() % 2)
            pattern << pattern.back();
        if (!pattern.isEmpty())
            qp.setDashPattern(pattern);
        break;
    }
    default: break;
    }
    return qp;
}

QBrush QPainterSink::BrushOf(const CBrush& brush)
{
    const LOGBRUSH& lb = brush.Info();
    if (lb.lbStyle == BS_NULL)
        return QBrush(Qt::NoBrush);
    if (lb.lbStyle == BS_HATCHED) {
        Qt::BrushStyle style = Qt::SolidPattern;
        switch (static_cast<int>(lb.lbHatch)) {
        case HS_HORIZONTAL: style = Qt::HorPattern; break;
        case HS_VERTICAL: style = Qt::VerPattern; break;
        case HS_FDIAGONAL: style = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: style = Qt::BDiagPattern; break;
        case HS_CROSS: style = Qt::CrossPattern; break;
        case HS_DIAGCROSS: style = Qt::DiagCrossPattern; break;
        default: break;
        }
        return QBrush(ColorOf(lb.lbColor), style);
    }
    return QBrush(ColorOf(lb.lbColor));
}

namespace {

QPolygonF PolygonOf(std::span<const CPoint> points, CSize by = CSize(0, 0))
{
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const CPoint& p : points)
        poly << QPointF(p.x + by.cx, p.y + by.cy);
    return poly;
}

// A grid page draws thousands of cells in one or two fonts, and repaints
// the same texts again and again. Building the Qt font, its metrics and the
// shaped glyphs for every call cost several times the drawing itself, so a
// font keeps them, with the layouts of the texts it drew last, across
// paints.
struct LaidOutText {
    QStaticText glyphs;
    // Texts of the characters numbers and times are written in are put
    // together from their characters' glyphs instead (see NumberGlyphs).
    bool composed = false;
    QGlyphRun run;
    double width = 0;
    // Covers every pixel the glyphs touch, from their top left.
    QRectF ink;
};

// The characters values, times and their signs are written in. Shaping a
// text costs some twenty microseconds, and a page scrolled into new rows
// shapes a page of new texts: where a font shapes these characters one by
// one, each to its own glyph and advance whatever stands beside it, a text
// of them is its characters' glyphs set side by side, which is what shaping
// would have given.
constexpr char kNumberCharacters[] = "0123456789.-+:/ ,eE";

struct NumberGlyphs {
    bool checked = false;
    bool usable = false;
    QRawFont raw;
    std::array<bool, 128> known{};
    std::array<quint32, 128> index{};
    std::array<double, 128> advance{};
    // The glyph's ink from its baseline origin.
    std::array<QRectF, 128> ink{};
};

bool IsNumberCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 && u != 0 && std::strchr(kNumberCharacters, static_cast<char>(u)) != nullptr;
}

// Shapes every ordered pair of the characters once, in one line, and keeps
// each character's glyph and advance when they are the same wherever it
// stands and the line's width is their sum; otherwise the font's texts are
// all shaped as they come.
void CheckNumberGlyphs(NumberGlyphs& table, const QFont& font, const QFontMetricsF& metrics)
{
    table.checked = true;
    const QString chars = QString::fromLatin1(kNumberCharacters);
    QString line;
    for (QChar a : chars)
        for (QChar b : chars)
            line.append(a).append(b);
    line.append(chars.front());
    QTextLayout layout(line, font);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(1e9);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return;
    const QList<quint32> glyphs = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    if (glyphs.size() != line.size() || positions.size() != line.size())
        return;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        const double advance = positions[i + 1].x() - positions[i].x();
        if (positions[i].y() != positions.front().y())
            return;
        if (!table.known[c]) {
            table.known[c] = true;
            table.index[c] = glyphs[i];
            table.advance[c] = advance;
        } else if (table.index[c] != glyphs[i] || table.advance[c] != advance) {
            return;
        }
    }
    double width = 0;
    for (QChar c : line)
        width += table.advance[c.unicode()];
    if (width != metrics.horizontalAdvance(line))
        return;
    table.raw = runs.front().rawFont();
    for (QChar c : chars)
        table.ink[c.unicode()] = table.raw.boundingRect(table.index[c.unicode()]);
    table.usable = true;
}

void ComposeNumberText(const NumberGlyphs& table, const QString& s, double ascent, LaidOutText& text)
{
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(s.size());
    positions.reserve(s.size());
    double x = 0;
    QRectF ink;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        glyphs.append(table.index[u]);
        positions.append(QPointF(x, 0));
        ink = ink.united(table.ink[u].translated(x, ascent));
        x += table.advance[u];
    }
    text.composed = true;
    text.run.setRawFont(table.raw);
    text.run.setGlyphIndexes(glyphs);
    text.run.setPositions(positions);
    text.width = x;
    text.ink = ink;
}

TEXTMETRIC MetricsOf(const LOGFONT& lf, const QFontMetricsF& fm)
{
    TEXTMETRIC tm;
    tm.tmAscent = static_cast<int32_t>(std::lround(fm.ascent()));
    tm.tmDescent = static_cast<int32_t>(std::lround(fm.descent()));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmExternalLeading = static_cast<int32_t>(std::lround(std::max(0.0, fm.leading())));
    tm.tmAveCharWidth = static_cast<int32_t>(std::lround(fm.averageCharWidth()));
    tm.tmMaxCharWidth = static_cast<int32_t>(std::lround(fm.maxWidth()));
    tm.tmWeight = lf.lfWeight;
    return tm;
}

struct FontCacheEntry {
    explicit FontCacheEntry(const LOGFONT& f)
        : lf(f), font(QPainterSink::FontOf(f)), metrics(font), ascent(metrics.ascent()), descent(metrics.descent()),
          height(metrics.height()), tm(MetricsOf(f, metrics))
    {
    }
    LOGFONT lf;
    QFont font;
    QFontMetricsF metrics;
    double ascent;
    double descent;
    double height;
    TEXTMETRIC tm;
    NumberGlyphs numbers;
    // By the text's own bytes: a text met again is found without being
    // turned into a QString, its hash kept with it.
    std::unordered_map<std::string, LaidOutText> texts;
};

constexpr size_t kCachedFonts = 16;
constexpr size_t kCachedTextsPerFont = 4096;

// The entry of a font, made the most recent; the least recent goes when
// too many are kept. Painting happens on one thread, printing may run on
// another: each keeps its own.
FontCacheEntry& CachedFont(const LOGFONT& lf)
{
    thread_local std::list<FontCacheEntry> fonts;
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        if (it->lf == lf) {
            if (it != fonts.begin())
                fonts.splice(fonts.begin(), fonts, it);
            return fonts.front();
        }
    }
    if (fonts.size() >= kCachedFonts)
        fonts.pop_back();
    fonts.emplace_front(lf);
    return fonts.front();
}

// Plain one-line text: no control characters, which drawText shows in its
// own way.
// No control character: in UTF-8 every byte below 0x20 is one.
bool IsPlainLine(const std::string& s)
{
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

const LaidOutText& LayOut(FontCacheEntry& entry, const std::string& bytes)
{
    auto found = entry.texts.find(bytes);
    if (found != entry.texts.end())
        return found->second;
    if (entry.texts.size() >= kCachedTextsPerFont)
        entry.texts.clear();
    LaidOutText& text = entry.texts[bytes];
    const QString s = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (std::all_of(s.begin(), s.end(), IsNumberCharacter)) {
        if (!entry.numbers.checked)
            CheckNumberGlyphs(entry.numbers, entry.font, entry.metrics);
        if (entry.numbers.usable) {
            ComposeNumberText(entry.numbers, s, entry.ascent, text);
            return text;
        }
    }
    text.glyphs.setText(s);
    text.glyphs.setTextFormat(Qt::PlainText);
    text.glyphs.prepare(QTransform(), entry.font);
    text.width = entry.metrics.horizontalAdvance(s);
    text.ink = entry.metrics.boundingRect(s).translated(0, entry.ascent);
    return text;
}

} // namespace

QPainterSink::QPainterSink(QPainter* painter, int dpi, bool printing)
    : m_painter(painter), m_dpi(dpi), m_printing(printing)
{
    if (painter && painter->isActive() && painter->hasClipping()) {
        m_hasBaseClip = true;
        m_baseClip = painter->clipRegion();
    }
}

void QPainterSink::ApplyClip(const CDC* dc, const QRect* textClip)
{
    // The clip is worked out here and handed to the painter whole, with
    // the painter's transform reset: a recorded page (Qt's print preview)
    // plays an intersecting clip back against whatever clip it last had,
    // switched off or not, and a saved clip replayed by a painter's restore
    // as a clip of its own, so texts vanished from the preview while the
    // printer showed them.
    // Cells drawn one after another mostly share their clip: the painter
    // keeps it. A window's painter, which keeps its state, keeps a mapping
    // moved by whole pixels as well: the clip goes to it moved back, rather
    // than the mapping being dropped and set again around every clip.
    const AppliedClip applied{true, dc && dc->HasClip(), dc && dc->HasClip() ? ToQ(dc->DeviceClip()) : QRect(),
                              textClip != nullptr, textClip ? *textClip : QRect()};
    if (m_keepState && applied == m_appliedClip)
        return;
    m_appliedClip = applied;
    const QTransform& kept = m_applied.transform;
    const bool moved = m_keepState && m_applied.transformSet && kept.type() == QTransform::TxTranslate &&
                       kept.dx() == std::round(kept.dx()) && kept.dy() == std::round(kept.dy());
    if (!moved)
        SetTransform(QTransform());
    std::optional<QRegion> clip;
    if (m_hasBaseClip)
        clip = m_baseClip;
    const auto narrow = [&clip](const QRect& rect) { clip = clip ? clip->intersected(rect) : QRegion(rect); };
    if (dc && dc->HasClip())
        narrow(ToQ(dc->DeviceClip()));
    if (textClip)
        narrow(*textClip);
    if (clip && moved)
        m_painter->setClipRegion(clip->translated(-static_cast<int>(kept.dx()), -static_cast<int>(kept.dy())),
                                 Qt::ReplaceClip);
    else if (clip)
        m_painter->setClipRegion(*clip, Qt::ReplaceClip);
    else
        m_painter->setClipping(false);
}

QFont QPainterSink::FontOf(const LOGFONT& lf)
{
    // Font records come from files as they are. A font without a family
    // brings Qt down when a preview records it, and a face is one family,
    // never a list; sizes beyond any page are cut.
    constexpr int64_t kLargestPixels = 32767;
    const QString face = ToQ(lf.GetFaceName());
    QFont font;
    font.setFamilies({InstalledFace(face.isEmpty() ? QStringLiteral("MS UI Gothic") : face)});
    const int64_t height = lf.lfHeight != 0 ? std::abs(static_cast<int64_t>(lf.lfHeight)) : 12;
    font.setPixelSize(static_cast<int>(std::clamp<int64_t>(height, 1, kLargestPixels)));
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

void QPainterSink::SetTransform(const QTransform& transform)
{
    if (m_keepState && m_applied.transformSet && m_applied.transform == transform)
        return;
    m_painter->setTransform(transform);
    m_applied.transform = transform;
    m_applied.transformSet = true;
}

void QPainterSink::SetPen(const CPen& pen)
{
    if (m_keepState && m_applied.pen && *m_applied.pen == pen)
        return;
    m_painter->setPen(PenOf(pen));
    m_applied.pen = pen;
    m_applied.textPen.reset();
}

void QPainterSink::SetTextPen(COLORREF color)
{
    if (m_keepState && m_applied.textPen == color)
        return;
    m_painter->setPen(ColorOf(color));
    m_applied.textPen = color;
    m_applied.pen.reset();
}

void QPainterSink::Prepare(const CDC& dc, bool withPen, bool withBrush, const QRect* textClip)
{
    ApplyClip(&dc, textClip);
    SetTransform(TransformOf(dc));
    if (withPen)
        SetPen(dc.GetCurrentPen());
    // Only what draws with the painter's brush needs it; texts and fills
    // bring their own colour.
    const std::optional<CBrush> brush = withBrush ? std::optional<CBrush>(dc.GetCurrentBrush()) : std::nullopt;
    if (!m_keepState || !m_applied.brushSet || m_applied.brush != brush) {
        m_painter->setBrush(brush ? BrushOf(*brush) : QBrush(Qt::NoBrush));
        m_applied.brush = brush;
        m_applied.brushSet = true;
    }
    const int mode = dc.GetBkMode();
    const COLORREF back = dc.GetBkColor();
    const int rop = dc.GetROP2() == R2_XORPEN && !m_printing ? R2_XORPEN : R2_COPYPEN;
    if (!m_keepState || !m_applied.modesSet || m_applied.bkMode != mode || m_applied.bkColor != back ||
        m_applied.rop != rop) {
        m_painter->setBackgroundMode(mode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
        m_painter->setBackground(ColorOf(back));
        m_painter->setCompositionMode(rop == R2_XORPEN ? QPainter::RasterOp_SourceXorDestination
                                                       : QPainter::CompositionMode_SourceOver);
        m_applied.bkMode = mode;
        m_applied.bkColor = back;
        m_applied.rop = rop;
        m_applied.modesSet = true;
    }
}

void QPainterSink::Line(const CDC& dc, CPoint from, CPoint to)
{
    Prepare(dc, true, false);
    m_painter->drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void QPainterSink::Polyline(const CDC& dc, std::span<const CPoint> points)
{
    Prepare(dc, true, false);
    m_painter->drawPolyline(PolygonOf(points));
}

void QPainterSink::PolylineMoved(const CDC& dc, std::span<const CPoint> points, CSize by)
{
    Prepare(dc, true, false);
    m_painter->drawPolyline(PolygonOf(points, by));
}

void QPainterSink::Polygon(const CDC& dc, std::span<const CPoint> points, int fillMode)
{
    Prepare(dc, true, true);
    m_painter->drawPolygon(PolygonOf(points), fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

void QPainterSink::Rectangle(const CDC& dc, const CRect& rect)
{
    Prepare(dc, true, true);
    // The outline covers left..right-1 and top..bottom-1.
    m_painter->drawRect(QRectF(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void QPainterSink::Ellipse(const CDC& dc, const CRect& rect)
{
    Prepare(dc, true, true);
    m_painter->drawEllipse(QRectF(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void QPainterSink::FillRect(const CDC& dc, const CRect& rect, const CBrush& brush)
{
    Prepare(dc, false, false);
    m_painter->fillRect(QRectF(rect.left, rect.top, rect.Width(), rect.Height()), BrushOf(brush));
}

void QPainterSink::Text(const CDC& dc, CPoint ref, const CString& text, const CRect* opaque, const CRect* clip)
{
    // The text's own clip is in logical units; the painter gets it in the
    // device's, with the DC's.
    const QTransform transform = TransformOf(dc);
    const QRectF logicalClip = clip ? QRectF(clip->left, clip->top, clip->Width(), clip->Height()) : QRectF();
    const QRect deviceClip = clip ? transform.mapRect(logicalClip).toAlignedRect() : QRect();
    const LOGFONT& lf = dc.GetCurrentFont().Info();
    FontCacheEntry& entry = CachedFont(lf);
    const QFontMetricsF& fm = entry.metrics;
    // The glyphs laid out once are placed again wherever the painter only
    // moves them; turned text, decorations, an opaque background (which
    // Qt's laid-out text draws without the painter's offset), printers and
    // scaled mappings are shaped as they come.
    const bool reuse = !text.IsEmpty() && !m_printing && !lf.lfEscapement && !lf.lfUnderline && !lf.lfStrikeOut &&
                       dc.GetBkMode() != OPAQUE && transform.type() <= QTransform::TxTranslate &&
                       IsPlainLine(text.str());
    const LaidOutText* laidOut = reuse ? &LayOut(entry, text.str()) : nullptr;
    const QString s = laidOut ? QString() : ToQ(text);
    const unsigned align = dc.GetTextAlign();
    const bool centred = (align & TA_CENTER) == TA_CENTER;
    const bool needWidth = centred || (align & TA_RIGHT) || dc.GetBkMode() == OPAQUE;
    const double width = laidOut ? laidOut->width : needWidth && !text.IsEmpty() ? fm.horizontalAdvance(s) : 0.0;
    double x = 0;
    if (centred)
        x = -width / 2;
    else if (align & TA_RIGHT)
        x = -width;
    double baseline = entry.ascent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align & TA_BOTTOM)
        baseline = -entry.descent;
    // Laid-out glyphs that lie wholly inside their clip need it not: the
    // painter keeps the clip it has, and the box is filled inside the clip.
    bool ownClip = clip != nullptr;
    if (laidOut && clip) {
        const QPointF topLeft = transform.map(QPointF(ref.x + x, ref.y + baseline - entry.ascent));
        ownClip = !QRectF(deviceClip).contains(laidOut->ink.translated(topLeft).adjusted(-1, -1, 1, 1));
    }
    Prepare(dc, false, false, ownClip ? &deviceClip : nullptr);
    if (opaque) {
        QRectF box(opaque->left, opaque->top, opaque->Width(), opaque->Height());
        if (clip && !ownClip)
            box = box.intersected(logicalClip);
        if (!box.isEmpty())
            m_painter->fillRect(box, ColorOf(dc.GetBkColor()));
    }
    // An empty text only fills its box.
    if (text.IsEmpty())
        return;
    // Level text is placed at its reference point in the DC's mapping, which
    // the painter keeps from cell to cell; turned text turns about it.
    QPointF at(ref.x + x, ref.y + baseline);
    if (lf.lfEscapement) {
        m_painter->translate(ref.x, ref.y);
        m_painter->rotate(-lf.lfEscapement / 10.0);
        m_applied.transformSet = false;
        at = QPointF(x, baseline);
    }
    if (dc.GetBkMode() == OPAQUE)
        m_painter->fillRect(QRectF(at.x(), at.y() - entry.ascent, width, entry.height), ColorOf(dc.GetBkColor()));
    if (!m_keepState || !m_fontSet || !(m_fontSetFor == lf)) {
        m_painter->setFont(entry.font);
        m_fontSet = true;
        m_fontSetFor = lf;
    }
    SetTextPen(dc.GetTextColor());
    if (laidOut && laidOut->composed)
        m_painter->drawGlyphRun(at, laidOut->run);
    else if (laidOut)
        m_painter->drawStaticText(QPointF(at.x(), at.y() - entry.ascent), laidOut->glyphs);
    else
        m_painter->drawText(at, s);
}

void QPainterSink::SetPixel(const CDC& dc, CPoint point, COLORREF color)
{
    CPoint device = point;
    dc.LPtoDP(&device);
    ApplyClip(&dc);
    SetTransform(QTransform());
    m_painter->fillRect(QRect(device.x, device.y, 1, 1), ColorOf(color));
}

CSize QPainterSink::TextExtent(const CDC& dc, const CString& text)
{
    const QFontMetricsF& fm = CachedFont(dc.GetCurrentFont().Info()).metrics;
    return CSize(static_cast<int32_t>(std::lround(fm.horizontalAdvance(ToQ(text)))),
                 static_cast<int32_t>(std::lround(fm.height())));
}

TEXTMETRIC QPainterSink::TextMetrics(const CDC& dc)
{
    return CachedFont(dc.GetCurrentFont().Info()).tm;
}

int QPainterSink::DeviceCaps(int index) const
{
    QPaintDevice* device = m_painter->device();
    const int w = device ? device->width() : kDisplayWidthPx;
    const int h = device ? device->height() : kDisplayHeightPx;
    switch (index) {
    case TECHNOLOGY: return m_printing ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: return m_printing ? w : kDisplayWidthPx;
    case VERTRES: return m_printing ? h : kDisplayHeightPx;
    case LOGPIXELSX:
    case LOGPIXELSY: return m_dpi;
    case HORZSIZE: return m_printing ? static_cast<int>(std::lround(w * 25.4 / m_dpi)) : kDisplayWidthMm;
    case VERTSIZE: return m_printing ? static_cast<int>(std::lround(h * 25.4 / m_dpi)) : kDisplayHeightMm;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return PhysicalCaps(index, w, h);
    default: return 0;
    }
}

int QPainterSink::PhysicalCaps(int index, int w, int h) const
{
    // A printer's drawable area lies inside the paper by its margins; the
    // paper and the offset come from the page layout at the sink's
    // resolution. Other devices are all paper.
    const auto* paged = m_printing ? dynamic_cast<const QPagedPaintDevice*>(m_painter->device()) : nullptr;
    if (!paged) {
        switch (index) {
        case PHYSICALWIDTH: return w;
        case PHYSICALHEIGHT: return h;
        default: return 0;
        }
    }
    const QPageLayout layout = paged->pageLayout();
    const QRect full = layout.fullRectPixels(m_dpi);
    const QRect paint = layout.paintRectPixels(m_dpi);
    switch (index) {
    case PHYSICALWIDTH: return full.width();
    case PHYSICALHEIGHT: return full.height();
    case PHYSICALOFFSETX: return paint.left() - full.left();
    default: return paint.top() - full.top();
    }
}

struct CImageDC::Parts {
    explicit Parts(QImage& image) : painter(&image), sink(&painter) {}
    QPainter painter;
    QPainterSink sink;
};

CImageDC::CImageDC(QImage& image) : CImageDC(new Parts(image))
{
}

CImageDC::CImageDC(Parts* parts) : CDC(&parts->sink), m_parts(parts)
{
}

CImageDC::~CImageDC()
{
    m_parts->painter.end();
}

} // namespace fw
