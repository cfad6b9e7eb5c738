// The time marks of the graph list: made at the cursors, deleted when
// selected (voice marks stay), with one level of undo.

#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "chart/model/DrawMarkerList.h"
#include "data/views/KivDataFrame.h"
#include "data/views/KivDataGraphView.h"
#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "instrument/system/MarkerList.h"

#include <vector>

namespace dataview {
namespace {

// Two lists are compared throughout: the document's marks in its box array and the view's drawn
// markers. A command has to change both, so the tests check the mark indexes as well as
// DrawnCount. OpenGraphs has to succeed first, as the other helpers use `view` and `graph` without
// a check.
class GraphMarkers : public DataViewFixture {
protected:
    CKivDataGraphView* OpenGraphs(int rows, const std::vector<int32_t>& marks = {})
    {
        doc = OpenData(rows, marks);
        if (!doc)
            return nullptr;
        FrameOf(doc)->OnDataView(prjcmd::kPageGraphList);
        view = ViewOf<CKivDataGraphView>(doc);
        graph = view ? view->GetGraphList() : nullptr;
        // Null also when the view has no marker list, so one ASSERT_NE in a test covers the
        // pointers used after it.
        return graph && view->GetMarkerList() ? view : nullptr;
    }
    // Lays the drawn markers out on row 0 and selects every one of them.
    void SelectAllMarkers()
    {
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        // The sink merely records, nothing reaches a screen. The drawing is done for the layout it
        // leaves behind, which the selection by rectangle needs.
        graph->DrawRowPart(dc, fw::CRect(0, 0, 400, 100), 0, CGraphListObj::kFitAndDraw);
        graph->DrawMarkers(dc, 0, *view->GetMarkerList());
        view->GetMarkerList()->SelectInRect({-10000, -10000, 10000, 10000}, false);
    }
    int DrawnCount() const { return view->GetMarkerList()->GetCount(); }

    CKivDataDoc* doc = nullptr;
    CKivDataGraphView* view = nullptr;
    CGraphTimeListObj* graph = nullptr;
};

TEST_F(GraphMarkers, MarksAtTheCursorsAreMadeOnceAndUndone)
{
    ASSERT_NE(OpenGraphs(40, {2}), nullptr);
    EXPECT_FALSE(IsEnabled(view, graphcmd::kMarkerAtBoth)) << "no cursors yet";
    graph->SetSelection(5, 15);
    ASSERT_TRUE(IsEnabled(view, graphcmd::kMarkerAtBoth));
    Run(view, graphcmd::kMarkerAtBoth);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2, 5, 15}));
    EXPECT_EQ(DrawnCount(), 3);
    CMarkerObj* five = doc->GetBoxArray().GetMarkers().FindByIndex(5);
    ASSERT_NE(five, nullptr);
    // Dates count in days and the sample interval in seconds, hence the division by 86400: the
    // mark of sample 5 lies five intervals after the start.
    EXPECT_NEAR(five->GetDate().m_dt, doc->GetStartTime() + 5 * doc->GetSampleInterval() / 86400.0, 1e-12);
    EXPECT_TRUE(doc->IsModified());

    // A sample that has its mark gets no second one, yet the command is
    // still one step to undo.
    Run(view, graphcmd::kMarkerAtCursor2);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2, 5, 15}));
    ASSERT_TRUE(IsEnabled(view, fw::ID_EDIT_UNDO));
    graph->SetSelection(30, 30);
    Run(view, graphcmd::kMarkerAtCursor1);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2, 5, 15, 30}));
    // This takes back the mark at 30 alone; 5 and 15, made two commands earlier, are out of reach
    // of the single undo level.
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2, 5, 15}));
    EXPECT_EQ(DrawnCount(), 3);
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2, 5, 15, 30})) << "undoing the undo";
}

TEST_F(GraphMarkers, DeletingTheSelectionAsksFirstWhenAVoiceMarkIsAmongThem)
{
    ASSERT_NE(OpenGraphs(40, {2, 12}), nullptr);
    doc->GetBoxArray().GetMarkers().AddVoiceMarker(doc->GetDataFolder(), "B1VOICE", fw::COleDateTime(45322.5), 0.2,
                                                   doc->GetSampleInterval());
    // The voice mark went straight into the document's list, past the view's commands, so the
    // drawn markers have to be rebuilt before it can be selected.
    view->RebuildMarkers();
    EXPECT_FALSE(IsEnabled(view, graphcmd::kDeleteMarkers)) << "nothing selected";
    SelectAllMarkers();
    ASSERT_TRUE(view->GetMarkerList()->IsVoiceMarkerSelected());
    ASSERT_TRUE(IsEnabled(view, graphcmd::kDeleteMarkers));
    // Emptied here so that a disabled undo after the refused deletion proves that the command
    // itself recorded nothing.
    doc->GetUndoBuffer().Release(0);

    services.prompt.Expect(CKivDataGraphView::kMsgVoiceMarkers, fw::IDNO);
    Run(view, graphcmd::kDeleteMarkers);
    EXPECT_EQ(doc->GetBoxArray().GetMarkers().GetCount(), 3) << "No deletes nothing";
    EXPECT_FALSE(IsEnabled(view, fw::ID_EDIT_UNDO)) << "and writes no undo record";

    // The answer is queued before the command, which asks while it runs. Yes removes the plain
    // marks at 2 and 12 and leaves one of three.
    services.prompt.Expect(CKivDataGraphView::kMsgVoiceMarkers, fw::IDYES);
    Run(view, graphcmd::kDeleteMarkers);
    ASSERT_EQ(doc->GetBoxArray().GetMarkers().GetCount(), 1) << "the voice mark stays";
    EXPECT_TRUE(doc->GetBoxArray().GetMarkers().GetHead()->IsKindOf(FW_RUNTIME_CLASS(CVoiceMarkerObj)));
    EXPECT_EQ(DrawnCount(), 1);
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetBoxArray().GetMarkers().GetCount(), 3);
    EXPECT_TRUE(view->GetMarkerList()->HasSelection()) << "the selection comes back with the markers";
}

TEST_F(GraphMarkers, DeletingRowsBetweenTheCursorsTakesTheDrawnMarkersAlong)
{
    ASSERT_NE(OpenGraphs(40, {2, 15, 30}), nullptr);
    // Both ends belong to the range: rows 10 to 19 are ten rows. The mark at 15 goes with them,
    // the one at 30 moves to 20 and the one at 2 stays.
    graph->SetSelection(10, 19);
    // No to this prompt does not stop the deletion, as the marks checked next have already moved.
    services.prompt.Expect(493, fw::IDNO);
    Run(view, tablecmd::kDeleteRows);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2, 20}));
    EXPECT_EQ(DrawnCount(), 2);
    SelectAllMarkers(); // touches every drawn marker's mark
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(MarkIndexes(doc), (std::vector<int32_t>{2, 15, 30}));
    EXPECT_EQ(DrawnCount(), 3);
    // After the undo the drawn markers are used once more, not just counted, so one still tied to
    // a mark that is gone would show up here.
    SelectAllMarkers();
}

} // namespace
} // namespace dataview
