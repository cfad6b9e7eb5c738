#include "app/shell/DummyDocTemplate.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ShellIds.h"
#include "app/shell/StartUpDlg.h"
#include "framework/core/MenuResource.h"
#include "framework/core/Profile.h"
#include "framework/ui/Controls.h"
#include "framework/ui/InstanceLock.h"
#include "framework/ui/Menu.h"
#include "framework/ui/PrintDialogs.h"
#include "framework/ui/testing/ScriptedPrintDialogs.h"
#include "common/tank/DataTankObject.h"
#include "data/model/KivDataDoc.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/data/MeasurementDataFile.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QPrinter>
#include <QUrl>
#include <QMenuBar>

#include <filesystem>
#include <functional>

namespace shelltest {
namespace {

using fw::CString;
namespace fs = std::filesystem;

std::vector<QString> MenuBarTitles(CMainFrame* frame)
{
    std::vector<QString> titles;
    // The titles keep the ampersand that marks the access key, so the expected lists contain it
    // too.
    for (QAction* a : frame->MainWindow()->menuBar()->actions())
        titles.push_back(a->text());
    return titles;
}

TEST_F(ShellTest, ASecondInstanceEndsSilentlyBeforeTouchingTheProfile)
{
    // The lock file lies in the data folder, which the program has not made yet at this point.
    fs::create_directories(DataFolder());
    fw::InstanceLock first;
    // Holding the lock here plays the part of a running first instance. It stays held until the
    // end of the test, so the start below meets it.
    ASSERT_TRUE(first.Acquire((DataFolder() / "KIV5980.lock").string()));

    EXPECT_FALSE(Start());
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_FALSE(fs::exists(ProfileFile())) << "the profile was touched";
    // Silent means that neither a prompt nor a dialog came up, the start page included.
    EXPECT_TRUE(services.prompt.Prompts().empty());
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ShellTest, StartUpPreparesDataFolderProfileTemplatesAndTheMaximisedMainFrame)
{
    const fs::path data = DataFolder();
    // The first two names should be swept and the last two kept: the match ignores case but needs
    // the ~WW beginning, so ~WX0001.tmp stays although it too is a .tmp file.
    for (const char* name : {"~WW1A2B.tmp", "~ww0001.TMP", "keep.tmp", "~WX0001.tmp"})
        WriteFile(data / name);
    // None of these files exists. All four are still counted below, so loading the list does not
    // drop missing files; the start page does that when it builds its rows.
    SeedRecentFiles({"/nowhere/a.kivp", "/nowhere/b.kivd", "/nowhere/c.kivg", "/nowhere/d.kivh"});

    ASSERT_TRUE(Start());

    EXPECT_EQ(app.GetDataFolder(), CString(data.string()));
    // The sweep is brought to its end before the folder is examined, so that the checks do not
    // depend on how far it had got when Start returned.
    app.FinishLeftoverSweep();
    EXPECT_FALSE(fs::exists(data / "~WW1A2B.tmp"));
    EXPECT_FALSE(fs::exists(data / "~ww0001.TMP"));
    EXPECT_TRUE(fs::exists(data / "keep.tmp"));
    EXPECT_TRUE(fs::exists(data / "~WX0001.tmp"));
    EXPECT_EQ(app.m_pDocManager->RecentFiles().GetCount(), 4);

    fw::POSITION pos = app.m_pDocManager->GetFirstDocTemplatePosition();
    ASSERT_NE(pos, nullptr);
    // GetNextDocTemplate moves pos on as it answers, so the next call gives the second template.
    // The order of these calls is therefore part of the check.
    EXPECT_NE(dynamic_cast<CDummyDocTemplate*>(app.m_pDocManager->GetNextDocTemplate(pos)), nullptr)
        << "the combined filter comes first";
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(app.m_pDocManager->GetNextDocTemplate(pos)->GetResourceId(), kIdrProjectType);
    EXPECT_EQ(app.GetNewDocTemplateId(), kIdrProjectType);

    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWindowText(), "KIV-5400");
    EXPECT_TRUE(frame->MainWindow()->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(OpenDocumentCount(), 1) << "without a file the shell command makes a new project";
    // While a project is open the menu bar shows the project's menu. With the last document closed
    // and its window deleted, the main frame's own three menus are back.
    app.CloseAllDocuments(false);
    uitest::RunDeferredDeletes();
    EXPECT_EQ(MenuBarTitles(frame), (std::vector<QString>{"ファイル(&F)", "表示(&V)", "ヘルプ(&H)"}));
}

TEST_F(ShellTest, ShutDownSavesTheSettingsInOrderThenTheRecentFilesAndFreesTheLock)
{
    ASSERT_TRUE(Start());
    // Reads the file as it stands after the start, and a second object reads it again after Stop,
    // so the two views do not share what was loaded.
    fw::CProfile before(ProfileFile());
    EXPECT_TRUE(before.Sections().empty()) << "start-up only reads the profile";
    app.AddToRecentFileList("/data/x.kivp");

    EXPECT_EQ(Stop(), 0);

    fw::CProfile written(ProfileFile());
    // The vector comparison checks the order of the sections as well as their names, with the
    // recent files written last.
    EXPECT_EQ(written.Sections(), (std::vector<std::string>{"METER", "ADSET", "MONITER", "PANEL", "ARARM", "Recent File List"}));
    EXPECT_EQ(written.Keys("ARARM").back(), "AUTORESET");
    EXPECT_EQ(written.GetProfileString("Recent File List", "File1"), "/data/x.kivp");
    // This uses the same lock file as the program, so it can be acquired only if Stop let go of
    // it.
    fw::InstanceLock next;
    EXPECT_TRUE(next.Acquire((DataFolder() / "KIV5980.lock").string())) << "the lock went with the program";
}

TEST_F(ShellTest, AFileOnTheCommandLineOpensWithoutTheStartPage)
{
    UseStandInProject();
    const std::string file = WriteFile(dir / "work" / "plan.kivp");
    // These arguments replace the default ones, so --no-start-page is not given. It is the file
    // name alone that keeps the start page away.
    ASSERT_TRUE(Start({file}));
    EXPECT_TRUE(dialogs.Shown().empty());
    ASSERT_EQ(OpenDocumentCount(), 1);
    EXPECT_EQ(app.m_pDocManager->RecentFiles()[0], CString(file));
}

// A measurement-data file named on the command line is read while the main
// window is made: it opens once, in a window of its own, with its values
// and their statistics, unchanged. One that cannot be read is told by name,
// and the program does not start on it.
TEST_F(ShellTest, ADataFileOnTheCommandLineOpensWithItsValues)
{
    const fs::path file = dir / "work" / "計測" / "計測.kivd";
    fs::create_directories(file.parent_path());
    // The file gets 200 rows. In the second channel row n holds 10000 + n, which gives 10150 at
    // row 150, a minimum of 10000 at row 0 and a maximum of 10199 at row 199.
    ASSERT_TRUE(kivtest::WriteMeasurementDataFileApart(file.string(), 200));
    ASSERT_TRUE(Start({file.string()}));
    ASSERT_EQ(OpenDocumentCount(), 1);
    auto* main = dynamic_cast<fw::CMDIFrameWnd*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->MDIGetActive(), nullptr);
    auto* doc = dynamic_cast<CKivDataDoc*>(main->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    // Reading the values and working out their statistics must not mark the document as changed.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), CString(file.string()));
    CDataTankObject* second = doc->GetUseTanks().GetObjectAt(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetValue(150), 10150.0);
    EXPECT_EQ(second->GetMax(), 10199.0);
    EXPECT_EQ(second->GetMin(), 10000.0);
}

TEST_F(ShellTest, ADamagedDataFileOnTheCommandLineIsToldByName)
{
    const std::string file = WriteFile(dir / "work" / "壊れた" / "壊れた.kivd", "not a measurement");
    // The expected prompt is registered before the start, since it comes up while Start is
    // running. TearDown fails the test if the scripted prompts report a problem.
    services.prompt.ExpectText(CString("壊れた.kivd"), fw::IDOK);
    EXPECT_FALSE(Start({file}));
    EXPECT_EQ(OpenDocumentCount(), 0);
}

// Notes, once, the moment any part of the main window is first painted.
class FirstMainWindowPaint : public QObject {
public:
    // A filter on the application object sees the events of all widgets, so it can be installed
    // before the main window exists.
    explicit FirstMainWindowPaint(std::function<void()> note) : m_note(std::move(note)) { qApp->installEventFilter(this); }
    ~FirstMainWindowPaint() override { qApp->removeEventFilter(this); }
    bool Seen() const { return m_seen; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widget test comes before the static_cast, which is valid only for widgets. Going up
        // to the top-level window lets the paint of a child widget count, while a dialog is no
        // QMainWindow and is passed over.
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window())) {
            // Set before the callback runs, so a paint caused by the callback cannot call it
            // again.
            m_seen = true;
            m_note();
        }
        // False passes the event on, so the window paints as usual.
        return false;
    }

private:
    std::function<void()> m_note;
    bool m_seen = false;
};

