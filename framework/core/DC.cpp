/*
 * Keeps the drawing state of a device context and passes each drawing call to the sink together
 * with the context itself, from which the sink can read pen, brush, mapping and clip. Drawing
 * coordinates go to the sink in logical units, while the clip is held in device units. Everything
 * that SaveDC must preserve sits in m_s, so saving and restoring copy one struct. The pens,
 * brushes and fonts it points to live outside it, in stores that only grow. Without a sink the
 * state still changes, but nothing is drawn and measurements are zero.
 */
#include "framework/core/DC.h"

#include <cmath>
#include <cstdlib>

namespace fw {

namespace {

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t Round(double v)
{
    return static_cast<int32_t>(std::lround(v));
}

// The text of a DrawText line without its mnemonic marks ("&&" is "&").
CString StripPrefix(const CString& text)
{
    std::string out;
    const std::string& s = text.str();
    for (size_t i = 0; i < s.size(); ++i) {
        // Skips the mark and takes the character after it unseen, so "&File" gives "File" and
        // "a&&b" gives "a&b". A lone '&' at the end is dropped.
        if (s[i] == '&' && i + 1 < s.size())
            ++i;
        else if (s[i] == '&')
            continue;
        out += s[i];
    }
    return CString(std::move(out));
}

} // namespace

// Returns a pointer that stays good for the life of the context: a deque does not move its
// elements when one is added at the end, and none is removed here. A vector would break the
// pointers held in m_s and in the saved states.
template <class T>
T* CDC::OwnCopies<T>::Keep(const T& object)
{
    // The latest first: a drawing selects the same few objects in turn.
    for (auto it = m_copies.rbegin(); it != m_copies.rend(); ++it)
        if (*it == object)
            return &*it;
    return &m_copies.emplace_back(object);
}

// Selects a default of each kind, so the pen, brush and font pointers are not null from the start;
// SelectObject keeps it so by ignoring null.
CDC::CDC(IDrawSink* sink) : m_sink(sink)
{
    m_s.pen = m_pens.Keep(CPen(PS_SOLID, 0, RGB(0, 0, 0)));
    m_s.brush = m_brushes.Keep(CBrush(RGB(255, 255, 255)));
    m_s.font = m_fonts.Keep(DefaultFont());
}

CFont CDC::DefaultFont()
{
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("MS UI Gothic");
    CFont font;
    font.CreateFontIndirect(lf);
    return font;
}

// --- mapping -----------------------------------------------------------------

int CDC::SetMapMode(int mode)
{
    const int old = m_s.mapMode;
    m_s.mapMode = mode;
    const int hres = GetDeviceCaps(HORZRES), vres = GetDeviceCaps(VERTRES);
    const int hmm = GetDeviceCaps(HORZSIZE), vmm = GetDeviceCaps(VERTSIZE);
    // Units per millimetre of the metric and English modes (y grows upwards).
    auto metric = [&](double perMm) {
        // The window is the page in logical units and the viewport the same page in pixels. A page
        // 210 mm wide is 2100 units in MM_LOMETRIC, and 827 in MM_LOENGLISH (210 * 100 / 25.4,
        // rounded). The negative viewport height turns the y axis upwards.
        m_s.windowExt = CSize(Round(hmm * perMm), Round(vmm * perMm));
        m_s.viewportExt = CSize(hres, -vres);
    };
    switch (mode) {
    case MM_TEXT:
        m_s.windowExt = m_s.viewportExt = CSize(1, 1);
        break;
    case MM_LOMETRIC: metric(10.0); break;
    case MM_HIMETRIC: metric(100.0); break;
    case MM_LOENGLISH: metric(100.0 / 25.4); break;
    case MM_HIENGLISH: metric(1000.0 / 25.4); break;
    case MM_TWIPS: metric(1440.0 / 25.4); break;
    case MM_ISOTROPIC:
        // Keeps the extents of the previous mode, as the original did.
        FixIsotropic();
        break;
    // MM_ANISOTROPIC comes here too: it keeps the extents of the previous mode until new ones are
    // set.
    default:
        break;
    }
    return old;
}

void CDC::FixIsotropic()
{
    if (m_s.mapMode != MM_ISOTROPIC || m_s.windowExt.cx == 0 || m_s.windowExt.cy == 0)
        return;
    // One logical unit is as long in x as in y: the larger scale shrinks.
    const double sx = std::fabs(static_cast<double>(m_s.viewportExt.cx) / m_s.windowExt.cx);
    const double sy = std::fabs(static_cast<double>(m_s.viewportExt.cy) / m_s.windowExt.cy);
    auto sign = [](int32_t v) { return v < 0 ? -1 : 1; };
    // Only the viewport is changed, and its signs are kept so that a flipped axis stays flipped.
    // For a window of 100 x 100 and a viewport of 400 x 200 the scales are 4 and 2, and the
    // viewport becomes 200 x 200.
    if (sx < sy)
        m_s.viewportExt.cy = sign(m_s.viewportExt.cy) * Round(sx * std::abs(m_s.windowExt.cy));
    else if (sy < sx)
        m_s.viewportExt.cx = sign(m_s.viewportExt.cx) * Round(sy * std::abs(m_s.windowExt.cx));
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    const CPoint old = m_s.windowOrg;
    m_s.windowOrg = CPoint(x, y);
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint old = m_s.viewportOrg;
    m_s.viewportOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    return SetViewportOrg(m_s.viewportOrg.x + dx, m_s.viewportOrg.y + dy);
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    const CSize old = m_s.windowExt;
    // The other modes have fixed extents: there the call changes nothing and just returns the
    // current ones.
    if (m_s.mapMode == MM_ISOTROPIC || m_s.mapMode == MM_ANISOTROPIC) {
        if (cx == 0 || cy == 0)
            return old;  // refused, as the original did
        m_s.windowExt = CSize(cx, cy);
        FixIsotropic();
    }
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    const CSize old = m_s.viewportExt;
    if (m_s.mapMode == MM_ISOTROPIC || m_s.mapMode == MM_ANISOTROPIC) {
        if (cx == 0 || cy == 0)
            return old;
        // In MM_ISOTROPIC set the window extent first, since each call shrinks the viewport to fit
        // the window of that moment. Window 200 x 100, then viewport 400 x 200, keeps 400 x 200.
        // The other way round, starting from a 1 x 1 window, the viewport shrinks to 200 x 200 and
        // then to 200 x 100.
        m_s.viewportExt = CSize(cx, cy);
        FixIsotropic();
    }
    return old;
}

double CDC::ScaleX() const
{
    return static_cast<double>(m_s.viewportExt.cx) / m_s.windowExt.cx;
}

double CDC::ScaleY() const
{
    return static_cast<double>(m_s.viewportExt.cy) / m_s.windowExt.cy;
}

void CDC::LPtoDP(CPoint* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        // Rounds before the viewport origin is added, so moving that origin shifts everything by
        // whole pixels. With window origin 10, scale 0.5 and viewport origin 100, x = 15 gives
        // 2.5, rounded to 3, and so 103.
        points[i].x = Round((points[i].x - m_s.windowOrg.x) * ScaleX()) + m_s.viewportOrg.x;
        points[i].y = Round((points[i].y - m_s.windowOrg.y) * ScaleY()) + m_s.viewportOrg.y;
    }
}

