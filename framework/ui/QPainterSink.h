#pragma once

// Draws a CDC's calls with a QPainter: windows, images, and later printers
// and PDF. The CDC's mapping becomes the painter's world transform, its clip
// a device-unit clip rectangle.

#include "framework/core/DC.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QRegion>
#include <QTransform>

#include <memory>
#include <optional>

class QImage;
class QPainter;

namespace fw {

class QPainterSink final : public IDrawSink {
public:
    // `dpi` is what LOGPIXELSX/Y answer (96 for the screen's virtual display).
    explicit QPainterSink(QPainter* painter, int dpi = kDisplayDpi, bool printing = false);

    void Line(const CDC& dc, CPoint from, CPoint to) override;
    void Polyline(const CDC& dc, std::span<const CPoint> points) override;
    void PolylineMoved(const CDC& dc, std::span<const CPoint> points, CSize by) override;
    void Polygon(const CDC& dc, std::span<const CPoint> points, int fillMode) override;
    void Rectangle(const CDC& dc, const CRect& rect) override;
    void Ellipse(const CDC& dc, const CRect& rect) override;
    void FillRect(const CDC& dc, const CRect& rect, const CBrush& brush) override;
    void Text(const CDC& dc, CPoint ref, const CString& text, const CRect* opaque, const CRect* clip) override;
    void SetPixel(const CDC& dc, CPoint point, COLORREF color) override;
    CSize TextExtent(const CDC& dc, const CString& text) override;
    TEXTMETRIC TextMetrics(const CDC& dc) override;
    int DeviceCaps(int index) const override;
    bool IsPrinting() const override { return m_printing; }
    // The painter it draws with (for copying pictures onto the device).
    QPainter* Painter() const { return m_painter; }
    // Only this sink draws on the painter from here on: the clip and the
    // font it set last stay, instead of being set again for every call (a
    // page of cells mostly draws in one font and one clip).
    void KeepPainterState() { m_keepState = true; }

    // The Qt font of a LOGFONT, its size in logical units (the painter's
    // transform scales it).
    static QFont FontOf(const LOGFONT& lf);
    // The Qt pen and brush a CDC's pen and brush draw with.
    static QPen PenOf(const CPen& pen);
    static QBrush BrushOf(const CBrush& brush);

private:
    // `textClip`: a text's own clip, in device units, narrowing the DC's.
    void Prepare(const CDC& dc, bool withPen, bool withBrush, const QRect* textClip = nullptr);
    // Each hands the painter only what changed while the state is kept.
    void SetTransform(const QTransform& transform);
    void SetPen(const CPen& pen);
    void SetTextPen(COLORREF color);

    void ApplyClip(const CDC* dc, const QRect* textClip = nullptr);
    int PhysicalCaps(int index, int w, int h) const;

    QPainter* m_painter;
    int m_dpi;
    bool m_printing;
    // The painter's own clip when the sink was made (a paint's region);
    // the DC's clip only narrows it.
    bool m_hasBaseClip = false;
    QRegion m_baseClip;
    // What the painter was last given, kept while m_keepState.
    struct AppliedClip {
        bool set = false;
        bool dcClip = false;
        QRect dcRect;
        bool textClip = false;
        QRect textRect;
        bool operator==(const AppliedClip&) const = default;
    };
    bool m_keepState = false;
    AppliedClip m_appliedClip;
    bool m_fontSet = false;
    LOGFONT m_fontSetFor;
    // The rest of the painter's state as this sink set it last.
    struct AppliedState {
        bool transformSet = false;
        QTransform transform;
        std::optional<CPen> pen;
        std::optional<COLORREF> textPen;
        bool brushSet = false;
        std::optional<CBrush> brush;
        bool modesSet = false;
        int bkMode = 0;
        COLORREF bkColor = 0;
        int rop = 0;
    };
    AppliedState m_applied;
};

// A CDC that draws into an image (off-screen drawing and tests).
class CImageDC : public CDC {
public:
    explicit CImageDC(QImage& image);
    ~CImageDC() override;

private:
    struct Parts;
    CImageDC(Parts* parts);
    // Made before the base class, which draws through its sink.
    std::unique_ptr<Parts> m_parts;
};

} // namespace fw
