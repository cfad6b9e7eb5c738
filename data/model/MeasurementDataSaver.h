#pragma once

// Makes, fills and saves the measurement-data document of the project's
// newest measurement in a new folder of its data folder. When that folder
// cannot take it, the record goes to the user's rescue folder instead, so
// that a fetched record is never dropped.

#include "framework/core/CString.h"

class CKIV5980Doc;

class CKivMeasurementDataSaver {
public:
    enum Result : int {
        kNotSaved = 0,       // nowhere; each failure was told to the user
        kSaved = 1,          // `folder` names the new folder of the data folder
        kNoDocument = 2,     // no document could be made
        kSavedElsewhere = 3  // `folder` is the full path of the new folder
    };
    int SaveFromProject(CKIV5980Doc& project, fw::CString& folder);
};