void CDC::DPtoLP(CPoint* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        // The inverse of LPtoDP only up to rounding: in the example there, 103 comes back as 3 /
        // 0.5 + 10 = 16, not 15.
        points[i].x = Round((points[i].x - m_s.viewportOrg.x) / ScaleX()) + m_s.windowOrg.x;
        points[i].y = Round((points[i].y - m_s.viewportOrg.y) / ScaleY()) + m_s.windowOrg.y;
    }
}

void CDC::LPtoDP(CRect* rect) const
{
    // Converts the two corners as they are. Where an axis is flipped, top and bottom change order,
    // so callers that need an ordered rectangle must normalize the result.
    CPoint p[2] = {rect->TopLeft(), rect->BottomRight()};
    LPtoDP(p, 2);
    *rect = CRect(p[0], p[1]);
}

void CDC::DPtoLP(CRect* rect) const
{
    CPoint p[2] = {rect->TopLeft(), rect->BottomRight()};
    DPtoLP(p, 2);
    *rect = CRect(p[0], p[1]);
}

void CDC::LPtoDP(CSize* size) const
{
    // A size has no place, so the origins are left out, and the absolute scale keeps it positive
    // on a flipped axis.
    size->cx = Round(size->cx * std::fabs(ScaleX()));
    size->cy = Round(size->cy * std::fabs(ScaleY()));
}

