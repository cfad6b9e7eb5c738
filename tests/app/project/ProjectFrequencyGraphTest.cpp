// "頻度グラフ..." in the project window (through the main window, as the menu
// sends it) asks for the settings of a frequency
// graph of the project's own analyses and makes a graph page that shows it.

#include "docbase/resources/GraphCommandIds.h"
#include "tests/app/shell/ShellFixture.h"

#include "app/shell/MainFrame.h"
#include "app/shell/ShellIds.h"
#include "framework/core/DocTemplate.h"
#include "frequency/graph/DrawHistObj.h"
#include "frequency/graph/HistGraphDlg.h"
#include "frequency/model/HistCountArray.h"
#include "framework/ui/Controls.h"
#include "frequency/views/HistViewIds.h"
#include "docbase/graphpage/ZELGraphViewDoc.h"
#include "graphdoc/views/SheetSelectCombBox.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/ProjectFrame.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

namespace shelltest {
namespace {

// Opens a new project and keeps the main window, its frame and the document. The tests send the
// command to the main window and then count the graph pages.
class ProjectFrequencyGraphTest : public ShellTest {
protected:
    // Closing what Start opened leaves the new project as the active child window, from which the
    // frame and the document are taken.
    void OpenProject()
    {
        ASSERT_TRUE(Start());
        app.CloseAllDocuments(false);
        app.OnFileNew();
        main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
        ASSERT_NE(main, nullptr);
        frame = dynamic_cast<CProjectFrame*>(main->MDIGetActive());
        ASSERT_NE(frame, nullptr);
        project = dynamic_cast<CKIV5980Doc*>(frame->GetActiveDocument());
        ASSERT_NE(project, nullptr);
    }

    // Collects the open documents of the graph page template. An unknown template gives an empty
    // list, the same answer as no open page.
    std::vector<CZELGraphViewDoc*> GraphPages()
    {
        std::vector<CZELGraphViewDoc*> pages;
        fw::CDocTemplate* templ = app.FindDocTemplate(kIdrGraphType);
        if (!templ)
            return pages;
        for (fw::POSITION pos = templ->GetFirstDocPosition(); pos;)
            if (auto* page = dynamic_cast<CZELGraphViewDoc*>(templ->GetNextDoc(pos)))
                pages.push_back(page);
        return pages;
    }

