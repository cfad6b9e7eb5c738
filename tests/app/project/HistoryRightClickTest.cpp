// A right click on a history page in the running program: the menu's
// commands act on the step under the mouse, not on the step that was
// selected before.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/data/MeasurementDataFile.h"

#include "app/shell/MainFrame.h"
#include "framework/ui/Menu.h"
#include "grid/views/GridPane.h"
#include "grid/views/SpredView.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "project/views/ProjectFrame.h"
#include "project/views/pages/PageHints.h"
#include "project/views/pages/PrjHistoryView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// The user's right click on a cell of `pane`, as the desktop delivers it:
// the button pressed and released, then the request for the menu.
void RightClick(CZELGridPane& pane, CCellIndices cell)
{
    // GetCellRect is used here as a rectangle in the coordinates of this widget, so the events go
    // to the widget with a local point, and the global point is mapped from the same one.
    QWidget* w = pane.Widget();
    const fw::CRect r = pane.GetCellRect(CCellRange::Cell(cell));
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const QPoint global = w->mapToGlobal(at);
    // The two button arguments differ in meaning: the first is the button that caused the event,
    // the second the buttons held down after it. So the press carries the right button twice, and
    // the release below carries no held button.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    // sendEvent delivers just the event it is given. Qt does not derive a menu request from the
    // synthetic press and release, so the request is sent by hand, after them as on a desktop.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, global);
    QApplication::sendEvent(w, &menu);
}

// Walks the document templates and the documents of each one; a null position ends either loop.
// The folder is cut off, so a document saved as p/trial.kivp is listed as trial.kivp.
std::vector<std::string> OpenPaths(CKIV5980App& app)
{
    std::vector<std::string> paths;
    for (fw::POSITION t = app.m_pDocManager->GetFirstDocTemplatePosition(); t;) {
        fw::CDocTemplate* tmpl = app.m_pDocManager->GetNextDocTemplate(t);
        for (fw::POSITION d = tmpl->GetFirstDocPosition(); d;)
            paths.push_back(fs::path(tmpl->GetNextDoc(d)->GetPathName().str()).filename().string());
    }
    return paths;
}

// Step 1 selected, a right click on step 9 and データファイルを表示 opens
// step 9's file.
TEST_F(ShellTest, AHistoryMenuActsOnTheRightClickedStep)
{
    ASSERT_TRUE(Start());
    // Start may leave a document open. Closing it first makes the new project the active child
    // window that MDIGetActive returns below.
    app.CloseAllDocuments(false);
    app.OnFileNew();
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(main, nullptr);
    auto* frame = dynamic_cast<CProjectFrame*>(main->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<CKIV5980Doc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    fs::create_directories(dir / "p");
    // The project is saved under a path in the test folder before GetDataFolder is asked for the
    // folder that takes the measurement files.
    ASSERT_TRUE(doc->DoSave(fw::CString((dir / "p" / "trial.kivp").string()), true));

    // Nine steps; steps 1 and 9 have their data files.
    const fs::path folder(doc->GetDataFolder().str());
    CMMAObject& history = doc->GetHistory();
    history.RemoveAll();
    history.InitColumns();
    // Rows count from 0 and titles from 1: row 8 gets the title 試験9.
    for (int s = 0; s < 9; ++s) {
        history.Grow(s);
        history.SetTitle(s, fw::CString("試験" + std::to_string(s + 1)));
    }
    // Rows 0 and 8 get the names D1 and D9. The history stores the bare name, while the file lies
    // at D9/D9.kivd below the data folder.
    for (int s : {0, 8}) {
        const std::string name = "D" + std::to_string(s + 1);
        fs::create_directories(folder / name);
        ASSERT_TRUE(kivtest::WriteMeasurementDataFile((folder / name / (name + ".kivd")).string(), 5));
        history.SetDataFileName(s, fw::CString(name));
    }
    // The history was filled directly in the model, so the views have to be told before the page
    // is used.
    doc->UpdateAllViews(nullptr, kHintHistoryChanged, nullptr);

    frame->OnPageCommand(prjcmd::kPageHistory);
    auto* page = dynamic_cast<CPrjHistoryView*>(frame->GetActiveView());
    ASSERT_NE(page, nullptr);
    CZELViewGrid* grid = page->GetGrid();
    const int32_t lastCol = grid->GetSheetPane()->ColumnCount() - 1;
    // Selects row 0 over its full width. This is the wrong step the command would act on if the
    // click did not move the selection.
    grid->SetSelection({0, 0, 0, lastCol}, {0, 0}, {0, 0}, false);
    // The click point is taken from the cell's rectangle, so row 8 has to be scrolled into view,
    // and pending events handled, before RightClick measures it.
    grid->EnsureCellVisible(8, 0, true);
    QApplication::processEvents();

    int menus = 0;
    // The hook answers in place of the user: it returns the id of the chosen command, or 0 when
    // the menu does not hold it.
    fw::CMenu::SetTrackHook([&](fw::CMenu& menu) -> unsigned {
        ++menus;
        return menu.FindAction(prjcmd::kShowDataFile, fw::MF_BYCOMMAND) ? prjcmd::kShowDataFile : 0;
    });
    RightClick(*grid->GetSheetPane(), {8, 0});
    // The hook refers to the local counter, so it is removed before that goes out of scope.
    fw::CMenu::SetTrackHook(nullptr);

    EXPECT_GE(menus, 1) << "the page's menu was shown";
    // The click itself has moved the selection from row 0 to row 8.
    EXPECT_EQ(grid->GetSelection().top, 8);
    const std::vector<std::string> open = OpenPaths(app);
    // Both names are checked, because opening D9 would not rule out that D1 was opened as well.
    EXPECT_NE(std::find(open.begin(), open.end(), "D9.kivd"), open.end()) << "the clicked step's file opens";
    EXPECT_EQ(std::find(open.begin(), open.end(), "D1.kivd"), open.end()) << "not the step selected before";
}

} // namespace
} // namespace shelltest
