#pragma once

// A save commits the text still in a cell editor of one of the document's
// table views, as leaving the cell would: a save that asks nothing moves no
// focus, so without it the typed text stays out of the saved file.

#include "docbase/doc/KivDocBase.h"

class CGridEditorCommit final : public IEditorCommit {
public:
    void CommitEditors(fw::CDocument& document) override;
};
