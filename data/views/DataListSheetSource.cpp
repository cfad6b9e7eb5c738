/*
 * Answers the sheet questions of a text export by passing them on to the data list view. Counts
 * come from the view's style, single texts and whole runs from its text getters, and the record
 * and timing lines from its frame. Nothing is kept here, so each answer reflects the view at the
 * time of the call. Callers name the row first, while the view's getters take the column first, so
 * the arguments are swapped on the way.
 */
#include "data/views/DataListSheetSource.h"

#include "common/tank/DataTankList.h"
#include "data/model/KivDataDoc.h"
#include "data/views/KivDataFrame.h"
#include "data/views/KivDataListViewBase.h"
#include "grid/model/GridStyle.h"

CZELGridStyle* CDataListSheetSource::Style() const { return m_view.GetViewStyle(); }

// A view without a style counts as an empty sheet: this and the two counts below then give 0.
int CDataListSheetSource::GetColumnCount() const { return Style() ? Style()->m_sheet.m_nCols : 0; }

int CDataListSheetSource::GetRowCount() const { return Style() ? Style()->m_sheet.m_nRows : 0; }

int CDataListSheetSource::GetRowHeaderColumns() const { return Style() ? Style()->m_rowHeader.m_nCols : 0; }

fw::CString CDataListSheetSource::GetCornerText(int headerRow, int col) const
{
    fw::CString text;
    m_view.GetTagText(text, col, headerRow, 0);
    return text;
}

fw::CString CDataListSheetSource::GetColumnHeaderText(int headerRow, int col) const
{
    fw::CString text;
    m_view.GetColumnHeaderText(text, col, headerRow, 0);
    return text;
}

fw::CString CDataListSheetSource::GetRowHeaderText(int row, int col) const
{
    fw::CString text;
    m_view.GetRowHeaderText(text, col, row, 0);
    return text;
}

void CDataListSheetSource::GetCellText(int row, int col, fw::CString& text) const
{
    m_view.GetSheetText(text, col, row, 0);
}

void CDataListSheetSource::GetCellTexts(int row, int count, int col, CTextColumn& out) const
{
    m_view.GetSheetTexts(col, row, count, out);
}

void CDataListSheetSource::GetRowHeaderTexts(int row, int count, int col, CTextColumn& out) const
{
    m_view.GetRowHeaderTexts(col, row, count, out);
}

bool CDataListSheetSource::GetCellNumbers(int row, int count, int col, CNumberRun& out) const
{
    return m_view.GetSheetNumbers(col, row, count, out);
}

bool CDataListSheetSource::GetRowHeaderNumbers(int row, int count, int col, CNumberRun& out) const
{
    return m_view.GetRowHeaderNumbers(col, row, count, out);
}

int CDataListSheetSource::GetColumnChannel(int col) const
{
    CDataTankObject* tank = m_view.GetColumnTank(col);
    CKivDataDoc* doc = m_view.GetDataDoc();
    CDataTankList* channels = doc ? doc->GetChannelTankList() : nullptr;
    // Without this test a null tank would match a null entry in the list. The result is a position
    // in the channel list, not a sheet column, and -1 stands for no channel.
    if (!tank || !channels)
        return -1;
    for (int i = 0; i < channels->GetSize(); ++i)
        if (channels->GetObjectAt(i) == tank)
            return i;
    return -1;
}

fw::CString CDataListSheetSource::GetRecordText(char separator) const
{
    fw::CString text;
    // A view without a frame gives an empty string; GetTimingText does the same.
    if (CKivDataFrame* frame = m_view.GetDataFrame())
        frame->GetRecordText(text, separator);
    return text;
}

fw::CString CDataListSheetSource::GetTimingText(char separator) const
{
    fw::CString text;
    if (CKivDataFrame* frame = m_view.GetDataFrame())
        frame->GetTimingText(text, separator);
    return text;
}
