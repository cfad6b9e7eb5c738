// Graph pages as the running program has them: its own composition, graph
// template and commands; the batch print of several pages with its
// progress window, and the spectrum settings the program starts with.

#include "docbase/resources/GraphCommandIds.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/data/MeasurementDataFile.h"
#include "tests/support/ui/UiTestSupport.h"

#include "app/shell/MainFrame.h"
#include "data/model/KivDataDoc.h"
#include "framework/ui/HandOverServer.h"
#include "chart/model/GrScaleRec.h"
#include "chart/model/GraphParamArray.h"
#include "common/calc/MoniSPTankData.h"
#include "common/tank/DataTankObject.h"
#include "common/tank/DblDataTank.h"
#include "docview/controls/LineListBox.h"
#include "docview/graphpage/ZELGraphView.h"
#include "docview/naming/NameListCtrl.h"
#include "docbase/doc/KivDocBase.h"
#include "frequency/document/HistDoc.h"
#include "frequency/graph/DrawHistObj.h"
#include "frequency/graph/HistGraphDlg.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistTables.h"
#include "frequency/views/HistViewIds.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Controls.h"
#include "framework/ui/PrintDialogs.h"
#include "framework/ui/testing/ScriptedPrintDialogs.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/ProfileTanks.h"
#include "graphdoc/model/objects/PowPrf.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "graphdoc/views/GraphDataPages.h"
#include "graphdoc/views/GraphPropaty.h"
#include "graphdoc/views/GraphPageMaker.h"
#include "graphdoc/views/GraphView.h"
#include "graphdoc/views/PrintJobsDlg.h"
#include "graphdoc/views/ZELPrintingDialog.h"
#include "instrument/system/BoxArray.h"
#include "project/model/KIV5980Doc.h"

#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTableWidget>
#include <QPrinter>
#include <QTimer>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kLineMonitorCommand = 32821;

class GraphPagesProgramTest : public ShellTest {
protected:
    // Pages of the program's graph template, each with its title as a text.
    void OpenPages(std::initializer_list<const char*> titles)
    {
        for (const char* title : titles) {
            auto* page = dynamic_cast<CGraphViewDoc*>(
                app.OpenDocumentByTemplate(CGraphViewDoc::kTemplateId, fw::CString(), true));
            ASSERT_NE(page, nullptr) << "the program's graph template";
            page->SetTitle(title);
            page->AddObject(new CDrawTextObj(fw::CRect(40, 40, 0, 0), title));
        }
    }

    // The user puts every open page on the print list, as they stand.
    void ListEveryPage()
    {
        dialogs.On(CPrintJobsDlg::IDD, [](fw::CDialog& d) {
            QListWidget* candidates = d.GetDlgItemAs<fw::CListBox>(CPrintJobsDlg::IDC_CANDIDATES)->List();
            candidates->selectAll();
            d.GetDlgItemAs<fw::CButton>(CPrintJobsDlg::IDC_REGISTER)->Click();
            d.OnOK();
            return fw::IDOK;
        });
    }

    // The printer writes into `pdf`.
    void PrintInto(const fs::path& pdf)
    {
        fw::AppPrinter().setOutputFormat(QPrinter::PdfFormat);
        fw::AppPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
    }

    static CZELPrintingDialog* ShownPrintingDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CZELPrintingDialog*>(fw::CWnd::FromWidget(w)); d && w->isVisible())
                return d;
        return nullptr;
    }

    // Runs `step` once the printing window is up (it is only while a batch runs).
    static void WhenPrinting(std::function<void(CZELPrintingDialog&)> step)
    {
        QTimer::singleShot(0, [step] {
            if (CZELPrintingDialog* d = ShownPrintingDialog())
                step(*d);
            else
                WhenPrinting(step);
        });
    }

    fw::test::ScriptedPrintDialogs printDialogs;
};

