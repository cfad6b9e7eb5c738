// The graph-page view: drawing through the off-screen bitmap, clipboard,
// the selection tool, page locks, command states and printing.

#include "tests/docview/graphpage/GraphPageFixture.h"

#include "docbase/graphpage/DrawOleObj.h"
#include "docbase/graphpage/DrawTool.h"
#include "docbase/graphpage/GraphPageClipboard.h"
#include "framework/core/Archive.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/DC.h"
#include "framework/core/File.h"
#include "framework/core/PrintInfo.h"

#include <algorithm>

using gptest::CFramedObj;
using gptest::GraphPageTest;

namespace {

// The log lines of a default-styled frame drawn at (l, t, r, b).
std::vector<std::string> FrameLines(int l, int t, int r, int b)
{
    // The clip reaches one unit past the right and bottom: a frame at (10, 10, 110, 60) is clipped
    // to 10,10,111,61.
    const std::string clip = " clip=" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r + 1) +
                             "," + std::to_string(b + 1);
    auto pt = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    const std::string pen = " pen=insideframe 1 #000000";
    // The order is the painting order. The shadow comes first, one unit down and to the right,
    // then the fill covers all but its edge, then the top, bottom, left and right lines. For (10,
    // 10, 110, 60) the shadow is 11,11,110,60 and the fill 10,10,109,59.
    return {
        "rect " + pt(l + 1, t + 1) + "," + pt(r, b) + " pen=solid 0 #000000 brush=solid #000000" + clip,
        "rect " + pt(l, t) + "," + pt(r - 1, b - 1) + " pen=null 0 #000000 brush=solid #FFFFFF" + clip,
        "line " + pt(l, t) + " " + pt(r - 1, t) + pen + clip,
        "line " + pt(l, b - 1) + " " + pt(r - 1, b - 1) + pen + clip,
        "line " + pt(l, t) + " " + pt(l, b - 1) + pen + clip,
        "line " + pt(r - 1, t) + " " + pt(r - 1, b - 1) + pen + clip,
    };
}

bool Enabled(CZELGraphView& view, unsigned id)
{
    // Asks the way a menu would, by sending the update request through the view's command routing
    // and reading the state it leaves.
    fw::CCmdUI ui(id);
    view.OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
    return ui.m_bEnabled;
}

} // namespace

TEST_F(GraphPageTest, APageDrawnOffScreenShowsTheObjectsInOrderWithTheirFrames)
{
    AddFramed(fw::CRect(10, 10, 110, 60));
    AddFramed(fw::CRect(50, 40, 200, 140));
    fw::RecordingSink window;
    fw::CDC dc(&window);
    view.OnPrepareDC(&dc);
    view.OnDraw(&dc);

    // The paper is filled before the objects, and the objects follow from bottom to top, six lines
    // each, so the second covers the first where they overlap.
    std::vector<std::string> expected = {"fill 0,0,400,300 brush=solid #FFFFFF"};
    for (const auto& lines : {FrameLines(10, 10, 110, 60), FrameLines(50, 40, 200, 140)})
        expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(bitmapSink.Log(), expected);
    EXPECT_TRUE(window.Log().empty());  // the window only receives the copy
    // One copy at the origin shows that the finished bitmap reaches the window in a single step.
    EXPECT_EQ(bitmapCopies, (std::vector<fw::CPoint>{{0, 0}}));
}

TEST_F(GraphPageTest, SelectedObjectsOfTheActiveViewGetHandles)
{
    CFramedObj* object = AddFramed(fw::CRect(10, 10, 110, 60));
    view.SetActive(true);
    view.Select(object);
    fw::RecordingSink window;
    fw::CDC dc(&window);
    view.OnPrepareDC(&dc);
    view.OnDraw(&dc);
    const auto& log = bitmapSink.Log();
    // One line for the paper, six for the frame and eight for the handles.
    ASSERT_EQ(log.size(), 1u + 6u + 8u);
    // Entry 7 is the first handle, after 1 + 6 earlier lines. It is centred on the corner (10,
    // 10), three units before it and four after, which gives a square of 7.
    EXPECT_EQ(log[7], "fill 7,7,14,14 brush=solid #000000");
    EXPECT_TRUE(object->m_bDrawSelected);
}

TEST_F(GraphPageTest, WithoutABitmapThePageIsDrawnStraightIntoTheWindow)
{
    // A factory that yields no bitmap stands for a failed allocation. The fixture still holds the
    // original factory and restores it, so the returned one can be dropped.
    CZELBitmap::InstallFactory([](const fw::CDC*, int, int) { return std::unique_ptr<CZELBitmap>(); });
    AddFramed(fw::CRect(10, 10, 110, 60));
    fw::RecordingSink window;
    fw::CDC dc(&window);
    view.OnPrepareDC(&dc);
    view.OnDraw(&dc);
    // The same paper line and six frame lines as off screen, but now clipped to the page, since no
    // bitmap edge limits the drawing.
    ASSERT_EQ(window.Log().size(), 7u);
    EXPECT_EQ(window.Log()[0], "fill 0,0,400,300 brush=solid #FFFFFF clip=0,0,400,300");
}

