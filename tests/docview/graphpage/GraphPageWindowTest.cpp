// The graph-page view in a real (offscreen) window: the page follows the
// window, is painted through the off-screen bitmap, and takes the mouse.

#include "docbase/graphpage/DrawObj.h"
#include "docbase/graphpage/GraphPageClasses.h"
#include "docbase/graphpage/ZELGraphViewDoc.h"
#include "docview/graphpage/ZELGraphView.h"
#include "framework/core/DC.h"
#include "framework/core/PrintInfo.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/Print.h"
#include "framework/ui/Wnd.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CFrameOnlyObj : public CDrawObj {
public:
    explicit CFrameOnlyObj(const fw::CRect& r) : CDrawObj(r) {}
    void Draw(fw::CDC* dc) override { DrawFrame(dc, m_position); }
};

// The page is declared first and so destroyed last: the view, which goes with the parent window,
// can still reach it while closing.
class GraphPageWindowTest : public ::testing::Test {
protected:
    GraphPageWindowTest()
    {
        RegisterGraphPageClasses();
        doc.m_bAutoDelete = false;
        doc.m_pageSize = fw::CSize(400, 300);
        // Added while the page is already 400 x 300, which fixes its relative position at 0.1 and
        // 0.1. The window is then given the same size, so showing it leaves the object where it
        // is.
        object = new CFrameOnlyObj(fw::CRect(40, 30, 140, 80));
        doc.AddObject(object);
        parent = std::make_unique<QWidget>();
        view = new CZELGraphView;  // the window deletes it
        view->Create(parent.get(), &doc);
        view->Widget()->setGeometry(0, 0, 400, 300);
        parent->resize(400, 300);
        parent->show();
        QApplication::processEvents();
    }
    // Deleting the parent takes the view's widget and the view with it.
    ~GraphPageWindowTest() override { parent.reset(); }

    // Qt wants the button that changed and the buttons still held as separate values: a move names
    // no changed button, and a release is sent with the released button already missing from the
    // held ones.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(at), QPointF(view->Widget()->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view->Widget(), &e);
    }

    CZELGraphViewDoc doc;
    CFrameOnlyObj* object = nullptr;
    std::unique_ptr<QWidget> parent;
    CZELGraphView* view = nullptr;
};

TEST_F(GraphPageWindowTest, ThePageFollowsTheWindowAndObjectsKeepTheirPlace)
{
    view->Widget()->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(doc.GetPageSize(), fw::CSize(800, 600));
    // The corner is 0.1 of 800 and 0.1 of 600; the size stays 100 x 50.
    EXPECT_EQ(object->m_position, fw::CRect(80, 60, 180, 110));
}

TEST_F(GraphPageWindowTest, TheWindowShowsThePagePaintedOffScreen)
{
    const QImage shot = view->Widget()->grab().toImage();
    ASSERT_GE(shot.width(), 400);
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(shot.pixel(60, 30) & 0xFFFFFF, 0x000000u);   // top line
    EXPECT_EQ(shot.pixel(60, 50) & 0xFFFFFF, 0xFFFFFFu);   // fill
    EXPECT_EQ(shot.pixel(300, 200) & 0xFFFFFF, 0xFFFFFFu); // paper
}

TEST_F(GraphPageWindowTest, DraggingAnObjectMovesIt)
{
    // An inactive view would remember the click but neither select nor move.
    view->SetActive(true);
    Mouse(QEvent::MouseButtonPress, {60, 50}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {90, 60}, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {90, 60}, Qt::NoButton);
    // The pointer travels 30 across and 10 down, and the rectangle moves by the same amount.
    EXPECT_EQ(object->m_position, fw::CRect(70, 40, 170, 90));
    EXPECT_EQ(view->GetSelection(), (CDrawObjList{object}));
    EXPECT_EQ(view->GetLastClickPoint(), fw::CPoint(90, 60));
}