TEST_F(GraphPagesProgramTest, TheBatchPrintCommandPrintsEveryListedPageOnItsSheet)
{
    ASSERT_TRUE(Start());
    OpenPages({"g1", "g2"});
    ListEveryPage();
    const fs::path pdf = dir / "batch.pdf";
    PrintInto(pdf);
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    bool mainTookInput = true;
    fw::CString caption, document, page;
    WhenPrinting([&](CZELPrintingDialog& d) {
        mainTookInput = main->IsWindowEnabled();
        caption = fw::CString(d.Dialog()->windowTitle().toStdString());
        document = d.GetDlgItemText(CZELPrintingDialog::IDC_DOCUMENT);
        page = d.GetDlgItemText(CZELPrintingDialog::IDC_PAGE);
    });
    main->ExecuteCommand(graphcmd::kBatchPrint);
    EXPECT_EQ(dialogs.Shown(), (std::vector<unsigned>{CPrintJobsDlg::IDD}));
    EXPECT_EQ(printDialogs.printCalls, 0) << "a batch prints without asking";
    EXPECT_EQ(kivtest::PdfPageCount(pdf), 2) << "one page on each sheet";
    EXPECT_FALSE(mainTookInput) << "the main window rests while the batch prints";
    EXPECT_TRUE(main->IsWindowEnabled());
    EXPECT_EQ(caption, app.m_pszAppName);
    EXPECT_EQ(document, "一括印刷");
    EXPECT_EQ(page, "ページ 1");
    EXPECT_EQ(ShownPrintingDialog(), nullptr) << "the progress window goes with the batch";
    EXPECT_FALSE(CZELPrintingDialog::UserAborted());
}

TEST_F(GraphPagesProgramTest, CancellingTheProgressWindowStopsTheBatchAfterTheSheetInHand)
{
    ASSERT_TRUE(Start());
    OpenPages({"g1", "g2", "g3"});
    ListEveryPage();
    const fs::path pdf = dir / "stopped.pdf";
    PrintInto(pdf);
    WhenPrinting([](CZELPrintingDialog& d) { d.GetDlgItemAs<fw::CButton>(fw::IDCANCEL)->Click(); });
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    main->ExecuteCommand(graphcmd::kBatchPrint);
    EXPECT_TRUE(CZELPrintingDialog::UserAborted());
    EXPECT_EQ(kivtest::PdfPageCount(pdf), 1) << "three sheets were due";
    EXPECT_TRUE(services.prompt.Prompts().empty()) << "a cancelled batch is no failure";
    EXPECT_TRUE(main->IsWindowEnabled());
}

