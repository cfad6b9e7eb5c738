/*
 * Checks menus from loading to the user's choice: items read from a registered resource, edits by
 * position and by command, and the tracking of a popup. Tracking first updates the items through
 * the owner, then lets a hook choose in place of the user, and either returns the choice or sends
 * it as a command. The owner is a main frame in one test, where the command reaches the view, and
 * a dialog in another, which answers for itself. The hook is shared by all menus, so a test that
 * sets it must clear it again.
 */
#include "framework/core/MenuResource.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Menu.h"
#include "tests/framework/ui/UiTestClasses.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

using namespace fw;
using M = MenuResource;

constexpr unsigned kContextMenu = 900;

void RegisterContextMenu()
{
    // The nameless outer popup is only the root; the items sit one level down, so the tests go on
    // with GetSubMenu(0).
    RegisterMenuResource(kContextMenu, M::Popup("", {M::Popup("context", {
        M::Item("A", 100), M::Item("B", 101), M::Separator(), M::Popup("Sub", {M::Item("C", 102)}),
        M::Item("D", 103, MF_CHECKED | MF_GRAYED)})}));
}

std::vector<unsigned> Ids(const CMenu& menu)
{
    // Lists the items by position. A separator gives 0 and a sub-menu 0xFFFFFFFF, so both show up
    // in the expected lists.
    std::vector<unsigned> ids;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        ids.push_back(menu.GetMenuItemID(i));
    return ids;
}

