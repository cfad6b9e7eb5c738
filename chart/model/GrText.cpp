/*
 * Draws text whose marked parts appear as smaller, raised superscripts. Text without a marker goes
 * straight to the DC. Otherwise it is split into pieces, even ones normal and odd ones
 * superscript, which are measured first and then drawn one after another. The measuring pass has
 * to come first because centred and right-aligned text needs the total width to find its start.
 */
#include "chart/model/GrText.h"

#include <vector>

namespace {

// Output precision of a font made from outlines only.
constexpr uint8_t kOutTrueTypeOnly = 7;
// TA_CENTER and TA_BASELINE have all the bits of their group set, so each also works as the mask
// that isolates it.
constexpr unsigned kHorizontalAlignMask = fw::TA_CENTER;
constexpr unsigned kVerticalAlignMask = fw::TA_BASELINE;

// How far the superscript pieces rise so that their top meets the top of
// the normal text.
int Raise(fw::CDC& dc, unsigned align, const fw::TEXTMETRIC& normal, const fw::TEXTMETRIC& small)
{
    // The result depends on what y refers to. On the baseline, ascents of 16 and 13 give a rise of
    // 3; with top alignment the tops already meet and 0 is right. Other map modes get no rise.
    const int mode = dc.GetMapMode();
    if (mode != fw::MM_TEXT && mode != fw::MM_ANISOTROPIC)
        return 0;
    switch (align & kVerticalAlignMask) {
    case fw::TA_BOTTOM:
        return (normal.tmHeight + normal.tmExternalLeading) - (small.tmHeight + small.tmExternalLeading);
    case fw::TA_BASELINE:
        return (normal.tmHeight - normal.tmDescent) - (small.tmHeight - small.tmDescent);
    default:
        return 0;
    }
}

} // namespace

void GrTextOut(fw::CDC& dc, int x, int y, const fw::CString& text, bool vertical, const fw::CRect* clipRect,
               unsigned options)
{
    if (text.Find(kSuperMarker) < 0) {
        dc.ExtTextOut(x, y, options, clipRect, text);
        return;
    }
    const std::vector<fw::CString> pieces = SplitSuperscript(text);
    fw::LOGFONT lf = dc.GetCurrentFont().Info();
    fw::TEXTMETRIC normalMetrics;
    dc.GetTextMetrics(&normalMetrics);
    fw::LOGFONT smallLf = lf;
    // A font of default height (0) shrinks from the height it draws with.
    const int32_t height = lf.lfHeight != 0 ? lf.lfHeight : -normalMetrics.tmHeight;
    // The cast drops the fraction: a height of -16 becomes -12.8 and then -12.
    smallLf.lfHeight = static_cast<int32_t>(static_cast<float>(height) * 0.8f);
    smallLf.lfOutPrecision = kOutTrueTypeOnly;
    fw::CFont smallFont;
    smallFont.CreateFontIndirect(smallLf);
    fw::CFont* normalFont = const_cast<fw::CFont*>(&dc.GetCurrentFont());

    // Widths of all pieces, each in its own font.
    std::vector<int> widths(pieces.size());
    int total = 0;
    fw::TEXTMETRIC smallMetrics;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i % 2)
            dc.SelectObject(&smallFont);
        // Superscripts are measured while their own font is selected, and the normal font goes
        // back at once so that the next piece is measured correctly.
        widths[i] = dc.GetTextExtent(pieces[i]).cx;
        if (i % 2) {
            dc.GetTextMetrics(&smallMetrics);
            dc.SelectObject(normalFont);
        }
        total += widths[i];
    }
    if (pieces.size() < 2)
        smallMetrics = normalMetrics;

    const unsigned align = dc.GetTextAlign();
    const unsigned horizontal = align & kHorizontalAlignMask;
    // Shifts the start once for the whole text: widths of 30 and 8 centred on 100 start at 81.
    // Vertical text runs upwards, so its start moves down instead.
    if (horizontal == fw::TA_CENTER) {
        if (vertical)
            y += total / 2;
        else
            x -= total / 2;
    } else if (horizontal == fw::TA_RIGHT) {
        if (vertical)
            y += total;
        else
            x -= total;
    }
    // Each piece is now placed by its left edge; with the caller's alignment left on, every piece
    // would be shifted again by its own width.
    dc.SetTextAlign((align & ~kHorizontalAlignMask) | fw::TA_LEFT);
    const int r = Raise(dc, align, normalMetrics, smallMetrics);

    for (size_t i = 0; i < pieces.size(); ++i) {
        const bool super = i % 2;
        if (super)
            dc.SelectObject(&smallFont);
        // An empty piece draws nothing, but the change of level after it still takes place.
        if (!pieces[i].IsEmpty())
            dc.ExtTextOut(x, y, options, clipRect, pieces[i]);
        if (super)
            dc.SelectObject(normalFont);
        if (vertical)
            y -= widths[i];
        else
            x += widths[i];
        if (i + 1 < pieces.size()) {
            // Into a superscript the text moves up, back out of it down.
            const int shift = super ? r : -r;
            if (vertical)
                x += shift;
            else
                y += shift;
        }
    }
    // Leaves the current position where the text ended, which is the raised level if the last
    // piece was a superscript.
    dc.MoveTo(x, y);
    dc.SetTextAlign(align);
}

// Joins all pieces in order, superscripts included, so only the markers are lost.
fw::CString StripSuperMarkers(const fw::CString& text)
{
    fw::CString plain;
    for (const fw::CString& piece : SplitSuperscript(text))
        plain += piece;
    return plain;
}
