/*
 * Shows one control unit's card files, reading them from lists that the dialog owns. The cell
 * texts are looked up through Files and FileAt on each request, so no file data is copied into the
 * grid. The row count and column sizes do not follow by themselves: after the lists or the unit
 * change, UpdateRowCount or Reset must be called. The grid has no style until Reset gives it the
 * layout prepared in the constructor.
 */
#include "frequency/views/CFHistFileInfoGrid.h"

#include "framework/core/Exceptions.h"
#include "framework/core/StringTable.h"
#include "grid/model/CellFormat.h"
#include "grid/model/PaneStyle.h"
#include "grid/views/GridTextFit.h"
#include "instrument/meter/Kiv406FileInfo.h"

#include <algorithm>

namespace {

constexpr int32_t kLayoutMode = 3;
// As the other card lists of the import dialog: centred 9-point texts, and
// the start time on its two lines.
constexpr int32_t kFontHeight = 90;
// Rows whose texts size the columns: the first screenful of a card's list.
constexpr int32_t kFittedRows = 64;

// The fallback also replaces a string that is loaded but empty.
fw::CString TextOr(unsigned id, const char* fallback)
{
    fw::CString text = fw::LoadStringText(id);
    return text.IsEmpty() ? fw::CString(fallback) : text;
}

} // namespace

CCFHistFileInfoGrid::CCFHistFileInfoGrid()
{
    m_layout.SetDimensions(1, 1, 1, 1, 1, 1);
    m_layout.SetDefaultSizes(50, 16, 50, -16, 90, -24);
    m_layout.SetMode(kLayoutMode);
    m_layout.ApplySizes();
    for (int pane = kPaneCorner; pane <= kPaneSheet; ++pane) {
        CZELPaneStyle& p = m_layout.GetPane(pane);
        p.m_format.nAlign = kAlignCenter | kAlignMiddle;
        p.m_format.lf.lfHeight = kFontHeight;
    }
    m_layout.m_rowHeader.m_bRowResize = 0;
    // The start format breaks the line between date and time, so the sheet cells need multi-line
    // text.
    m_layout.m_sheet.m_format.nFlags |= kCellMultiLine;
    m_layout.m_colHeader.m_nSelFlags = 0;
    m_layout.m_rowHeader.m_nSelFlags = kSelectRows;
    m_layout.m_sheet.m_nSelFlags = kSelectRows;
}

CCFHistFileInfoGrid::~CCFHistFileInfoGrid() = default;

// Null means that there is nothing to list: either no lists were set or the unit's own entry is
// null. The unit is checked only once lists are present, so a bad unit throws here and not in
// SetUnit.
const std::vector<CKiv406FileInfo>* CCFHistFileInfoGrid::Files() const
{
    if (!m_lists)
        return nullptr;
    if (m_unit < 0 || m_unit >= static_cast<int>(m_lists->size()))
        fw::ThrowInvalidArgException();
    return (*m_lists)[static_cast<size_t>(m_unit)];
}

// A row without a file gives null, which the text methods show as an empty cell. The pointer goes
// into the dialog's vector and is valid only until that vector changes.
const CKiv406FileInfo* CCFHistFileInfoGrid::FileAt(int32_t row) const
{
    const std::vector<CKiv406FileInfo>* files = Files();
    if (!files || row < 0 || row >= static_cast<int32_t>(files->size()))
        return nullptr;
    return &(*files)[static_cast<size_t>(row)];
}

void CCFHistFileInfoGrid::UpdateRowCount()
{
    m_unitTable.Load();
    const std::vector<CKiv406FileInfo>* files = Files();
    const int rows = files ? static_cast<int>(files->size()) : 0;
    // With no files the grid still keeps one row; FileAt(0) is then null and the row stays blank.
    m_layout.SetRowCount(std::max(rows, 1));
    // New files may need more room than the ones before.
    if (GetStyle())
        gridfit::FitToTexts(*this, kFittedRows);
}

void CCFHistFileInfoGrid::Reset()
{
    UpdateRowCount();
    SetStyle(&m_layout);
    // On the first call UpdateRowCount skips the fitting because no style is set yet, so it is
    // done here once the layout is in place.
    gridfit::FitToTexts(*this, kFittedRows);
}

fw::CString CCFHistFileInfoGrid::FileNameOf(const fw::CString& name)
{
    // The later of the two separators counts: in "A:\DATA\X.DAT" the backslash at 7 beats the -1
    // for '/', and Mid(8) gives "X.DAT".
    const int cut = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    return cut >= 0 ? name.Mid(cut + 1) : name;
}

bool CCFHistFileInfoGrid::GetColumnHeaderText(fw::CString& text, int32_t, int32_t, int)
{
    text = TextOr(kIdsColumnTitle, "計測日時");
    return true;
}

bool CCFHistFileInfoGrid::GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int)
{
    const CKiv406FileInfo* file = FileAt(row);
    text = file ? FileNameOf(file->m_name) : fw::CString();
    return true;
}

bool CCFHistFileInfoGrid::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    const CKiv406FileInfo* file = col == 0 ? FileAt(row) : nullptr;
    // A record without a valid start time leaves the cell empty, but the call still succeeds.
    if (file && file->m_headerTime.GetStatus() == fw::COleDateTime::valid)
        text = file->m_headerTime.Format(TextOr(kIdsStartFormat, "%y/%m/%d\n%H:%M:%S").c_str());
    return true;
}
