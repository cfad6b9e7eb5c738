#pragma once

// The measurement-history page: one row per measurement step with its data
// file, card file, time, method, title, measuring time and cycle count.
// From here the data files are shown, converted to text and renamed, and
// steps whose data were never saved are deleted.

#include "project/views/ProjectBaseView.h"

#include <initializer_list>

class CPrjHistoryView : public CProjectBaseView {
    FW_DECLARE_DYNCREATE(CPrjHistoryView)
    FW_DECLARE_COMMANDS()
public:
    static constexpr unsigned kContextMenu = 146;

    CPrjHistoryView();

    void OnInitialUpdate() override;
    void OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject) override;
    bool GetTagText(fw::CString& text, int32_t col, int32_t row, int display) override;
    bool GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display) override;
    bool GetSheetText(fw::CString& text, int32_t col, int32_t row, int display) override;
    bool CanEditCell(int32_t firstCol, int32_t lastCol) override { return false; }
    bool CanPaste() const override;
    bool CanRenameDataFiles() const override;
    // Printed under the test title alone.
    void DrawPageHeader(fw::CDC& dc) override;
    int PrintHeaderLines() const override { return 1; }
    int GetPrintPageCount(fw::CDC& dc) override;

    // The page's used part: columns and rows that scrolling covers.
    virtual void SetUsedExtents();
    // The last column printing covers.
    virtual int32_t PrintLastColumn() const;
    int32_t LastStep() const;

    void OnDeleteUnsaved();
    void OnConvertDataFiles();
    void OnShowDataFiles();
    bool CanDeleteUnsaved() const;
    bool CanUseDataFiles() const;

protected:
    // Hint 12 repaints when it concerns this document and names this page
    // or the kinds of change it shows.
    bool ConcernsPage(fw::CObject* hintObject) const;
    void OnUpdateDelete(fw::CCmdUI* ui);
    void OnUpdateDataFileCommand(fw::CCmdUI* ui);
    void SetupGrid(int table);
    void FitColumnsToTexts();
};

class CZELGrid;

namespace prjpage {
// The corner of the history pages ("ステップ").
fw::CString GetHistoryStepCaption();
// Widens a history page's columns to their headers, and its time columns
// to a step time, which has the width of its form whether or not a step
// is there yet.
void FitHistoryColumns(CZELGrid& grid, std::initializer_list<int32_t> timeColumns);
// A step time as wide as its form gets (two-digit month, day and hour),
// to size a column before any step is there.
fw::CString StepTimeSample();
} // namespace prjpage
