#pragma once

// What a text export reads of a data-list view: the texts of its panes.
// The value list's column header has five rows (name, unit, maximum,
// minimum, mean); its row header gives the row number and the time.

#include "framework/core/CString.h"

#include <vector>

class CTextColumn;
struct CNumberRun;

class IDataSheetSource {
public:
    static constexpr int kHeaderRows = 5;
    enum HeaderRow { kRowName = 0, kRowUnit = 1, kRowMax = 2, kRowMin = 3, kRowMean = 4 };

    virtual ~IDataSheetSource() = default;
    virtual int GetColumnCount() const = 0;
    virtual int GetRowCount() const = 0;
    // Columns of the row header (and of the corner above it).
    virtual int GetRowHeaderColumns() const = 0;
    virtual fw::CString GetCornerText(int headerRow, int col) const = 0;
    virtual fw::CString GetColumnHeaderText(int headerRow, int col) const = 0;
    virtual fw::CString GetRowHeaderText(int row, int col) const = 0;
    // Into `text`, whose buffer the caller keeps from cell to cell.
    virtual void GetCellText(int row, int col, fw::CString& text) const = 0;
    // The texts of `count` cells of a sheet column (or of a row-header
    // column) from `row` on, a cell each, appended to `out`: a writer of
    // many rows reads a run of a column at once. Cell by cell here.
    virtual void GetCellTexts(int row, int count, int col, CTextColumn& out) const;
    virtual void GetRowHeaderTexts(int row, int count, int col, CTextColumn& out) const;
    // The values behind the same `count` cells, where the column shows
    // each as PutNumber writes it in one number form and a cell without a
    // finite value empty: a writer formats them straight into its lines.
    // False where a cell may have a text of its own (GetCellTexts then),
    // as every column has here.
    virtual bool GetCellNumbers(int row, int count, int col, CNumberRun& out) const;
    virtual bool GetRowHeaderNumbers(int row, int count, int col, CNumberRun& out) const;
    // The channel index a sheet column shows.
    virtual int GetColumnChannel(int col) const = 0;
    // The measurement fields of the data frame, joined by `separator`.
    virtual fw::CString GetRecordText(char separator) const = 0;
    virtual fw::CString GetTimingText(char separator) const = 0;
    // The lines a titled export writes under the test title: here the
    // record and the timing line.
    virtual std::vector<fw::CString> GetMeasurementLines(char separator) const;
};
