/*
 * Hands the document to the installed cell-editor commit service, which must be present.
 */
#include "docbase/doc/EditorCommit.h"

#include "docbase/doc/KivDocBase.h"
#include "framework/core/ServiceSlot.h"


void CommitOpenEditors(fw::CDocument& document)
{
    fw::Required<IEditorCommit>("The cell editors' commit").CommitEditors(document);
}
