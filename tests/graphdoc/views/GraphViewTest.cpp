/*
 * Exercises the page view without a window: printing, picture export, adding and editing objects,
 * and command routing. A small helper joins a document to its view, and the fixture installs stubs
 * for the host, the dialogs and the font chooser, so a command that would ask the user gets a
 * prepared answer. Drawing goes to a recording sink, a PDF or a metafile in memory, and the tests
 * read back the page counts, log lines or bytes. Printing moves the objects of a page for a while,
 * so some tests also check that they return to their places.
 */
#include "docbase/graphpage/ZELBitmap.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "framework/core/RecordingSink.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/Print.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/EmfWriter.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "tests/support/graphdoc/GraphDocDialogsStub.h"
#include "tests/support/graphdoc/GraphPageHostStub.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/views/GraphFontChooser.h"
#include "graphdoc/views/GraphView.h"
#include "graphdoc/views/GraphViewFrame.h"
#include "graphdoc/views/PagePicture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/project/ProjectHostStub.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace {

using kivtest::PdfPageCount;

// Copies the bytes because the offset need not be aligned for a 32-bit read. The caller must make
// sure that four bytes exist at that offset. The result is in the machine's byte order, which fits
// the little-endian BMP and EMF fields on a little-endian machine.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// A page with its view, no window.
struct Page {
    explicit Page(const char* title, fw::CSize size)
    {
        // The document is a member of this struct, so it must not delete itself.
        doc.m_bAutoDelete = false;
        doc.m_pageSize = size;
        doc.SetTitle(title);
        view.AttachDocument(&doc);
    }
    // Detaching happens here, before the members are destroyed, so the view lets go of the
    // document while both are still intact.
    ~Page() { view.AttachDocument(nullptr); }
    CGraphViewDoc doc;
    CGraphView view;
};

// Answers the text dialog at once with the prepared text and direction, as if the user had pressed
// OK.
class ScriptedDialogs final : public kivtest::GraphDocDialogsStub {
public:
    bool EditText(fw::CString& text, bool& vertical, bool) override
    {
        text = m_text;
        vertical = m_vertical;
        return true;
    }
    fw::CString m_text = "ABC";
    bool m_vertical = false;
};

// Keeps the choice it was offered before overwriting it. A test can then check both directions:
// what the view passed in and what it did with the answer.
class ScriptedFont final : public IGraphFontChooser {
public:
    bool Choose(GraphFontChoice& choice) override
    {
        m_seen = choice;
        choice.pointTenths = m_tenths;
        choice.color = fw::RGB(200, 0, 0);
        return true;
    }
    int32_t m_tenths = 95;
    GraphFontChoice m_seen;
};

// Each stub is declared before the object that installs it. Members are destroyed in reverse
// order, so an installation ends before its stub does.
class GraphViewTest : public ::testing::Test {
protected:
    GraphViewTest() : hostScope(host), dialogScope(dialogs), fontScope(font)
    {
        RegisterGraphDocClasses();
        // Paper-size printing starts switched off, and the tests that need it switch it on
        // themselves.
        host.m_paperSize = false;
    }

    fw::test::ServiceScope services;
    kivtest::GraphPageHostStub host;
    fw::ScopedInstall<IGraphPageHost> hostScope;
    ScriptedDialogs dialogs;
    fw::ScopedInstall<IGraphDocDialogs> dialogScope;
    ScriptedFont font;
    fw::ScopedInstall<IGraphFontChooser> fontScope;
    // A monitor object watches the measurement panel's polling.
    kivtest::ProjectHostStub projectHost;
    fw::ScopedInstall<IProjectHost> projectScope{projectHost};
};

TEST_F(GraphViewTest, TileOrigins)
{
    const fw::CSize tile(100, 50);
    // The first argument counts tiles from 0, followed by the number of columns and rows. With a
    // single column, tile 2 lies two tile heights down, at (0, 100).
    EXPECT_EQ(CGraphView::TileOrigin(2, 1, 3, tile), fw::CPoint(0, 100));
    EXPECT_EQ(CGraphView::TileOrigin(2, 3, 1, tile), fw::CPoint(200, 0));
    // 2 columns, 3 rows: tile n at column n mod 2, row n div 2.
    EXPECT_EQ(CGraphView::TileOrigin(3, 2, 3, tile), fw::CPoint(100, 50));
    EXPECT_EQ(CGraphView::TileOrigin(4, 2, 3, tile), fw::CPoint(0, 100));
}

