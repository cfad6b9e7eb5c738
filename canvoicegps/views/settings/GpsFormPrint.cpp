/*
 * Turns a unit's settings into tab-separated lines and draws them as columns on a device context.
 * PortLines takes the lines from gpsform::WritePortLines and DrawPage places them, one vector per
 * column. Each line is cut at its tabs and its fields are set at stops measured from the left edge
 * of its own column.
 */
#include "canvoicegps/views/settings/GpsFormPrint.h"

#include "canvoicegps/views/settings/GpsFormText.h"
#include "common/base/LogFont.h"
#include "framework/core/Collections.h"
#include "framework/core/DC.h"
#include "framework/core/Gdi.h"

#include <algorithm>
#include <string>

namespace gpsprint {

namespace {

// Fields of a line split at its tabs.
std::vector<fw::CString> Fields(const fw::CString& line)
{
    std::vector<fw::CString> fields;
    const std::string text = line.str();
    size_t from = 0;
    for (size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', from)) {
        fields.emplace_back(text.substr(from, tab - from));
        from = tab + 1;
    }
    fields.emplace_back(text.substr(from));
    return fields;
}

// A field after a tab starts at the next tab stop past the text before it;
// past the last stop it follows after a space.
void DrawLine(fw::CDC& dc, int left, int y, const fw::CString& line)
{
    const int stops[] = {left + kFirstTab, left + kSecondTab};
    int x = left;
    bool first = true;
    for (const fw::CString& field : Fields(line)) {
        if (!first) {
            // The comparison is strict: text ending 100 past left continues at 150, text ending at
            // 150 or 160 continues at 280.
            const int* next = std::find_if(std::begin(stops), std::end(stops), [&](int stop) { return stop > x; });
            x = next != std::end(stops) ? *next : x + dc.GetTextExtent(" ").cx;
        }
        first = false;
        if (!field.IsEmpty())
            dc.TextOut(x, y, field);
        x += dc.GetTextExtent(field).cx;
    }
}

} // namespace

std::vector<fw::CString> PortLines(const CKiv463Unit& unit, int port)
{
    std::vector<fw::CString> lines;
    fw::CStringArray text;
    gpsform::WritePortLines(unit, port, false, text);
    // Index 1 is the empty line WritePortLines adds after the port line, so a change to its first
    // lines must be matched here.
    for (int i = 0; i < text.GetSize(); ++i)
        if (i != 1)
            lines.push_back(text[i]);
    return lines;
}

void DrawPage(fw::CDC& dc, const fw::CRect& area, const fw::CString& title,
              const std::vector<std::vector<fw::CString>>& columns)
{
    fw::LOGFONT lf{};
    SetDefaultLogFont(&lf, true, 0);
    lf.lfHeight = kPointTenths;
    fw::CFont font;
    font.CreatePointFontIndirect(lf);
    const int saved = dc.SaveDC();
    dc.SelectObject(&font);
    dc.SetBkMode(fw::TRANSPARENT);
    dc.SetTextAlign(fw::TA_TOP | fw::TA_LEFT);
    fw::TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // Line pitch is 1.3 times the font height, rounded: a height of 15 gives 200 / 10 = 20. The
    // metrics are valid only once the font is selected.
    const int pitch = (tm.tmHeight * 13 + 5) / 10;
    dc.TextOut(area.left, area.top, title);
    for (size_t c = 0; c < columns.size(); ++c) {
        const int left = area.left + static_cast<int>(c) * kColumnPitch;
        int y = area.top + pitch;
        for (const fw::CString& line : columns[c]) {
            DrawLine(dc, left, y, line);
            y += pitch;
        }
    }
    // Takes the local font out of the device context before it is destroyed on return.
    dc.RestoreDC(saved);
}

} // namespace gpsprint
