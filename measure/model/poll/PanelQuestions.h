#pragma once

// What the measurement panel asks the user: the start dialogs of the
// automatic modes, the card's select-and-delete dialog, and the transfer
// dialog that fetches a finished record into the project. (The question
// before it closes while measuring is its project's.)

#include "instrument/system/BoxArray.h"

struct IPanelQuestions {
    virtual ~IPanelQuestions() = default;

    // Data-trigger start: 0 cancelled, 1 once, 2 continuous.
    virtual int AskDataTriggerStart(bool continuousTrigger) = 0;
    // Free-run start: 0 cancelled, 1 wait for the start button, 2 start.
    virtual int AskFreeRunStart() = 0;
    // Comparator reference: -1 cancelled, 0 current values, 1 zero.
    virtual int AskComparatorReference() = 0;
    // The cycle-count dialog over the unit's `count`: -1 cancelled, 0 keep
    // counting, 1 start over from the entered `count`.
    virtual int AskCycleCount(int& count) = 0;
    // Card full: the select-and-delete dialog ran; false when the card's
    // lists could not be read.
    virtual bool SelectDeleteCardFiles() = 0;
    // Fetches the recorded files of `lists` (one per box) into the project
    // as new history steps and data documents: mode 0 unit memory, 1 card
    // through the unit, 3 chosen card files. IDOK when every file set went
    // in; IDABORT when a record was not stored and the user was told why
    // and where it is; IDCANCEL when it was not stored otherwise (stopped,
    // or a failure the user chose not to retry).
    virtual int RunTransfer(CBoxArray::FileVectors& lists, int mode, bool deleteAfter) = 0;
};