struct FirstPaintCase {
    const char* name;
    bool namesAFile;
    int documents; // open at the first paint
};

class FirstPaints : public ShellTest, public ::testing::WithParamInterface<FirstPaintCase> {};

// A file named on the command line is open when the main window first
// paints (one paint, not an empty window first); without one the window
// paints before the start page comes over it.
TEST_P(FirstPaints, WhatTheMainWindowHoldsAtItsFirstPaint)
{
    const FirstPaintCase& c = GetParam();
    UseStandInProject();
    std::vector<std::string> args;
    if (c.namesAFile)
        args.push_back(WriteFile(dir / "work" / "plan.kivp"));
    else
        dialogs.On(IDD_STARTUP, [](fw::CDialog& d) {
            auto& page = dynamic_cast<CStartUpDlg&>(d);
            // Cancelling ends the page without opening a document, so Start can run on to its end.
            page.OnCancel();
            return page.GetResult();
        });
    // Neither starting value is an expected one, so a callback that did not run cannot pass for a
    // good result.
    int documents = -1;
    size_t pagesShown = 99;
    // The watcher has to be in place before Start, because the first paint happens inside it.
    FirstMainWindowPaint paint([&] {
        documents = OpenDocumentCount();
        pagesShown = dialogs.Shown().size();
    });
    ASSERT_TRUE(Start(args));
    ASSERT_TRUE(paint.Seen());
    EXPECT_EQ(documents, c.documents);
    // Holds for both cases: with a file named no start page comes at all, and without one it has
    // not been shown yet at this paint.
    EXPECT_EQ(pagesShown, 0u);
}