TEST_F(GraphPageTest, PastedObjectsKeepTheirRectanglesAndTakeNewRelativePositions)
{
    AddFramed(fw::CRect(100, 60, 200, 120));
    view.OnEditSelectAll();
    view.OnEditCopy();
    ASSERT_TRUE(clipboard.HasFormat(fw::kZelAppMime));

    CZELGraphViewDoc other;
    other.m_bAutoDelete = false;
    // A page of another size than the source separates the two rules: the rectangle is kept as it
    // was, while the fraction is worked out anew, 100 / 800 = 0.125 in place of 100 / 400 = 0.25.
    other.m_pageSize = fw::CSize(800, 600);
    CZELGraphView otherView;
    otherView.AttachDocument(&other);
    otherView.OnEditPaste();
    ASSERT_EQ(other.GetObjects().size(), 1u);
    CDrawObj* pasted = other.GetObjects()[0];
    EXPECT_NE(dynamic_cast<CFramedObj*>(pasted), nullptr);
    EXPECT_EQ(pasted->m_position, fw::CRect(100, 60, 200, 120));
    EXPECT_DOUBLE_EQ(pasted->m_relX, 100.0 / 800.0);
    EXPECT_EQ(pasted->GetDocument(), &other);
    EXPECT_EQ(otherView.GetSelection(), (CDrawObjList{pasted}));
    EXPECT_TRUE(other.IsModified());
    otherView.AttachDocument(nullptr);
}

TEST_F(GraphPageTest, ClipboardDataThatIsNoDrawingObjectListPastesNothing)
{
    CFramedObj* keep = AddFramed(fw::CRect(10, 10, 110, 60));
    CDrawItem notADrawing;
    const std::vector<uint8_t> valid = StoreDrawObjects({keep});
    // Five bytes short, so the count, class and rectangle are readable and the failure comes late,
    // inside the style.
    std::vector<uint8_t> truncated(valid.begin(), valid.end() - 5);
    std::vector<uint8_t> hugeCount = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    std::vector<uint8_t> wrongClass;
    {
        fw::CMemFile file;
        fw::CArchive ar(&file, fw::CArchive::store);
        // A well-formed archive with a known class that is not a drawing object, so the refusal
        // has to come from checking the type and not from a read error.
        ar.WriteCount(1);
        ar.WriteObject(&notADrawing);
        ar.Close();
        wrongClass = file.Detach();
    }
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated", truncated},
        {"count beyond the data", hugeCount},
        {"not a drawing object", wrongClass},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset for each row, so that the count below proves exactly one message per refused
        // paste.
        services.prompt.Reset();
        clipboard.SetData(fw::kZelAppMime, row.bytes);
        view.OnEditPaste();
        // Nothing from a partly read list may reach the page, and the object already there must
        // stay.
        EXPECT_EQ(doc.GetObjects(), (CDrawObjList{keep}));
        EXPECT_TRUE(view.GetSelection().empty());
        EXPECT_EQ(services.prompt.Prompts().size(), 1u);
    }
}

TEST_F(GraphPageTest, CutCopiesAndDeletesAndOtherViewsDropTheObjects)
{
    CFramedObj* object = AddFramed(fw::CRect(10, 10, 110, 60));
    AddFramed(fw::CRect(150, 10, 250, 60));
    CZELGraphView second;
    second.AttachDocument(&doc);
    // Both views select the object that is about to be deleted. The second view takes no part in
    // the cut, yet it must let go of the pointer too.
    second.Select(object);
    view.Select(object);
    view.OnEditCut();
    EXPECT_EQ(doc.GetObjects().size(), 1u);
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_TRUE(second.GetSelection().empty());
    // Read back with no page, so the objects belong to the test and are disposed of below.
    const CDrawObjList copied = LoadDrawObjects(*clipboard.GetData(fw::kZelAppMime), nullptr);
    EXPECT_EQ(copied.size(), 1u);
    for (CDrawObj* o : copied)
        o->Remove();
    // This view is destroyed before the fixture's page, so it leaves the page first.
    second.AttachDocument(nullptr);
}

