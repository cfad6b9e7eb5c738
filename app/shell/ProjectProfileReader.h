#pragma once

// How the application reads the connection profile of a project document
// for the instrument dialogs (the firmware update checks the unit of the
// project in the active window). The project document type's reader is
// installed by the program's composition; ProjectProfileReader() before
// that throws naming it.

namespace fw {
class CDocument;
}
class CMeterInterfacePrf;

struct IProjectProfileReader {
    virtual ~IProjectProfileReader() = default;
    // The profile `doc` connects with; null when it is no project.
    virtual const CMeterInterfacePrf* ProfileOf(fw::CDocument& doc) = 0;
};

IProjectProfileReader& ProjectProfileReader();

// The project document's own profile: the one its measuring system
// connects with.
class CProjectDocProfileReader final : public IProjectProfileReader {
public:
    const CMeterInterfacePrf* ProfileOf(fw::CDocument& doc) override;
};
