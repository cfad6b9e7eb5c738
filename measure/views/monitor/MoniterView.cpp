/*
 * Draws the monitor table by answering the grid's requests for header text, cell text and cell
 * format, looking each channel's tank up in the project at that moment instead of keeping values.
 * Layout lives in m_style, which the constructor and OnInitialUpdate prepare and ApplySettings
 * adapts to the project's font, colours, peak option and channel count. SetDocument applies the
 * settings before it calls onDocumentSet, so a listener that asks for ContentSize gets the new
 * layout.
 */
#include "measure/views/monitor/MoniterView.h"

#include "common/calc/CashCalcuDataTank.h"
#include "framework/core/StringTable.h"
#include "project/model/KIV5980Doc.h"

#include <algorithm>

namespace {

constexpr int32_t kInitialHeight = 16;
constexpr int32_t kInitialWidth = 80;
constexpr int32_t kNewColumnWidth = 10;
constexpr int32_t kPointTenths9 = 90;
constexpr int32_t kBold = 700;
constexpr int kColumnsWithPeaks = 5, kColumnsWithoutPeaks = 3;
constexpr uint32_t kRightMiddle = kAlignRight | kAlignMiddle;
constexpr uint32_t kCenterMiddle = kAlignCenter | kAlignMiddle;


} // namespace

// The fraction is cut off: a 9 point font (90) gives 18 and a 12 point font (120) gives 24.
// Heights below 5 give 0, which ApplySettings raises to 1.
int32_t MonitorRowHeight(const LOGFONT& font)
{
    return static_cast<int32_t>(font.lfHeight * 0.2);
}

CMoniterView::CMoniterView()
{
    m_style.SetDimensions(1, 1, 1, 1, kColumnsWithPeaks, 8);
    m_style.SetDefaultSizes(0, kInitialHeight, 0, kInitialHeight, kInitialWidth, kInitialHeight);
    m_style.SetMode(kModeVertScroll);
    m_style.ApplySizes();
    for (int pane : {kPaneCorner, kPaneColumnHeader, kPaneRowHeader, kPaneSheet}) {
        CellFormat& format = m_style.GetPane(pane).m_format;
        format.lf.lfHeight = kPointTenths9;
        // The sheet is centred by default; GetSheetCellFormat moves the number columns to the
        // right.
        format.nAlign = pane == kPaneSheet ? kCenterMiddle : kRightMiddle;
    }
    m_style.GetPane(kPaneRowHeader).m_format.lf.lfWeight = kBold;
    SetStyle(&m_style);
}

// Sets up a one-row table with row heights from the sheet's current font, then lets ApplySettings
// fit it to the project. Without a document that last call returns at once and this plain layout
// stays.
void CMoniterView::OnInitialUpdate()
{
    const int32_t r = MonitorRowHeight(m_style.GetPane(kPaneSheet).m_format.lf);
    m_style.SetDimensions(1, 1, 1, 1, kColumnsWithPeaks, 1);
    m_style.SetDefaultSizes(0, r, 0, r, kNewColumnWidth, r);
    m_style.SetMode(kModeVertScroll);
    m_style.ApplySizes();
    m_style.SetRowHeights(0, r, 1);
    m_style.SetColumnHeaderRowHeights(0, r, 1);
    ApplySettings(false);
}

int CMoniterView::MonitoredCount() const
{
    return m_doc ? static_cast<int>(m_doc->GetPanelMonitor().m_channels.size()) : 0;
}

// Setting the same document again does nothing. With null the style keeps its last layout, but
// MonitoredCount falls to 0 and the cells have no text; onDocumentSet is called only for a real
// document.
void CMoniterView::SetDocument(CKIV5980Doc* doc)
{
    if (doc == m_doc)
        return;
    m_doc = doc;
    ApplySettings(false);
    if (m_doc && onDocumentSet)
        onDocumentSet();
}

