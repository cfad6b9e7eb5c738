/*
 * Default bodies for a sheet source: runs of cells are read one by one through the single-cell
 * calls, and number runs are declined so that callers fall back to texts.
 */
#include "data/model/DataSheetSource.h"

#include "common/base/TextColumn.h"

void IDataSheetSource::GetCellTexts(int row, int count, int col, CTextColumn& out) const
{
    fw::CString text;
    // Row 10 with a count of 3 reads rows 10 to 12; a count of zero appends nothing.
    for (int r = row; r < row + count; ++r) {
        GetCellText(r, col, text);
        out.Append(text.view());
    }
}

void IDataSheetSource::GetRowHeaderTexts(int row, int count, int col, CTextColumn& out) const
{
    for (int r = row; r < row + count; ++r)
        out.Append(GetRowHeaderText(r, col).view());
}

bool IDataSheetSource::GetCellNumbers(int, int, int, CNumberRun&) const { return false; }

bool IDataSheetSource::GetRowHeaderNumbers(int, int, int, CNumberRun&) const { return false; }

std::vector<fw::CString> IDataSheetSource::GetMeasurementLines(char separator) const
{
    return {GetRecordText(separator), GetTimingText(separator)};
}
