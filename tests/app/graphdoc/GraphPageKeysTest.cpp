// A graph page's keys as the running program binds them: every key of the
// page's table reaches its command, through the page's own bindings or its
// menus; the keys of commands no window answers on a graph page run
// nothing.

#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include "app/shell/MainFrame.h"
#include "docview/graphpage/ZELGraphView.h"
#include "framework/core/Clipboard.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Menu.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/views/DrawTextDlg.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <functional>
#include <map>

namespace shelltest {
namespace {

// One row pairs a key with the number of the command it must run. The tests look keys up by plain
// string comparison, so the spelling must be what QKeySequence::PortableText produces: "Ctrl+Ins",
// not "Ctrl+Insert".
struct KeyRow {
    const char* keys;
    unsigned command;
};

// The page's accelerator table.
constexpr KeyRow kGraphPageKeys[] = {
    {"Esc", 32768},       {"Ctrl+Ins", 57634}, {"Ctrl+C", 57634}, {"Shift+Del", 57635}, {"Ctrl+X", 57635},
    {"Shift+Ins", 57637}, {"Ctrl+V", 57637},   {"Alt+Return", 32895}, {"Alt+Backspace", 57643},
    {"Ctrl+Z", 57643},    {"Ctrl+B", 57632},   {"Ctrl+D", 32835}, {"Ctrl+R", 32910},    {"Ctrl+T", 32909},
    {"Ctrl+A", 57642},    {"Ctrl+N", 57600},   {"Ctrl+O", 57601}, {"Ctrl+P", 57607},    {"Ctrl+S", 57603},
    {"F1", 32900},        {"F9", 32779},       {"F10", 32899},    {"F11", 32901},       {"F12", 33222},
};

// Starts the program with a single new graph page in front and reads key bindings from the live
// actions of its window and menus, so the tests trigger the same QAction objects a key press
// would.
class GraphPageKeysTest : public ShellTest {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests use the four pointers
    // without checking them again.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        // Documents opened at startup go first, and their deferred deletes run, before the page is
        // made and its window is taken as the active one.
        app.CloseAllDocuments(false);
        uitest::RunDeferredDeletes();
        page = dynamic_cast<CGraphViewDoc*>(app.OpenDocumentByTemplate(CGraphViewDoc::kTemplateId, fw::CString(), true));
        ASSERT_NE(page, nullptr);
        main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
        ASSERT_NE(main, nullptr);
        child = main->MDIGetActive();
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<CZELGraphView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
    }

    // Every key the page's window answers: its own bindings and its menus'.
    std::multimap<QString, QAction*> Bindings() const
    {
        // A multimap keeps both entries when two actions claim one key, which lets count() expose
        // a double binding.
        std::multimap<QString, QAction*> keys;
        auto note = [&keys](QAction* a) {
            if (!a->shortcut().isEmpty())
                keys.emplace(a->shortcut().toString(QKeySequence::PortableText), a);
        };
        for (QAction* a : child->Widget()->actions())
            note(a);
        std::function<void(QMenu*)> walk = [&](QMenu* popup) {
            // The menu's about-to-show handling runs before its actions are read, so they are seen
            // as a user opening the menu would see them.
            fw::RunMenuAboutToShow(popup);
            for (QAction* a : popup->actions()) {
                if (a->menu())
                    walk(a->menu());
                else
                    note(a);
            }
        };
        // Without an active menu the loop is skipped and just the child window's own actions are
        // returned.
        fw::CMenu* menu = main->GetActiveMenu();
        for (int pos = 0; menu && pos < menu->GetMenuItemCount(); ++pos)
            walk(menu->GetSubMenu(pos)->Menu());
        return keys;
    }

    // Collects the bindings afresh on each call, which also reruns the menus' about-to-show
    // handling. Gives null for an unbound key.
    QAction* Key(const char* keys) const
    {
        const auto bindings = Bindings();
        auto it = bindings.find(QString(keys));
        return it == bindings.end() ? nullptr : it->second;
    }

    // Asks the main window through a command update, independent of the state shown on a QAction.
    bool Enabled(unsigned command) const
    {
        fw::CCmdUI ui(command);
        ui.DoUpdate(main, true);
        return ui.m_bEnabled;
    }

