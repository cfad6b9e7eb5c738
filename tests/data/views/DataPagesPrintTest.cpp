// Every page of the data window printed to PDF and drawn as a preview
// draws onto the printer's device and ends with its pages.

#include "tests/data/views/DataViewFixture.h"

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

    CKivDataDoc* doc = nullptr;
    fw::test::ScriptedPrintDialogs printDialogs;
};

struct PageCase {
    const char* name;
    unsigned page;
};

const PageCase kPages[] = {
    {"graph_list", datacmd::kPageGraph},
    {"input_channels", datacmd::kPageInput},
    {"extended_channels", datacmd::kPageCalc},
    {"data_list", datacmd::kPageValues},
};

TEST_F(DataPagesPrint, EachPagePrintsToPdfAndShowsInThePreview)
{
    doc = OpenData(60, {5, 30});
    ASSERT_NE(doc, nullptr);
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        fw::CView* view = ShowPage(c.page);
        ASSERT_NE(view, nullptr);
        // Drawn on screen first, as a user sees the page before printing it.
        view->Widget()->resize(900, 700);
        EXPECT_FALSE(view->Widget()->grab().isNull());
        const std::filesystem::path pdf = dir / (std::string(c.name) + ".pdf");
        fw::CPrintInfo info;
        ASSERT_TRUE(fw::PrintViewToPdf(*view, fw::CString(pdf.string()), info));
        EXPECT_GT(std::filesystem::file_size(pdf), 0u);

        // Qt's own preview draws the pages when it is shown and again for
        // every change of paper; each time onto a new recording device.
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
    EXPECT_EQ(services.prompt.Problems(), "");
}

} // namespace
} // namespace dataview