void CDC::DPtoLP(CSize* size) const
{
    size->cx = Round(size->cx / std::fabs(ScaleX()));
    size->cy = Round(size->cy / std::fabs(ScaleY()));
}

// --- objects -------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen)
{
    CPen* old = m_s.pen;
    // Null leaves the selection as it is and merely returns it. Otherwise the state points to the
    // context's own copy, so the caller's object may be a local, as in SelectStockObject.
    if (pen)
        m_s.pen = m_pens.Keep(*pen);
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = m_s.brush;
    if (brush)
        m_s.brush = m_brushes.Keep(*brush);
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = m_s.font;
    if (font)
        m_s.font = m_fonts.Keep(*font);
    return old;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    if (index >= WHITE_BRUSH && index < NULL_BRUSH) {
        // Indexed by the constant itself, so the solid stock brushes must be numbered from 0, from
        // white to black, in this order.
        const int gray[] = {255, 192, 128, 64, 0};
        CBrush brush(RGB(gray[index], gray[index], gray[index]));
        return SelectObject(&brush);
    }
    if (index == NULL_BRUSH) {
        CBrush brush;
        brush.CreateBrushIndirect(LOGBRUSH{BS_NULL, 0, 0});
        return SelectObject(&brush);
    }
    if (index == WHITE_PEN || index == BLACK_PEN) {
        CPen pen(PS_SOLID, 0, index == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0));
        return SelectObject(&pen);
    }
    if (index == NULL_PEN) {
        CPen pen(PS_NULL, 0, RGB(0, 0, 0));
        return SelectObject(&pen);
    }
    if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT) {
        CFont font = DefaultFont();
        return SelectObject(&font);
    }
    // An index not handled above selects nothing, and the null tells the caller so.
    return nullptr;
}

// --- attributes -------------------------------------------------------------------

COLORREF CDC::SetTextColor(COLORREF c)
{
    const COLORREF old = m_s.textColor;
    m_s.textColor = c;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF c)
{
    const COLORREF old = m_s.bkColor;
    m_s.bkColor = c;
    return old;
}

int CDC::SetBkMode(int mode)
{
    const int old = m_s.bkMode;
    m_s.bkMode = mode;
    return old;
}

unsigned CDC::SetTextAlign(unsigned align)
{
    const unsigned old = m_s.textAlign;
    m_s.textAlign = align;
    return old;
}

int CDC::SetROP2(int rop)
{
    const int old = m_s.rop2;
    m_s.rop2 = rop;
    return old;
}

int CDC::SetPolyFillMode(int mode)
{
    const int old = m_s.polyFill;
    m_s.polyFill = mode;
    return old;
}

// --- drawing ---------------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = m_s.current;
    m_s.current = CPoint(x, y);
    return old;
}

bool CDC::LineTo(int x, int y)
{
    const CPoint from = m_s.current;
    // The position moves even without a sink, so that chained calls and GetCurrentPosition stay
    // right.
    m_s.current = CPoint(x, y);
    if (m_sink)
        m_sink->Line(*this, from, m_s.current);
    return true;
}

