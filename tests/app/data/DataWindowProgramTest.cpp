// The data window and the graph pages as the running program has them:
// the program's own composition, data and graph templates and menus, a
// data file opened as the user opens one.

#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/app/shell/ShellFixture.h"

#include "chart/model/GraphTimeListObj.h"
#include "common/base/LogFont.h"
#include "common/calc/KivSPTankData.h"
#include "data/model/DataGraphAccess.h"
#include "data/model/KivDataBoxArray.h"
#include "data/model/KivDataBoxPropaty.h"
#include "data/model/KivDataDoc.h"
#include "data/model/MeasurementDataSaver.h"
#include "data/views/DataListTextSheet.h"
#include "data/views/KivDataChView.h"
#include "data/views/KivDataFrame.h"
#include "data/views/KivDataGraphGrid.h"
#include "canvoicegps/views/data/GpsGraphView.h"
#include "canvoicegps/views/data/GpsListViews.h"
#include "canvoicegps/views/data/GpsPageView.h"
#include "data/views/KivDataGraphView.h"
#include "data/views/KivDataListViewBase.h"
#include "graphdoc/views/objects/SetSelectDlg.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Controls.h"
#include "framework/ui/PrintDialogs.h"
#include "framework/ui/testing/ScriptedPrintDialogs.h"
#include "framework/ui/SplitterWnd.h"
#include "grid/views/SpredView.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/DrawLegObj.h"
#include "app/shell/GraphListHooks.h"
#include "app/shell/MainFrame.h"
#include "app/shell/PrintOptionDlg.h"
#include "app/shell/ShellIds.h"
#include "grid/views/DocTableView.h"
#include "grid/views/GridPane.h"
#include "project/model/DataHeaderReader.h"
#include "tests/support/doc/DocumentStandIns.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "project/views/DataTextOptions.h"
#include "project/views/ProjectFrame.h"

#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QMdiSubWindow>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// The tests save a data file from a document built in memory, open it through the application and
// drive the resulting window by command ids. MakeDataFile writes the file, OpenDataWindow opens it
// and fills doc and frame, and FrameOf finds a document's window through its channel view. Start
// comes first in each test, and sourceCodes has to be set before the file is made, because it is
// read while the file is written. doc and frame are plain pointers that the class does not delete,
// so they are of use only while the document is open.
class DataWindowProgramTest : public ShellTest {
protected:
    // Channels "CH-A", "CH-B", ... (unit "V") holding ch * 10000 + i at sample i.
    fs::path MakeDataFile(const std::string& name, int rows, int channels = 2)
    {
        // This document lives only for the call; what a test works on later is read back from the
        // saved file.
        CKivDataDoc data;
        EXPECT_TRUE(data.CreateNewContents());
        CKivDataBoxArray& boxes = data.GetBoxArray();
        auto* box = new CKivDataBoxPropaty;
        box->SetName("BOX1");
        // One box holds every channel, one row each, so its row count and the total set below are
        // the same number.
        box->SetRowCount(channels);
        box->CreateColumns();
        boxes.AddBox(box);
        boxes.SetTotalRows(channels);
        // The channel map is rebuilt once the box and the total row count are both in place, and
        // before texts are set by channel number.
        boxes.RebuildChannelMap();
        CKivSPTankData& list = boxes.GetTankList();
        // The list gets its samples and channels before the loop, which fetches a tank for each
        // channel and writes samples 0 to rows - 1 into it.
        list.SetDataCount(rows, true);
        list.SetChannelCount(channels);
        for (int ch = 0; ch < channels; ++ch) {
            boxes.SetChannelText(ch, 0, "SET");
            // The letter is counted up from 'A', so names stay within the alphabet for up to 26
            // channels; the widest file here has 24 and ends at CH-X.
            boxes.SetChannelText(ch, 1, std::string("CH-") + static_cast<char>('A' + ch));
            boxes.SetChannelText(ch, 13, "V");
            // The value tells both channel and sample: channel 1, sample 15 holds 10015. Below
            // 10000 rows no value occurs in two channels.
            for (int i = 0; i < rows; ++i)
                list.GetObjectAt(ch)->SetValue(i, ch * 10000 + i);
        }
        boxes.GetSourceCodes().assign(static_cast<size_t>(channels), 0);
        // The loop stops at the shorter of the two lists. With {3, 4} and two channels both are
        // set; with fewer codes than channels the rest keep the 0 assigned above, and surplus
        // codes are ignored.
        for (size_t ch = 0; ch < sourceCodes.size() && ch < boxes.GetSourceCodes().size(); ++ch)
            boxes.GetSourceCodes()[ch] = sourceCodes[ch];
        data.SetTitleText("振動試験");
        data.SetStartTime(45322.5);
        // The settings repeat the sample count and put the samples 10 ms apart. The range test
        // depends on this step when it turns times into sample numbers.
        data.GetAdSet().m_nNum = rows;
        data.GetAdSet().m_dClk = 10;
        // The channels are rebuilt after the texts, codes and settings are complete, and before
        // the document is saved.
        data.RebuildChannels();
        // Each file gets a folder of its own name, such as work/RUN1/RUN1.kivd. A second call with
        // the same name in one test would write to the same path.
        const fs::path path = dir / "work" / name / (name + ".kivd");
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(data.OnSaveDocument(fw::CString(path.string())));
        return path;
    }