// A page two and a half tiles wide and half a tile high needs three sheets side by side, because
// the remaining half still takes a sheet of its own.
TEST_F(GraphViewTest, WidePageTilesOverThreeSheets)
{
    Page page("wide", fw::CSize(300, 200));
    fw::RecordingSink printer(4960, 7016, 600, true);
    fw::CDC dc(&printer);
    fw::CPrintInfo info;
    // This first run serves just to learn the printable area of the device, from which the real
    // page size is then worked out.
    page.view.OnBeginPrinting(&dc, &info);
    const fw::CSize tile = page.view.GetPrintArea().Size();
    page.view.OnEndPrinting(&dc, &info);

    page.doc.m_pageSize = fw::CSize(tile.cx * 5 / 2, tile.cy / 2);
    fw::CPrintInfo tiled;
    page.view.OnBeginPrinting(&dc, &tiled);
    ASSERT_EQ(tiled.GetMaxPage(), 3u);
    for (unsigned n = 1; n <= 3; ++n) {
        tiled.m_nCurPage = n;
        // Saving and restoring around each sheet keeps the origin set for one sheet from carrying
        // over into the next.
        const int saved = dc.SaveDC();
        page.view.OnPrepareDC(&dc, &tiled);
        EXPECT_TRUE(tiled.m_bContinuePrinting);
        // Sheets are numbered from 1, so sheet 3 starts two tile widths to the right.
        EXPECT_EQ(dc.GetWindowOrg(), fw::CPoint(static_cast<int>(n - 1) * tile.cx, 0));
        dc.RestoreDC(saved);
    }
    page.view.OnEndPrinting(&dc, &tiled);
    // The column count stands at 1 again once printing has ended, so a later job does not start
    // from this one's three columns.
    EXPECT_EQ(page.view.m_columns, 1);

    // The same page count through the print loop into a PDF.
    kivtest::TempDir dir;
    fw::CPrintInfo probe;
    probe.m_bDirect = true;
    // The PDF device may have another printable area than the printer above, so a small page is
    // printed first to measure it.
    page.doc.m_pageSize = fw::CSize(100, 100);
    ASSERT_TRUE(fw::PrintViewToPdf(page.view, (dir / "probe.pdf").string(), probe));
    const fw::CSize pdfTile = page.view.GetPrintArea().Size();
    page.doc.m_pageSize = fw::CSize(pdfTile.cx * 5 / 2, pdfTile.cy / 2);
    fw::CPrintInfo pdf;
    pdf.m_bDirect = true;
    ASSERT_TRUE(fw::PrintViewToPdf(page.view, (dir / "wide.pdf").string(), pdf));
    EXPECT_EQ(PdfPageCount(dir / "wide.pdf"), 3);
}

// Printed at paper size a locked page keeps its proportions; a page whose
// drawing area follows its window is laid over the whole paper.
TEST_F(GraphViewTest, PaperSizeLayoutKeepsProportionsOnlyWhileLocked)
{
    Page page("p", fw::CSize(1000, 500));
    auto* text = new CDrawTextObj(fw::CRect(0, 0, 0, 0), "x");
    page.doc.AddObject(text);
    // The object's place is kept as a fraction of the page, so its position after each layout
    // reveals the size that the page was given.
    text->m_relX = 0.5;
    text->m_relY = 0.5;
    host.m_paperSize = true;
    page.doc.m_areaLock = 1;
    page.view.LayoutForPrint(fw::CRect(0, 0, 500, 500), nullptr, false);
    // Scale 2: the page takes (0, 0, 500, 250).
    EXPECT_EQ(text->GetPosition().TopLeft(), fw::CPoint(250, 125));
    page.doc.m_areaLock = 0;
    page.view.LayoutForPrint(fw::CRect(0, 0, 500, 500), nullptr, false);
    EXPECT_EQ(text->GetPosition().TopLeft(), fw::CPoint(250, 250)) << "an unlocked page fills the paper";
    page.doc.m_pageSize = fw::CSize(100, 50);
    page.view.LayoutForPrint(fw::CRect(0, 0, 500, 500), nullptr, false);
    EXPECT_EQ(text->GetPosition().TopLeft(), fw::CPoint(250, 250)) << "also when it is smaller than the paper";
    // A small page keeps its size unless enlarged.
    page.doc.m_areaLock = 1;
    page.doc.m_pageSize = fw::CSize(100, 50);
    page.view.LayoutForPrint(fw::CRect(0, 0, 500, 500), nullptr, false);
    // At its own size of 100 by 50, the middle of the page is at (50, 25).
    EXPECT_EQ(text->GetPosition().TopLeft(), fw::CPoint(50, 25));
    // With enlarging allowed, the factor is the smaller of 500 / 100 and 500 / 50, that is 5. The
    // page becomes 500 by 250 and its middle moves to (250, 125).
    page.view.LayoutForPrint(fw::CRect(0, 0, 500, 500), nullptr, true);
    EXPECT_EQ(text->GetPosition().TopLeft(), fw::CPoint(250, 125));
}

