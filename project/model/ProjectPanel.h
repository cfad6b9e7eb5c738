#pragma once

// The measurement panel as its project document and the program see it.
// The panel attaches itself when it opens on a document and detaches when
// it closes, so every page, command and the document itself asks the one
// panel that holds the units' state, never a copy of it. The program keeps
// at most one panel open; OpenPanel() is the one place that tells which.

// What the panel does now. A panel that is armed waits in an automatic
// mode (data trigger, free run, program measurement, interval,
// comparator) for the units to record; recording covers a measurement
// started by hand or by a mode; fetching is the retrieval of a finished
// record; closing is the panel's end, from which it never returns.
enum class EPanelPhase { Idle, Armed, Recording, Fetching, Closing };

struct CPanelState {
    EPanelPhase phase = EPanelPhase::Idle;
    // A data-trigger, free-run or program measurement is on, armed or
    // recording: what locks the data-trigger settings.
    bool triggerMode = false;

    bool IsIdle() const { return phase == EPanelPhase::Idle; }
};

class IProjectPanel {
public:
    virtual ~IProjectPanel() = default;
    virtual CPanelState State() const = 0;
    // Ends the data trigger, free run and program measurement that run,
    // each through the panel's own command, with the question it asks.
    virtual void EndModes() = 0;
    // Closes the panel now: its links use the document's measuring system.
    virtual void CloseNow() = 0;
    virtual void PausePolling() = 0;
    // Rebuilds what is polled and polls again; a panel that cannot closes.
    virtual void ResumePolling() = 0;
};

// The open panel, or nullptr.
IProjectPanel* OpenPanel();
void SetOpenPanel(IProjectPanel& panel);
void ClearOpenPanel(const IProjectPanel& panel);
