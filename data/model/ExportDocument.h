#pragma once

// What a text export reads of the document behind a sheet: the test title,
// the sampling settings, the channels' attributes for the LOB-5950 layout
// and the name and start of the DADiSP data set. A data file and a project
// answer each from their own records.

#include "framework/core/CString.h"
#include "framework/core/DateTime.h"

class CADSetPrf;

class IExportDocument {
public:
    // The attributes of an input channel that the LOB-5950 layout lists.
    enum Attribute { kMode, kLowPass, kCoefficient };

    virtual ~IExportDocument() = default;
    virtual fw::CString GetTestTitle() const = 0;
    virtual const CADSetPrf& GetAdSet() const = 0;
    // As the LOB-5950 layout shows it; empty for a channel without one.
    virtual fw::CString GetChannelAttribute(int channel, Attribute which) const = 0;
    // The unit of sheet column `col`, which shows `channel`.
    virtual fw::CString GetColumnUnit(int col, int channel) const = 0;
    // The DADiSP data set: the document's name without its extension.
    virtual fw::CString GetDatasetName() const = 0;
    virtual fw::COleDateTime GetStartTime() const = 0;
};