// The name field becomes the last part of the test's name, so it may hold only letters, digits and
// underscores and must differ from case to case.
INSTANTIATE_TEST_SUITE_P(Shell, FirstPaints, ::testing::Values(
    FirstPaintCase{"a_file_named", true, 1},
    FirstPaintCase{"the_start_page", false, 0}),
    [](const ::testing::TestParamInfo<FirstPaintCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, APrintRequestPrintsTheFileClosesItAndEnds)
{
    UseStandInProject();
    const std::string file = WriteFile(dir / "work" / "plan.kivp");
    fw::test::ScriptedPrintDialogs printDialogs;
    const std::filesystem::path pdf = dir / "printed.pdf";
    // The output goes to a PDF in the test's folder, so no printer is needed and the result can be
    // checked as a file.
    fw::AppPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
    // Start answers false here although the printing succeeds, because the program is not meant to
    // go on running. The file and the document count tell this from a failed start.
    EXPECT_FALSE(Start({"/p", file})) << "the program ends after printing";
    EXPECT_TRUE(dialogs.Shown().empty()) << "no start page";
    EXPECT_EQ(printDialogs.printCalls, 0) << "printed without asking";
    EXPECT_EQ(OpenDocumentCount(), 0) << "the printed file is closed again";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(ShellTest, TheSharedPopupsReplaceThePlaceholdersOfEveryDocumentMenu)
{
    ASSERT_TRUE(Start());
    // The shared popups are put into the registered menu during the start, so it is looked up only
    // after Start.
    const fw::MenuResource* menu = fw::FindMenuResource(kIdrProjectType);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> captions;
    for (const fw::MenuResource& item : menu->children) {
        // Both placeholders must be gone from the top level. The caption list below then shows
        // that the graph and measuring menus stand in their places.
        EXPECT_NE(item.command, ID_GRAPH_PLACEHOLDER);
        EXPECT_NE(item.command, ID_KEISOKU_PLACEHOLDER);
        captions.push_back(item.caption.str());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"ファイル(&F)", "編集(&E)", "表示(&V)", "計測プロジェクト(&P)",
                                                  "グラフ(&G)", "計測(&M)", "ウィンドウ(&W)", "ヘルプ(&H)"}));
    // Index 4 is the graph menu in the list above. It must be a popup with entries of its own and
    // not a plain command.
    EXPECT_TRUE(menu->children[4].IsPopup());

    // The new project's frame shows the spliced menu.
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    EXPECT_EQ(MenuBarTitles(frame), (std::vector<QString>{"ファイル(&F)", "編集(&E)", "表示(&V)",
                                                          "計測プロジェクト(&P)", "グラフ(&G)", "計測(&M)",
                                                          "ウィンドウ(&W)", "ヘルプ(&H)"}));
}