    // Opens a data file of `rows` samples as the user opens one, into `doc`
    // and its window `frame`.
    ::testing::AssertionResult OpenDataWindow(int rows, int channels = 2)
    {
        // The cast gives null both when nothing was opened and when the document is of another
        // type, so one check covers the two cases.
        doc = dynamic_cast<CKivDataDoc*>(
            app.OpenDocumentFile(fw::CString(MakeDataFile("RUN1", rows, channels).string())));
        if (!doc)
            return ::testing::AssertionFailure() << "the data file did not open";
        // The result carries its message to the caller's ASSERT_TRUE, which ends the test before a
        // null frame could be used.
        frame = FrameOf(doc);
        if (!frame)
            return ::testing::AssertionFailure() << "the data file opened without its window";
        return ::testing::AssertionSuccess();
    }

    // Returns the first view of type V, or of a class derived from it, in the document's own view
    // order, and null if there is none. The document itself must not be null.
    template <class V> static V* ViewOf(fw::CDocument* doc)
    {
        // GetNextView also moves pos on, so it is called exactly once per turn and the loop header
        // has no step.
        for (fw::POSITION pos = doc->GetFirstViewPosition(); pos;)
            if (auto* view = dynamic_cast<V*>(doc->GetNextView(pos)))
                return view;
        return nullptr;
    }

    static CKivDataFrame* FrameOf(CKivDataDoc* doc)
    {
        // Null comes back if the document has no channel view or if that view sits in another kind
        // of frame. As a static function of the document it also serves a file that a test opens
        // again.
        auto* view = ViewOf<CKivDataChView>(doc);
        return view ? dynamic_cast<CKivDataFrame*>(view->GetParentFrame()) : nullptr;
    }

    // The update handler's answer through the frame's command route.
    static bool IsEnabled(fw::CFrameWnd* frame, unsigned id)
    {
        fw::CCmdUI ui;
        ui.m_nID = id;
        // The return value is not looked at. If no handler on the route touches ui, the answer is
        // the state a new CCmdUI starts with.
        frame->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    }

    // The source codes of the first channels of the next data file (3 and
    // 4: GPS longitude and latitude); the rest are 0.
    std::vector<int16_t> sourceCodes;

    // The data document the test works on and its window.
    CKivDataDoc* doc = nullptr;
    // OpenDataWindow sets this together with doc. Tests that open a file themselves set doc alone
    // and leave this null, so they ask FrameOf when they need the window.
    CKivDataFrame* frame = nullptr;

    static std::string ReadAll(const fs::path& path)
    {
        // Binary mode keeps the CR LF pairs as they are in the file, which the text save test
        // searches for. A file that cannot be opened gives an empty string, so a search for text
        // in it fails.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The data window's table pages split in four, the GPS page not; the pane
// the user works in takes the commands.
TEST_F(DataWindowProgramTest, TheTablePagesSplitIntoViewsOfTheData)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenDataWindow(40));
    for (unsigned id : {datacmd::kPageInput, datacmd::kPageCalc, prjcmd::kPageDataList, prjcmd::kPageGraphList,
                        datacmd::kPageCan, prjcmd::kPageVoice}) {
        fw::CSplitterWnd* page = frame->PageSplitter(id);
        ASSERT_NE(page, nullptr) << id;
        EXPECT_TRUE(page->IsDynamic()) << id;
        // The limit is checked as a product, so two rows by two columns gives the 4.
        EXPECT_EQ(page->GetMaxRowCount() * page->GetMaxColumnCount(), 4) << id;
        EXPECT_NE(page->RowSplitBox(), nullptr) << id;
    }
    ASSERT_NE(frame->PageSplitter(datacmd::kPageGps), nullptr);
    EXPECT_FALSE(frame->PageSplitter(datacmd::kPageGps)->IsDynamic());

    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    // The window is sized, shown and maximized and its events are run before the split, so that
    // the page is laid out and has room for a column edge at 400.
    main->Widget()->resize(1200, 900);
    main->ShowWindow(fw::SW_SHOW);
    frame->SubWindow()->showMaximized();
    frame->ExecuteCommand(prjcmd::kPageDataList);
    QApplication::processEvents();
    // Counted before the split, so that the new pane can be shown to add exactly one view to the
    // document.
    const size_t views = doc->GetViewCount();
    auto* page = dynamic_cast<CZELGridSplitter*>(frame->PageSplitter(prjcmd::kPageDataList));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->SplitColumn(400));
    auto* right = dynamic_cast<CZELSpredView*>(page->GetPane(0, 1));
    ASSERT_NE(right, nullptr);
    // The new pane must be the same kind of view as its neighbour, that is a second view of the
    // value list.
    EXPECT_EQ(right->GetRuntimeClass(), page->GetPane(0, 0)->GetRuntimeClass());
    EXPECT_EQ(doc->GetViewCount(), views + 1);
    // The focus call is made directly, without a mouse click, and must make the new pane the
    // frame's active view.
    right->GetGrid()->OnPaneFocus();
    EXPECT_EQ(frame->GetActiveView(), right);
    fw::CmdHandlerInfo info;
    // The route reports in info which object would take the command. It has to be the right pane
    // and not the left one, although both are of the same class.
    ASSERT_TRUE(frame->OnCmdMsg(fw::ID_EDIT_PASTE, fw::CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.target, right);
}