// Two columns and two rows give four cells per sheet, so four titles fill the first sheet and the
// fifth starts a second one.
TEST_F(GraphViewTest, BatchOfFiveTitlesOnTwoByTwoPrintsTwoSheets)
{
    std::vector<std::unique_ptr<Page>> pages;
    for (const char* title : {"g1", "g2", "g3", "g4", "g5"}) {
        pages.push_back(std::make_unique<Page>(title, fw::CSize(400, 300)));
        pages.back()->doc.AddObject(new CDrawTextObj(fw::CRect(10, 10, 0, 0), title));
        host.m_pages.push_back(&pages.back()->doc);
    }
    host.m_jobs.m_titles = {"g1", "g2", "g3", "g4", "g5"};
    host.m_jobs.m_columns = 2;
    host.m_jobs.m_rows = 2;
    // The fifth page is the one watched, because it falls on the last sheet. Its place is noted
    // before the batch is prepared, since laying out the cells moves the objects.
    const fw::CRect before = pages[4]->doc.GetObjects()[0]->GetPosition();
    fw::CPrintInfo info;
    pages[0]->view.PrepareBatch(info);
    EXPECT_EQ(info.m_strDocName, "一括印刷");
    EXPECT_EQ(info.GetMaxPage(), 2u);
    kivtest::TempDir dir;
    ASSERT_TRUE(fw::PrintViewToPdf(pages[0]->view, (dir / "batch.pdf").string(), info));
    EXPECT_EQ(PdfPageCount(dir / "batch.pdf"), 2);
    // The user's print option is back; the cells went back to their pages.
    EXPECT_FALSE(host.m_paperSize);
    EXPECT_EQ(pages[4]->doc.GetObjects()[0]->GetPosition(), before);
}

TEST_F(GraphViewTest, PicturesByTheirEnding)
{
    Page page("pic", fw::CSize(800, 600));
    page.doc.AddObject(new CDrawTextObj(fw::CRect(20, 20, 0, 0), "ABC"));
    kivtest::TempDir dir;
    // An ending that the export does not support gives neither a file nor a prompt.
    page.view.SavePicture((dir / "x.jpg").string(), true);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.jpg"));
    EXPECT_TRUE(services.prompt.Prompts().empty());

    // The upper-case ending shows that letter case does not matter when the format is chosen.
    page.view.SavePicture((dir / "x.BMP").string(), true);
    std::ifstream bmp(dir / "x.BMP", std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(bmp)), std::istreambuf_iterator<char>());
    ASSERT_GT(b.size(), 26u);
    EXPECT_EQ(b[0], 'B');
    // A BMP header holds the width at byte 18 and the height at byte 22. The size check above
    // covers both reads.
    EXPECT_EQ(U32(b, 18), 800u);
    EXPECT_EQ(U32(b, 22), 600u);

    page.view.SavePicture((dir / "x.png").string(), true);
    EXPECT_TRUE(std::filesystem::exists(dir / "x.png"));
    page.view.SavePicture((dir / "x.emf").string(), true);
    EXPECT_TRUE(std::filesystem::exists(dir / "x.emf"));
}

// Reads the records back: type and size of each, in order.
std::vector<std::pair<uint32_t, uint32_t>> EmfRecords(const std::vector<uint8_t>& bytes)
{
    std::vector<std::pair<uint32_t, uint32_t>> records;
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t type = U32(bytes, at);
        const uint32_t size = U32(bytes, at + 4);
        // Stops at a record shorter than its own 8-byte header, one not a multiple of 4 bytes
        // long, or one that runs past the end. Rejecting small sizes also keeps a size of 0 from
        // looping forever.
        if (size < 8 || size % 4 || at + size > bytes.size())
            break;
        records.emplace_back(type, size);
        at += size;
        if (type == CEmfWriter::EMR_EOF)
            break;
    }
    return records;
}