TEST_F(ShellTest, FilesDroppedOnTheMainWindowOpen)
{
    UseStandInProject();
    ASSERT_TRUE(Start());
    // The project made by the start is closed, so that the count of 1 at the end can only be the
    // dropped file.
    app.CloseAllDocuments(false);
    uitest::RunDeferredDeletes();
    const std::string file = WriteFile(dir / "work" / "dropped.kivp");
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    // Both events keep a pointer to this object, so it has to live until the drop has been
    // handled.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    // The events are sent in the order of a real drag. The window must accept the enter event,
    // since Qt would otherwise deliver no drop to it.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame->MainWindow(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame->MainWindow(), &drop);
    ASSERT_EQ(OpenDocumentCount(), 1);
    EXPECT_EQ(app.m_pDocManager->RecentFiles()[0], CString(file));
}

TEST_F(ShellTest, TheOpenDialogsCheckBoxIsTheStartUpGraphsFlag)
{
    UseStandInProject();
    ASSERT_TRUE(Start());
    const std::string file = WriteFile(dir / "work" / "any.kivp");
    // The answers are used in the order they are given: the first open command is cancelled, and
    // the second gets the file with the check box off.
    files.Cancel(fw::test::ScriptedFileDialogs::Kind::open);
    files.AnswerOpen(file, false);
    app.DoCommand(fw::ID_FILE_OPEN);
    EXPECT_EQ(app.m_bOpenStartUpGraphs, 1) << "cancel leaves the flag";
    app.DoCommand(fw::ID_FILE_OPEN);
    EXPECT_EQ(app.m_bOpenStartUpGraphs, 0);
    // The cancelled dialog is recorded as well, so index 1 is the second one. Its box came up
    // checked because the cancel had left the flag at 1.
    ASSERT_EQ(files.Requests().size(), 2u);
    EXPECT_EQ(files.Requests()[1].request.extraCheckId, 1266);
    EXPECT_TRUE(files.Requests()[1].request.extraCheckState);
    EXPECT_EQ(files.Requests()[1].request.filters.at(0).name, "KIV-5400ファイル(*.*)");
}

