/*
 * Measures, draws and joins the cursor texts of one row. Width and Draw both take their block
 * widths from BlockWidth, so a column sized by Width in the same font fits what Draw lays out.
 */
#include "data/views/CursorInfoBlocks.h"

#include "framework/core/DC.h"
#include "framework/core/Gdi.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kTopInset = 10;
constexpr const char* kBlockGap = "  ";

// An empty block still takes the width of the gap, so the blocks after it stay apart.
int32_t BlockWidth(const fw::CDC& dc, const std::array<fw::CString, CursorInfoBlocks::kLines>& lines)
{
    int32_t widest = 0;
    for (const fw::CString& line : lines)
        if (!line.IsEmpty())
            widest = std::max(widest, static_cast<int32_t>(dc.GetTextExtent(line).cx));
    return widest + static_cast<int32_t>(dc.GetTextExtent(kBlockGap).cx);
}

} // namespace

fw::CString CursorInfoBlocks::Joined() const
{
    // The texts are stored block by block but written line by line. Empty texts keep their
    // separators, so the table stays four by four.
    std::string out;
    for (int line = 0; line < kLines; ++line) {
        if (line > 0)
            out += '\n';
        for (int block = 0; block < kBlocks; ++block) {
            if (block > 0)
                out += '\t';
            out += text[block][line].str();
        }
    }
    return fw::CString(out);
}

int32_t CursorInfoBlocks::Width(const fw::CDC& dc) const
{
    int32_t total = 0;
    for (const auto& block : text)
        total += BlockWidth(dc, block);
    return total;
}

void CursorInfoBlocks::Draw(fw::CDC& dc, const fw::CRect& cell, const fw::CRect& clip) const
{
    fw::TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int height = tm.tmHeight;
    int top = kTopInset;
    int step = height * 3 / 2;
    // A row lower than the lines at that spacing draws them closer, down to
    // one text height apart, and then higher: the last line (the position)
    // is not cut at the row's bottom while the row can hold the lines.
    const int room = std::min(cell.bottom, clip.bottom) - cell.top;
    const auto needed = [&] { return top + (kLines - 1) * step + height; };
    // With a text height of 16 the lines need 10 + 3 * 24 + 16 = 98. A room of 80 brings the step
    // down to (80 - 10 - 16) / 3 = 18, which just fits.
    if (needed() > room)
        step = std::max(height, (room - top - height) / (kLines - 1));
    // With a room of 70 the step stops at 16 and the lines need 74, so the top inset shrinks from
    // 10 to 6. It never goes below 0; beyond that the clip cuts the last line.
    if (needed() > room)
        top = std::max(0, room - (kLines - 1) * step - height);
    const unsigned oldAlign = dc.SetTextAlign(fw::TA_LEFT | fw::TA_TOP);
    int x = cell.left;
    for (const auto& block : text) {
        for (int line = 0; line < kLines; ++line)
            if (!block[line].IsEmpty())
                dc.ExtTextOut(x, cell.top + top + line * step, fw::ETO_CLIPPED, &clip, block[line]);
        x += BlockWidth(dc, block);
    }
    dc.SetTextAlign(oldAlign);
}