// Deleting rows, setting marks and switching the marker tool run one after the other on the same
// window. The first two are undone at once, so the next step starts again from 40 samples and no
// marks.
TEST_F(DataWindowProgramTest, TheGraphListDeletesBetweenTheCursorsAndUndoesIt)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenDataWindow(40));
    frame->ExecuteCommand(prjcmd::kPageGraphList);
    auto* view = ViewOf<CKivDataGraphView>(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(frame->GetActiveView(), view);
    // The graph is reached through the document and not through the view. The cursors set on it
    // below are what the frame's commands act on.
    CGraphTimeListObj* graph = DataTimeListGraph(*doc);
    ASSERT_NE(graph, nullptr) << "the program's own graph behind the document";
    ASSERT_GT(graph->GetRowCount(), 0);

    // Asked before any cursor is set. The channel table enables 32836 while it is unlocked, so the
    // answer depends on the page that is active.
    for (unsigned id : {unsigned(fw::ID_EDIT_COPY), unsigned(fw::ID_EDIT_SELECT_ALL), 32836u})
        EXPECT_FALSE(IsEnabled(frame, id)) << id;
    for (unsigned id : {32825u, 32826u, 32827u})
        EXPECT_TRUE(IsEnabled(frame, id)) << id;

    // Both ends belong to the selection and rows count from 0: 10 to 19 are ten samples, which
    // leaves 30 of the 40.
    graph->SetSelection(10, 19);
    ASSERT_TRUE(IsEnabled(frame, tablecmd::kDeleteRows));
    // The answer has to be queued before the command, because the question comes up while the
    // command runs. No does not call the deletion off: the count still falls to 30.
    services.prompt.Expect(493, fw::IDNO);
    frame->ExecuteCommand(tablecmd::kDeleteRows);
    EXPECT_EQ(doc->GetSampleCount(), 30);
    ASSERT_TRUE(IsEnabled(frame, 57643)) << "the deletion can be undone";
    frame->ExecuteCommand(57643);
    EXPECT_EQ(doc->GetSampleCount(), 40);
    // Sample 15 lay inside the deleted rows. Its value, 1 * 10000 + 15, shows that undo restores
    // the data and not just the count.
    EXPECT_EQ(doc->GetUseTanks().GetObjectAt(1)->GetValue(15), 10015.0);

    // Two cursors at different rows give two marks from one command, and a single undo has to take
    // both away.
    graph->SetSelection(5, 15);
    ASSERT_TRUE(IsEnabled(frame, graphcmd::kMarkerAtBoth));
    frame->ExecuteCommand(graphcmd::kMarkerAtBoth);
    EXPECT_EQ(doc->GetBoxArray().GetMarkers().GetCount(), 2);
    frame->ExecuteCommand(57643);
    EXPECT_EQ(doc->GetBoxArray().GetMarkers().GetCount(), 0) << "the marks are undone";

    // Marker selection hands the graphs' mouse to the marker tool.
    if (!doc->IsShowingMarkers())
        frame->ExecuteCommand(graphcmd::kShowMarkers);
    ASSERT_TRUE(doc->IsShowingMarkers());
    ASSERT_TRUE(IsEnabled(frame, graphcmd::kSelectMarkers));
    frame->ExecuteCommand(graphcmd::kSelectMarkers);
    auto* pane = dynamic_cast<CKivDataGraphGridPane*>(view->GetGrid()->GetSheetPane());
    ASSERT_NE(pane, nullptr);
    // 1 is the tool number while marker selection is on; the pane goes back to 0 when the same
    // command is run again.
    EXPECT_EQ(pane->GetActiveTool(), 1);
    // A pane split off meanwhile takes the marker tool too, and gives it
    // up with the others.
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    main->Widget()->resize(1200, 900);
    main->ShowWindow(fw::SW_SHOW);
    frame->SubWindow()->showMaximized();
    QApplication::processEvents();
    auto* splitter = dynamic_cast<CZELGridSplitter*>(frame->PageSplitter(prjcmd::kPageGraphList));
    ASSERT_NE(splitter, nullptr);
    ASSERT_TRUE(splitter->SplitRow(200));
    auto* lower = dynamic_cast<CKivDataGraphView*>(splitter->GetPane(1, 0));
    ASSERT_NE(lower, nullptr);
    auto* lowerPane = dynamic_cast<CKivDataGraphGridPane*>(lower->GetGrid()->GetSheetPane());
    ASSERT_NE(lowerPane, nullptr);
    EXPECT_EQ(lowerPane->GetActiveTool(), 1);
    // The second run of the command switches the mode off. Both panes are checked, as the command
    // must reach more than the active one.
    frame->ExecuteCommand(graphcmd::kSelectMarkers);
    EXPECT_EQ(pane->GetActiveTool(), 0);
    EXPECT_EQ(lowerPane->GetActiveTool(), 0);
}

