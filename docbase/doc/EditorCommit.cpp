#include "docbase/doc/EditorCommit.h"

#include "docbase/doc/KivDocBase.h"
#include "framework/core/OptionalSlot.h"

template <> constexpr const char* fw::kOptionalSlot<IEditorCommit> =
    "a document saved without windows (a test, a conversion) has no cell editor to commit";

void CommitOpenEditors(fw::CDocument& document)
{
    if (IEditorCommit* editors = fw::Optional<IEditorCommit>())
        editors->CommitEditors(document);
}
