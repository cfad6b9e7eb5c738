#pragma once

// Makes, fills and saves the measurement-data document of the project's
// newest measurement in a new folder of its data folder.

#include "framework/core/CString.h"

class CKIV5980Doc;

class CKivMeasurementDataSaver {
public:
    // 1 saved (`folder` names the new folder), 0 failed, 2 no document
    // could be made.
    int SaveFromProject(CKIV5980Doc& project, fw::CString& folder);
};