TEST_F(GraphPageWindowTest, PrintingMakesOnePageAndGivesTheWindowItsLayoutBack)
{
    kivtest::TempDir dir;
    const fw::CString path((dir.Path() / "page.pdf").string());
    fw::CPrintInfo info;
    info.m_bDirect = true;
    ASSERT_TRUE(fw::PrintViewToPdf(*view, path, info));
    EXPECT_EQ(info.GetMaxPage(), 1u);
    // The print area can still be read after printing, although the objects are back in their
    // window layout.
    const fw::CRect area = view->GetPrintArea();
    // 20 mm (76 display units) from the paper's edge, at most that from
    // the printable area's.
    EXPECT_GE(area.left, 30);
    EXPECT_LE(area.left, 76);
    EXPECT_GT(area.Width(), 400);
    EXPECT_EQ(object->m_position, fw::CRect(40, 30, 140, 80));
    QFile pdf(QString::fromStdString(path.str()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

// The graph documents' view routes the lock command to the base's handler.
class CLockingGraphView : public CZELGraphView {
    // CreateView builds the view from its runtime class, so the class has to be creatable by that
    // route.
    FW_DECLARE_DYNCREATE(CLockingGraphView)
    FW_DECLARE_COMMANDS()
};
FW_IMPLEMENT_DYNCREATE(CLockingGraphView, CZELGraphView)
FW_BEGIN_COMMANDS(CLockingGraphView, CZELGraphView)
    FW_ON_COMMAND(graphcmd::kPlotAreaLock, &CLockingGraphView::OnDrawAreaLock)
FW_END_COMMANDS

// The drawing-area lock in a frame: locking fits the frame to the page,
// unlocking brings the frame back to normal showing the whole page.
TEST(GraphPageFrame, TheAreaLockFitsTheFrameToThePage)
{
    RegisterGraphPageClasses();
    CZELGraphViewDoc doc;
    doc.m_bAutoDelete = false;
    // On the heap and deleted by hand at the end, while the page, a local declared before it,
    // still exists.
    auto* frame = new fw::CFrameWnd;
    ASSERT_TRUE(frame->Create("page"));
    auto* view = dynamic_cast<CZELGraphView*>(frame->CreateView(FW_RUNTIME_CLASS(CLockingGraphView), &doc));
    ASSERT_NE(view, nullptr);
    frame->SetCentralView(view);
    // The commands below are given to the frame, which passes them on to its active view.
    frame->SetActiveView(view);
    frame->MainWindow()->resize(500, 400);
    frame->ShowWindow(fw::SW_SHOWNORMAL);
    QApplication::processEvents();
    // Measured and not assumed, because the frame's own parts may take some of the 500 x 400.
    const fw::CSize shown(view->GetClientRect().Width(), view->GetClientRect().Height());
    EXPECT_EQ(doc.GetPageSize(), shown) << "an unlocked page follows the window";

    // Assigned directly, so that page and window disagree. Locking has to settle this in the
    // page's favour; an unlocked page would take the window's size.
    doc.m_pageSize = fw::CSize(320, 240);  // as a page read from a file
    frame->ExecuteCommand(graphcmd::kPlotAreaLock);
    QApplication::processEvents();
    EXPECT_TRUE(doc.IsAreaLocked());
    EXPECT_EQ(view->GetClientRect(), fw::CRect(0, 0, 320, 240));

    // Unlocked, the page keeps its size and the frame shows all of it.
    frame->MainWindow()->resize(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(doc.GetPageSize(), fw::CSize(320, 240)) << "a locked page stays";
    // The window is now smaller than the page. Unlocking must first enlarge the frame, otherwise
    // the page, free to follow again, would shrink to the small window.
    frame->ExecuteCommand(graphcmd::kPlotAreaLock);
    QApplication::processEvents();
    EXPECT_FALSE(doc.IsAreaLocked());
    EXPECT_EQ(view->GetClientRect(), fw::CRect(0, 0, 320, 240));
    EXPECT_EQ(doc.GetPageSize(), fw::CSize(320, 240));
    delete frame;
}

} // namespace
