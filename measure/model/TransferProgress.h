#pragma once

// Where a transfer session shows how far it has come: the transfer
// dialog's bars, or nothing in a run without a window.

#include "framework/core/CString.h"

struct ITransferProgress {
    virtual ~ITransferProgress() = default;

    // Progress of the current item in percent, with the message id of the
    // transfer's kind.
    virtual void ShowProgress(unsigned messageId, unsigned percent) = 0;
    // The item being transferred, and the file sets completed so far.
    virtual void ShowItem(const fw::CString& caption) = 0;
    virtual void ShowFileSetsDone(int done) = 0;
};