// Checks the metafile header field by field, then walks the records to see that the header's
// counts agree with them.
TEST_F(GraphViewTest, MetafileHeaderAndRecords)
{
    Page page("page", fw::CSize(800, 600));
    page.doc.AddObject(new CDrawTextObj(fw::CRect(20, 20, 0, 0), "ABC"));
    const std::vector<uint8_t> bytes = PageMetafile(page.view);
    // The full header takes 108 bytes, so this check covers the fixed offsets read below.
    ASSERT_GT(bytes.size(), 108u);
    EXPECT_EQ(U32(bytes, 0), 1u);
    // The frame: the display's 508 mm over 1920 pixels is 26 hundredths of a
    // millimetre per pixel in whole numbers; 286 mm over 1080 also 26.
    EXPECT_EQ(PageMetafileFrame(fw::CSize(800, 600)), fw::CRect(0, 0, 26 * 800, 26 * 600));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<int32_t>(U32(bytes, 24 + 4 * i)), (i < 2 ? 0 : (i == 2 ? 20800 : 15600)));
    EXPECT_EQ(U32(bytes, 40), CEmfWriter::kSignature);
    // The header states the length of the whole file, which can be known only after the last
    // record is written.
    EXPECT_EQ(U32(bytes, 48), bytes.size());
    // Description: program, NUL, page title, NUL.
    const uint32_t chars = U32(bytes, 60);
    const uint32_t offset = U32(bytes, 64);
    std::u16string description(chars, u'\0');
    // The header counts the description in 16-bit characters, so the number of bytes is twice
    // that.
    std::memcpy(description.data(), &bytes[offset], chars * 2);
    // The length is given because the literal contains NULs and would otherwise end at the first
    // one: 8 + 1 + 4 + 1 = 14 characters.
    EXPECT_EQ(description, std::u16string(u"KIV-5400\0page\0", 14));

    const auto records = EmfRecords(bytes);
    ASSERT_FALSE(records.empty());
    // The walk stops early at a damaged record, so an equal count shows that the chain is unbroken
    // up to the end record.
    EXPECT_EQ(records.size(), U32(bytes, 52));
    EXPECT_EQ(records.back().first, CEmfWriter::EMR_EOF);
    const bool text = std::any_of(records.begin(), records.end(),
                                  [](const auto& r) { return r.first == CEmfWriter::EMR_EXTTEXTOUTW; });
    EXPECT_TRUE(text);
}

// Escapement is in tenths of a degree, so 900 is a quarter turn. The frame has to follow the
// turned text, which makes it taller than wide.
TEST_F(GraphViewTest, AddedTurnedTextHasEscapement900)
{
    Page page("t", fw::CSize(400, 300));
    dialogs.m_vertical = true;
    page.view.OnAddText();
    ASSERT_EQ(page.doc.GetObjects().size(), 1u);
    auto* text = dynamic_cast<CDrawTextObj*>(page.doc.GetObjects()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_font.lfEscapement, 900);
    EXPECT_EQ(text->m_font.lfOrientation, 900);
    EXPECT_EQ(text->m_strText, "ABC");
    EXPECT_GT(text->GetFrameRect().Height(), text->GetFrameRect().Width());
}

// In this object the font height holds tenths of a point: 105 is 10.5 points and the chosen 95 is
// 9.5. Whole points would lose the half. The chooser does not deal with rotation, so the turn set
// beforehand must survive.
TEST_F(GraphViewTest, FontCommandKeepsHalfPointsRotationAndMarksModified)
{
    Page page("f", fw::CSize(400, 300));
    auto* text = new CDrawTextObj(fw::CRect(10, 10, 0, 0), "ABC");
    text->SetVertical(true);
    text->m_font.lfHeight = 105;
    page.doc.AddObject(text);
    // Adding the object may already have marked the page, so the flag is cleared to show that the
    // font command sets it.
    page.doc.SetModifiedFlag(false);
    page.view.Select(text);
    page.view.OnGraphFont();
    EXPECT_EQ(font.m_seen.pointTenths, 105);
    EXPECT_EQ(text->m_font.lfHeight, 95);
    EXPECT_EQ(text->m_font.lfEscapement, 900);
    EXPECT_EQ(text->m_textColor, fw::RGB(200, 0, 0));
    EXPECT_TRUE(page.doc.IsModified());
}