    CGraphViewDoc* page = nullptr;
    CMainFrame* main = nullptr;
    fw::CMDIChildWnd* child = nullptr;
    CZELGraphView* view = nullptr;
};

TEST_F(GraphPageKeysTest, EveryKeyOfThePagesTableIsBoundOnceToItsCommand)
{
    const auto bindings = Bindings();
    for (const KeyRow& row : kGraphPageKeys) {
        SCOPED_TRACE(row.keys);
        // This has to be fatal, because the next line dereferences find() and an unbound key would
        // give end(). The count is per key, not per command: Ctrl+Ins and Ctrl+C are separate rows
        // that both expect 57634.
        ASSERT_EQ(bindings.count(QString(row.keys)), 1u) << "bound exactly once";
        EXPECT_EQ(fw::CMenu::CommandOf(bindings.find(QString(row.keys))->second), row.command);
    }
    EXPECT_EQ(bindings.count("F2"), 0u) << "a graph page has no cell to edit";
}

TEST_F(GraphPageKeysTest, TheSecondKeysCopyCutPasteAndShowTheSelectedObjectsProperties)
{
    auto* text = new CDrawTextObj(fw::CRect(40, 40, 0, 0), "label");
    page->AddObject(text);
    view->Select(text);

    // An empty clipboard first, so the format found below can only come from this copy.
    fw::Clipboard().Clear();
    ASSERT_NE(Key("Ctrl+Ins"), nullptr);
    Key("Ctrl+Ins")->trigger();
    EXPECT_TRUE(fw::Clipboard().HasFormat(fw::kZelAppMime)) << "the selection is on the clipboard";

    // From here on the checks go through the page and view, not through the text pointer, whose
    // object has been cut.
    Key("Shift+Del")->trigger();
    EXPECT_TRUE(page->GetObjects().empty()) << "cut";
    // The paste depends on the cut before it, and the selection it leaves is what Alt+Return acts
    // on below.
    Key("Shift+Ins")->trigger();
    ASSERT_EQ(page->GetObjects().size(), 1u) << "pasted back";
    EXPECT_EQ(view->GetSelection().size(), 1u) << "the pasted object arrives selected";

    bool asked = false;
    // Cancelling closes the dialog without applying anything; the flag proves that this dialog was
    // the one opened.
    dialogs.On(CDrawTextDlg::IDD, [&asked](fw::CDialog& d) {
        asked = true;
        d.OnCancel();
        return fw::IDCANCEL;
    });
    Key("Alt+Return")->trigger();
    EXPECT_TRUE(asked) << "the text's own dialog";
    EXPECT_TRUE(Enabled(32768)) << "Escape always ends an in-place edit";
    Key("Esc")->trigger();
    EXPECT_EQ(page->GetObjects().size(), 1u);
}

// Fill down, undo and F12 have no handler on a graph page: their keys and
// the 元に戻す item stay disabled and change nothing.
TEST_F(GraphPageKeysTest, KeysOfCommandsWithoutAHandlerOnAPageRunNothing)
{
    auto* text = new CDrawTextObj(fw::CRect(40, 40, 0, 0), "label");
    page->AddObject(text);
    view->Select(text);
    // Clears the flag after the setup's own changes, so a modified page below can only be due to a
    // key.
    page->SetModifiedFlag(false);
    // Four keys but three commands, as Alt+Backspace and Ctrl+Z both stand for 57643.
    for (const char* keys : {"Ctrl+D", "F12", "Alt+Backspace", "Ctrl+Z"}) {
        SCOPED_TRACE(keys);
        QAction* key = Key(keys);
        ASSERT_NE(key, nullptr);
        EXPECT_FALSE(Enabled(fw::CMenu::CommandOf(key)));
        key->trigger();
        EXPECT_EQ(page->GetObjects().size(), 1u);
        EXPECT_FALSE(page->IsModified());
    }
    fw::CMenu* menu = main->GetActiveMenu();
    ASSERT_NE(menu, nullptr);
    // Called for its side effect: walking the menus runs their about-to-show handling, which
    // brings the undo item's state up to date before it is read.
    Bindings();
    QAction* undo = menu->FindAction(57643, fw::MF_BYCOMMAND);
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
}

} // namespace
} // namespace shelltest