    CMainFrame* main = nullptr;
    CProjectFrame* frame = nullptr;
    CKIV5980Doc* project = nullptr;
};

TEST_F(ProjectFrequencyGraphTest, TheCommandMakesAPageWithAFrequencyGraphOfTheProject)
{
    OpenProject();
    // The dialog is expected to list these analyses, so their number is the row count checked in
    // the handler.
    CHistCountArray* analyses = project->GetHistCountArray();
    ASSERT_NE(analyses, nullptr);
    // The checks inside the handler run only if the dialog opens. This flag, asserted after the
    // command, keeps the test from passing when it never did.
    bool asked = false;
    dialogs.On(CHistGraphDlg::kTemplateId, [&](fw::CDialog& d) {
        asked = true;
        auto* combo = d.GetDlgItemAs<CSheetSelectCombBox>(CHistGraphDlg::kIdDocument);
        const CDocIdent* chosen = combo ? combo->GetSelectedIdent() : nullptr;
        // Nothing was picked in the box yet: the project is already chosen as the source when the
        // dialog opens.
        EXPECT_TRUE(chosen && *chosen == project->GetDocIdent()) << "the project is the graph's source";
        auto* list = d.GetDlgItemAs<fw::CListBox>(CHistGraphDlg::kIdAnalyses);
        EXPECT_EQ(list ? list->GetCount() : 0, analyses->GetSize()) << "one row per analysis slot";
        // A frequency graph needs an analysis; the next test shows what OK does without this
        // selection.
        if (list)
            list->UserSelect(0);
        d.OnOK();
        return 0;
    });
    main->ExecuteCommand(graphcmd::kFrequencyGraph);
    ASSERT_TRUE(asked);
    const std::vector<CZELGraphViewDoc*> pages = GraphPages();
    // One page exactly. The assertion also makes front() below valid.
    ASSERT_EQ(pages.size(), 1u);
    const CDrawHistObj* graph = nullptr;
    // A page can hold drawing objects of other kinds, so the cast picks out the frequency graph,
    // and null stays when there is none.
    for (CDrawObj* object : pages.front()->GetObjects())
        if (auto* hist = dynamic_cast<CDrawHistObj*>(object))
            graph = hist;
    ASSERT_NE(graph, nullptr);
    // The graph remembers its source by the document's identity, which is compared with that of
    // the project.
    EXPECT_TRUE(const_cast<CDrawHistObj*>(graph)->GetGraphPrf()->m_docIdent == project->GetDocIdent());
    EXPECT_EQ(const_cast<CDrawHistObj*>(graph)->GetGraphPrf()->m_projectSource, 1);
}

// A graph of no analysis cannot be made: the user is told and no page stays.
TEST_F(ProjectFrequencyGraphTest, NoAnalysisChosenLeavesNoPage)
{
    OpenProject();
    // OK is called directly on the dialog with no row selected, so the command goes on to the
    // attempt to make the graph.
    dialogs.On(CHistGraphDlg::kTemplateId, [](fw::CDialog& d) {
        d.OnOK();
        return 0;
    });
    services.prompt.ExpectText("グラフを作成できませんでした。", fw::IDOK);
    main->ExecuteCommand(graphcmd::kFrequencyGraph);
    // The page must not be left behind after the message.
    EXPECT_TRUE(GraphPages().empty());
}

// The focus makes the first row current without selecting it; a click on
// that row selects it and the dialog takes the choice (OK, the row's count
// types), as after a click on any other row.
TEST_F(ProjectFrequencyGraphTest, AClickOnTheCurrentRowOffersItsCountTypes)
{
    OpenProject();
    bool asked = false;
    dialogs.On(CHistGraphDlg::kTemplateId, [&](fw::CDialog& d) {
        asked = true;
        auto* list = d.GetDlgItemAs<fw::CListBox>(CHistGraphDlg::kIdAnalyses);
        fw::CWnd* ok = d.GetDlgItem(fw::IDOK);
        // ASSERT cannot be used here, as it returns nothing and this handler has to return an int.
        // So the failure is recorded and the handler left by hand.
        if (!list || !list->List() || list->GetCount() == 0 || !ok) {
            ADD_FAILURE() << "the dialog's list or OK is missing";
            return 0;
        }
        QListWidget* rows = list->List();
        // NoUpdate moves the current row without touching the selection, which is the state a list
        // has after getting the focus: row 0 current, nothing selected, OK disabled.
        rows->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        EXPECT_FALSE(ok->IsWindowEnabled()) << "nothing chosen yet";
        // The item's rectangle is in viewport coordinates, so the events are sent to the viewport
        // and not to the list widget.
        const QPoint at = rows->visualItemRect(rows->item(0)).center();
        // One loop makes the whole click. The left button is held after the press and no longer
        // after the release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, rows->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(rows->viewport(), &click);
        }
        EXPECT_TRUE(rows->item(0)->isSelected());
        // The current row does not change in this click, so a dialog listening for that change
        // alone would leave OK disabled.
        EXPECT_TRUE(ok->IsWindowEnabled()) << "the dialog was told of the choice";
        d.OnCancel();
        return 0;
    });
    main->ExecuteCommand(graphcmd::kFrequencyGraph);
    EXPECT_TRUE(asked);
}

// The dialog is left without a choice and without OK, and no message is expected, unlike the case
// of a graph that cannot be made.
TEST_F(ProjectFrequencyGraphTest, CancellingMakesNoPage)
{
    OpenProject();
    dialogs.On(CHistGraphDlg::kTemplateId, [](fw::CDialog& d) {
        d.OnCancel();
        return 0;
    });
    main->ExecuteCommand(graphcmd::kFrequencyGraph);
    EXPECT_TRUE(GraphPages().empty());
}

} // namespace
} // namespace shelltest
