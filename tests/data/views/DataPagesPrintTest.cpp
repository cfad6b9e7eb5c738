// Every page of the data window printed to PDF and drawn as a preview
// draws onto the printer's device and ends with its pages.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "data/model/DataGraphAccess.h"
#include "data/views/KivDataFrame.h"
#include "framework/core/DC.h"
#include "framework/ui/PreviewView.h"
#include "framework/ui/Print.h"
#include "framework/ui/View.h"
#include "framework/ui/testing/ScriptedPrintDialogs.h"

#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <string>

namespace dataview {
namespace {

class DataPagesPrint : public DataViewFixture {
protected:
    fw::CView* ShowPage(unsigned page)
    {
        FrameOf(doc)->OnDataView(page);
        return FrameOf(doc)->GetActiveView();
    }

    // Drawn on screen, printed to PDF, then shown in Qt's own preview, which
    // draws the pages when it is shown and again for every change of paper,
    // each time onto a new recording device.
    void PrintAndPreview(fw::CView* view, const std::string& name)
    {
        view->Widget()->resize(900, 700);
        EXPECT_FALSE(view->Widget()->grab().isNull());
        const std::filesystem::path pdf = dir / (name + ".pdf");
        fw::CPrintInfo info;
        ASSERT_TRUE(fw::PrintViewToPdf(*view, fw::CString(pdf.string()), info));
        EXPECT_GT(std::filesystem::file_size(pdf), 0u);
        int shown = 0;
        printDialogs.onPreview = [&](QPrintPreviewDialog& dialog) {
            dialog.show();
            QCoreApplication::processEvents();
            if (auto* pages = dialog.findChild<QPrintPreviewWidget*>()) {
                pages->setOrientation(QPageLayout::Landscape);
                QCoreApplication::processEvents();
                pages->setOrientation(QPageLayout::Portrait);
                QCoreApplication::processEvents();
                shown = pages->pageCount();
            }
            dialog.close();
        };
        EXPECT_TRUE(fw::DoPrintPreview(view));
        EXPECT_GT(shown, 0);
    }

    CKivDataDoc* doc = nullptr;
    fw::test::ScriptedPrintDialogs printDialogs;
};

struct PageCase {
    const char* name;
    unsigned page;
};

const PageCase kPages[] = {
    {"graph_list", prjcmd::kPageGraphList},
    {"input_channels", datacmd::kPageInput},
    {"extended_channels", datacmd::kPageCalc},
    {"data_list", prjcmd::kPageDataList},
};

TEST_F(DataPagesPrint, EachPagePrintsToPdfAndShowsInThePreview)
{
    doc = OpenData(60, {5, 30});
    ASSERT_NE(doc, nullptr);
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        fw::CView* view = ShowPage(c.page);
        ASSERT_NE(view, nullptr);
        PrintAndPreview(view, c.name);
    }
    EXPECT_EQ(services.prompt.Problems(), "");
}

// A graph list whose scale fonts are bare records (no face, no height,
// struck out), as a damaged data file gives them, prints and shows in the
// preview.
TEST_F(DataPagesPrint, GraphListWithFacelessFontsPrintsAndShowsInThePreview)
{
    doc = OpenData(60, {5, 30});
    ASSERT_NE(doc, nullptr);
    CGraphTimeListObj* graph = DataTimeListGraph(*doc);
    ASSERT_NE(graph, nullptr);
    fw::LOGFONT bare;
    bare.lfStrikeOut = 1;
    graph->m_xTickFont = bare;
    graph->m_yTickFont = bare;
    graph->m_xTitleFont = bare;
    graph->m_yTitleFont = bare;
    graph->Recalculate(false);
    fw::CView* view = ShowPage(prjcmd::kPageGraphList);
    ASSERT_NE(view, nullptr);
    PrintAndPreview(view, "faceless_fonts");
    EXPECT_EQ(services.prompt.Problems(), "");
}

} // namespace
} // namespace dataview
