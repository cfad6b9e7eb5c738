#pragma once

// A finished recording joins its project where the recording ends: a
// history step and, as the application's saving options say, the
// measurement-data document of that step in a folder of its own beside
// the project.

#include "project/model/KIV5980Doc.h"

// 1, or 2 when no measurement-data document could be made or saved
// anywhere (the record then stays on the unit: its card files are not to be
// deleted). A record the data folder cannot take is saved in the user's
// rescue folder and the user is told where. `force` keeps the step and
// saves it whatever the options say. `told` is set when the user was told
// that the record is not stored, and why.
int FinishRecordImport(CKIV5980Doc& project, const CKIV5980Doc::ImportRecord& record, bool force,
                       bool* told = nullptr);
