#pragma once

// A data file as its text exports read it: the attributes from its channel
// table, the unit from the channel's tank, the data set named by its title.

#include "data/model/ExportDocument.h"

class CKivDataDoc;

class CKivDataExportDocument final : public IExportDocument {
public:
    explicit CKivDataExportDocument(CKivDataDoc& doc) : m_doc(doc) {}

    fw::CString GetTestTitle() const override;
    const CADSetPrf& GetAdSet() const override;
    fw::CString GetChannelAttribute(int channel, Attribute which) const override;
    fw::CString GetColumnUnit(int col, int channel) const override;
    fw::CString GetDatasetName() const override;
    fw::COleDateTime GetStartTime() const override;

private:
    CKivDataDoc& m_doc;
};
