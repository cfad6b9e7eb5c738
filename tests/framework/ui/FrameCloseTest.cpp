// Closing one of two windows of a document: the views of the closing
// window leave the document while their window is still whole, the window
// that stays carries the document's title alone, and a modified document
// is asked about only when its last window closes.

#include "framework/core/StandardCommands.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/SplitterWnd.h"
#include "tests/framework/ui/UiTestClasses.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QMdiSubWindow>
#include <QSplitter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace fw;
using namespace uitest;

// A pane that writes its end into the log.
class PaneView : public CView {
    FW_DECLARE_DYNCREATE(PaneView)
public:
    ~PaneView() override { Log().push_back("view gone"); }
    void OnDraw(CDC*) override {}
};
FW_IMPLEMENT_DYNCREATE(PaneView, CView)

// A pane holding two panes of its own, as a page of several grids does;
// its widget is a plain splitter, none the framework made for a window.
class GroupView : public PaneView {
    FW_DECLARE_DYNCREATE(GroupView)
public:
    bool Create(QWidget* parent, CDocument* document) override
    {
        if (!PaneView::Create(parent, document))
            return false;
        for (int i = 0; i < 2; ++i)
            (new PaneView)->Create(Widget(), document);
        return true;
    }

protected:
    QWidget* CreateViewWidget(QWidget* parent) override { return new QSplitter(parent); }
};
FW_IMPLEMENT_DYNCREATE(GroupView, PaneView)

// A window that keeps its pages in members, as the page windows do.
class PagedChild : public CMDIChildWnd {
    FW_DECLARE_DYNCREATE(PagedChild)
public:
    ~PagedChild() override { Log().push_back("frame gone"); }
    bool OnCreateClient(CDocument* document, const CRuntimeClass*) override
    {
        return page.CreateStatic(this, 1, 2) && page.CreateView(0, 0, FW_RUNTIME_CLASS(GroupView), CSize(), document) &&
               page.CreateView(0, 1, FW_RUNTIME_CLASS(PaneView), CSize(), document);
    }
    CSplitterWnd page;
};
FW_IMPLEMENT_DYNCREATE(PagedChild, CMDIChildWnd)

QString TitleOf(CFrameWnd* frame)
{
    auto* child = dynamic_cast<CMDIChildWnd*>(frame);
    return child && child->SubWindow() ? child->SubWindow()->windowTitle() : QString();
}

struct CloseCase {
    const char* name;
    int closed;  // which of the two windows closes
};

TEST(FrameClose, EitherOfTwoWindowsClosesAfterItsViewsAndTheOtherKeepsTheDocument)
{
    for (const CloseCase c : {CloseCase{"the first", 0}, CloseCase{"the second", 1}}) {
        SCOPED_TRACE(c.name);
        test::ServiceScope services;
        TestApp app;
        MainFrame* main = app.MakeMainFrame();
        auto* paged = new CMultiDocTemplate(kNoteTemplate, FW_RUNTIME_CLASS(NoteDoc), FW_RUNTIME_CLASS(PagedChild),
                                            FW_RUNTIME_CLASS(PaneView));
        paged->SetDocStrings("\nノート\nノート\nノート(*.note)\n.note\nTest.Note\n");
        app.AddDocTemplate(paged);
        CDocument* doc = paged->OpenDocumentFile(CString());
        ASSERT_NE(doc, nullptr);
        main->ExecuteCommand(ID_WINDOW_NEW);
        const std::vector<CMDIChildWnd*> windows = main->Children();
        ASSERT_EQ(windows.size(), 2u);
        EXPECT_EQ(TitleOf(windows[0]), "ノート1:1");
        ASSERT_EQ(doc->GetViewCount(), 8u);

        doc->SetModifiedFlag();
        services.prompt.Reset();
        Log().clear();
        windows[c.closed]->OnClose();
        RunDeferredDeletes();
        EXPECT_TRUE(services.prompt.Prompts().empty()) << "closing one of two windows asked about saving";
        EXPECT_TRUE(doc->IsModified());
        std::vector<std::string> expected(4, "view gone");
        expected.push_back("frame gone");
        EXPECT_EQ(Log(), expected) << "the closing window's views go before the window";
        ASSERT_EQ(main->Children().size(), 1u);
        EXPECT_EQ(doc->GetViewCount(), 4u);
        EXPECT_EQ(TitleOf(main->Children()[0]), "ノート1");

        // The last window asks, and cancelling keeps it and the document.
        services.prompt.Expect(kIdpAskToSave, IDCANCEL);
        main->Children()[0]->OnClose();
        RunDeferredDeletes();
        EXPECT_EQ(services.prompt.Problems(), "");
        ASSERT_EQ(main->Children().size(), 1u);
        EXPECT_EQ(doc->GetViewCount(), 4u);

        app.CloseAllDocuments(true);
        RunDeferredDeletes();
        delete main;
        RunDeferredDeletes();
    }
}

// A window that dies before its widget (auto-deleted as Qt begins to
// destroy the widget) is found neither from the widget nor from the
// widget's children while Qt destroys them.
TEST(FrameClose, AWidgetNamesNoWindowOnceItsWindowIsGone)
{
    auto* wnd = new CWnd;
    wnd->SetAutoDelete(true);
    auto* widget = new QWidget;
    wnd->Attach(widget);
    auto* inner = new CWnd;
    inner->SetAutoDelete(true);
    inner->Attach(new QWidget(widget));
    ASSERT_EQ(CWnd::FromWidget(widget), wnd);
    ASSERT_EQ(inner->GetParent(), wnd);
    std::vector<const void*> seen;
    QObject::connect(inner->Widget(), &QObject::destroyed, [&] {
        seen.push_back(CWnd::FromWidget(widget));
    });
    delete widget;
    EXPECT_EQ(seen, std::vector<const void*>{nullptr});
}

} // namespace
