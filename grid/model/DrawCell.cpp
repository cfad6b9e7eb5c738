/*
 * Draws the text of one grid cell on the device in m_pDC. DrawText picks the single-line or
 * multi-line path; both set up colours and font with BeginCell, draw through DrawTextMarkup, undo
 * the setup with EndCell and finish with MarkCurrent. That order matters: the background choice in
 * BoxFill reads the colour BeginCell has set, and MarkCurrent shrinks m_rcText, so it comes after
 * the text. DrawTextMarkup handles raised text, and PlaceText finds the anchor point for plain
 * text.
 */
#include "grid/model/DrawCell.h"

#include "framework/core/DC.h"
#include "framework/core/StringTable.h"
#include "grid/model/GridColors.h"

#include <algorithm>

using fw::CDC;
using fw::CFont;
using fw::CRect;
using fw::CString;

// The float constant lies slightly below 0.9 and the cast cuts toward zero, so round heights come
// out one lower than expected: 10 gives 8 and 120 gives 107. Writing 0.9 as a double would change
// these sizes.
int32_t SuperscriptHeight(int32_t height)
{
    return static_cast<int32_t>(height * static_cast<double>(0.9f));
}

// The fraction is cut off: a height of 16 gives 3, and heights under 5 give no raise at all.
int32_t SuperscriptRaise(int32_t charHeight)
{
    return static_cast<int32_t>(charHeight * static_cast<double>(0.2f));
}

// Device state from before the cell was set up. The font pointer counts only when fontSelected is
// true, so EndCell leaves the font alone if none was selected.
struct CZELDrawCell::Saved {
    fw::COLORREF text = 0;
    fw::COLORREF back = 0;
    unsigned align = 0;
    CFont* font = nullptr;
    bool fontSelected = false;
};

// Without an override only the pane's background is set, and the font and text colour stay as the
// device has them. An override applies just the parts its flags name. The font object belongs to
// the caller because it has to outlive its selection into the device, which ends in EndCell.
uint32_t CZELDrawCell::BeginCell(const CellFormat* format, Saved& saved, CFont& font)
{
    CDC& dc = *m_pDC;
    saved.text = dc.GetTextColor();
    saved.back = dc.GetBkColor();
    saved.align = dc.GetTextAlign();
    if (!format) {
        if (m_format.nFlags & kCellFillBack)
            dc.SetBkColor(m_format.crBack);
        return m_format.nAlign;
    }
    if (format->nFlags & kCellUseFont) {
        font.CreatePointFontIndirect(format->lf);
        saved.font = dc.SelectObject(&font);
        saved.fontSelected = true;
    }
    // The system text colour takes precedence: in this case neither crText nor crBack of the
    // override is used.
    if (format->bSysTextColor) {
        dc.SetTextColor(kGridWindowTextColor);
    } else {
        if (format->nFlags & kCellUseTextColor)
            dc.SetTextColor(format->crText);
        if (format->nFlags & kCellFillBack)
            dc.SetBkColor(format->crBack);
    }
    return (format->nFlags & kCellUseAlign) ? format->nAlign : m_format.nAlign;
}

void CZELDrawCell::EndCell(const Saved& saved)
{
    CDC& dc = *m_pDC;
    // The old font goes back before the caller's local font is destroyed.
    if (saved.fontSelected)
        dc.SelectObject(saved.font);
    dc.SetTextColor(saved.text);
    dc.SetBkColor(saved.back);
    dc.SetTextAlign(saved.align);
}

unsigned CZELDrawCell::BoxFill() const
{
    // Skips the fill only if the box still holds the pane's colour and the text wants that same
    // background. Call it after BeginCell, or it compares the wrong colour.
    return m_bBoxAsFilled && m_pDC->GetBkColor() == m_crPaneFill ? 0u : unsigned(fw::ETO_OPAQUE);
}

