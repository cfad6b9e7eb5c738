/*
 * Declares the IHistFileAccess implementation that works through the frequency document, so code
 * knowing only the interface can create frequency-data files, read their headers and change their
 * titles.
 */
#pragma once

// The frequency-data files as the project document reaches them.

#include "frequency/model/HistFileAccess.h"

class CHistDocFileAccess final : public IHistFileAccess {
public:
    bool CreateFile(const fw::CString& folder, const fw::CString& name, const fw::CString& title,
                    CHistCountArray* analyses, const fw::CString& cardFileName, fw::CString& path,
                    HistFileHeader& header) override;
    bool ReadHeader(const fw::CString& path, HistFileHeader& header) override;
    bool ReplaceTitle(const fw::CString& path, const fw::CString& title) override;
};
