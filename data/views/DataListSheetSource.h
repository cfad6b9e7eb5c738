/*
 * Adapts a data list view to IDataSheetSource, so that an export can read it without knowing the
 * view classes. The methods are all const, and the object holds nothing but a reference to the
 * view.
 */
#pragma once

// A data list as the text exports read it: the texts its panes show, and
// the record and timing lines of its frame.

#include "data/model/DataSheetSource.h"

class CKivDataListViewBase;
class CZELGridStyle;

class CDataListSheetSource final : public IDataSheetSource {
public:
    explicit CDataListSheetSource(CKivDataListViewBase& view) : m_view(view) {}

    int GetColumnCount() const override;
    int GetRowCount() const override;
    int GetRowHeaderColumns() const override;
    fw::CString GetCornerText(int headerRow, int col) const override;
    fw::CString GetColumnHeaderText(int headerRow, int col) const override;
    fw::CString GetRowHeaderText(int row, int col) const override;
    void GetCellText(int row, int col, fw::CString& text) const override;
    void GetCellTexts(int row, int count, int col, CTextColumn& out) const override;
    void GetRowHeaderTexts(int row, int count, int col, CTextColumn& out) const override;
    bool GetCellNumbers(int row, int count, int col, CNumberRun& out) const override;
    bool GetRowHeaderNumbers(int row, int count, int col, CNumberRun& out) const override;
    int GetColumnChannel(int col) const override;
    fw::CString GetRecordText(char separator) const override;
    fw::CString GetTimingText(char separator) const override;

private:
    // May be null; the count methods test it before they read the style.
    CZELGridStyle* Style() const;

    // Referenced, not owned: the view must outlive this object, since each call goes through it.
    CKivDataListViewBase& m_view;
};
