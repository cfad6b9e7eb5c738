// The marks on the GPS track: placed on the track, selected with the marker
// tool only, deleted with one level of undo (voice marks stay, after a
// question), and the track's context menu.

#include "canvoicegps/views/data/GpsGraphView.h"
#include "chart/model/DrawMarker.h"
#include "chart/model/DrawMarkerList.h"
#include "common/tank/DblDataTank.h"
#include "docbase/resources/GraphCommandIds.h"
#include "docview/graphpage/QtBitmap.h"
#include "framework/core/DateTime.h"
#include "framework/ui/Menu.h"
#include "instrument/system/MarkerList.h"
#include "tests/canvoicegps/views/data/CanGpsGraphFixture.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

using cangpstest::CanGpsDocFixture;

// Tests the marks on the GPS track from the mouse or command down to the document's marker list.
// The fixture puts two plain marks and one voice mark into the document, creates the track view,
// gives it a path and paints once, and that order lets the marks be placed when a test begins.
// Selection is changed on the view's drawn markers, while deletion and undo are read back from the
// document as sample indices. Questions to the user are answered by a scripted prompt, so the
// expected answer has to be set before the command runs.
class GpsTrackMarkers : public CanGpsDocFixture {
protected:
    void SetUp() override
    {
        CMarkerList& marks = doc->GetBoxArray().GetMarkers();
        // The times rise together with the samples 10, 60 and 80, so inserting by time also gives
        // the order that Marks() is compared with.
        marks.InsertByTime(new CMarkerObj(fw::COleDateTime(45000.0), 10));
        marks.InsertByTime(new CMarkerObj(fw::COleDateTime(45000.1), 60));
        marks.InsertByTime(new CVoiceMarkerObj(fw::COleDateTime(45000.2), 80, "v.wav"));
        track.Create(nullptr, doc.get());
        track.OnInitialUpdate();
        auto* x = new CDblDataTank;
        auto* y = new CDblDataTank;
        for (int i = 0; i < 100; ++i) {
            x->SetValue(i, i);
            // A sawtooth: sample 10 lies at (10, 10), sample 60 at (60, 0) and sample 80 at (80,
            // 0). The marks are well apart, so a click on one does not catch another.
            y->SetValue(i, i % 20);
        }
        track.Picture().SetTrack(x, y);
        // Released only after SetTrack has taken the tanks; the picture goes on reading them when
        // it is painted.
        ReleaseTank(x);
        ReleaseTank(y);
        track.OnSize(0, 300, 200);
        Paint();
    }
    void TearDown() override { doc->RemoveView(&track); }
    void Paint()
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        CPainterDC dc(&painter);
        track.OnDraw(&dc);
    }
    std::vector<int32_t> Marks()
    {
        std::vector<int32_t> out;
        CMarkerList& marks = doc->GetBoxArray().GetMarkers();
        // GetNext returns the mark at the position and moves the position on; it becomes null
        // after the last one, which ends the loop.
        for (fw::POSITION pos = marks.GetHeadPosition(); pos;)
            out.push_back(marks.GetNext(pos)->GetSampleIndex());
        return out;
    }
    CDrawMarker* Marker(int n)
    {
        fw::POSITION pos = track.Markers().GetHeadPosition();
        CDrawMarker* marker = nullptr;
        // Gives null only for an empty list. An index past the end yields the last marker, so
        // callers have to check the count first.
        for (int i = 0; i <= n && pos; ++i)
            marker = track.Markers().GetNext(pos);
        return marker;
    }
    void Run(unsigned id) { EXPECT_TRUE(track.OnCmdMsg(id, fw::CN_COMMAND, nullptr)) << id; }

    CQtBitmapMaker maker;
    fw::ScopedInstall<IBitmapMaker> installMaker{maker};
    QImage image{300, 200, QImage::Format_RGB32};
    CGpsGraphView track;
};