bool CDC::Polyline(const CPoint* points, int count)
{
    // Fewer than two points fail with or without a sink; a valid list with no sink counts as
    // drawn.
    if (count < 2 || !m_sink)
        return count >= 2;
    m_sink->Polyline(*this, std::span<const CPoint>(points, size_t(count)));
    return true;
}

bool CDC::PolylineMoved(const CPoint* points, int count, CSize by)
{
    if (count < 2 || !m_sink)
        return count >= 2;
    m_sink->PolylineMoved(*this, std::span<const CPoint>(points, size_t(count)), by);
    return true;
}

bool CDC::Polygon(const CPoint* points, int count)
{
    if (count < 2 || !m_sink)
        return count >= 2;
    m_sink->Polygon(*this, std::span<const CPoint>(points, size_t(count)), m_s.polyFill);
    return true;
}

bool CDC::Rectangle(int l, int t, int r, int b)
{
    CRect rect(l, t, r, b);
    // The corners may come in any order, for instance with y growing upwards; the sink gets them
    // sorted.
    rect.NormalizeRect();
    if (m_sink)
        m_sink->Rectangle(*this, rect);
    return true;
}

bool CDC::Ellipse(int l, int t, int r, int b)
{
    CRect rect(l, t, r, b);
    rect.NormalizeRect();
    if (m_sink)
        m_sink->Ellipse(*this, rect);
    return true;
}

void CDC::FillRect(const CRect& rect, const CBrush* brush)
{
    if (m_sink && brush)
        m_sink->FillRect(*this, rect, *brush);
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    // The original did this with an opaque ExtTextOut, which set the
    // background colour; so does this.
    SetBkColor(color);
    CBrush brush(color);
    FillRect(rect, &brush);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (m_sink)
        m_sink->SetPixel(*this, CPoint(x, y), color);
    return color;
}

bool CDC::TextOut(int x, int y, const CString& text)
{
    return ExtTextOut(x, y, 0, nullptr, text);
}

bool CDC::ExtTextOut(int x, int y, unsigned options, const CRect* rect, const CString& text)
{
    CPoint ref(x, y);
    // With TA_UPDATECP the x and y passed in are ignored, and the text starts at the current
    // position.
    if (m_s.textAlign & TA_UPDATECP)
        ref = m_s.current;
    if (m_sink) {
        // One rectangle serves two purposes, as background to fill and as clip; each is passed
        // only if its option is set.
        m_sink->Text(*this, ref, text, (options & ETO_OPAQUE) ? rect : nullptr,
                     (options & ETO_CLIPPED) ? rect : nullptr);
    }
    if (m_s.textAlign & TA_UPDATECP) {
        // The position moves past the text (left-aligned text).
        m_s.current.x += GetTextExtent(text).cx;
    }
    return true;
}

