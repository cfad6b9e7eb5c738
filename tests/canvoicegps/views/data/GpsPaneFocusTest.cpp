// The GPS page's panes show where the keyboard focus is by a yellow frame;
// the track passes the edit commands to a focused edit field of the
// program's own kind; new values make the GPS graph list announce its
// marker selection afresh.

#include "canvoicegps/views/data/CanGpsGraphRows.h"
#include "canvoicegps/views/data/GpsGraphView.h"
#include "canvoicegps/views/data/GpsListViews.h"
#include "chart/model/DrawMarkerList.h"
#include "common/tank/DblDataTank.h"
#include "docbase/doc/UpdateHints.h"
#include "docview/controls/ZELEdit.h"
#include "docview/graphpage/QtBitmap.h"
#include "framework/core/Clipboard.h"
#include "framework/core/StandardCommands.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "instrument/system/MarkerList.h"
#include "tests/canvoicegps/views/data/CanGpsGraphFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <vector>

namespace {

using cangpstest::CanGpsDocFixture;

// Drives the GPS page's value list, graph list and track view on one shared document and checks
// what they paint, which commands they enable and which hints they send. The fixture fills the
// document with two channels and a marker before it creates the views, so they start with data. A
// spy view on the same document records who announces a marker selection. Tests that need the
// keyboard focus check the unfocused state first and skip the rest where the display grants no
// focus.
constexpr int kSamples = 60;
constexpr QRgb kYellow = 0xFFFF00;
constexpr QRgb kWhite = 0xFFFFFF;

// Keeps the sender of a marker selection hint, not just a count, so a test can tell that the graph
// list and no other view announced it.
class SpyView : public fw::CView {
public:
    void OnDraw(fw::CDC*) override {}
    void OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject*) override
    {
        if (hint == kHintMarkerSelection)
            senders.push_back(sender);
    }
    std::vector<fw::CView*> senders;
};

class GpsPanes : public CanGpsDocFixture {
protected:
    void SetUp() override
    {
        doc->GetBoxArray().GetMarkers().InsertByTime(new CMarkerObj(fw::COleDateTime(45000.0), 10));
        for (int c = 0; c < 2; ++c) {
            auto* tank = new CDblDataTank;
            tank->SetName(c == 0 ? "経度" : "緯度");
            // The angle runs from 0 to 59 / 9 = 6.56 radians, a little more than one turn (6.28),
            // so the track is a closed ring of radius 0.01.
            for (int i = 0; i < kSamples; ++i)
                tank->SetValue(i, c == 0 ? 135.5 + 0.01 * std::cos(i / 9.0) : 34.7 + 0.01 * std::sin(i / 9.0));
            doc->GetGpsChannels().AddTank(tank, false);
        }
        for (fw::CView* view : std::initializer_list<fw::CView*>{&list, &graphs, &track, &spy})
            view->Create(nullptr, doc.get());
        for (fw::CView* view : std::initializer_list<fw::CView*>{&list, &graphs, &track})
            view->OnInitialUpdate();
        list.GetViewStyle()->SetRowCount(kSamples);
        list.GetViewStyle()->SetColumnCount(2);
        list.GetGrid()->ApplyStyle(false);
        // Qt holds back the resize event of a hidden widget until it is shown, so OnSize is called
        // by hand with the same size.
        list.Widget()->resize(300, 200);
        list.OnSize(0, 300, 200);
        track.Picture().SetTrack(doc->GetGpsChannels().GetObjectAt(0), doc->GetGpsChannels().GetObjectAt(1));
        track.Widget()->resize(300, 200);
        track.OnSize(0, 300, 200);
    }
    void TearDown() override
    {
        // The views are members of this class and are destroyed before the inherited document,
        // which must not keep pointers to them.
        for (fw::CView* view : std::initializer_list<fw::CView*>{&list, &graphs, &track, &spy})
            doc->RemoveView(view);
        QApplication::processEvents();
    }
    // Shows the widget's window and gives the widget the keyboard focus.
    static bool Focus(QWidget* window, QWidget* widget)
    {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        widget->setFocus();
        // Activation and focus changes arrive as events, so they are processed before the result
        // is read; false tells the caller to skip.
        QApplication::processEvents();
        return widget->hasFocus();
    }
    static QImage Paint(fw::CView& view)
    {
        QImage image(300, 200, QImage::Format_RGB32);
        // Black is neither of the two expected colours, so a pixel the view leaves unpainted fails
        // the comparison.
        image.fill(Qt::black);
        QPainter painter(&image);
        CPainterDC dc(&painter);
        view.OnDraw(&dc);
        return image;
    }
    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
    void Run(unsigned id) { EXPECT_TRUE(track.OnCmdMsg(id, fw::CN_COMMAND, nullptr)) << id; }