TEST(Menu, LoadedItemsAndStates)
{
    RegisterContextMenu();
    CMenu root;
    ASSERT_TRUE(root.LoadMenu(kContextMenu));
    CMenu* popup = root.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Ids(*popup), (std::vector<unsigned>{100, 101, 0, 0xFFFFFFFF, 103}));
    EXPECT_EQ(popup->GetMenuString(3, MF_BYPOSITION), "Sub");
    EXPECT_EQ(popup->GetMenuState(103, MF_BYCOMMAND), MF_CHECKED | MF_GRAYED);
    // A search by command goes down into sub-menus; 0 means enabled and unchecked, while a command
    // found nowhere gives 0xFFFFFFFF.
    EXPECT_EQ(popup->GetMenuState(102, MF_BYCOMMAND), 0u) << "found inside the sub-menu";
    EXPECT_EQ(popup->GetMenuState(555, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_FALSE(root.LoadMenu(12345));
}

TEST(Menu, EditingByPositionAndCommand)
{
    RegisterContextMenu();
    CMenu root;
    root.LoadMenu(kContextMenu);
    CMenu* popup = root.GetSubMenu(0);
    EXPECT_TRUE(popup->DeleteMenu(101, MF_BYCOMMAND));
    EXPECT_TRUE(popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, 200, "first"));
    EXPECT_TRUE(popup->ModifyMenu(100, MF_BYCOMMAND | MF_STRING, 300, "renamed"));
    // Command 102 lies in the sub-menu, so the new item goes in there and the outer list keeps its
    // length.
    EXPECT_TRUE(popup->InsertMenu(102, MF_BYCOMMAND | MF_STRING, 201, "before C"));
    EXPECT_FALSE(popup->DeleteMenu(999, MF_BYCOMMAND));
    EXPECT_EQ(Ids(*popup), (std::vector<unsigned>{200, 300, 0, 0xFFFFFFFF, 103}));
    EXPECT_EQ(Ids(*popup->GetSubMenu(3)), (std::vector<unsigned>{201, 102}));
    EXPECT_EQ(popup->GetMenuString(300, MF_BYCOMMAND), "renamed");

    // RemoveMenu hands a popup back alive; DeleteMenu destroys it.
    CMenu* sub = popup->GetSubMenu(3);
    // A QPointer turns null when the menu is destroyed, which tells a removed popup from a deleted
    // one.
    QPointer<QMenu> subMenu = sub->Menu();
    EXPECT_TRUE(popup->RemoveMenu(3, MF_BYPOSITION));
    EXPECT_FALSE(subMenu.isNull());
    EXPECT_EQ(Ids(*popup), (std::vector<unsigned>{200, 300, 0, 103}));
    // With MF_POPUP the id argument carries the menu itself. Four items are left at this point, so
    // the popup is appended at position 4, where the next line deletes it.
    EXPECT_TRUE(popup->AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(subMenu.data()), "again"));
    EXPECT_TRUE(popup->DeleteMenu(4, MF_BYPOSITION));
    EXPECT_TRUE(subMenu.isNull());
    // Both calls return the state from before the change: the item was loaded checked and grayed,
    // and ends at 0.
    EXPECT_EQ(popup->CheckMenuItem(103, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(popup->EnableMenuItem(103, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(popup->GetMenuState(103, MF_BYCOMMAND), 0u);

    // An unchecked item shows no mark at all, not an empty box.
    const auto box = [&](unsigned id) {
        for (QAction* a : popup->Menu()->actions())
            if (a->data().toUInt() == id)
                return a->isCheckable();
        // An id that is missing answers true, so the checks for "no box" cannot pass just because
        // the item is gone.
        return true;
    };
    EXPECT_FALSE(box(103));
    popup->CheckMenuItem(300, MF_CHECKED);
    EXPECT_TRUE(box(300));
    CActionCmdUI(popup->Menu()->actions().at(1), 300, 1).SetCheck(0);
    EXPECT_FALSE(box(300));
}

TEST(Menu, TrackPopupMenuUpdatesThenReturnsOrSendsTheChoice)
{
    uitest::Log().clear();
    uitest::TestApp app;
    uitest::MainFrame* main = app.MakeMainFrame();
    app.notes->OpenDocumentFile(CString());
    // Opening the document may log too; the checks below want only what the menu causes.
    uitest::Log().clear();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, uitest::ID_EDIT_COPY, "copy");
    menu.AppendMenu(MF_STRING, uitest::ID_NOBODY, "nobody");
    bool copyEnabled = false, nobodyEnabled = true;
    // The hook chooses in place of the user. It runs after the items have been updated, so the
    // states it reads are those a user would see.
    CMenu::SetTrackHook([&](CMenu& m) {
        copyEnabled = m.GetMenuState(uitest::ID_EDIT_COPY, MF_BYCOMMAND) == 0;
        nobodyEnabled = m.GetMenuState(uitest::ID_NOBODY, MF_BYCOMMAND) == 0;
        return uitest::ID_EDIT_COPY;
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, main), uitest::ID_EDIT_COPY);
    EXPECT_TRUE(uitest::Log().empty()) << "TPM_RETURNCMD only answers";
    EXPECT_TRUE(copyEnabled);
    EXPECT_FALSE(nobodyEnabled);
    // Without TPM_RETURNCMD the result is 1 rather than the id, and the command goes from the main
    // frame to the view.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, main), 1u);
    EXPECT_EQ(uitest::Log(), std::vector<std::string>{"view copy"});
    // The hook refers to local variables of this test and would outlive them.
    CMenu::SetTrackHook(nullptr);
    app.CloseAllDocuments(true);
    uitest::RunDeferredDeletes();
    delete main;
}

constexpr unsigned kDialogCommand = 32950;

// Records each choice it is sent and checks the item on update, so a test can tell that the dialog
// did both.
class ChoiceDialog : public CDialog {
    FW_DECLARE_COMMANDS()
public:
    explicit ChoiceDialog(CWnd* parent) : CDialog(148, parent) {}
    std::vector<unsigned> chosen;

private:
    void OnChoice(unsigned id) { chosen.push_back(id); }
    void OnUpdateChoice(CCmdUI* ui) { ui->SetCheck(1); }
};

FW_BEGIN_COMMANDS(ChoiceDialog, CDialog)
    FW_ON_COMMAND_RANGE(kDialogCommand, kDialogCommand, &ChoiceDialog::OnChoice)
    FW_ON_UPDATE_RANGE(kDialogCommand, kDialogCommand, &ChoiceDialog::OnUpdateChoice)
FW_END_COMMANDS

// A dialog of a window owns its context menus: their items are updated and
// answered by the dialog, not by the window's route, and an item without a
// handler stays as the menu has it.
TEST(Menu, ADialogAnswersTheMenusItOwns)
{
    uitest::Log().clear();
    uitest::TestApp app;
    uitest::MainFrame* main = app.MakeMainFrame();
    app.notes->OpenDocumentFile(CString());
    uitest::Log().clear();
    {
        // The inner block destroys the dialog before the main frame, its parent, is deleted.
        ChoiceDialog dialog(main);
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, kDialogCommand, "choice");
        menu.AppendMenu(MF_STRING, uitest::ID_NOBODY, "nobody");
        unsigned choiceState = 0, nobodyState = 0;
        CMenu::SetTrackHook([&](CMenu& m) {
            choiceState = m.GetMenuState(kDialogCommand, MF_BYCOMMAND);
            nobodyState = m.GetMenuState(uitest::ID_NOBODY, MF_BYCOMMAND);
            return kDialogCommand;
        });
        EXPECT_EQ(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &dialog), 1u);
        CMenu::SetTrackHook(nullptr);
        EXPECT_EQ(choiceState, MF_CHECKED);
        // The same command is disabled when the main frame owns the menu; here it stays enabled.
        EXPECT_EQ(nobodyState, 0u);
        EXPECT_EQ(dialog.chosen, std::vector<unsigned>{kDialogCommand});
        EXPECT_TRUE(uitest::Log().empty());
    }
    app.CloseAllDocuments(true);
    uitest::RunDeferredDeletes();
    delete main;
}

} // namespace
