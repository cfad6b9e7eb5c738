// The history pages printed: a PDF of their table, headed by the project's
// test title alone, which stands at the page's left margin in the units
// the page is drawn in, like the table below it, on paper of any
// resolution.

#include "tests/project/views/pages/HistoryPageFixture.h"

#include "framework/core/DC.h"
#include "framework/core/PrintInfo.h"
#include "framework/core/RecordingSink.h"
#include "framework/ui/Print.h"
#include "frequency/model/HistMMAObject.h"
#include "project/views/pages/PrjHistView.h"
#include "project/views/pages/PrjHistoryView.h"

#include <QFile>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace prjview {
namespace {

// One text output taken from the sink's log: its position as logged, and its string.
struct PrintedText {
    int x = 0;
    int y = 0;
    std::string text;
};

// Picks the text outputs out of the sink's log in the order they were drawn. An entry counts only
// if sscanf fills all three fields, so other drawing calls and empty strings are skipped. The
// width 255 leaves room for the terminating zero in the buffer, and a text ends at its first
// double quote.
std::vector<PrintedText> Texts(const fw::RecordingSink& sink)
{
    std::vector<PrintedText> texts;
    for (const std::string& entry : sink.Log()) {
        PrintedText t;
        char text[256] = {};
        if (std::sscanf(entry.c_str(), "text %d,%d \"%255[^\"]\"", &t.x, &t.y, text) != 3)
            continue;
        t.text = text;
        texts.push_back(t);
    }
    return texts;
}

// Counts the page objects by searching the raw bytes for "/Type /Page". The page tree's "/Type
// /Pages" matches as well, so twelve characters are compared at each hit and that one adds 0. A
// file that can't be opened gives -1, which fails the caller's check for at least one page.
int PdfPages(const std::filesystem::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        pages += pdf.mid(at, 12) != "/Type /Pages";
    return pages;
}

// `name` serves as the PDF's file name and as the test's name suffix, so it may hold only letters,
// digits and underscores.
struct PageCase {
    const char* name;
    unsigned page;
};

// Runs the same checks on each page; `page` has the base type because the cases show different
// view classes.
class HistoryPagesPrintTest : public HistoryPageFixture, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override
    {
        // Must come first, since it creates the doc used below. Both histories are filled because
        // the parameter decides which page is shown.
        MakeHistory(3, {"D1", "", "D3"});
        doc->SetTestTitle("履歴の試験");
        CHistMMAObject& freq = doc->GetFreqHistory();
        freq.RemoveAll();
        for (int row = 0; row < 3; ++row) {
            freq.Grow(row);
            freq.SetPath(row, fw::CString("H" + std::to_string(row)));
            freq.SetTitle(row, fw::CString("t" + std::to_string(row)));
            freq.SetStartTime(row, fw::COleDateTime(2024, 6, 1, 8, 0, row));
        }
        page = Show<CProjectBaseView>(GetParam().page);
        ASSERT_NE(page, nullptr);
    }

    CProjectBaseView* page = nullptr;
};

TEST_P(HistoryPagesPrintTest, PrintsToPdfUnderTheTitleAtTheLeftMargin)
{
    const std::filesystem::path pdf = dir / (std::string(GetParam().name) + ".pdf");
    fw::CPrintInfo toPdf;
    ASSERT_TRUE(fw::PrintViewToPdf(*page, fw::CString(pdf.string()), toPdf));
    EXPECT_GE(PdfPages(pdf), 1);

    // The same page on 600-dpi paper, drawn onto a recording device.
    constexpr int kDpi = 600;
    // 4960 by 7016 dots at 600 dpi come to about 8.27 by 11.69 inches, the size of A4.
    fw::RecordingSink sink(4960, 7016, kDpi, true);
    fw::CDC dc(&sink);
    fw::CPrintInfo info;
    info.m_rectDraw = fw::CRect(0, 0, 4960, 7016);
    // Plays the framework's part by hand, in its order: begin the job, prepare the device for the
    // current page, then draw. The page number must be set before the last two calls, and it
    // counts from 1.
    page->OnBeginPrinting(&dc, &info);
    info.m_nCurPage = 1;
    page->OnPrepareDC(&dc, &info);
    page->OnPrint(&dc, &info);

    std::vector<PrintedText> titles;
    for (const PrintedText& t : Texts(sink))
        if (t.text == "履歴の試験")
            titles.push_back(t);
    // An ASSERT, because front() below needs an element.
    ASSERT_EQ(titles.size(), 1u) << "the test title heads the page once";
    const fw::CRect cells = page->GetPrintCellsRect();
    // An empty rectangle would leave the position checks below with no table to compare against.
    ASSERT_FALSE(cells.IsRectEmpty());
    EXPECT_EQ(titles.front().x, cells.left) << "at the left margin, where the table starts";
    EXPECT_GT(titles.front().y, 0) << "below the top margin, not on the paper's edge";
    EXPECT_LT(titles.front().y, cells.top) << "above the table";
    for (const PrintedText& t : Texts(sink))
        EXPECT_EQ(t.text.find("サンプル"), std::string::npos) << "no timing line: " << t.text;
}

INSTANTIATE_TEST_SUITE_P(Pages, HistoryPagesPrintTest,
                         ::testing::Values(PageCase{"measurement_history", prjcmd::kPageHistory},
                                           PageCase{"frequency_history", prjcmd::kPageFreqHistory}),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace prjview