TEST_F(DataWindowProgramTest, TheGraphListsTextSaveWritesTheSamplesBetweenTheCursors)
{
    ASSERT_TRUE(Start());
    // The text options are one object shared by the whole program. They are copied here and set to
    // defaults, so that choices left by another test do not shape the file.
    const tTextConvParam saved = AppTextConvParam();
    AppTextConvParam() = tTextConvParam();
    ASSERT_TRUE(OpenDataWindow(20));
    frame->ExecuteCommand(prjcmd::kPageGraphList);
    CGraphTimeListObj* graph = DataTimeListGraph(*doc);
    ASSERT_NE(graph, nullptr);
    graph->SetSelection(3, 7);
    // The handler is registered before the command, since the sheet opens and is answered while
    // the command runs. The casts in it are unchecked: the caption id must belong to this sheet,
    // and its first page must be the list text page.
    dialogs.On(CDataListTextSheet::kIdsCaption, [](fw::CDialog& d) {
        auto& sheet = static_cast<CDataListTextSheet&>(d);
        auto& page = static_cast<CDataListTextPage&>(*sheet.GetPage(0));
        // Every item is selected, so the second channel's name is bound to be among those asked
        // for and can be searched for in the file.
        for (int item = 0; item < page.GetItemCount(); ++item)
            page.SetItemSelected(item, true);
        if (auto* steps = page.GetDlgItemAs<fw::CButton>(CDataListTextPage::kIdSelectionAsSteps))
            steps->Click();
        if (auto* ok = sheet.GetDlgItemAs<fw::CButton>(fw::IDOK))
            ok->Click();
        return 0;
    });
    const fs::path out = dir / "cursors.csv";
    // The answer to the file dialog is also set before the command that asks for it.
    files.AnswerSave(fw::CString(out.string()));
    frame->ExecuteCommand(tablecmd::kTextSave);
    const std::string text = ReadAll(out);
    EXPECT_NE(text.find("CH-B"), std::string::npos) << text;
    // The line end before the number and the comma after it tie the match to a line's first field.
    // A bare "4," would also be found in "14," or "10004,".
    EXPECT_NE(text.find("\r\n4,"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n8,"), std::string::npos) << text;
    // 3 and 9 are the neighbours just outside the range, so a range one sample too wide at either
    // end is noticed.
    EXPECT_EQ(text.find("\r\n3,"), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\n9,"), std::string::npos) << text;
    // Puts back the shared options for tests that run later in the same process.
    AppTextConvParam() = saved;
}

// The same three ids are asked before and after the lock, so the lock alone accounts for the
// change.
TEST_F(DataWindowProgramTest, TheChannelTablesSizeCommandsFollowTheEditLock)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenDataWindow(10));
    // No page is chosen here: the window has to open with the channel table active, or the ids
    // would be answered by another view.
    ASSERT_NE(dynamic_cast<CKivDataChView*>(frame->GetActiveView()), nullptr);
    for (unsigned id : {32836u, 32837u, 32838u})
        EXPECT_TRUE(IsEnabled(frame, id)) << id;
    frame->ExecuteCommand(graphcmd::kEditLock);
    ASSERT_TRUE(doc->IsEditLocked());
    for (unsigned id : {32836u, 32837u, 32838u})
        EXPECT_FALSE(IsEnabled(frame, id)) << id;
}

// Print, print preview and printer set-up reach the table the user works
// in through the data window's own route; printing writes its pages.
TEST_F(DataWindowProgramTest, TheTablePagesPrintPreviewAndSetUpThePrinter)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenDataWindow(30));
    // As the menus send them: through the main window to the active window.
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    // The main window passes commands to its active child. If another window were active, the
    // print commands would go there and not to the data window.
    ASSERT_EQ(main->MDIGetActive(), frame);
    fw::test::ScriptedPrintDialogs printDialogs;
    printDialogs.onPrint = [](QPrinter&, fw::CPrintInfo&) { return true; };
    printDialogs.onPageSetup = [](QPrinter&) { return true; };
    int previewPages = 0;
    // The preview is shown and events are run so that its pages exist before they are counted.
    // Without a preview widget the count stays 0 and the check after the command fails.
    printDialogs.onPreview = [&](QPrintPreviewDialog& dialog) {
        dialog.show();
        QCoreApplication::processEvents();
        if (auto* pages = dialog.findChild<QPrintPreviewWidget*>())
            previewPages = pages->pageCount();
        dialog.close();
    };
    for (unsigned page : {datacmd::kPageInput, prjcmd::kPageDataList}) {
        frame->ExecuteCommand(page);
        // The command id is part of the name, so each page prints to its own file and the second
        // count cannot come from the first page's PDF.
        const fs::path pdf = dir / ("page" + std::to_string(page) + ".pdf");
        fw::AppPrinter().setOutputFormat(QPrinter::PdfFormat);
        // The output file is set on the program's shared printer before the command runs, since
        // the command takes no file name itself.
        fw::AppPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
        main->ExecuteCommand(fw::ID_FILE_PRINT);
        EXPECT_GT(kivtest::PdfPageCount(pdf), 0) << page;
        // Cleared for each page, so that the count left by the first preview cannot pass for the
        // second.
        previewPages = 0;
        main->ExecuteCommand(fw::ID_FILE_PRINT_PREVIEW);
        EXPECT_GT(previewPages, 0) << page;
    }
    // Two pages with one print and one preview each make 2 and 2, which shows that every command
    // came through to its dialog once.
    EXPECT_EQ(printDialogs.printCalls, 2);
    EXPECT_EQ(printDialogs.previewCalls, 2);
    main->ExecuteCommand(fw::ID_FILE_PRINT_SETUP);
    EXPECT_EQ(printDialogs.pageSetupCalls, 1);
}