    // Declared before the views and so destroyed after them: the bitmap maker stays installed for
    // as long as a view lives.
    CQtBitmapMaker maker;
    fw::ScopedInstall<IBitmapMaker> installMaker{maker};
    CGpsDataListView list;
    CGpsGraphListView graphs;
    CGpsGraphView track;
    SpyView spy;
};

TEST_F(GpsPanes, TheValueListFramesItsGridYellowWhileTheSheetHasTheFocus)
{
    EXPECT_EQ(list.GetGrid()->Widget()->geometry(), QRect(1, 1, 298, 198)) << "the grid 1 pixel inside";
    QImage image = Paint(list);
    EXPECT_EQ(At(image, 0, 100), kWhite);
    EXPECT_EQ(At(image, 150, 0), kWhite);

    // The focus goes to the sheet inside the grid, not to the list's own widget; the list has to
    // draw the frame for a child's focus.
    if (!Focus(list.Widget(), list.GetGrid()->GetSheetPane()->Widget()))
        GTEST_SKIP() << "this display gives no keyboard focus";
    image = Paint(list);
    // One point on each side; the right and bottom edges are at 300 - 1 = 299 and 200 - 1 = 199.
    for (const fw::CPoint p : {fw::CPoint(0, 100), fw::CPoint(150, 0), fw::CPoint(299, 100), fw::CPoint(150, 199)})
        EXPECT_EQ(At(image, p.x, p.y), kYellow) << p.x << "," << p.y;
}

TEST_F(GpsPanes, TheTrackFramesItselfYellowWhileItHasTheFocus)
{
    QImage image = Paint(track);
    EXPECT_EQ(At(image, 0, 100), kWhite) << "outside the plot the window's colour";
    EXPECT_EQ(At(image, 20, 100), kWhite);

    if (!Focus(track.Widget(), track.Widget()))
        GTEST_SKIP() << "this display gives no keyboard focus";
    image = Paint(track);
    EXPECT_EQ(At(image, 0, 100), kYellow);
    EXPECT_EQ(At(image, 299, 100), kYellow);
    EXPECT_EQ(At(image, 20, 100), kWhite);
}

