#pragma once

// The project's A/D settings dialog: the instrument dialog over the
// project's measuring system, opened by the set-up command and, through
// the measuring system's slot, when the counts exceed what the control
// units hold. The document takes what the user confirmed.

#include "instrument/system/BoxArray.h"

#include <cstdint>

class CKIV5980Doc;

// A non-zero count, a positive interval (ms) or a non-zero pre-trigger
// count is offered in place of the project's and marks the dialog as
// changed. The dialog result.
int ShowAdSetDialog(CKIV5980Doc& doc, int32_t count, double interval, int32_t preTrigger);

class CProjectAdDialog final : public IAdDialog {
public:
    // The dialog of the project that owns `system`; false for a system no
    // project owns.
    bool Run(CBoxArray& system, bool preTrigger, int32_t count) override;
};
