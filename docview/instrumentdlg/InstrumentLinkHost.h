#pragma once

// What the instrument dialogs need of the application: the connection
// profile of the project in the active window and the application's one
// link to the instruments. The application installs it at start-up
// (fw::Install<IInstrumentLinkHost>) and removes it at shut-down.

class CMeterInterface;
class CMeterInterfacePrf;

struct IInstrumentLinkHost {
    virtual ~IInstrumentLinkHost() = default;
    // Null when the active document is no project.
    virtual const CMeterInterfacePrf* ActiveProjectProfile() = 0;
    // The application's link for a profile (not owned; null when none can
    // be made, or while the measurement panel holds the link).
    virtual CMeterInterface* CreateLink(const CMeterInterfacePrf& prf) = 0;
    // Does nothing while the measurement panel holds the link.
    virtual void ReleaseLink() = 0;
    // The measurement panel polls the units through the link: a dialog may
    // neither replace nor release it, and tells the user so.
    virtual bool LinkHeld() = 0;
};

// Told by a dialog that finds the link held by the measurement panel.
inline constexpr unsigned kMsgLinkHeldByPanel = 39560;

// The application's host, or null where no application runs.
IInstrumentLinkHost* InstrumentLinkHost();