TEST_F(GraphPagesProgramTest, WithoutAGraphPageThereIsNothingToBatchPrint)
{
    ASSERT_TRUE(Start());
    fw::CCmdUI ui;
    ui.m_nID = graphcmd::kBatchPrint;
    app.GetMainWnd()->OnCmdMsg(graphcmd::kBatchPrint, fw::CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_FALSE(ui.m_bEnabled);
    OpenPages({"g1"});
    app.GetMainWnd()->OnCmdMsg(graphcmd::kBatchPrint, fw::CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_TRUE(ui.m_bEnabled);
}

// The spectrum command starts from the elapsed time against the first
// channel of the used tanks; entry 0 holds nothing.
TEST_F(GraphPagesProgramTest, TheProgramStartsWithItsSpectrumChannel)
{
    ASSERT_TRUE(Start());
    CPowGraphPrfList& list = GraphPageMaker().SpectrumProfiles();
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(0), nullptr);
    const CGraphPrf& channel = *list.GetAt(1);
    EXPECT_EQ(channel.m_xChannels, (std::vector<int32_t>{CKivDocBase::kTimeChannel}));
    EXPECT_EQ(channel.m_yChannels, (std::vector<int32_t>{0}));
    EXPECT_EQ(channel.m_xListKinds, (std::vector<int16_t>{CKivDocBase::kChannelList}));
    EXPECT_EQ(channel.m_yListKinds, (std::vector<int16_t>{CKivDocBase::kChannelList}));
}

// The graph of the monitor's page (null when there is none).
CSimpleGraphObj* PageGraph(CGraphViewDoc& page)
{
    for (CDrawObj* object : page.GetObjects())
        if (auto* graph = dynamic_cast<CSimpleGraphObj*>(object))
            return graph;
    return nullptr;
}

// Answers the graph properties of a new line monitor: CH2 over CH1.
int PlotCh2OverCh1(fw::CDialog& base)
{
    auto& d = static_cast<CGraphPropaty&>(base);
    auto select = [](CNameListCtrl& list, int row) {
        QTableWidget* table = list.Table();
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select(*d.DataPage()->XList(), 0);
    select(*d.DataPage()->YList(), 1);
    d.GetDlgItemAs<fw::CButton>(CGraphPropaty::IDC_CREATE)->Click();
    d.OnOK();
    return fw::IDOK;
}

// A line monitor of the project saved as a page and opened again while the
// project is open reads the project's monitor tanks, as the page did when it
// was made: it follows the next measurement and its legend names the
// channels, rather than drawing the values the file kept.
TEST_F(GraphPagesProgramTest, AReopenedMonitorPageReadsTheOpenProjectsMonitorTanks)
{
    ASSERT_TRUE(Start());
    app.CloseAllDocuments(false);
    app.OnFileNew();
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    auto* project = dynamic_cast<CKIV5980Doc*>(main->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(project, nullptr);
    dialogs.On(CGraphPropaty::IDD, PlotCh2OverCh1);
    main->ExecuteCommand(kLineMonitorCommand);
    ASSERT_EQ(dialogs.Shown().size(), 1u) << dialogs.Problems();
    auto* made = dynamic_cast<CGraphViewDoc*>(main->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(PageGraph(*made), nullptr);
    const fw::CString legend = PageGraph(*made)->GraphDraw().GetSeries(0)->GetName();
    const fs::path file = dir / "monitor.kivg";
    ASSERT_TRUE(made->OnSaveDocument(fw::CString(file.string())));
    made->OnCloseDocument();

    auto* page = dynamic_cast<CGraphViewDoc*>(app.OpenDocumentFile(fw::CString(file.string())));
    ASSERT_NE(page, nullptr) << "the saved page opens";
    CSimpleGraphObj* graph = PageGraph(*page);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GraphDraw().GetSeriesCount(), 1);
    const CGraphParamArray& series = *graph->GraphDraw().GetSeries(0);
    CMoniSPTankData& monitor = project->GetMonitorChannelSet();
    ASSERT_GT(monitor.GetSize(), 1);
    EXPECT_EQ(series.GetItemTank(0), monitor.GetObjectAt(0)) << "X reads the project's monitor tank of CH1";
    EXPECT_EQ(series.GetItemTank(1), monitor.GetObjectAt(1)) << "Y reads the project's monitor tank of CH2";
    EXPECT_EQ(series.GetName(), legend) << "the legend names the channels as it did when the page was made";
}

class GraphPageReopenTest : public GraphPagesProgramTest {
protected:
    // The program's new project and a record of five samples opened after
    // it, whose window is in front.
    void StartWithProjectAndRecord()
    {
        ASSERT_TRUE(Start());
        app.CloseAllDocuments(false);
        app.OnFileNew();
        main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
        ASSERT_NE(main, nullptr);
        project = dynamic_cast<CKIV5980Doc*>(main->MDIGetActive()->GetActiveDocument());
        ASSERT_NE(project, nullptr);
        const fs::path record = dir / "work" / "RUN1" / "RUN1.kivd";
        fs::create_directories(record.parent_path());
        ASSERT_TRUE(kivtest::WriteMeasurementDataFile(record.string(), 5));
        data = dynamic_cast<CKivDataDoc*>(app.OpenDocumentFile(fw::CString(record.string())));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(main->MDIGetActive()->GetActiveDocument(), data);
    }

    // The project's window in front again, as a click on it makes it.
    void ActivateProject()
    {
        fw::POSITION pos = project->GetFirstViewPosition();
        fw::CView* view = pos ? project->GetNextView(pos) : nullptr;
        auto* child = dynamic_cast<fw::CMDIChildWnd*>(view ? view->GetParentFrame() : nullptr);
        ASSERT_NE(child, nullptr);
        main->MDIActivate(child);
        ASSERT_EQ(main->MDIGetActive()->GetActiveDocument(), project);
    }

    // The page in front, saved as `name` and closed.
    fw::CString SaveAndClose(const char* name)
    {
        auto* made = dynamic_cast<CGraphViewDoc*>(main->MDIGetActive()->GetActiveDocument());
        EXPECT_NE(made, nullptr);
        const fw::CString file((dir / name).string());
        EXPECT_TRUE(made && made->OnSaveDocument(file));
        if (made)
            made->OnCloseDocument();
        uitest::RunDeferredDeletes();
        return file;
    }

    // Hands `file` over as a later start of the program does.
    CGraphViewDoc* HandOver(const fw::CString& file)
    {
        const int before = OpenDocumentCount();
        const std::string socket = (DataFolder() / "KIV5980.sock").string();
        auto sent = std::async(std::launch::async, [&] { return fw::HandOverToServer(socket, {file}); });
        uitest::PumpEventsUntil([&] { return OpenDocumentCount() == before + 1; });
        EXPECT_TRUE(sent.get());
        auto* page = dynamic_cast<CGraphViewDoc*>(main->MDIGetActive()->GetActiveDocument());
        return page && page->GetPathName() == file ? page : nullptr;
    }

    void ExpectReadsTheProjectsMonitor(CGraphViewDoc& page)
    {
        CSimpleGraphObj* graph = PageGraph(page);
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GraphDraw().GetSeriesCount(), 1);
        const CGraphParamArray& series = *graph->GraphDraw().GetSeries(0);
        EXPECT_EQ(series.GetSourceDocument(), project->GetDocIdent()) << "the monitor reads the project";
        CMoniSPTankData& monitor = project->GetMonitorChannelSet();
        ASSERT_GT(monitor.GetSize(), 1);
        EXPECT_EQ(series.GetItemTank(0), monitor.GetObjectAt(0));
        EXPECT_EQ(series.GetItemTank(1), monitor.GetObjectAt(1));
    }

    CMainFrame* main = nullptr;
    CKIV5980Doc* project = nullptr;
    CKivDataDoc* data = nullptr;
};

// ラインモニタ chosen in the project's window while a record is open too: a
// monitor reads the project, the one document that has live values, never
// the record. Saved, the page opens again while the project and the record
// are open, by 開く and by a later start's hand-over, and reads the
// project's monitor as before.
TEST_F(GraphPageReopenTest, ALineMonitorMadeOverARecordReadsTheProjectAndReopensWithBoth)
{
    StartWithProjectAndRecord();
    ASSERT_NE(data, nullptr);
    ActivateProject();
    dialogs.On(CGraphPropaty::IDD, PlotCh2OverCh1);
    main->ExecuteCommand(kLineMonitorCommand);
    ASSERT_EQ(dialogs.Shown().size(), 1u) << dialogs.Problems();
    auto* made = dynamic_cast<CGraphViewDoc*>(main->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(made, nullptr);
    ExpectReadsTheProjectsMonitor(*made);
    const fw::CString file = SaveAndClose("monitor.kivg");

    auto* opened = dynamic_cast<CGraphViewDoc*>(app.OpenDocumentFile(file));
    ASSERT_NE(opened, nullptr) << services.prompt.Problems();
    ExpectReadsTheProjectsMonitor(*opened);
    opened->OnCloseDocument();
    uitest::RunDeferredDeletes();

    CGraphViewDoc* handed = HandOver(file);
    ASSERT_NE(handed, nullptr) << services.prompt.Problems();
    ExpectReadsTheProjectsMonitor(*handed);
}

// Each monitor graph the project window's グラフ menu offers.
struct MonitorKind {
    const char* name;
    unsigned command;
};

const MonitorKind kMonitorKinds[] = {
    {"LineMonitor", 32821},  {"ElapsedMonitor", 32822}, {"XDistributionMonitor", 32876},
    {"YDistributionMonitor", 32877}, {"VerticalBarMonitor", 32874}, {"HorizontalBarMonitor", 32875},
};

class MonitorPageReopenTest : public GraphPageReopenTest, public ::testing::WithParamInterface<MonitorKind> {
protected:
    // The tanks each series of the page reads, in order.
    static std::vector<CDataTankObject*> SeriesTanks(CGraphViewDoc& page)
    {
        std::vector<CDataTankObject*> tanks;
        if (CSimpleGraphObj* graph = PageGraph(page))
            for (int s = 0; s < graph->GraphDraw().GetSeriesCount(); ++s)
                for (int i = 0; i < graph->GraphDraw().GetSeries(s)->GetItemCount(); ++i)
                    tanks.push_back(graph->GraphDraw().GetSeries(s)->GetItemTank(i));
        return tanks;
    }

    // Every item of the page's series is the project's own tank of the list
    // and channel the item names (a monitor's channels, a distribution's
    // operation data and used tanks), never a record's.
    void ExpectReadsTheProjectsTanks(CGraphViewDoc& page, const char* when)
    {
        CSimpleGraphObj* graph = PageGraph(page);
        ASSERT_NE(graph, nullptr) << when;
        CProfileTanks lists(*project, false);
        for (int s = 0; s < graph->GraphDraw().GetSeriesCount(); ++s) {
            const CGraphParamArray& series = *graph->GraphDraw().GetSeries(s);
            EXPECT_EQ(series.GetSourceDocument(), project->GetDocIdent()) << when << ": a monitor reads the project";
            for (int i = 0; i < series.GetItemCount(); ++i) {
                const tDataTankParam item = series.GetTanks()->GetAt(i);
                const int list = item.first;
                const int channel = item.second;
                EXPECT_NE(series.GetItemTank(i), nullptr) << when << ": series " << s << " item " << i;
                EXPECT_EQ(series.GetItemTank(i), lists.Tank(list, channel))
                    << when << ": series " << s << " item " << i << " (list " << list << ", channel " << channel << ")";
            }
        }
    }

    // A user looks at the reopened page in a window of another size (the
    // cascade, maximised): the page follows the window, yet nothing of the
    // page was changed, so closing it asks nothing.
    void ExpectUntouchedAfterResizing(CGraphViewDoc& page, const char* when)
    {
        QCoreApplication::processEvents();
        EXPECT_FALSE(page.IsModified()) << when << ": opened";
        fw::CMDIChildWnd* frame = main->MDIGetActive();
        ASSERT_NE(frame, nullptr);
        for (const fw::CRect& rect : {fw::CRect(0, 0, 420, 300), fw::CRect(10, 10, 900, 700)}) {
            frame->MoveWindow(rect);
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(page.IsModified()) << when << ": resized";
    }

    void Close(CGraphViewDoc* page)
    {
        if (page)
            page->OnCloseDocument();
        uitest::RunDeferredDeletes();
    }
};

// A monitor page of each kind, made in the project's window while a record
// is open and saved: opened again by 開く and by a later start's hand-over
// while both are open, it reads the same tanks of the project as it did when
// made; opened alone once both are closed, it opens as the file kept it,
// without a word to the user.
TEST_P(MonitorPageReopenTest, ReopensWithAndWithoutItsProjectAndRecord)
{
    const MonitorKind& kind = GetParam();
    StartWithProjectAndRecord();
    ASSERT_NE(data, nullptr);
    ActivateProject();
    dialogs.On(CGraphPropaty::IDD, PlotCh2OverCh1);
    main->ExecuteCommand(kind.command);
    ASSERT_EQ(dialogs.Shown().size(), 1u) << dialogs.Problems();
    auto* made = dynamic_cast<CGraphViewDoc*>(main->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(made, nullptr) << services.prompt.Problems();
    ASSERT_NE(PageGraph(*made), nullptr);
    const int seriesCount = PageGraph(*made)->GraphDraw().GetSeriesCount();
    ASSERT_GT(seriesCount, 0);
    ExpectReadsTheProjectsTanks(*made, "made");
    const std::vector<CDataTankObject*> tanks = SeriesTanks(*made);
    ASSERT_FALSE(tanks.empty());
    const fw::CString file = SaveAndClose((std::string(kind.name) + ".kivg").c_str());

    for (bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "handed over with the project and record open" : "開く with the project and record open");
        auto* opened = handOver ? HandOver(file) : dynamic_cast<CGraphViewDoc*>(app.OpenDocumentFile(file));
        ASSERT_NE(opened, nullptr) << services.prompt.Problems();
        ASSERT_NE(PageGraph(*opened), nullptr);
        EXPECT_EQ(PageGraph(*opened)->GraphDraw().GetSeriesCount(), seriesCount);
        EXPECT_EQ(SeriesTanks(*opened), tanks) << "the reopened page reads the tanks the made one read";
        ExpectReadsTheProjectsTanks(*opened, "reopened");
        ExpectUntouchedAfterResizing(*opened, "reopened");
        Close(opened);
    }
    EXPECT_TRUE(services.prompt.Prompts().empty()) << services.prompt.Problems();

    data->OnCloseDocument();
    project->OnCloseDocument();
    uitest::RunDeferredDeletes();
    data = nullptr;
    project = nullptr;
    ASSERT_EQ(OpenDocumentCount(), 0);
    auto* alone = dynamic_cast<CGraphViewDoc*>(app.OpenDocumentFile(file));
    ASSERT_NE(alone, nullptr) << "開く alone: " << services.prompt.Problems();
    ASSERT_NE(PageGraph(*alone), nullptr);
    EXPECT_EQ(PageGraph(*alone)->GraphDraw().GetSeriesCount(), seriesCount) << "as the file kept it";
    ExpectUntouchedAfterResizing(*alone, "alone");
    EXPECT_TRUE(services.prompt.Prompts().empty()) << services.prompt.Problems();
}

INSTANTIATE_TEST_SUITE_P(GraphPageOfEachMonitorKind, MonitorPageReopenTest, ::testing::ValuesIn(kMonitorKinds),
                         [](const ::testing::TestParamInfo<MonitorKind>& info) { return std::string(info.param.name); });

// The frequency graph of a page (null when there is none).
CDrawHistObj* PageHistGraph(CGraphViewDoc& page)
{
    for (CDrawObj* object : page.GetObjects())
        if (auto* graph = dynamic_cast<CDrawHistObj*>(object))
            return graph;
    return nullptr;
}

// A frequency record of two analyses: a TIME count of four slices and a
// PEAK/V count of three plus and two minus slices.
std::unique_ptr<CHistCountArray> TwoAnalyses()
{
    auto analyses = std::make_unique<CHistCountArray>();
    analyses->m_startTime = {{14, 10, 2, 10, 30, 0}};
    analyses->m_endTime = {{14, 10, 2, 11, 31, 1}};
    analyses->m_measuringTime = 3661;
    const struct {
        const char* name;
        int16_t operation, plus, minus;
    } kinds[] = {{"DN_1", kHistTime, 2, 2}, {"DN_2", kHistPeakValley, 3, 2}};
    for (const auto& kind : kinds) {
        auto* analysis = new CHistCountObj;
        analysis->m_name = kind.name;
        analysis->m_operation = kind.operation;
        analysis->m_plusSlices = kind.plus;
        analysis->m_minusSlices = kind.minus;
        analysis->m_fullScale = 1000.0f;
        analysis->CreateCountTank();
        CDblDataTank* counts = analysis->GetCountTank();
        for (int i = 0; i < analysis->GetTableSize(); ++i)
            counts->SetValue(i, i + 1);
        analyses->Add(analysis);
    }
    return analyses;
}

class FrequencyPageReopenTest : public GraphPageReopenTest {
protected:
    // The program with a frequency record of its own folder open in the
    // frequency window, which is in front.
    void StartWithFrequencyRecord()
    {
        ASSERT_TRUE(Start());
        app.CloseAllDocuments(false);
        main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
        ASSERT_NE(main, nullptr);
        {
            CHistDoc made;
            ASSERT_TRUE(made.CreateNewContents());
            ASSERT_TRUE(made.CreateFile(fw::CString((dir / "work").string()), "FREQ1", "frequency record",
                                        TwoAnalyses().release(), "HIST0001.DAT"));
            recordFile = made.GetPathName();
        }
        OpenRecord();
    }

    void OpenRecord()
    {
        record = dynamic_cast<CHistDoc*>(app.OpenDocumentFile(recordFile));
        ASSERT_NE(record, nullptr) << services.prompt.Problems();
        ASSERT_EQ(main->MDIGetActive()->GetActiveDocument(), record);
    }

    // "頻度グラフ..." of the window in front over the first `rows` rows of
    // its analyses.
    void MakeFrequencyGraph(int rows)
    {
        dialogs.On(CHistGraphDlg::kTemplateId, [rows](fw::CDialog& d) {
            auto* list = d.GetDlgItemAs<fw::CListBox>(CHistGraphDlg::kIdAnalyses);
            if (list && list->List())
                for (int row = 0; row < rows && row < list->GetCount(); ++row)
                    list->List()->item(row)->setSelected(true);
            d.OnOK();
            return fw::IDOK;
        });
        main->ExecuteCommand(graphcmd::kFrequencyGraph);
    }

    // The graph reads the source's own analyses, and their count tables,
    // that its profile names.
    static void ExpectShows(CGraphViewDoc& page, CKivDocBase& source, CHistCountArray& own)
    {
        CDrawHistObj* graph = PageHistGraph(page);
        ASSERT_NE(graph, nullptr);
        const CHistGraphPrf& profile = *graph->GetGraphPrf();
        EXPECT_TRUE(profile.m_docIdent == source.GetDocIdent());
        const int chosen = static_cast<int>(profile.m_analyses.size());
        ASSERT_GT(chosen, 0);
        ASSERT_EQ(graph->Analyses().GetSize(), chosen);
        ASSERT_EQ(graph->GraphDraw().GetSeriesCount(), chosen);
        for (int i = 0; i < chosen; ++i) {
            CHistCountObj* analysis = own.GetAt(profile.m_analyses[size_t(i)]);
            ASSERT_NE(analysis, nullptr);
            EXPECT_EQ(graph->Analyses().GetAt(i), analysis) << "analysis " << i << " is the source's";
            EXPECT_EQ(graph->GraphDraw().GetSeries(i)->GetItemTank(1), analysis->GetCountTank())
                << "series " << i << " reads the source's counts";
        }
    }

    // The counts the page shows, by series.
    static std::vector<std::vector<double>> SeriesCounts(CGraphViewDoc& page)
    {
        std::vector<std::vector<double>> counts;
        if (CDrawHistObj* graph = PageHistGraph(page))
            for (int s = 0; s < graph->GraphDraw().GetSeriesCount(); ++s) {
                CDataTankObject* tank = graph->GraphDraw().GetSeries(s)->GetItemTank(1);
                counts.emplace_back();
                for (int i = 0; tank && i < tank->GetDataCount(); ++i)
                    counts.back().push_back(tank->GetValue(i));
            }
        return counts;
    }

    CGraphViewDoc* OpenPage(const fw::CString& file, bool handOver)
    {
        return handOver ? HandOver(file) : dynamic_cast<CGraphViewDoc*>(app.OpenDocumentFile(file));
    }

    static void Close(CGraphViewDoc* page)
    {
        page->OnCloseDocument();
        uitest::RunDeferredDeletes();
    }

    fw::CString recordFile;
    CHistDoc* record = nullptr;
};

// The frequency window's graph saved as a page opens again by 開く and by a
// later start's hand-over while its record is open, showing the record's
// own analyses; once the record is closed it opens alone with the counts
// the file kept, without a word to the user, and takes the record's
// analyses again when the record is opened after it.
TEST_F(FrequencyPageReopenTest, ReopensWithAndWithoutItsFrequencyRecord)
{
    StartWithFrequencyRecord();
    ASSERT_NE(record, nullptr);
    MakeFrequencyGraph(2);
    ASSERT_EQ(dialogs.Shown().size(), 1u) << dialogs.Problems();
    auto* made = dynamic_cast<CGraphViewDoc*>(main->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(made, nullptr) << services.prompt.Problems();
    ExpectShows(*made, *record, *record->GetHistCountArray());
    const std::vector<std::vector<double>> counts = SeriesCounts(*made);
    ASSERT_EQ(counts.size(), 2u);
    const fw::CString file = SaveAndClose("frequency.kivg");

    for (bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "handed over with the record open" : "開く with the record open");
        CGraphViewDoc* opened = OpenPage(file, handOver);
        ASSERT_NE(opened, nullptr) << services.prompt.Problems();
        ExpectShows(*opened, *record, *record->GetHistCountArray());
        EXPECT_EQ(SeriesCounts(*opened), counts);
        Close(opened);
    }
    EXPECT_TRUE(services.prompt.Prompts().empty()) << services.prompt.Problems();

    record->OnCloseDocument();
    uitest::RunDeferredDeletes();
    record = nullptr;
    ASSERT_EQ(OpenDocumentCount(), 0);
    for (bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "handed over alone" : "開く alone");
        CGraphViewDoc* alone = OpenPage(file, handOver);
        ASSERT_NE(alone, nullptr) << services.prompt.Problems();
        ASSERT_NE(PageHistGraph(*alone), nullptr);
        EXPECT_EQ(SeriesCounts(*alone), counts) << "as the file kept it";
        if (handOver) {
            OpenRecord();
            ASSERT_NE(record, nullptr);
            ExpectShows(*alone, *record, *record->GetHistCountArray());
        }
        Close(alone);
    }
    EXPECT_TRUE(services.prompt.Prompts().empty()) << services.prompt.Problems();
}

// The project window's frequency graph, of the project's own analyses,
// saved and opened again with the project open and alone.
TEST_F(FrequencyPageReopenTest, AProjectsFrequencyGraphReopensWithAndWithoutItsProject)
{
    ASSERT_TRUE(Start());
    app.CloseAllDocuments(false);
    app.OnFileNew();
    main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    project = dynamic_cast<CKIV5980Doc*>(main->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(project, nullptr);
    // The first channel counts the time at levels, two slices each side:
    // its input, operation, minus and plus slices and full scale.
    CBoxArray& system = project->GetBoxArray();
    const std::pair<int, double> settings[] = {{103, 1}, {106, kHistTime}, {109, 2}, {110, 2}, {2003, 1000}};
    for (const auto& [code, value] : settings)
        ASSERT_TRUE(system.SetChannelValue(0, code, value)) << "setting " << code;
    system.BuildHistCounts();
    ASSERT_NE(project->GetHistCountArray()->GetAt(0), nullptr);
    MakeFrequencyGraph(1);
    ASSERT_EQ(dialogs.Shown().size(), 1u) << dialogs.Problems();
    auto* made = dynamic_cast<CGraphViewDoc*>(main->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(made, nullptr) << services.prompt.Problems();
    ExpectShows(*made, *project, *project->GetHistCountArray());
    const fw::CString file = SaveAndClose("project-frequency.kivg");

    for (bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "handed over with the project open" : "開く with the project open");
        CGraphViewDoc* opened = OpenPage(file, handOver);
        ASSERT_NE(opened, nullptr) << services.prompt.Problems();
        ExpectShows(*opened, *project, *project->GetHistCountArray());
        Close(opened);
    }
    project->OnCloseDocument();
    uitest::RunDeferredDeletes();
    project = nullptr;
    ASSERT_EQ(OpenDocumentCount(), 0);
    for (bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "handed over alone" : "開く alone");
        CGraphViewDoc* alone = OpenPage(file, handOver);
        ASSERT_NE(alone, nullptr) << services.prompt.Problems();
        ASSERT_NE(PageHistGraph(*alone), nullptr);
        EXPECT_EQ(PageHistGraph(*alone)->GraphDraw().GetSeriesCount(), 1) << "as the file kept it";
        Close(alone);
    }
    EXPECT_TRUE(services.prompt.Prompts().empty()) << services.prompt.Problems();
}

// A monitor page whose series names no channels (one kept without its
// tanks) still opens while the project is open: the series stays as the
// file kept it.
TEST_F(GraphPageReopenTest, AMonitorSeriesWithoutChannelsOpensAsTheFileKeptIt)
{
    StartWithProjectAndRecord();
    ASSERT_NE(data, nullptr);
    auto* page = dynamic_cast<CGraphViewDoc*>(app.OpenDocumentByTemplate(CGraphViewDoc::kTemplateId, fw::CString(), true));
    ASSERT_NE(page, nullptr);
    auto graph = std::make_unique<CSimpleGraphObj>(page->GetPageRect(), 0, 1);
    graph->GraphDraw().m_dataMode = 1;
    CGraphParamArray* series = graph->GraphDraw().AddSeries(true);
    tSeriesSource source;
    source.path = data->GetTitle();
    source.document = data->GetDocIdent();
    series->SetSource(source);
    page->AddObject(graph.release());
    const fw::CString file = SaveAndClose("kept.kivg");

    for (bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "handed over" : "開く");
        auto* opened = handOver ? HandOver(file) : dynamic_cast<CGraphViewDoc*>(app.OpenDocumentFile(file));
        ASSERT_NE(opened, nullptr) << services.prompt.Problems();
        ASSERT_NE(PageGraph(*opened), nullptr);
        EXPECT_EQ(PageGraph(*opened)->GraphDraw().GetSeriesCount(), 1);
        opened->OnCloseDocument();
        uitest::RunDeferredDeletes();
    }
}

// A line monitor of the program's new project, its axes set to log-log:
// switching its auto-scroll on in its properties leaves the X axis linear
// in the graph type and in the scale record alike.
TEST_F(GraphPagesProgramTest, AutoScrollTurnsTheLogXAxisOfAMonitorGraphLinear)
{
    ASSERT_TRUE(Start());
    app.CloseAllDocuments(false);
    app.OnFileNew();
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    ASSERT_NE(dynamic_cast<CKIV5980Doc*>(main->MDIGetActive()->GetActiveDocument()), nullptr);
    dialogs.On(CGraphPropaty::IDD, PlotCh2OverCh1);
    main->ExecuteCommand(kLineMonitorCommand);
    ASSERT_EQ(dialogs.Shown().size(), 1u) << dialogs.Problems();
    auto* frame = dynamic_cast<fw::CFrameWnd*>(main->MDIGetActive());
    auto* view = frame ? dynamic_cast<CGraphView*>(frame->GetActiveView()) : nullptr;
    ASSERT_NE(view, nullptr) << "the monitor's page";
    CSimpleGraphObj* graph = nullptr;
    for (CDrawObj* object : view->GetGraphDocument()->GetObjects())
        if (!graph)
            graph = dynamic_cast<CSimpleGraphObj*>(object);
    ASSERT_NE(graph, nullptr);
    ASSERT_GT(graph->GraphDraw().GetSeriesCount(), 0);
    graph->GraphDraw().Scale().m_scaleType = GrScaleRec::kLogXY;
    graph->GraphDraw().SetGraphType(GrScaleRec::kLogXY);

    dialogs.On(CGraphPropaty::IDD, [](fw::CDialog& base) {
        auto& d = static_cast<CGraphPropaty&>(base);
        auto* lines = d.GetDlgItemAs<CLineListBox>(CGraphPropaty::IDC_LINES);
        lines->UserSelect(lines->GetCount() - 1);
        d.MethodPage()->GetDlgItemAs<fw::CButton>(CGraphMoniPage::IDC_AUTO_SCROLL)->SetCheck(1);
        d.OnOK();
        return fw::IDOK;
    });
    view->Select(graph);
    frame->ExecuteCommand(graphcmd::kProperties);
    ASSERT_EQ(dialogs.Shown().size(), 2u) << dialogs.Problems();
    EXPECT_NE(graph->GraphDraw().m_autoScroll, 0);
    EXPECT_EQ(graph->GraphDraw().Scale().m_scaleType, GrScaleRec::kLogY);
    EXPECT_EQ(graph->GraphDraw().Info().m_graphType, GrScaleRec::kLogY);
    EXPECT_EQ(graph->GraphDraw().ScaleAxis('X')->minimum, 0.0);
}

} // namespace
} // namespace shelltest
