#include "docbase/doc/EditorCommit.h"

#include "docbase/doc/KivDocBase.h"
#include "framework/core/OptionalSlot.h"

template <> constexpr const char* fw::kOptionalSlot<IEditorCommit> =
    "no view fills it yet: without one a save commits no open cell editor, as before";

void CommitOpenEditors(fw::CDocument& document)
{
    if (IEditorCommit* editors = fw::Optional<IEditorCommit>())
        editors->CommitEditors(document);
}
