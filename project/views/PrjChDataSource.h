#pragma once

// The project's data list as the text exports read it: the texts of its
// panes, the frame's timing line, the project's title and sampling, the
// channel attributes of its measuring system and the project file's name.

#include "data/model/DataSheetSource.h"
#include "data/model/ExportDocument.h"

class CPrjChDataView;

class CPrjChDataSource final : public IDataSheetSource, public IExportDocument {
public:
    explicit CPrjChDataSource(CPrjChDataView& page) : m_page(page) {}

    int GetColumnCount() const override;
    int GetRowCount() const override;
    int GetRowHeaderColumns() const override { return 2; }
    fw::CString GetCornerText(int headerRow, int col) const override;
    fw::CString GetColumnHeaderText(int headerRow, int col) const override;
    fw::CString GetRowHeaderText(int row, int col) const override;
    void GetCellText(int row, int col, fw::CString& text) const override;
    int GetColumnChannel(int col) const override;
    // A project keeps no record line: its titled exports give the timing
    // line alone.
    fw::CString GetRecordText(char) const override { return {}; }
    fw::CString GetTimingText(char separator) const override;
    std::vector<fw::CString> GetMeasurementLines(char separator) const override;

    fw::CString GetTestTitle() const override;
    const CADSetPrf& GetAdSet() const override;
    fw::CString GetChannelAttribute(int channel, Attribute which) const override;
    fw::CString GetColumnUnit(int col, int channel) const override;
    fw::CString GetDatasetName() const override;
    fw::COleDateTime GetStartTime() const override;

private:
    CPrjChDataView& m_page;
};
