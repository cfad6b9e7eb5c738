#pragma once

// What the program's windows and data documents give every document, for
// tests of the documents without them: graph lists that keep their rows
// and draw nothing, stored in a new list's form; a data folder whose files
// no reader knows; no cell editor open before a save. A test that needs
// the real ones installs them over these.

#include "docbase/doc/KivDocBase.h"
#include "project/model/DataHeaderReader.h"

namespace kivtest {

void InstallDocumentStandIns();

// Stores no graph list and reads none, as a writer of the documents built
// without the charting engine does: for the files such a writer makes.
class NoStoredGraphs final : public IGraphListArchive {
public:
    void Serialize(fw::CArchive&, IGraphTimeList&) override {}
};

// Documents read without a window have no cell editor to commit.
class NoCellEditors final : public IEditorCommit {
public:
    void CommitEditors(fw::CDocument&) override {}
};

} // namespace kivtest