// The value list is printed in the page order of the print options: left
// to right first by default, top to bottom once the user chooses it.
TEST_F(DataWindowProgramTest, TheValueListPrintsInThePageOrderOfThePrintOptions)
{
    ASSERT_TRUE(Start());
    // 400 rows and 24 channels make the list both longer and wider than one sheet, which the page
    // order needs to have any effect.
    ASSERT_TRUE(OpenDataWindow(400, 24));
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    frame->ExecuteCommand(prjcmd::kPageDataList);
    auto* table = dynamic_cast<CDocTableView*>(frame->GetActiveView());
    ASSERT_NE(table, nullptr);
    fw::test::ScriptedPrintDialogs printDialogs;
    printDialogs.onPrint = [](QPrinter&, fw::CPrintInfo&) { return true; };
    // The pages as printed: the cell each page starts with, in print order.
    auto printPages = [&](const std::string& name) {
        const fs::path pdf = dir / (name + ".pdf");
        fw::AppPrinter().setOutputFormat(QPrinter::PdfFormat);
        fw::AppPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
        main->ExecuteCommand(fw::ID_FILE_PRINT);
        // The page starts are read after printing and copied, so a later print cannot change a
        // list already returned. Their number must match the PDF, which ties the list to what was
        // really printed.
        const std::vector<CCellIndices> pages = table->GetGrid()->GetPages();
        EXPECT_EQ(kivtest::PdfPageCount(pdf), static_cast<int>(pages.size())) << name;
        return pages;
    };
    const std::vector<CCellIndices> across = printPages("across");
    // Two pages down by two across is the smallest layout in which both orders can be told apart.
    // The check also guards the access to the second element.
    ASSERT_GE(across.size(), 4u) << "the list spans pages down and across";
    EXPECT_EQ(across[1].row, across[0].row) << "the second page is right of the first";
    EXPECT_GT(across[1].col, across[0].col);

    // The choice is set on the button and taken over by the dialog's own OnOK, so the option
    // reaches the program the same way as from a user.
    dialogs.On(IDD_PRINT_OPTION, [](fw::CDialog& d) {
        d.GetDlgItemAs<fw::CButton>(CPrintOptionDlg::IDC_TOP_TO_BOTTOM)->SetCheck(1);
        d.OnOK();
        return fw::IDOK;
    });
    main->ExecuteCommand(ID_PRINT_OPTION);
    const std::vector<CCellIndices> down = printPages("down");
    // The order changes which page comes when, not how many there are.
    ASSERT_EQ(down.size(), across.size());
    EXPECT_EQ(down[1].col, down[0].col) << "the second page is below the first";
    EXPECT_GT(down[1].row, down[0].row);
}

// "範囲選択..." of the value list and the graph list runs the range dialog:
// by measuring time, a range beyond the data is fitted with a word, and
// "適用" selects while the dialog stays open.
TEST_F(DataWindowProgramTest, TheRangeCommandOfTheListsSelectsByMeasuringTime)
{
    ASSERT_TRUE(Start());
    // 100 samples 10 ms apart, durations in seconds.
    ASSERT_TRUE(OpenDataWindow(100));
    // Both lists go through the same script, and the trace names the page in any failure message.
    for (unsigned page : {prjcmd::kPageDataList, prjcmd::kPageGraphList}) {
        SCOPED_TRACE(page);
        frame->ExecuteCommand(page);
        auto* list = dynamic_cast<CKivDataListViewBase*>(frame->GetActiveView());
        ASSERT_NE(list, nullptr);
        // Holds the selection seen while the dialog is still open. It stays 0 if the dialog never
        // comes up, which the check after the command would report.
        int32_t applied = 0;
        dialogs.On(graphdlg::CSetSelectDlg::IDD, [&](fw::CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(graphdlg::CSetSelectDlg::IDC_FIRST_UNIT), "秒間");
            EXPECT_EQ(d.GetDlgItemText(graphdlg::CSetSelectDlg::IDC_CLOCK_VALUE), "10");
            EXPECT_EQ(d.GetDlgItemText(graphdlg::CSetSelectDlg::IDC_LAST_SAMPLE), "100");
            // Time 0 is sample 1. At 10 ms per sample 0.1 s is ten steps further, sample 11, and
            // 0.3 s is sample 31.
            d.SetDlgItemText(graphdlg::CSetSelectDlg::IDC_FIRST_TIME, "0.1");
            d.SetDlgItemText(graphdlg::CSetSelectDlg::IDC_LAST_TIME, "0.3");
            d.GetDlgItemAs<fw::CButton>(graphdlg::CSetSelectDlg::IDC_APPLY)->Click();
            int32_t first = 0, last = 0;
            EXPECT_TRUE(list->GetSelectedRows(first, last));
            // Both ends are packed into one number for the check outside the handler: 11 and 31
            // give 11031.
            applied = first * 1000 + last;
            EXPECT_FALSE(d.IsEnded());
            // 5 s would be sample 501, far beyond the 100 there are, so the end has to be brought
            // back to 100.
            d.SetDlgItemText(graphdlg::CSetSelectDlg::IDC_LAST_TIME, "5");
            services.prompt.ExpectText("選択範囲が計測データの範囲を超えています", fw::IDOK);
            // The first OK brings the message, fits the range and leaves the dialog open; the
            // second one, with the range now valid, completes the selection.
            d.GetDlgItemAs<fw::CButton>(fw::IDOK)->Click();
            EXPECT_FALSE(d.IsEnded()) << "the fitted range is shown first";
            EXPECT_EQ(d.GetDlgItemText(graphdlg::CSetSelectDlg::IDC_LAST_SAMPLE), "100");
            d.GetDlgItemAs<fw::CButton>(fw::IDOK)->Click();
            return 0;
        });
        frame->ExecuteCommand(tablecmd::kSelectRange);
        EXPECT_EQ(applied, 11 * 1000 + 31) << "samples 11 to 31 after 適用";
        int32_t first = 0, last = 0;
        EXPECT_TRUE(list->GetSelectedRows(first, last));
        // The start was not touched after the first selection and stays at 11, while the end is
        // the fitted 100.
        EXPECT_EQ(first, 11);
        EXPECT_EQ(last, 100);
        EXPECT_EQ(services.prompt.Problems(), "");
        // Cleared so that the second page starts without the message expected for the first.
        services.prompt.Reset();
    }
}