int CDC::DrawText(const CString& text, CRect* rect, unsigned format)
{
    std::vector<CString> lines;
    // A single line turns line breaks into spaces, so no text is lost.
    if (format & DT_SINGLELINE) {
        CString one = text;
        one.Remove('\r');
        one.Replace('\n', ' ');
        lines.push_back(one);
    } else {
        for (int i = 0;; ++i) {
            CString line;
            if (!CString::ExtractSubString(line, text.c_str(), i, '\n'))
                break;
            line.Remove('\r');
            lines.push_back(line);
        }
    }
    // Must come before measuring, or the marks would add to the widths used for centring and for
    // DT_CALCRECT.
    if (!(format & DT_NOPREFIX)) {
        for (CString& l : lines)
            l = StripPrefix(l);
    }
    TEXTMETRIC tm;
    GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    const int height = lineHeight * static_cast<int>(lines.size());
    int widest = 0;
    for (const CString& l : lines)
        widest = std::max(widest, static_cast<int>(GetTextExtent(l).cx));
    // Only the right and bottom edges change, so the caller can place the rectangle first and size
    // it afterwards.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    // Vertical placement applies to a single line only; several lines start at the top. A 16-unit
    // line in a 40-unit rectangle is centred 12 below the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    // The x and y worked out below are the top left corner of each line, so the caller's alignment
    // must not apply while drawing; it is put back afterwards.
    const unsigned savedAlign = SetTextAlign(TA_TOP | TA_LEFT);
    for (const CString& l : lines) {
        const int w = GetTextExtent(l).cx;
        int x = rect->left;
        // A line wider than the rectangle starts left of it: width 120 in 100 gives left - 10, and
        // it overhangs equally on both sides. The rectangle clips the overhang unless DT_NOCLIP is
        // set.
        if (format & DT_CENTER)
            x = rect->left + (rect->Width() - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        if (m_sink)
            m_sink->Text(*this, CPoint(x, y), l, nullptr, (format & DT_NOCLIP) ? nullptr : rect);
        y += lineHeight;
    }
    SetTextAlign(savedAlign);
    return height;
}

CSize CDC::GetTextExtent(const CString& text) const
{
    return m_sink ? m_sink->TextExtent(*this, text) : CSize();
}

// Without a sink the metrics are all defaults and the result is false.
bool CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    *tm = m_sink ? m_sink->TextMetrics(*this) : TEXTMETRIC{};
    return m_sink != nullptr;
}

// --- clipping --------------------------------------------------------------------------

CRect CDC::DeviceBounds() const
{
    return CRect(0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES));
}

int CDC::IntersectClipRect(int l, int t, int r, int b)
{
    CRect device(l, t, r, b);
    LPtoDP(&device);
    // A flipped axis leaves top and bottom swapped after the conversion, and the intersection
    // needs them in order.
    device.NormalizeRect();
    const CRect current = m_s.hasClip ? m_s.clip : DeviceBounds();
    // The clip can only shrink here; a larger one takes SelectClipRgn or RestoreDC. Being in
    // device units, it stays put when the mapping changes later.
    m_s.clip.IntersectRect(current, device);
    m_s.hasClip = true;
    return m_s.clip.IsRectEmpty() ? 1 /*NULLREGION*/ : 2 /*SIMPLEREGION*/;
}

int CDC::SelectClipRgn(const CRect* deviceRect)
{
    if (!deviceRect) {
        m_s.hasClip = false;
        m_s.clip = CRect();
        return 2;
    }
    // Replaces the clip instead of narrowing it, and takes device units, unlike IntersectClipRect.
    m_s.hasClip = true;
    m_s.clip = *deviceRect;
    m_s.clip.NormalizeRect();
    return m_s.clip.IsRectEmpty() ? 1 : 2;
}

int CDC::GetClipBox(CRect* rect) const
{
    // Converted with the mapping of the moment, so the same clip reads differently after a change
    // of origin or extent.
    CRect box = m_s.hasClip ? m_s.clip : DeviceBounds();
    DPtoLP(&box);
    box.NormalizeRect();
    *rect = box;
    return box.IsRectEmpty() ? 1 : 2;
}

// --- state stack ---------------------------------------------------------------------

int CDC::SaveDC()
{
    // Copies the object pointers too; they stay good because the stores never drop a copy.
    m_saved.push_back(m_s);
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int level)
{
    const int depth = static_cast<int>(m_saved.size());
    // With three states saved, -1 gives level 3, the latest, and -3 gives level 1. Level 0 fails
    // the check below.
    const int target = level < 0 ? depth + level + 1 : level;
    if (target < 1 || target > depth)
        return false;
    m_s = m_saved[static_cast<size_t>(target - 1)];
    // The restored level goes as well as those above it: going back to level 2 of 3 leaves one
    // saved state.
    m_saved.resize(static_cast<size_t>(target - 1));
    return true;
}

} // namespace fw