TEST_F(GpsTrackMarkers, MarkersSitOnTheTrackAndOnlyTheToolSelectsThem)
{
    ASSERT_EQ(track.Markers().GetCount(), 3);
    CDrawMarker* first = Marker(0);
    ASSERT_TRUE(first->IsPlaced());
    EXPECT_TRUE(track.GetPlotRect().PtInRect(first->GetPosition()));

    const fw::CPoint at = first->GetPosition();
    track.OnLButtonDown(0, at);
    track.OnLButtonUp(0, at);
    EXPECT_FALSE(track.Markers().HasSelection()) << "no tool: the mouse does nothing";

    // The same click at the same point now selects, which shows that the mode and not the position
    // made the first click do nothing.
    track.SetMarkerMode(1);
    track.OnLButtonDown(0, at);
    track.OnLButtonUp(0, at);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(Marker(1)->IsSelected());

    track.SelectMarkers(0, 0, 300, 200, false);
    EXPECT_TRUE(Marker(1)->IsSelected());
    EXPECT_TRUE(Marker(2)->IsSelected());
}

TEST_F(GpsTrackMarkers, DeleteKeepsVoiceMarksAndUndoSwapsBackAndForth)
{
    EXPECT_FALSE(IsEnabled(track, graphcmd::kDeleteMarkers)) << "nothing selected";
    track.SelectMarkers(0, 0, 300, 200, false);
    ASSERT_TRUE(IsEnabled(track, graphcmd::kDeleteMarkers));
    // The selection includes the voice mark at 80, so the delete command asks. Even after a yes,
    // only 10 and 60 go.
    services.prompt.Expect(CGpsGraphView::kMsgVoiceMarkers, fw::IDYES);
    Run(graphcmd::kDeleteMarkers);
    EXPECT_EQ(Marks(), std::vector<int32_t>({80})) << "the voice mark stays";
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(IsEnabled(track, fw::ID_EDIT_UNDO));
    Run(fw::ID_EDIT_UNDO);
    EXPECT_EQ(Marks(), std::vector<int32_t>({10, 60, 80}));
    // Undo exchanges the current list with the kept one, so with a single level the second call
    // acts as a redo.
    Run(fw::ID_EDIT_UNDO);
    EXPECT_EQ(Marks(), std::vector<int32_t>({80})) << "a second undo deletes again";
    EXPECT_EQ(services.prompt.Problems(), "");
}

TEST_F(GpsTrackMarkers, AnsweringNoToTheVoiceQuestionDeletesNothing)
{
    track.SelectMarkers(0, 0, 300, 200, false);
    services.prompt.Expect(CGpsGraphView::kMsgVoiceMarkers, fw::IDNO);
    Run(graphcmd::kDeleteMarkers);
    EXPECT_EQ(Marks(), std::vector<int32_t>({10, 60, 80}));
    // The refused deletion must not leave an undo step, or undo would have a change to swap that
    // never happened.
    EXPECT_FALSE(IsEnabled(track, fw::ID_EDIT_UNDO));
}

TEST_F(GpsTrackMarkers, TheContextMenuHoldsUndoAndTheMarkerCommands)
{
    fw::CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    CGpsGraphView::BuildContextMenu(menu);
    // A 0 stands for a separator, which has no command. Separators count as positions, so the last
    // command is at position 5.
    const std::vector<unsigned> want = {fw::ID_EDIT_UNDO, 0, graphcmd::kShowMarkers, 0,
                                        graphcmd::kSelectMarkers, graphcmd::kDeleteMarkers};
    ASSERT_EQ(menu.GetMenuItemCount(), static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(menu.GetMenuItemID(static_cast<int>(i)), want[i]) << i;
    EXPECT_EQ(menu.GetMenuString(0, fw::MF_BYPOSITION), "元に戻す(&U)");
    EXPECT_EQ(menu.GetMenuString(5, fw::MF_BYPOSITION), "マーカーの削除");
}

} // namespace
