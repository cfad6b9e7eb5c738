#pragma once

// Work that runs nested in the interface thread's event loop (a sequence
// on the instruments, between its dialogs and its waits) holds one of these
// while it runs. The program's end waits for it, as it waits for a modal
// dialog's loop to return, instead of closing the documents the work
// stands on from inside one of its waits.

namespace fw {

class WorkInProgress {
public:
    WorkInProgress();
    ~WorkInProgress();
    WorkInProgress(const WorkInProgress&) = delete;
    WorkInProgress& operator=(const WorkInProgress&) = delete;
};

bool WorkIsInProgress();

} // namespace fw