// Can be called repeatedly: widths scale by the change from the font last applied, so an unchanged
// font height gives a ratio of 1 and leaves them alone.
void CMoniterView::ApplySettings(bool redraw)
{
    if (!m_doc)
        return;
    const CPanelMoniterPrf& prf = m_doc->GetPanelMonitor();
    CZELPaneStyle& sheet = m_style.GetPane(kPaneSheet);
    // Must be read before the sheet's font is overwritten below, or the ratio would always be 1.
    // Going from 90 to 120 gives 1.33, which turns a width of 80 into 106.
    const int32_t oldHeight = sheet.m_format.lf.lfHeight;
    const int32_t newHeight = prf.m_font.lfHeight;
    // A font record without a height (typed "0" or garbage) keeps the
    // widths instead of scaling them by nothing or infinity.
    const double ratio = oldHeight > 0 && newHeight > 0 ? static_cast<double>(newHeight) / oldHeight : 1.0;
    sheet.m_format.lf = prf.m_font;
    m_style.GetPane(kPaneColumnHeader).m_format.lf = prf.m_font;

    const int32_t r = std::max<int32_t>(1, MonitorRowHeight(prf.m_font));
    m_style.SetDefaultSizes(0, r, 0, r, kInitialWidth, r);
    m_style.SetRowHeights(0, r, sheet.m_nRows);
    m_style.SetColumnHeaderRowHeights(0, r, 1);

    sheet.m_format.bSysTextColor = 0;
    sheet.m_format.crText = prf.m_crFore;
    sheet.m_format.crBack = prf.m_crBack;
    sheet.m_crBack = prf.m_crBack;

    // At least one row remains when no channel is monitored; GetSheetText leaves it blank because
    // its index is not below the count.
    const int rows = std::max(1, MonitoredCount());
    if (sheet.m_nRows != rows)
        m_style.SetRowCount(rows);

    // The maximum and minimum columns come back with the present width of the value column. This
    // precedes the scaling loop so that they scale together with the other columns; done
    // afterwards they would copy a width already scaled and be scaled no more.
    if (prf.m_bPeakMoni && sheet.m_nCols == kColumnsWithoutPeaks) {
        const int32_t valueWidth = sheet.GetColumnWidth(2);
        m_style.SetColumnCount(kColumnsWithPeaks);
        m_style.SetColumnWidths(3, valueWidth, 2);
    } else if (!prf.m_bPeakMoni) {
        m_style.SetColumnCount(kColumnsWithoutPeaks);
    }
    for (int32_t c = 0; c < sheet.m_nCols; ++c)
        m_style.SetColumnWidths(c, static_cast<int32_t>(sheet.GetColumnWidth(c) * ratio), 1);
    // Before the grid has its widget, only the style changes.
    if (Widget())
        ApplyStyle(redraw);
}

// The cast is there only to reach GetPane; nothing is changed. Row 0 stands for all rows, as
// ApplySettings gives them one height. With header and rows 18 high, 40 channels count as 31 and
// give 18 + 31 * 18 = 576.
fw::CSize CMoniterView::ContentSize() const
{
    CZELGridStyle& style = const_cast<CZELGridStyle&>(m_style);
    const CZELPaneStyle& sheet = style.GetPane(kPaneSheet);
    const int32_t headerHeight =
        std::max(style.GetPane(kPaneCorner).GetRowHeight(0), style.GetPane(kPaneColumnHeader).GetRowHeight(0));
    const int32_t headerWidth =
        std::max(style.GetPane(kPaneCorner).GetColumnWidth(0), style.GetPane(kPaneRowHeader).GetColumnWidth(0));
    const int32_t rows = std::min(sheet.m_nRows, kMaxFittedRows);
    int32_t width = headerWidth;
    for (int32_t c = 0; c < sheet.m_nCols; ++c)
        width += sheet.GetColumnWidth(c);
    return fw::CSize(width, headerHeight + rows * sheet.GetRowHeight(0));
}

bool CMoniterView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    static const unsigned ids[] = {kIdsName, kIdsUnit, kIdsData, kIdsMax, kIdsMin};
    if (col < 0 || col >= static_cast<int32_t>(std::size(ids)))
        return false;
    text = fw::LoadStringText(ids[col]);
    return true;
}

// Row n is the nth entry of the monitored channel list, so its order is the order on screen. False
// means the cell has no text: no document, a row past the list, or a channel without a tank.
bool CMoniterView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    if (!m_doc || row < 0 || row >= MonitoredCount())
        return false;
    CCalcuDataTank* tank =
        m_doc ? m_doc->GetMonitoredTank(m_doc->GetPanelMonitor().m_channels[static_cast<size_t>(row)]) : nullptr;
    if (!tank)
        return false;
    switch (col) {
    case 0:
        text = tank->GetName();
        return true;
    case 1:
        text = tank->GetUnit();
        return true;
    case 2:
        tank->FormatResult(text, tank->GetFormat());
        return true;
    case 3:
    case 4:
        // Peaks exist only in tanks of this class; other tanks leave the cells empty. Column 3
        // asks for peak 0, the maximum, and column 4 for peak 1, the minimum.
        if (auto* cash = dynamic_cast<CCashCalcuDataTank*>(tank)) {
            cash->GetPeakText(text, col - 3);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Name and unit keep the pane's centring; the value and both peaks are set right.
void CMoniterView::GetSheetCellFormat(CellFormat& format, int32_t col, int32_t)
{
    if (col < 2)
        return;
    format.nFlags |= kCellUseAlign;
    format.nAlign = kRightMiddle;
}