TEST_F(GraphPageTest, EditLockDisablesEveryChangingCommand)
{
    CFramedObj* lower = AddFramed(fw::CRect(10, 10, 110, 60));
    CFramedObj* upper = AddFramed(fw::CRect(150, 10, 250, 60));
    // Clipboard data and a selection are supplied so that the lock is the one thing that can
    // disable a command. The lower object is chosen because the topmost cannot be moved further to
    // the front.
    clipboard.SetData(fw::kZelAppMime, StoreDrawObjects({lower}));
    view.Select(lower);
    const unsigned changing[] = {ID_EDIT_PASTE, ID_EDIT_CUT, ID_EDIT_CLEAR, graphcmd::kResetSize,
                                 graphcmd::kToFront, graphcmd::kPlotAreaLock};
    for (unsigned id : changing) {
        SCOPED_TRACE(id);
        fw::CCmdUI ui(id);
        // Three commands are put to their handlers directly and the rest go through OnCmdMsg. The
        // base view leaves routing to derived views, as the window test does for the area lock.
        if (id == graphcmd::kResetSize)
            view.OnUpdateObjectResetSize(&ui);
        else if (id == graphcmd::kToFront)
            view.OnUpdateObjectMoveToFront(&ui);
        else if (id == graphcmd::kPlotAreaLock)
            view.OnUpdateDrawAreaLock(&ui);
        else
            view.OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
        EXPECT_TRUE(ui.m_bEnabled) << "unlocked";
        doc.m_editLock = 1;
        // A fresh state object, so the answer from the unlocked round cannot carry over.
        fw::CCmdUI locked(id);
        if (id == graphcmd::kResetSize)
            view.OnUpdateObjectResetSize(&locked);
        else if (id == graphcmd::kToFront)
            view.OnUpdateObjectMoveToFront(&locked);
        else if (id == graphcmd::kPlotAreaLock)
            view.OnUpdateDrawAreaLock(&locked);
        else
            view.OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &locked);
        EXPECT_FALSE(locked.m_bEnabled) << "locked";
        doc.m_editLock = 0;
    }
    // The loop has cleared the lock again, so the two commands below are disabled in this view
    // without it.
    EXPECT_TRUE(Enabled(view, ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(view, ID_OLE_INSERT_NEW));
    EXPECT_FALSE(Enabled(view, ID_WINDOW_NEW));

    // Stacking: the top object cannot go further up, the bottom one further down.
    view.Select(upper);
    fw::CCmdUI front(graphcmd::kToFront), back(graphcmd::kToBack);
    view.OnUpdateObjectMoveToFront(&front);
    view.OnUpdateObjectMoveToBack(&back);
    EXPECT_FALSE(front.m_bEnabled);
    EXPECT_TRUE(back.m_bEnabled);
    view.OnObjectMoveToBack();
    EXPECT_EQ(doc.GetObjects().front(), upper);
}

TEST_F(GraphPageTest, TheAreaLockKeepsThePageWhileTheWindowChanges)
{
    CFramedObj* object = AddFramed(fw::CRect(40, 30, 140, 80));  // 0.1, 0.1
    // ResizePage is what a change of the window leads to: the corner becomes 0.1 of the new size,
    // (80, 60).
    view.ResizePage(800, 600);
    EXPECT_EQ(doc.GetPageSize(), fw::CSize(800, 600));
    EXPECT_EQ(object->m_position, fw::CRect(80, 60, 180, 110));
    view.OnDrawAreaLock();
    EXPECT_TRUE(doc.IsAreaLocked());
    // Under the lock the new window size is dropped entirely; the objects are not laid out again
    // either.
    view.ResizePage(200, 100);
    EXPECT_EQ(doc.GetPageSize(), fw::CSize(800, 600));
    EXPECT_EQ(object->m_position, fw::CRect(80, 60, 180, 110));
}

TEST_F(GraphPageTest, TheSelectionToolSelectsAndMovesButNotUnderTheEditLock)
{
    CFramedObj* object = AddFramed(fw::CRect(40, 30, 140, 80));
    CFramedObj* other = AddFramed(fw::CRect(200, 150, 300, 200));
    view.SetActive(true);
    // The edit lock stops changes to the page but not selecting, so the press below picks the
    // object and the drag leaves it in place.
    doc.m_editLock = 1;
    view.OnLButtonDown(0, {60, 50});
    view.OnMouseMove(fw::MK_LBUTTON, {80, 70});
    view.OnLButtonUp(0, {80, 70});
    EXPECT_EQ(view.GetSelection(), (CDrawObjList{object}));
    EXPECT_EQ(object->m_position, fw::CRect(40, 30, 140, 80));

    // A rubber band from empty paper catches the other object too.
    view.OnLButtonDown(0, {190, 100});
    view.OnMouseMove(fw::MK_LBUTTON, {390, 290});
    view.OnLButtonUp(0, {390, 290});
    EXPECT_EQ(view.GetSelection(), (CDrawObjList{other}));
    // The mouse capture must be given back on release, or later clicks elsewhere would still come
    // to this view.
    EXPECT_FALSE(view.HasCapture());

    doc.m_editLock = 0;
    view.OnLButtonDown(0, {60, 50});
    view.OnMouseMove(fw::MK_LBUTTON, {80, 70});
    view.OnLButtonUp(0, {80, 70});
    EXPECT_EQ(view.GetSelection(), (CDrawObjList{object}));
    // The same drag as under the lock now moves the object by 20 both ways, and its relative
    // position follows: 60 / 400.
    EXPECT_EQ(object->m_position, fw::CRect(60, 50, 160, 100));
    EXPECT_DOUBLE_EQ(object->m_relX, 60.0 / 400.0);
}