// The data window offers the line, scatter and elapsed-time graphs and the
// spectrum of its data; the monitor graphs, which need a running
// measurement, are not offered there.
TEST_F(DataWindowProgramTest, TheDataWindowOffersNoMonitorGraphs)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenDataWindow(40));
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->MDIGetActive(), frame);
    for (unsigned id : {32870u, 32871u, 32872u, 32940u})
        EXPECT_TRUE(IsEnabled(main, id)) << id;
    // Each id must be both disabled and without effect: it is executed in spite of the disabled
    // state, and no graph document may be added.
    for (unsigned id : {32873u, 32874u, 32875u, 32876u, 32877u, 32815u, 32821u, 32822u}) {
        EXPECT_FALSE(IsEnabled(main, id)) << id;
        // Counted anew for each id, so a document opened by one command is not charged to the
        // next.
        const size_t pages = app.FindDocTemplate(CGraphViewDoc::kTemplateId)->GetDocumentCount();
        main->ExecuteCommand(id);
        EXPECT_EQ(app.FindDocTemplate(CGraphViewDoc::kTemplateId)->GetDocumentCount(), pages) << id;
    }
}

// The GPS track's "範囲選択..." runs the same range dialog for the GPS
// value list beside it.
TEST_F(DataWindowProgramTest, TheRangeCommandOfTheGpsTrackSelectsInItsList)
{
    ASSERT_TRUE(Start());
    // Set before the window is opened, because MakeDataFile writes the codes into the file:
    // channel 0 gets 3 and channel 1 gets 4.
    sourceCodes = {3, 4};
    ASSERT_TRUE(OpenDataWindow(40));
    frame->ExecuteCommand(datacmd::kPageGps);
    auto* page = dynamic_cast<CGpsPageView*>(frame->PageView(datacmd::kPageGps));
    ASSERT_NE(page, nullptr);
    // The command goes to the track, which is the active view, while its result is read from the
    // list beside it.
    ASSERT_EQ(frame->GetActiveView(), page->Track());
    int shown = 0;
    dialogs.On(graphdlg::CSetSelectDlg::IDD, [&](fw::CDialog& d) {
        ++shown;
        // The range is given by sample numbers this time, so no clock is involved and the list
        // must show the very numbers typed, 5 and 9.
        d.GetDlgItemAs<fw::CButton>(graphdlg::CSetSelectDlg::IDC_BY_COUNT)->Click();
        d.SetDlgItemText(graphdlg::CSetSelectDlg::IDC_FIRST_SAMPLE, "5");
        d.SetDlgItemText(graphdlg::CSetSelectDlg::IDC_LAST_SAMPLE, "9");
        d.GetDlgItemAs<fw::CButton>(fw::IDOK)->Click();
        return 0;
    });
    frame->ExecuteCommand(tablecmd::kSelectRange);
    // Shows that the dialog came up exactly once, so the selection read below was made through it.
    EXPECT_EQ(shown, 1);
    int32_t first = 0, last = 0;
    EXPECT_TRUE(static_cast<CKivDataListViewBase*>(page->List())->GetSelectedRows(first, last));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 9);
}

// The GPS page gives its track a row and a column of 400 pixels; what the
// window has beyond that goes to the value list and the graph list.
TEST_F(DataWindowProgramTest, TheGpsPageGivesItsTrackA400PixelRow)
{
    ASSERT_TRUE(Start());
    sourceCodes = {3, 4};
    ASSERT_TRUE(OpenDataWindow(40));
    ASSERT_TRUE(doc->HasGpsChannels());
    frame->ExecuteCommand(datacmd::kPageGps);
    auto* page = dynamic_cast<CGpsPageView*>(frame->PageView(datacmd::kPageGps));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Track(), nullptr);
    // One size is not enough: a track taking a third of the width would have 400 pixels in a
    // window 1200 wide, but 500 in one 1500 wide.
    for (const QSize size : {QSize(1200, 900), QSize(1500, 1000)}) {
        SCOPED_TRACE(size.width());
        // Inside the main window the frame sits in a sub-window, and that outer one is resized so
        // that the frame follows it; a frame without one is resized itself.
        if (auto* sub = dynamic_cast<QMdiSubWindow*>(frame->Widget()->parentWidget()))
            sub->resize(size);
        else
            frame->Widget()->resize(size);
        // The new size reaches the page and its panes through events, so they are run before
        // anything is measured.
        QCoreApplication::processEvents();
        ASSERT_TRUE(page->Widget()->isVisible());
        const QWidget* track = page->Track()->Widget();
        EXPECT_NEAR(track->height(), 400, 12);
        EXPECT_NEAR(track->width(), 400, 12);
    }
}

// Ctrl+End shows the value list's last rows filling the sheet, the last
// one at its bottom, not alone at the top of an empty grid.
TEST_F(DataWindowProgramTest, EndShowsTheLastRowsOfTheValueListFillingTheSheet)
{
    ASSERT_TRUE(Start());
    // Far more rows than a sheet can show, so the end of the list lies well away from its start.
    ASSERT_TRUE(OpenDataWindow(3000));
    frame->ExecuteCommand(prjcmd::kPageDataList);
    auto* table = dynamic_cast<CDocTableView*>(frame->GetActiveView());
    ASSERT_NE(table, nullptr);
    QCoreApplication::processEvents();
    CZELGrid* grid = table->GetGrid();
    int32_t cols = 0, rows = 0;
    grid->GetVisibleCellCount(cols, rows);
    // Makes sure the grid has been laid out; the limits below are reckoned from this number of
    // visible rows.
    ASSERT_GT(rows, 5) << "the sheet shows rows";
    grid->HandleKey(vk::End, false, true);
    const int32_t top = grid->GetTopLeftCell().row;
    const int32_t last = grid->GetScrollLimit(1, 0);
    EXPECT_GE(last, 2999);
    // With 20 visible rows and the last row 3000, the top row must be above 2980 and below 2983.
    // From 2981 the page ends exactly at 3000, and from 2982 one line stays free.
    EXPECT_GT(top, last - rows) << "the last row is on the page";
    EXPECT_LT(top, last - rows + 3) << "and ends it: the page is full";
}