TEST_F(GpsPanes, EditCommandsOfTheTrackActOnAFocusedEditFieldOnly)
{
    const unsigned commands[] = {fw::ID_EDIT_CLEAR, fw::ID_EDIT_COPY, fw::ID_EDIT_CUT, fw::ID_EDIT_PASTE,
                                 fw::ID_EDIT_SELECT_ALL};
    // With text on the clipboard, a disabled paste can only come from the missing edit field, not
    // from having nothing to paste.
    fw::Clipboard().SetText("x");
    ASSERT_FALSE(doc->IsModified());
    for (unsigned id : commands)
        EXPECT_FALSE(IsEnabled(track, id)) << id << ": no edit field has the focus";

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    CZELEdit edit;
    layout->addWidget(edit.Widget());
    edit.SetWindowText("峠道");
    const bool focused = Focus(&window, edit.Widget());
    if (focused) {
        Run(fw::ID_EDIT_SELECT_ALL);
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, 0);
        // The end counts characters, 2 here, not the six bytes the text takes in UTF-8.
        EXPECT_EQ(end, 2);
        EXPECT_FALSE(IsEnabled(track, fw::ID_EDIT_SELECT_ALL)) << "all is selected";
        ASSERT_TRUE(IsEnabled(track, fw::ID_EDIT_COPY));
        Run(fw::ID_EDIT_COPY);
        EXPECT_EQ(QApplication::clipboard()->text(), QString("峠道"));
        Run(fw::ID_EDIT_CUT);
        EXPECT_EQ(edit.GetWindowText(), "");
        EXPECT_TRUE(doc->IsModified()) << "the title changed";
        ASSERT_TRUE(IsEnabled(track, fw::ID_EDIT_PASTE));
        Run(fw::ID_EDIT_PASTE);
        EXPECT_EQ(edit.GetWindowText(), "峠道");
        ASSERT_TRUE(IsEnabled(track, fw::ID_EDIT_UNDO)) << "the field's own undo";
        // Undo takes back the latest step, the paste, and so returns to the empty text the cut had
        // left.
        Run(fw::ID_EDIT_UNDO);
        EXPECT_EQ(edit.GetWindowText(), "");

        doc->ToggleEditLock();
        ASSERT_TRUE(doc->IsEditLocked());
        edit.SetWindowText("峠道");
        // Everything is selected again, so cut and clear are off because of the lock and not for
        // want of a selection. Copy changes nothing and stays on.
        edit.SetSel(0, -1);
        EXPECT_TRUE(IsEnabled(track, fw::ID_EDIT_COPY));
        for (unsigned id : {fw::ID_EDIT_CLEAR, fw::ID_EDIT_CUT, fw::ID_EDIT_PASTE, fw::ID_EDIT_UNDO})
            EXPECT_FALSE(IsEnabled(track, id)) << id << ": the document is locked";
    }
    layout->removeWidget(edit.Widget());
    // A Qt parent deletes its child widgets, so the edit's widget is detached before the window
    // goes. The skip returns from the test and therefore has to come after this.
    edit.Widget()->setParent(nullptr);
    if (!focused)
        GTEST_SKIP() << "this display gives no keyboard focus";
}

TEST_F(GpsPanes, NewValuesMakeTheGraphListAnnounceItsMarkerSelectionAfresh)
{
    ASSERT_NE(graphs.GetMarkerList(), nullptr);
    CUpdateKivData data;
    data.m_pDocument = doc.get();
    data.m_changeFlags = 0x08;
    doc->UpdateAllViews(nullptr, kHintDataChanged, &data);
    EXPECT_TRUE(spy.senders.empty()) << "a repaint only";

    data.m_changeFlags = 0x01;
    doc->UpdateAllViews(nullptr, kHintDataChanged, &data);
    EXPECT_EQ(spy.senders, std::vector<fw::CView*>({&graphs}));
    // Emptied so that the next comparison sees only what the second change sends: exactly one
    // announcement again.
    spy.senders.clear();
    data.m_changeFlags = CKivDataListViewBase::kFlagRows;
    doc->UpdateAllViews(nullptr, kHintDataChanged, &data);
    EXPECT_EQ(spy.senders, std::vector<fw::CView*>({&graphs}));
}

TEST_F(GpsPanes, MarksSelectedOnTheTrackAreSelectedInTheGraphList)
{
    {
        QImage image(300, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        CPainterDC dc(&painter);
        track.OnDraw(&dc);
    }
    // The rectangle covers the whole client area, so the marker at sample 10 is inside it wherever
    // the ring puts it.
    track.SelectMarkers(0, 0, 300, 200, false);
    ASSERT_TRUE(track.Markers().HasSelection());
    EXPECT_TRUE(graphs.GetMarkerList()->HasSelection()) << "hint 50 handled by the graph list";
    // A rectangle without area holds no marker; selecting with it drops the old selection, and the
    // graph list has to follow that too.
    track.SelectMarkers(0, 0, 0, 0, false);
    EXPECT_FALSE(graphs.GetMarkerList()->HasSelection());
}

} // namespace
