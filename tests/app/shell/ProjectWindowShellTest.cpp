// The program's own project type: File > New and opening a ".kivp" show
// the project window with its input-channel page, whose edits are saved.

#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include "app/shell/MainFrame.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/ToolBar.h"
#include "grid/views/SpredView.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/PrjChView.h"
#include "project/views/ProjectFrame.h"

#include <QAction>

namespace shelltest {
namespace {

// Goes from the main window to its active child window and on to that window's active view, with a
// checked cast at each step. The answer is null when a step finds nothing or another type, so
// callers assert on it before using the page.
CPrjChView* ActivePage(CKIV5980App& app)
{
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    if (!main)
        return nullptr;
    auto* frame = dynamic_cast<CProjectFrame*>(main->MDIGetActive());
    return frame ? dynamic_cast<CPrjChView*>(frame->GetActiveView()) : nullptr;
}

TEST_F(ShellTest, NewAndOpenedProjectsShowTheProjectWindow)
{
    ASSERT_TRUE(Start());
    // The start has already made a new project of its own. It is closed first, so that the page
    // found below belongs to the project that OnFileNew makes.
    app.CloseAllDocuments(false);
    app.OnFileNew();
    CPrjChView* page = ActivePage(app);
    ASSERT_NE(page, nullptr);
    auto* doc = dynamic_cast<CKIV5980Doc*>(page->GetDocument());
    ASSERT_NE(doc, nullptr);
    // The text goes in through the page's grid and not through the document, so the saved file
    // holds it only if the edit reached the project.
    ASSERT_TRUE(page->GetGrid()->SetSheetText(0, 1, "STRAIN-A", 1));
    const std::string path = (dir / "work" / "shell.kivp").string();
    std::filesystem::create_directories(dir / "work");
    ASSERT_TRUE(doc->DoSave(fw::CString(path), true));
    app.CloseAllDocuments(false);
    uitest::RunDeferredDeletes();
    ASSERT_EQ(OpenDocumentCount(), 0);

    ASSERT_NE(app.OpenDocumentFile(fw::CString(path)), nullptr);
    // The first page belonged to the window closed above, so its pointer is no longer used and the
    // view is looked up again.
    CPrjChView* reopened = ActivePage(app);
    ASSERT_NE(reopened, nullptr);
    fw::CString text;
    ASSERT_TRUE(reopened->GetSheetText(text, 1, 0, 1));
    EXPECT_EQ(text, "STRAIN-A");
}

// The windows come in the order of the main window's children, leaving out those of other types.
// The test below addresses them by that index.
std::vector<CProjectFrame*> ProjectFrames(CKIV5980App& app)
{
    std::vector<CProjectFrame*> frames;
    if (auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd()))
        for (fw::CMDIChildWnd* child : main->Children())
            if (auto* frame = dynamic_cast<CProjectFrame*>(child))
                frames.push_back(frame);
    return frames;
}

// The group buttons of `frame` that show pressed, by their commands.
std::vector<unsigned> PressedGroups(CProjectFrame& frame)
{
    std::vector<unsigned> pressed;
    for (unsigned group : {prjcmd::kGroupChannel, prjcmd::kGroupSetting, prjcmd::kGroupData, prjcmd::kGroupHistory})
        if (QAction* action = frame.PageToolBar().ActionOf(group); action && action->isChecked())
            pressed.push_back(group);
    return pressed;
}

TEST_F(ShellTest, EveryProjectWindowShowsItsOwnCurrentGroupPressedTheOnesBehindTheActiveOneToo)
{
    ASSERT_TRUE(Start());
    app.CloseAllDocuments(false);
    // Windows are counted among the main window's children, so pending deletions run first to keep
    // the closed project's window out of the count.
    uitest::RunDeferredDeletes();
    app.OnFileNew();
    ASSERT_EQ(ProjectFrames(app).size(), 1u);
    app.GetMainWnd()->OnCmdMsg(fw::ID_WINDOW_NEW, fw::CN_COMMAND, nullptr);
    std::vector<CProjectFrame*> frames = ProjectFrames(app);
    ASSERT_EQ(frames.size(), 2u);
    // Switching one of the two windows makes their groups differ in the saved file, so a state
    // shared by both would show after reopening.
    frames[1]->PageToolBar().PressButton(prjcmd::kGroupHistory);
    auto* doc = dynamic_cast<CKIV5980Doc*>(frames[0]->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    const std::string path = (dir / "work" / "two-windows.kivp").string();
    std::filesystem::create_directories(dir / "work");
    ASSERT_TRUE(doc->DoSave(fw::CString(path), true));
    app.CloseAllDocuments(false);
    uitest::RunDeferredDeletes();

    // Both windows come back; only one of them is active.
    ASSERT_NE(app.OpenDocumentFile(fw::CString(path)), nullptr);
    // The idle pass is called by hand before the buttons are read, as the test runs no event loop
    // of its own here.
    app.OnIdle(0);
    frames = ProjectFrames(app);
    ASSERT_EQ(frames.size(), 2u);
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_NE(frames[i]->GetCurrentGroup(), 0u) << "window " << i;
        // The braces build a vector holding that one group, so the comparison fails when no button
        // is pressed as well as when two are.
        EXPECT_EQ(PressedGroups(*frames[i]), std::vector<unsigned>{frames[i]->GetCurrentGroup()}) << "window " << i;
    }
}

} // namespace
} // namespace shelltest