// Two fonts are changed in a project's graph list, a measurement is saved from that project, and
// the data file opened from disk must show the same fonts.
TEST_F(DataWindowProgramTest, AMeasurementsDataTakesTheProjectsGraphLayout)
{
    ASSERT_TRUE(Start());
    // Everything is closed first, so that the window active after the new file command is that of
    // the new project.
    app.CloseAllDocuments(false);
    app.OnFileNew();
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    // Each step passes null on, so the one assertion on project covers the whole chain from the
    // main window to the document.
    auto* projectFrame = main ? dynamic_cast<CProjectFrame*>(main->MDIGetActive()) : nullptr;
    fw::CView* projectView = projectFrame ? projectFrame->GetActiveView() : nullptr;
    auto* project = projectView ? dynamic_cast<CKIV5980Doc*>(projectView->GetDocument()) : nullptr;
    ASSERT_NE(project, nullptr);
    project->SetPathName(fw::CString((dir / "proj.kivp").string()), false);
    CMMAObject& history = project->GetHistory();
    // The history is given a single step with index 0 and a time, which makes up the measurement
    // to be saved.
    history.Grow(0);
    history.SetLastIndex(0);
    history.SetStepTime(0, fw::COleDateTime(2024, 1, 31, 12, 0, 0).m_dt);
    CGraphTimeListObj* theirs = DataTimeListGraph(*project);
    ASSERT_NE(theirs, nullptr);
    // The two heights differ, so a font copied into the wrong member would be noticed too.
    theirs->m_yTitleFont.lfHeight = -37;
    theirs->m_legendFont.lfHeight = -29;

    fw::CString folder;
    // The saver returns the name of the folder it made through the second argument. The data file
    // lies in that folder and bears the same name.
    ASSERT_EQ(CKivMeasurementDataSaver().SaveFromProject(*project, folder), 1) << services.prompt.Problems();
    const fs::path file = fs::path(project->GetDataFolder().str()) / folder.str() / (folder.str() + ".kivd");
    doc = dynamic_cast<CKivDataDoc*>(app.OpenDocumentFile(fw::CString(file.string())));
    ASSERT_NE(doc, nullptr) << file;
    // This graph belongs to the opened data document and is another object than the project's, so
    // equal heights mean that they travelled through the file.
    CGraphTimeListObj* mine = DataTimeListGraph(*doc);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->m_yTitleFont.lfHeight, -37);
    EXPECT_EQ(mine->m_legendFont.lfHeight, -29);
}

// The page is opened from the program's own template, so the legend meets the page size and
// defaults that the running program uses.
TEST_F(DataWindowProgramTest, ALegendAddedToAProgramsGraphPageStandsAtItsPlace)
{
    ASSERT_TRUE(Start());
    CGraphViewDoc* page = nullptr;
    // The walk ends with the first template for .kivg that yields a graph page, or with page still
    // null when the templates run out.
    for (fw::POSITION pos = app.m_pDocManager->GetFirstDocTemplatePosition(); pos && !page;) {
        fw::CDocTemplate* tmpl = app.m_pDocManager->GetNextDocTemplate(pos);
        fw::CString ext;
        if (tmpl->GetDocString(ext, fw::CDocTemplate::filterExt) && ext == ".kivg")
            page = dynamic_cast<CGraphViewDoc*>(tmpl->OpenDocumentFile(fw::CString(), true));
    }
    ASSERT_NE(page, nullptr) << "the program's graph template";
    auto* legend = dynamic_cast<CDrawLegObj*>(page->AddLegend());
    ASSERT_NE(legend, nullptr);
    const fw::CRect area = page->GetPageRect();
    EXPECT_FALSE(legend->IsVertical());
    EXPECT_NEAR(legend->GetRelativeX(), 0.8, 0.01);
    EXPECT_NEAR(legend->GetRelativeY(), 0.08, 0.01);
    EXPECT_EQ(int(legend->GetFrameStyle().m_sides), 15);
    // The relative place must show in the real coordinates as well: the left edge lies in the
    // right half of the page, and the right edge does not run past the page width.
    EXPECT_GT(legend->m_position.left, area.Width() / 2) << "not in the top-left corner";
    EXPECT_LE(legend->m_position.right, area.Width());
}

} // namespace
} // namespace shelltest