struct StartPageCase {
    const char* name;
    int result;             // how the script ends the page
    // An index of -1 means that no file is clicked. Together with the open result it stands for
    // the button that leads to the file dialog.
    int clickIndex;         // for a recent-file click
    bool openDialogAnswer;  // for the open-file dialog
    int documents;          // open afterwards
};

class StartPageResults : public ShellTest, public ::testing::WithParamInterface<StartPageCase> {};

TEST_P(StartPageResults, ThePagesResultDecidesWhatOpens)
{
    UseStandInProject();
    const StartPageCase& c = GetParam();
    const std::string recent0 = WriteFile(dir / "work" / "first.kivp");
    const std::string recent2 = WriteFile(dir / "work" / "third.kivp");
    // The missing file sits between the two existing ones, so third.kivp has index 2 in the list
    // although it is the second row shown.
    SeedRecentFiles({recent0, (dir / "work" / "gone.kivp").string(), recent2});
    const std::string picked = WriteFile(dir / "work" / "picked.kivp");
    // The file dialog comes up only when the page ends with the open result and no path, so an
    // answer is scripted for those cases alone.
    if (c.result == CStartUpDlg::kResultOpen && c.clickIndex < 0) {
        if (c.openDialogAnswer)
            files.AnswerOpen(picked);
        else
            files.Cancel(fw::test::ScriptedFileDialogs::Kind::open);
    }

    // The callback runs inside Start, once the main window exists, and takes the place of the
    // user. What it returns is the page's result for the program.
    dialogs.On(IDD_STARTUP, [&](fw::CDialog& d) {
        auto& page = dynamic_cast<CStartUpDlg&>(d);
        auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWnd());
        EXPECT_TRUE(frame && (frame->MainWindow()->windowState() & Qt::WindowMaximized))
            << "the page opens over the maximised main window";
        EXPECT_EQ(page.m_bStartUp, 1);
        // The box starts checked and is cleared before the page ends in any way, so the flag
        // checked below must become 0 even when the page is cancelled.
        page.GetDlgItemAs<fw::CButton>(CStartUpDlg::IDC_STARTUP_GRAPHS)->SetCheck(0);
        if (c.result == fw::IDOK)
            page.OnOK();
        else if (c.result == fw::IDCANCEL)
            page.OnCancel();
        else if (c.clickIndex >= 0)
            page.OnFileClicked(c.clickIndex);
        else
            page.OnOpenProject();
        return page.GetResult();
    });

    // The empty list replaces the default arguments, so nothing holds back the start page.
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(dialogs.Shown(), std::vector<unsigned>{IDD_STARTUP});
    EXPECT_EQ(app.m_bOpenStartUpGraphs, 0) << "the check box goes back in every case";
    EXPECT_EQ(OpenDocumentCount(), c.documents);
    if (c.clickIndex == 2) {
        // Opening a recent file moves it to the front of the list, here from index 2 to index 0.
        EXPECT_EQ(app.m_pDocManager->RecentFiles()[0], CString(recent2));
    }
}

// Cancelling the page or the file dialog after it leaves no document open, while a new project, a
// clicked file and a confirmed dialog each leave one.
INSTANTIATE_TEST_SUITE_P(Shell, StartPageResults, ::testing::Values(
    StartPageCase{"closed", fw::IDCANCEL, -1, false, 0},
    StartPageCase{"new_project", fw::IDOK, -1, false, 1},
    StartPageCase{"recent_file_after_a_missing_one", CStartUpDlg::kResultOpen, 2, false, 1},
    StartPageCase{"open_dialog_confirmed", CStartUpDlg::kResultOpen, -1, true, 1},
    StartPageCase{"open_dialog_cancelled", CStartUpDlg::kResultOpen, -1, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shelltest