void CZELDrawCell::DrawText(const CString& text, const CellFormat* format)
{
    // The pane's format alone decides this; a multi-line flag in the override has no effect here.
    if (m_format.nFlags & kCellMultiLine)
        DrawMultiLine(text, format);
    else
        DrawSingleLine(text, format);
}

void CZELDrawCell::DrawResourceText(unsigned id, const CellFormat* format)
{
    DrawText(fw::LoadStringText(id), format);
}

void CZELDrawCell::DrawSingleLine(const CString& text, const CellFormat* format)
{
    if (!m_pDC)
        return;
    Saved saved;
    CFont font;
    const uint32_t align = BeginCell(format, saved, font);
    DrawTextMarkup(text, m_rcText, m_rcText, BoxFill() | fw::ETO_CLIPPED, align, format);
    EndCell(saved);
    MarkCurrent(format);
}

void CZELDrawCell::DrawMultiLine(const CString& text, const CellFormat* format)
{
    if (!m_pDC)
        return;
    CDC& dc = *m_pDC;
    Saved saved;
    CFont font;
    const uint32_t align = BeginCell(format, saved, font);
    // UTF-8 never uses byte 10 inside a character, so every one is a break.
    const int lines = 1 + static_cast<int>(std::count(text.str().begin(), text.str().end(), '\n'));
    // Measured after BeginCell, so the line height belongs to the cell's own font.
    fw::TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight;
    CRect line(m_rcText.left, m_rcText.top, m_rcText.right, m_rcText.top + lineHeight);
    const uint32_t vert = align & kAlignVertMask;
    // The rectangle of the first line is moved so that the whole block is aligned. In a box 60
    // high, two lines of 16 start 14 below the top when centred. In a box 20 high they start at
    // -6, so top and bottom are cut evenly.
    if (vert == kAlignMiddle)
        line.OffsetRect(0, (m_rcText.Height() - lineHeight * lines) / 2);
    else if (vert == kAlignBottom)
        line = CRect(m_rcText.left, m_rcText.bottom - lines * lineHeight, m_rcText.right,
                     m_rcText.bottom - (lines - 1) * lineHeight);
    CRect clip = m_rcText;
    // This smaller clip serves only the fill below. DrawTextMarkup gets the full m_rcText because
    // it takes off the same pixel itself when printing.
    if (dc.IsPrinting()) {
        clip.right -= 1;
        clip.bottom -= 1;
    }
    // One line fills its box as it is drawn: a page of values is mostly
    // such cells, and a second call per cell doubles the text work.
    if (lines == 1) {
        DrawTextMarkup(text, line, m_rcText, BoxFill() | fw::ETO_CLIPPED, (align & kAlignHorzMask) | kAlignMiddle,
                       format);
        EndCell(saved);
        MarkCurrent(format);
        return;
    }
    // The box is filled once, ahead of all lines. An opaque draw for each line would fill the
    // whole clip and wipe out the lines before it.
    if (BoxFill() != 0)
        dc.ExtTextOut(m_rcText.left, m_rcText.top, fw::ETO_OPAQUE, &clip, CString());
    size_t start = 0;
    const std::string& s = text.str();
    for (int i = 0; i < lines; ++i) {
        // The last line has no break, so find returns npos and the minimum gives the end of the
        // text. For "ab\ncd" the pieces are 0 to 2 and 3 to 5; a trailing break gives an empty
        // last line.
        const size_t end = std::min(s.find('\n', start), s.size());
        DrawTextMarkup(CString(s.substr(start, end - start)), line, m_rcText, fw::ETO_CLIPPED,
                       (align & kAlignHorzMask) | kAlignMiddle, format);
        line.OffsetRect(0, lineHeight);
        start = end + 1;
    }
    EndCell(saved);
    MarkCurrent(format);
}