namespace shelltest {
namespace {

// The file of a writer that stored no graph list (a build without the
// charting engine): its graph list shows the channels as a new list draws
// them.
TEST_F(DataWindowProgramTest, ADataFileWithoutAStoredGraphDrawsUprightAxisTextsAroundAFullPlot)
{
    ASSERT_TRUE(Start());
    fs::path path;
    {
        // The other archive is in place only while the file is written. At the end of the block it
        // is taken out again, before the file is opened. It is declared ahead of its installer and
        // so outlives it.
        kivtest::NoStoredGraphs none;
        fw::ScopedInstall<IGraphListArchive> writer(none);
        path = MakeDataFile("RUN2", 20);
    }
    doc = dynamic_cast<CKivDataDoc*>(app.OpenDocumentFile(fw::CString(path.string())));
    ASSERT_NE(doc, nullptr);
    CGraphTimeListObj* graph = DataTimeListGraph(*doc);
    ASSERT_NE(graph, nullptr);
    // One row for each of the two channels that MakeDataFile writes by default.
    ASSERT_EQ(graph->GetRowCount(), 2);

    // The sink keeps the drawing calls as lines of text, so the picture can be checked by what was
    // drawn and not by its pixels.
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    graph->DrawRowPart(dc, fw::CRect(0, 0, 500, 100), 0, CGraphListObj::kFitAndDraw);
    int texts = 0;
    int frames = 0;
    bool trace = false;
    for (const std::string& line : sink.Log()) {
        // rfind with start position 0 can match at the front alone, which makes it a test for how
        // the line begins.
        if (line.rfind("text ", 0) == 0) {
            ++texts;
            // 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels; the minus sign marks a
            // character height in a LOGFONT.
            EXPECT_NE(line.find("/-12"), std::string::npos) << "the list's 9-point font: " << line;
            const bool yTitle = line.find("\"CH-A (V)\"") != std::string::npos;
            // An escapement counts in tenths of a degree, so 900 is a quarter turn. For the Y
            // title any escapement has to be that one; for other texts the expected position is
            // npos, meaning none at all.
            EXPECT_EQ(line.find(" esc="), yTitle ? line.find(" esc=900") : std::string::npos) << line;
        } else if (line.rfind("rect ", 0) == 0) {
            int l = 0, t = 0, r = 0, b = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "rect %d,%d,%d,%d", &l, &t, &r, &b), 4) << line;
            // Measured against the cell of 500 by 100: the frame must be wider than 350 and higher
            // than 45, and what remains is for tick labels and titles.
            EXPECT_GT(r - l, 350) << "the plot's frame takes the cell's width: " << line;
            EXPECT_GT(b - t, 45) << "and most of its height: " << line;
            ++frames;
        } else if (line.rfind("polyline ", 0) == 0) {
            trace = true;
        }
    }
    EXPECT_GE(texts, 8) << "tick labels and both titles";
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(trace) << "the channel's trace";
}

// Fonts a user chose on the graph list come back from the saved file as
// they were, not as the list's defaults.
TEST_F(DataWindowProgramTest, TheGraphListsFontsComeBackFromTheSavedFile)
{
    ASSERT_TRUE(Start());
    // The path is kept because the same file is opened a second time after saving.
    const fs::path path = MakeDataFile("RUN1", 10);
    doc = dynamic_cast<CKivDataDoc*>(app.OpenDocumentFile(fw::CString(path.string())));
    ASSERT_NE(doc, nullptr);
    FrameOf(doc)->ExecuteCommand(prjcmd::kPageGraphList);
    CGraphTimeListObj* graph = DataTimeListGraph(*doc);
    ASSERT_NE(graph, nullptr);
    auto font = [](int32_t height, int32_t weight, uint8_t italic, const char* face) {
        fw::LOGFONT lf;
        // Starting from the default font gives the fields not set below a definite value, which
        // the comparison of the whole structure at the end needs.
        SetDefaultLogFont(&lf, false, 0);
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfItalic = italic;
        lf.SetFaceName(face);
        return lf;
    };
    // Each of the five fonts has a height of its own, from -11 to -19, so two fonts exchanged on
    // the way through the file would not go unnoticed.
    const struct {
        const char* name;
        // A pointer to member lets the same table drive both loops, the one that sets the fonts
        // and the one that reads them back.
        fw::LOGFONT CGraphListObj::*member;
        fw::LOGFONT chosen;
    } cases[] = {
        {"X tick", &CGraphListObj::m_xTickFont, font(-11, 400, 1, "ＭＳ 明朝")},
        {"Y tick", &CGraphListObj::m_yTickFont, font(-13, 700, 0, "ＭＳ ゴシック")},
        {"X title", &CGraphListObj::m_xTitleFont, font(-17, 700, 1, "ＭＳ Ｐ明朝")},
        {"Y title", &CGraphListObj::m_yTitleFont, font(-19, 400, 0, "ＭＳ ゴシック")},
        {"legend", &CGraphListObj::m_legendFont, font(-15, 700, 0, "ＭＳ 明朝")},
    };
    // As the scale and label dialogs leave them.
    for (const auto& c : cases)
        graph->*c.member = c.chosen;
    graph->Recalculate(false);
    // The fonts were written straight into the graph, so the test marks the document as changed
    // itself. The cleared flag after the command then shows that the save went through.
    doc->SetModifiedFlag(true);
    FrameOf(doc)->ExecuteCommand(fw::ID_FILE_SAVE);
    EXPECT_FALSE(doc->IsModified()) << services.prompt.Problems();
    // With every document closed the next open has to read the file, not return to a window still
    // open. doc must not be used from here on, which is why the reopened document has its own
    // variable.
    app.CloseAllDocuments(false);

    auto* again = dynamic_cast<CKivDataDoc*>(app.OpenDocumentFile(fw::CString(path.string())));
    ASSERT_NE(again, nullptr);
    FrameOf(again)->ExecuteCommand(prjcmd::kPageGraphList);
    CGraphTimeListObj* read = DataTimeListGraph(*again);
    ASSERT_NE(read, nullptr);
    for (const auto& c : cases) {
        const fw::LOGFONT& got = read->*c.member;
        EXPECT_EQ(got.lfHeight, c.chosen.lfHeight) << c.name;
        EXPECT_EQ(got.GetFaceName(), c.chosen.GetFaceName()) << c.name;
        // The comparison takes in every byte, also those behind the end of the face name. The two
        // checks before it are there to name the usual differences in readable form.
        EXPECT_EQ(std::memcmp(&got, &c.chosen, sizeof got), 0) << c.name << ": every field";
    }
}

} // namespace
} // namespace shelltest
