// Commands every project page answers: printing and its preview, and the
// raised and normal text of an open in-cell editor.

#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "framework/core/StandardCommands.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "project/views/pages/PrjExChView.h"

#include <QApplication>
#include <QWidget>

namespace prjview {
namespace {

class PageCommandsTest : public ProjectWindowFixture {
protected:
    // Sends the page the update message that a menu or toolbar would send and returns the enabled
    // flag afterwards. The command itself is not carried out.
    static bool Enabled(fw::CCmdTarget* page, unsigned id)
    {
        fw::CCmdUI ui(id);
        page->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }
};

TEST_F(PageCommandsTest, EveryPagePrintsAndPreviews)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    int pages = 0;
    // GetNextView moves the position on as it returns a view, so skipping a view that is not a
    // project page still brings the loop forward.
    fw::POSITION pos = doc->GetFirstViewPosition();
    while (pos) {
        auto* page = dynamic_cast<CProjectBaseView*>(doc->GetNextView(pos));
        if (!page)
            continue;
        ++pages;
        SCOPED_TRACE(page->GetRuntimeClass()->name);
        EXPECT_TRUE(page->HasCommandHandler(fw::ID_FILE_PRINT));
        EXPECT_TRUE(page->HasCommandHandler(fw::ID_FILE_PRINT_PREVIEW));
    }
    // Without a lower limit the loop would pass even if the document had no project pages.
    EXPECT_GE(pages, 15);
}

TEST_F(PageCommandsTest, RaisedTextGoesToTheOpenUnitEditor)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    CProjectFrame* frame = FrameOf(doc);
    frame->OnPageCommand(prjcmd::kPageCalc);
    auto* page = dynamic_cast<CPrjExChView*>(frame->GetActiveView());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(doc->SetCalcChannelText(CPrjExChView::kColUnit, 0, "m2", nullptr));
    // The selection and both single cells name row 0 of the unit column, so that the edit command
    // opens its editor on the "m2" just stored.
    page->GetGrid()->SetSelection({0, CPrjExChView::kColUnit, 0, CPrjExChView::kColUnit},
                                  {0, CPrjExChView::kColUnit}, {0, CPrjExChView::kColUnit}, false);
    EXPECT_FALSE(Enabled(page, tablecmd::kSuperscript)) << "no editor is open";

    QWidget* window = frame->Widget()->window();
    window->resize(1200, 800);
    window->show();
    // The text commands are expected to reach an editor that has the keyboard focus, and for that
    // its window must be shown and active. Where the display gives no focus, the test is skipped,
    // not failed.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    frame->ExecuteCommand(tablecmd::kEditCell);
    CZELGridRichWnd* editor = page->GetGrid()->GetSheetPane()->GetEditor();
    ASSERT_NE(editor, nullptr);
    if (!FocusEditor(*window, *editor))
        GTEST_SKIP() << "no keyboard focus on this display";

    // Selects the second character only, the "2" of "m2". Raising it puts the marks around that
    // character and leaves the "m" as it was.
    editor->SetSel(1, 2);
    ASSERT_TRUE(Enabled(page, tablecmd::kSuperscript));
    frame->ExecuteCommand(tablecmd::kSuperscript);
    EXPECT_EQ(editor->GetText().str(), "m\\super2\\super");

    // The same call locks and unlocks: the first one makes the command unavailable although the
    // editor was just in use, the second takes the lock off again.
    page->OnEditLock();
    EXPECT_FALSE(Enabled(page, tablecmd::kNormalScript)) << "locked";
    page->OnEditLock();
    window->hide();
}

} // namespace
} // namespace prjview
