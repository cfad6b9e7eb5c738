// Documents of every kind in the program's own run, made by its own
// writers: opening one leaves it as its file holds it, with its windows
// where they were when it was saved; told to end (SIGTERM, a desktop
// logout) the run ends at once without a question, and what the user had
// not saved is kept in a file of its own, the user's own file left as it
// was.

#include "app/shell/KIV5980App.h"
#include "app/shell/ShellIds.h"
#include "common/tank/DataTankObject.h"
#include "data/model/KivDataDoc.h"
#include "docbase/doc/KivDocBase.h"
#include "framework/core/Clipboard.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/Message.h"
#include "framework/core/Services.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/testing/ScriptedFileDialogs.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/MDIFrameWnd.h"
#include "framework/ui/View.h"
#include "framework/ui/QtServices.h"
#include "frequency/document/HistDoc.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistTables.h"
#include "tests/app/shell/ProgramRunSupport.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/data/MeasurementDataFile.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>

namespace {

using shelltest::FreshDesktop;
using shelltest::PeakValleyRecord;
using shelltest::ReadFile;
using shelltest::RestoreHeadlessServices;
using shelltest::RunEnd;
using shelltest::RunProgram;

namespace fs = std::filesystem;



// A document of a template, new, saved at `path` and closed again.
bool SaveNewDocument(CKIV5980App& app, unsigned templateId, const fs::path& path)
{
    fw::CDocument* doc = app.OpenDocumentByTemplate(templateId, fw::CString(), true);
    if (!doc || !doc->OnSaveDocument(fw::CString(path.string())))
        return false;
    doc->OnCloseDocument();
    return true;
}

// A measurement-data file of three input channels and a calculated one,
// written by the data model as a retrieval leaves it.
bool SaveDataFile(const fs::path& path)
{
    kivtest::MeasurementData data;
    data.rows = 200;
    data.names = {"LOAD-A", "LOAD-B", "TEMP"};
    data.value = [](int ch, int i) { return ch * 10 + (i % 50); };
    data.sumValue = [](int i) { return 100 + i; };
    data.startTime = 46367.55;
    data.cardFileName = "REC0001";
    return kivtest::WriteMeasurementDataFile(path.string(), data);
}

fs::path SaveFrequencyFile(const fs::path& folder)
{
    CHistDoc doc;
    if (!doc.CreateNewContents() ||
        !doc.CreateFile(fw::CString(folder.string()), fw::CString(), "頻度試験", PeakValleyRecord(), "HIST0001.DAT"))
        return {};
    return fs::path(doc.GetPathName().c_str());
}

struct Files {
    fs::path project, graph, data, frequency;
};

// One file of each kind in `folder`; nothing when one could not be made.
std::optional<Files> MakeFiles(CKIV5980App& app, const fs::path& folder)
{
    fs::create_directories(folder);
    Files files{folder / "trial.kivp", folder / "グラフ.kivg", folder / "計測.kivd", {}};
    if (!SaveNewDocument(app, kIdrProjectType, files.project) || !SaveNewDocument(app, kIdrGraphType, files.graph) ||
        !SaveDataFile(files.data))
        return std::nullopt;
    files.frequency = SaveFrequencyFile(folder);
    if (files.frequency.empty())
        return std::nullopt;
    app.CloseAllDocuments(false);
    return files;
}

// A run still going after this long is ended as hung.
constexpr int kRunLimitMs = 30000;

void EndRun(CKIV5980App& app)
{
    app.CloseAllDocuments(false);
    app.GetMainWnd()->OnClose();
}

std::vector<fw::CFrameWnd*> FramesOf(fw::CDocument* doc)
{
    std::vector<fw::CFrameWnd*> frames;
    for (fw::POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr; pos;) {
        fw::CView* view = doc->GetNextView(pos);
        fw::CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    return frames;
}

fw::CRect NormalRect(fw::CFrameWnd* frame)
{
    fw::WINDOWPLACEMENT wp;
    frame->GetWindowPlacement(&wp);
    return wp.rcNormalPosition;
}

void Place(fw::CFrameWnd* frame, const fw::CRect& rect)
{
    fw::WINDOWPLACEMENT wp;
    frame->GetWindowPlacement(&wp);
    wp.showCmd = static_cast<uint32_t>(fw::SW_SHOWNORMAL);
    wp.rcNormalPosition = rect;
    frame->SetWindowPlacement(&wp);
}

TEST(ProgramDocuments, OpenedDocumentsStayUnmodifiedAndASignalKeepsUnsavedWorkBeside)
{
    kivtest::TempDir dir;
    FreshDesktop desktop(dir.Path());
    fw::test::ServiceScope services;
    std::string failure;
    std::map<std::string, bool> modifiedAfterOpen;  // by extension
    std::chrono::steady_clock::time_point signalled;
    const RunEnd end = RunProgram(kRunLimitMs, [&](CKIV5980App& app) {
        const std::optional<Files> files = MakeFiles(app, dir.Path() / "files");
        if (!files) {
            failure = "the files could not be made";
            return EndRun(app);
        }
        std::map<std::string, fw::CDocument*> opened;
        for (const fs::path& path : {files->project, files->graph, files->data, files->frequency})
            opened[path.extension().string()] = app.OpenDocumentFile(fw::CString(path.string()));
        // What the windows do once they show (paints, idle updates, posted
        // work) counts as opening too.
        QTimer::singleShot(700, [&, opened] {
            for (const auto& [ext, doc] : opened)
                modifiedAfterOpen[ext] = doc ? doc->IsModified() : true;
            if (auto* kiv = dynamic_cast<CKivDocBase*>(opened.at(".kivp")))
                kiv->SetTestTitle("kept title");
            signalled = std::chrono::steady_clock::now();
            raise(SIGTERM);
        });
    });
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);

    ASSERT_EQ(failure, "");
    ASSERT_FALSE(end.hung) << "the run waited for an answer after SIGTERM";
    EXPECT_EQ(end.code, 0);
    EXPECT_LT(took.count(), 3000) << "SIGTERM must end the run within 3 s";
    for (const char* ext : {".kivp", ".kivg", ".kivd", ".kivh"}) {
        ASSERT_TRUE(modifiedAfterOpen.count(ext)) << ext << " was not opened";
        EXPECT_FALSE(modifiedAfterOpen.at(ext)) << "a " << ext << " document is modified by opening it";
    }

    // The user's own file still holds what was saved; the change is in a
    // file of its own, which the next start offers among the recent files.
    const fs::path project = dir.Path() / "files" / "trial.kivp";
    EXPECT_EQ(ReadFile(project).find("kept title"), std::string::npos);
    const fs::path unsaved = dir.Path() / "data" / "ZEL" / "KIV-5400" / "unsaved";
    std::vector<fs::path> kept;
    if (fs::exists(unsaved)) {
        for (const auto& entry : fs::directory_iterator(unsaved))
            kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u) << "only the changed project is kept";
    EXPECT_EQ(kept[0].filename().string().rfind("trial-", 0), 0u) << kept[0];
    const fs::path keptProject = kept[0] / "trial.kivp";
    EXPECT_NE(ReadFile(keptProject).find("kept title"), std::string::npos);
    EXPECT_NE(ReadFile(dir.Path() / "config" / "ZEL" / "KIV-5400.ini").find(keptProject.string()), std::string::npos)
        << "the kept file is offered among the recent files";
}

// Each window of a project, measurement-data or frequency document comes
// back where it was when the document was saved, however the file is
// opened (ファイル > 開く, or the program's own open of a recent file).
TEST(ProgramDocuments, WindowsReopenWhereTheyWereSaved)
{
    kivtest::TempDir dir;
    FreshDesktop desktop(dir.Path());
    fw::test::ServiceScope services;
    fw::test::ScriptedFileDialogs dialogs;
    std::string failure;
    std::map<std::string, std::vector<fw::CRect>> saved, reopened;  // by extension
    const RunEnd end = RunProgram(kRunLimitMs, [&](CKIV5980App& app) {
        const std::optional<Files> files = MakeFiles(app, dir.Path() / "files");
        if (!files) {
            failure = "the files could not be made";
            return EndRun(app);
        }
        auto* main = static_cast<fw::CFrameWnd*>(app.GetMainWnd());
        int shift = 0;
        for (const fs::path& path : {files->project, files->data, files->frequency}) {
            fw::CDocument* doc = app.OpenDocumentFile(fw::CString(path.string()));
            if (!doc) {
                failure = "could not open " + path.string();
                return EndRun(app);
            }
            // The project has a second window on it.
            if (path == files->project)
                main->ExecuteCommand(fw::ID_WINDOW_NEW);
            auto& rects = saved[path.extension().string()];
            for (fw::CFrameWnd* frame : FramesOf(doc)) {
                shift += 30;
                const fw::CRect rect(20 + shift, 10 + shift, 420 + shift + shift, 290 + shift);
                Place(frame, rect);
                rects.push_back(rect);
            }
            doc->DoFileSave();
            doc->OnCloseDocument();
        }
        fw::IFileDialogs* qtDialogs = fw::InstallFileDialogs(&dialogs);
        dialogs.AnswerOpen(fw::CString(files->project.string()));
        main->ExecuteCommand(fw::ID_FILE_OPEN);
        fw::InstallFileDialogs(qtDialogs);
        app.OpenDocumentFile(fw::CString(files->data.string()));
        app.OpenDocumentFile(fw::CString(files->frequency.string()));
        for (fw::POSITION t = app.m_pDocManager->GetFirstDocTemplatePosition(); t;) {
            fw::CDocTemplate* tmpl = app.m_pDocManager->GetNextDocTemplate(t);
            for (fw::POSITION d = tmpl->GetFirstDocPosition(); d;) {
                fw::CDocument* doc = tmpl->GetNextDoc(d);
                auto& rects = reopened[fs::path(doc->GetPathName().c_str()).extension().string()];
                for (fw::CFrameWnd* frame : FramesOf(doc))
                    rects.push_back(NormalRect(frame));
            }
        }
        EndRun(app);
    });

    ASSERT_EQ(failure, "");
    ASSERT_FALSE(end.hung);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(dialogs.Problems(), "");
    for (const char* ext : {".kivp", ".kivd", ".kivh"}) {
        SCOPED_TRACE(ext);
        ASSERT_FALSE(saved[ext].empty());
        std::vector<fw::CRect> want = saved[ext];
        std::vector<fw::CRect> got = reopened[ext];
        const auto byLeft = [](const fw::CRect& a, const fw::CRect& b) { return a.left < b.left; };
        std::sort(want.begin(), want.end(), byLeft);
        std::sort(got.begin(), got.end(), byLeft);
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(saved[".kivp"].size(), 2u) << "the project's second window";
}

// The program's own run on a data file named on its command line: the file
// is read while the window system starts and the main window is made, and
// opens in its window with its values.
TEST(ProgramDocuments, ADataFileOnTheCommandLineOfARunOpensInItsWindow)
{
    kivtest::TempDir dir;
    FreshDesktop desktop(dir.Path());
    fw::test::ServiceScope services;
    const fs::path file = dir.Path() / "files" / "計測" / "計測.kivd";
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(kivtest::WriteMeasurementDataFileApart(file.string(), 200));
    std::string failure;
    double value = 0;
    const RunEnd end = RunProgram(
        kRunLimitMs,
        [&](CKIV5980App& app) {
            auto* main = dynamic_cast<fw::CMDIFrameWnd*>(app.GetMainWnd());
            fw::CFrameWnd* child = main ? main->MDIGetActive() : nullptr;
            auto* doc = child ? dynamic_cast<CKivDataDoc*>(child->GetActiveDocument()) : nullptr;
            if (!doc)
                failure = "no data window is active";
            else if (doc->GetPathName() != fw::CString(file.string()) || doc->IsModified())
                failure = "the active data window is not the file's, unchanged";
            else if (CDataTankObject* second = doc->GetUseTanks().GetObjectAt(1))
                value = second->GetValue(150);
            EndRun(app);
        },
        {file.string()});
    ASSERT_FALSE(end.hung);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(value, 10150.0);
    EXPECT_EQ(services.prompt.Problems(), "");
}

} // namespace
