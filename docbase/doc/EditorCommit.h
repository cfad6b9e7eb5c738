#pragma once

// Before a document saves, the interface layer may commit a cell editor
// still open on one of its views (fw::Install<IEditorCommit>).

namespace fw {
class CDocument;
}

void CommitOpenEditors(fw::CDocument& document);