TEST_F(GraphViewTest, TransferSuspendsDrawing)
{
    Page page("s", fw::CSize(400, 300));
    page.doc.AddObject(new CDrawTextObj(fw::CRect(10, 10, 0, 0), "ABC"));
    // Hint 37 suspends drawing and hint 38 ends that. A draw in between puts no text on the screen
    // but is noted as skipped.
    page.view.OnUpdate(nullptr, 37, nullptr);
    fw::RecordingSink screen;
    fw::CDC dc(&screen);
    page.view.OnDraw(&dc);
    for (const std::string& line : screen.Log())
        EXPECT_EQ(line.find("ABC"), std::string::npos);
    EXPECT_EQ(page.view.m_drawSkipped, 1);
    page.view.OnUpdate(nullptr, 38, nullptr);
    EXPECT_EQ(page.view.m_suspended, 0);
}

// Kind 0 adds the data graph label and kind 1 the monitor label, while -1 leaves the title bare.
TEST_F(GraphViewTest, FrameTitleNamesTheGraphKind)
{
    EXPECT_EQ(CGraphViewFrame::PageTitle("a.kivg", -1), "a.kivg");
    EXPECT_EQ(CGraphViewFrame::PageTitle("a.kivg", 0), "a.kivg [データグラフ]");
    EXPECT_EQ(CGraphViewFrame::PageTitle("a.kivg", 1), "a.kivg [モニタグラフ]");
}

} // namespace

#include "graphdoc/model/objects/DrawMoniDataObj.h"
#include "graphdoc/model/objects/ObjectDialogs.h"

namespace {

// Accepts the monitor's settings without changing them, so the new object keeps what the view gave
// it.
class AcceptingObjectDialogs final : public IGraphObjectDialogs {
public:
    bool EditMonitor(CMoniDataPrf&) override { return true; }
};

TEST_F(GraphViewTest, AddedMonitorTakesTheDefaultFrameStyle)
{
    AcceptingObjectDialogs objectDialogs;
    fw::ScopedInstall<IGraphObjectDialogs> scope(objectDialogs);
    // The width is set in the host's style before the command runs, so finding 3 in the new
    // monitor shows where its frame style came from.
    host.m_frameStyle.m_penWidth = 3;
    Page page("m", fw::CSize(400, 300));
    page.view.OnAddMoniData();
    ASSERT_EQ(page.doc.GetObjects().size(), 1u);
    auto* monitor = dynamic_cast<CDrawMoniDataObj*>(page.doc.GetObjects()[0]);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->GetFrameStyle().m_penWidth, 3);
}

} // namespace

// The object commands of the menus and the keys reach the page's own view:
// restacking moves the one selected object, and with the edit lock on they
// are refused.
TEST_F(GraphViewTest, ObjectCommandsReachTheGraphView)
{
    Page page("o", fw::CSize(400, 300));
    auto* lower = new CDrawTextObj(fw::CRect(10, 10, 0, 0), "LOW");
    auto* upper = new CDrawTextObj(fw::CRect(60, 60, 0, 0), "UP");
    page.doc.AddObject(lower);
    page.doc.AddObject(upper);
    page.view.Select(lower);
    // True only when the view handles the command and also leaves it enabled, so a command that is
    // not routed at all reads as disabled.
    const auto enabled = [&](unsigned id) {
        fw::CCmdUI ui(id);
        return page.view.OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui) && ui.m_bEnabled;
    };
    const auto run = [&](unsigned id) { return page.view.OnCmdMsg(id, fw::CN_COMMAND, nullptr, nullptr); };
    for (unsigned id : {graphcmd::kPlotAreaLock, graphcmd::kProperties, graphcmd::kResetSize, graphcmd::kToFront})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(graphcmd::kToBack)) << "already at the bottom";
    ASSERT_TRUE(run(graphcmd::kToFront));
    // The order of the list is the stacking order: the last object lies on top and the first at
    // the bottom.
    EXPECT_EQ(page.doc.GetObjects().back(), lower);
    EXPECT_TRUE(enabled(graphcmd::kToBack));
    ASSERT_TRUE(run(graphcmd::kToBack));
    EXPECT_EQ(page.doc.GetObjects().front(), lower);
    EXPECT_TRUE(run(graphcmd::kCancelEdit));
    // The same text is still selected, so the lock alone accounts for the commands being refused
    // now.
    page.doc.m_editLock = 1;
    for (unsigned id : {graphcmd::kPlotAreaLock, graphcmd::kResetSize, graphcmd::kToFront})
        EXPECT_FALSE(enabled(id)) << id << " with the edit lock on";
}
