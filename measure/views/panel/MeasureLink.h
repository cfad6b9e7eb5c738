#pragma once

// The program's one link to the control units as the measurement commands
// use it: made for a project's connection profile, let go when the units
// cannot be reached, and the project it connects remembered. The program
// installs it at start-up (fw::Install<IMeasureLink>); MeasureLink()
// before that throws naming it.

class CKIV5980Doc;
class CMeterInterface;
class CMeterInterfacePrf;

struct IMeasureLink {
    virtual ~IMeasureLink() = default;
    // The link for the profile (not owned); null when none can be made.
    virtual CMeterInterface* Create(const CMeterInterfacePrf& profile) = 0;
    virtual void Release() = 0;
    // The project whose control units the link now reaches.
    virtual void RememberConnectedProject(CKIV5980Doc& project) = 0;
};

IMeasureLink& MeasureLink();