TEST_F(GraphPageTest, DraggingAHandleResizesAndMovesStopAtThePageEdge)
{
    CFramedObj* object = AddFramed(fw::CRect(40, 30, 140, 80));
    view.SetActive(true);
    // Handles are found on selected objects, so without this the press at the corner would not
    // start a resize.
    view.Select(object);
    view.OnLButtonDown(0, {140, 80});  // bottom-right handle
    view.OnMouseMove(fw::MK_LBUTTON, {170, 95});
    view.OnLButtonUp(0, {170, 95});
    EXPECT_EQ(object->m_position, fw::CRect(40, 30, 170, 95));

    // Dragging up by 40 would take the corner off the page: only x moves.
    view.OnLButtonDown(0, {100, 60});
    view.OnMouseMove(fw::MK_LBUTTON, {110, 20});
    view.OnLButtonUp(0, {110, 20});
    // The move is (10, -40). The top would become 30 - 40 = -10, so the vertical part is dropped
    // as a whole and not shortened to reach the edge, while the horizontal part still applies.
    EXPECT_EQ(object->m_position, fw::CRect(50, 30, 180, 95));
}

TEST_F(GraphPageTest, AnInactiveViewIgnoresTheMouseButRemembersTheClick)
{
    CFramedObj* object = AddFramed(fw::CRect(40, 30, 140, 80));
    // The view was not made active. The click is still recorded from the button release, at (61,
    // 52), as a point and as an empty rectangle there.
    view.OnLButtonDown(0, {60, 50});
    view.OnLButtonUp(0, {61, 52});
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_EQ(view.GetLastClickPoint(), fw::CPoint(61, 52));
    EXPECT_EQ(view.GetLastClickRect(), fw::CRect(61, 52, 61, 52));
    (void)object;
}

TEST_F(GraphPageTest, PrintingLaysTheObjectsOutInsideTheMarginsAndRestoresTheWindowLayout)
{
    CFramedObj* object = AddFramed(fw::CRect(40, 30, 140, 80));  // 0.1, 0.1 of 400 x 300
    // A 600-DPI printer page of 4800 x 6600 pixels without unprintable edges.
    fw::RecordingSink printer(4800, 6600, 600, true);
    fw::CDC dc(&printer);
    fw::CPrintInfo info;
    // Lays the objects out for the paper, so it has to run before OnPrepareDC and OnPrint and be
    // matched by OnEndPrinting.
    view.OnBeginPrinting(&dc, &info);
    EXPECT_EQ(info.GetMaxPage(), 1u);
    // 20 mm = 472 printer pixels = 75.5 -> 76 display units (rounded).
    const fw::CRect area = view.GetPrintArea();
    EXPECT_EQ(area.left, 76);
    EXPECT_EQ(area.top, 76);
    // The paper is 768 x 1056 display units at 96 per inch, which leaves an area from 76 to 692
    // across. The left side is 76 + 0.1 x 616, cut to a whole number: 76 + 61 = 137. The size is
    // not scaled.
    EXPECT_EQ(object->m_position.left, area.left + static_cast<int>((area.right - area.left) * 0.1));
    EXPECT_EQ(object->m_position.Width(), 100);

    view.OnPrepareDC(&dc, &info);
    view.OnPrint(&dc, &info);
    // Clipped to the print area in printer pixels; the object drawn where
    // the layout put it, without handles.
    EXPECT_EQ(dc.DeviceClip(), fw::CRect(475, 475, 4325, 6125));
    // Just the six frame lines: paper is not filled with a background.
    ASSERT_EQ(printer.Log().size(), 6u);
    // Compares the start of the line. The object lies at (137, 166, 237, 216), and its shadow,
    // drawn first, begins one unit further in.
    EXPECT_EQ(printer.Log()[0].rfind("rect 138,167,237,216 ", 0), 0u) << printer.Log()[0];

    view.OnEndPrinting(&dc, &info);
    // The same fractions applied to the 400 x 300 page give the old corner back.
    EXPECT_EQ(object->m_position, fw::CRect(40, 30, 140, 80));
}