void CZELDrawCell::MarkCurrent(const CellFormat* format)
{
    m_rcKeep = CRect();
    if (!(m_nState & kCellCurrentFocused))
        return;
    // Changes the member itself, so each further text drawn in the focused cell gets a box one
    // pixel smaller on every side. The button and m_rcKeep both use the reduced box.
    m_rcText.DeflateRect(1, 1);
    const CellFormat& used = format ? *format : m_format;
    if (used.nFlags & kCellDropButton)
        DrawDropDownButton();
    m_rcKeep = m_rcText;
}

void CZELDrawCell::DrawDropDownButton()
{
    CDC& dc = *m_pDC;
    // The button is 10 wide, so narrower boxes get none, and it is left out on paper.
    if (dc.IsPrinting() || m_rcText.Width() < 10 || m_rcText.Height() < 4)
        return;
    fw::CBrush face(kGridButtonFaceColor);
    fw::CPen black(fw::PS_SOLID, 0, 0);
    fw::CBrush blackBrush(0);
    fw::CPen* oldPen = dc.SelectObject(&black);
    fw::CBrush* oldBrush = dc.SelectObject(&face);
    const int r = m_rcText.right;
    dc.Rectangle(r - 10, m_rcText.top, r, m_rcText.bottom);
    const int m = (m_rcText.top + m_rcText.bottom) / 2;
    // The points are relative to the right edge and the middle. With r = 100 and m = 20 the down
    // arrow is (93,19), (97,19), (95,21) and the right arrow (94,18), (94,22), (96,20).
    if (m_nArrowKind == kArrowRight) {
        m_arrow[0] = {r - 6, m - 2};
        m_arrow[1] = {r - 6, m + 2};
        m_arrow[2] = {r - 4, m};
    } else {
        m_arrow[0] = {r - 7, m - 1};
        m_arrow[1] = {r - 3, m - 1};
        m_arrow[2] = {r - 5, m + 1};
    }
    m_arrow[3] = m_arrow[0];
    dc.SelectObject(&blackBrush);
    dc.Polygon(m_arrow, 3);
    // The old brush and pen must be back in the device before the local ones are destroyed.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// Returns the anchor point in x and y and also changes the device's text alignment to match it.
// The two belong together, and the caller has to restore the alignment.
void CZELDrawCell::PlaceText(int& x, int& y, CRect rect, uint32_t align)
{
    CDC& dc = *m_pDC;
    rect.NormalizeRect();
    fw::TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const uint32_t vert = align & kAlignVertMask;
    const uint32_t horz = align & kAlignHorzMask;
    unsigned flags = 0;
    if (align & 0x100) {
        // Text turned by 90 degrees: its height runs along x.
        if (vert == kAlignMiddle) {
            // These anchors suit text running upward: left-aligned text starts at the bottom edge,
            // right-aligned text ends at the top edge.
            y = (rect.top + rect.bottom) / 2;
            flags |= fw::TA_CENTER;
        } else if (vert == kAlignBottom) {
            y = rect.top;
            flags |= fw::TA_RIGHT;
        } else {
            y = rect.bottom;
            flags |= fw::TA_LEFT;
        }
        if (horz == 2) {
            x = rect.left + std::max(0, (rect.Width() - tm.tmHeight) / 2);
            flags |= fw::TA_TOP;
        } else if (horz == 3) {
            x = rect.right - 1;
            flags |= fw::TA_BOTTOM;
        } else {
            x = rect.left + 1;
            flags |= fw::TA_TOP;
        }
    } else {
        if (vert == kAlignMiddle) {
            // The maximum keeps the top of the text visible when the font is taller than the box.
            // A height of 20 with text 16 high starts 2 below the top.
            y = rect.top + std::max(0, (rect.Height() - tm.tmHeight) / 2);
            flags |= fw::TA_TOP;
        } else if (vert == kAlignBottom) {
            y = rect.bottom;
            flags |= fw::TA_BOTTOM;
        } else {
            y = rect.top;
            flags |= fw::TA_TOP;
        }
        if (horz == 2) {
            x = rect.left + std::max(0, rect.Width() / 2);
            flags |= fw::TA_CENTER;
        } else if (horz == 3) {
            x = rect.right - 1;
            flags |= fw::TA_RIGHT;
        } else {
            x = rect.left + 1;
            flags |= fw::TA_LEFT;
        }
    }
    dc.SetTextAlign(flags);
}

// Plain text is drawn in one call. Text with the marker is split into pieces, where those at odd
// positions are raised; they are measured first and then drawn from left to right.
void CZELDrawCell::DrawTextMarkup(const CString& text, const CRect& rect, const CRect& clipIn, unsigned options,
                                  uint32_t align, const CellFormat* format)
{
    CDC& dc = *m_pDC;
    const unsigned savedAlign = dc.GetTextAlign();
    CRect clip = clipIn;
    if (dc.IsPrinting()) {
        clip.right -= 1;
        clip.bottom -= 1;
    }
    if (text.Find(kSuperMarker) < 0) {
        int x = 0;
        int y = 0;
        PlaceText(x, y, rect, align);
        dc.ExtTextOut(x, y, options, &clip, text);
        dc.SetTextAlign(savedAlign);
        return;
    }
    const std::vector<CString> pieces = SplitSuperscript(text);
    // The raised font is derived from the font the cell really uses, the override's if it has one.
    fw::LOGFONT lf = (format && (format->nFlags & kCellUseFont)) ? format->lf : m_format.lf;
    lf.lfHeight = SuperscriptHeight(lf.lfHeight);
    CFont raisedFont;
    raisedFont.CreatePointFontIndirect(lf);
    CFont* normalFont = const_cast<CFont*>(&dc.GetCurrentFont());

    std::vector<int> widths(pieces.size());
    int total = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i % 2)
            dc.SelectObject(&raisedFont);
        // Each piece is measured in the font it will be drawn with, since centring and right
        // alignment need the exact total width.
        widths[i] = dc.GetTextExtent(pieces[i]).cx;
        if (i % 2)
            dc.SelectObject(normalFont);
        total += widths[i];
    }
    fw::TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int h = tm.tmHeight;

    int x = rect.left;
    int y = rect.top;
    unsigned flags = fw::TA_TOP | fw::TA_LEFT;
    const uint32_t vert = align & kAlignVertMask;
    const uint32_t horz = align & kAlignHorzMask;
    if (vert == kAlignMiddle) {
        y = rect.top + std::max(0, (rect.Height() - h) / 2);
    } else if (vert == kAlignBottom) {
        y = rect.bottom;
        flags = fw::TA_BOTTOM | fw::TA_LEFT;
    }
    if (horz == 2)
        x = rect.left + std::max(0, (rect.Width() - total) / 2);
    else if (horz == 3)
        x = rect.right - total;
    dc.SetTextAlign(flags);
    // An empty text fills the background once; the pieces then go without the opaque flag, because
    // each would otherwise erase its predecessors.
    if (options & fw::ETO_OPAQUE)
        dc.ExtTextOut(x, y, options, &clip, CString());
    const unsigned pieceOptions = options & ~static_cast<unsigned>(fw::ETO_OPAQUE);
    const int raise = SuperscriptRaise(h);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const bool raised = i % 2 != 0;
        if (raised)
            dc.SelectObject(&raisedFont);
        dc.ExtTextOut(x, y, pieceOptions, &clip, pieces[i]);
        if (raised)
            dc.SelectObject(normalFont);
        x += widths[i];
        // The shift is made ready for the next piece: up after a normal one, back down after a
        // raised one. With a height of 20 the raise is 4, so pieces starting at y = 50 are drawn
        // at 50, 46, 50.
        y += raised ? raise : -raise;
    }
    dc.MoveTo(x, y);
    dc.SelectObject(normalFont);
    dc.SetTextAlign(savedAlign);
}
