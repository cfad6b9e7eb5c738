// A graph page printed by the running program at paper size: laid over the
// whole paper while its drawing area follows the window, with its own
// proportions while the area is locked; the preview runs the same layout.

#include "tests/app/shell/ShellFixture.h"

#include "framework/core/DC.h"
#include "framework/ui/QPainterSink.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/GraphPageHost.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/views/GraphView.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace shelltest {
namespace {

// A page twice as wide as high, a text at its centre, printed on portrait
// A4. Unlocked, the page takes the whole printable area and the text
// stands at its middle; locked, the page takes the paper's width and half
// as much of its height, so the text stands a quarter of the width down.
TEST_F(ShellTest, APagePrintsAtPaperSizeByItsAreaLock)
{
    ASSERT_TRUE(Start());
    auto* page = dynamic_cast<CGraphViewDoc*>(
        app.OpenDocumentByTemplate(CGraphViewDoc::kTemplateId, fw::CString(), true));
    ASSERT_NE(page, nullptr);
    QApplication::processEvents();
    fw::POSITION pos = page->GetFirstViewPosition();
    auto* view = pos ? dynamic_cast<CGraphView*>(page->GetNextView(pos)) : nullptr;
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(page->IsAreaLocked());
    page->SetPageSize(fw::CSize(1000, 500));
    auto* text = new CDrawTextObj(fw::CRect(0, 0, 0, 0), "x");
    page->AddObject(text);
    text->m_relX = 0.5;
    text->m_relY = 0.5;
    GraphPageHost().SetPrintAtPaperSize(true);

    QPdfWriter writer(QString::fromStdString((dir / "page.pdf").string()));
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
    QPainter painter(&writer);
    fw::QPainterSink sink(&painter, 600, true);
    fw::CDC dc(&sink);
    struct Case {
        const char* name;
        bool locked;
    };
    for (const Case& c : {Case{"unlocked", false}, Case{"locked", true}}) {
        page->SetAreaLock(c.locked);
        fw::CPrintInfo info;
        view->OnBeginPrinting(&dc, &info);
        const fw::CRect area = view->GetPrintArea();
        const fw::CPoint at = text->GetPosition().TopLeft();
        view->OnEndPrinting(&dc, &info);
        ASSERT_GT(area.Width(), 0) << c.name;
        EXPECT_NEAR(at.x, area.left + area.Width() / 2, 2) << c.name;
        const int down = c.locked ? area.Width() / 4 : area.Height() / 2;
        EXPECT_NEAR(at.y, area.top + down, 2) << c.name;
    }
    painter.end();
}

} // namespace
} // namespace shelltest
