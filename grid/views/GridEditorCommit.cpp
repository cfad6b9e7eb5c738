/*
 * Walks a document's views and ends each cell edit still open in the four panes of its table
 * views.
 */
#include "grid/views/GridEditorCommit.h"

#include "grid/views/GridPane.h"
#include "grid/views/SpredView.h"

void CGridEditorCommit::CommitEditors(fw::CDocument& document)
{
    fw::POSITION pos = document.GetFirstViewPosition();
    while (pos) {
        auto* view = dynamic_cast<CZELSpredView*>(document.GetNextView(pos));
        CZELViewGrid* grid = view ? view->GetGrid() : nullptr;
        // GetNextView has already moved pos on, so skipping a view cannot stall the loop.
        if (!grid)
            continue;
        for (int index : {kIndexSheet, kIndexRowHeader, kIndexColumnHeader, kIndexCorner}) {
            CZELGridPane* pane = grid->GetPane(index);
            if (pane && pane->IsEditing())
                pane->EndEdit(0);
        }
    }
}
