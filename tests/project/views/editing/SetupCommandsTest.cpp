// The set-up commands of every project page (control units and A/D
// settings) and the channel menus of the voltage-output page, captioned
// with the control unit's channel names.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "docbase/resources/ProgramMenus.h"
#include "docview/instrumentdlg/ADSetDlg.h"
#include "docview/instrumentdlg/SelectMeterDlg.h"
#include "framework/ui/Menu.h"
#include "project/views/PrjAmpOutView.h"
#include "project/views/ProjectAdDialog.h"

namespace prjview {
namespace {

// Each test gets a fresh project and its channel page. Enabled asks the page for a command's
// state, while ExecuteCommand on the project's frame runs the command itself. Dialogs are answered
// by handlers registered in uiDialogs under the dialog's template id, so the handler has to be
// registered before the command that opens the dialog. Results are then read from the project's
// box array and its modified flag.
class SetupCommandsTest : public ProjectWindowFixture {
protected:
    void SetUp() override
    {
        doc = NewProject();
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so the tests use doc and
        // page without checking them again.
        ASSERT_NE(doc, nullptr);
        page = ChannelPage(doc);
        ASSERT_NE(page, nullptr);
    }
    bool Enabled(unsigned id)
    {
        // The answer is the flag left in ui after the page has seen the update request. OnCmdMsg's
        // own result is not looked at, so a command that nothing handles reports the state CCmdUI
        // starts with.
        fw::CCmdUI ui(id);
        page->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }

    CKIV5980Doc* doc = nullptr;
    CProjectBaseView* page = nullptr;
};

TEST_F(SetupCommandsTest, SetUpCommandsNeedAnUnlockedProjectThatNoPanelWorksOn)
{
    struct Row {
        const char* name;
        bool locked, panelOpen, measuring, enabled;
    } rows[] = {
        {"free", false, false, false, true},
        {"locked", true, false, false, false},
        // The units hold what the idle panel sent, and it polls them.
        {"an idle panel works on it", false, true, false, false},
        {"a measuring panel works on it", false, true, true, false},
    };
    // The rows run on one project, so lock and panel carry over from row to row and their order
    // matters.
    for (const Row& row : rows) {
        // OnEditLock works as a toggle here, so it is called only when the lock differs from what
        // the row wants: the second row locks, the third unlocks again, and the first and last
        // leave it alone.
        if (doc->IsEditLocked() != row.locked)
            page->OnEditLock();
        // Going from the third to the fourth row attaches again without a Detach between, which
        // takes the panel from idle to recording.
        if (row.panelOpen)
            panel.Attach(*doc, row.measuring ? EPanelPhase::Recording : EPanelPhase::Idle);
        else
            panel.Detach();
        EXPECT_EQ(Enabled(prjcmd::kMeterSetup), row.enabled) << row.name;
        EXPECT_EQ(Enabled(prjcmd::kAdSetup), row.enabled) << row.name;
    }
}

TEST_F(SetupCommandsTest, TheAdDialogShowsTheProjectsSettingsAndOkAppliesThemEverywhere)
{
    // Held by value, because the confirmed dialog changes the project's settings and the checks
    // still need the old ones.
    const CADSetPrf before = doc->GetBoxArray().GetADSet();
    int shownCount = -1;
    double shownClock = -1;
    // Plays the user: it notes what the dialog was filled with, then edits the count and confirms.
    // If the dialog never opened, the -1 values would remain and the comparisons below would show
    // it.
    uiDialogs.On(CADSetDlg::kTemplateId, [&](fw::CDialog& d) {
        auto& dlg = static_cast<CADSetDlg&>(d);
        shownCount = dlg.m_nDataCount;
        shownClock = dlg.m_dClock;
        // The new count is derived from the old one, so it differs from it whatever count a new
        // project starts with.
        dlg.m_nDataCount = before.m_nNum + 1000;
        return fw::IDOK;
    });
    FrameOf(doc)->ExecuteCommand(prjcmd::kAdSetup);
    EXPECT_EQ(shownCount, before.m_nNum);
    EXPECT_EQ(shownClock, before.m_dClk);
    EXPECT_EQ(doc->GetBoxArray().GetADSet().m_nNum, before.m_nNum + 1000);
    EXPECT_EQ(projectHost.adSet.m_nNum, before.m_nNum + 1000) << "the program's defaults follow";
    EXPECT_TRUE(doc->IsModified());

    // Cancelled: nothing changes.
    uiDialogs.On(CADSetDlg::kTemplateId, [&](fw::CDialog& d) {
        // The edit is made before cancelling, so a 7 that leaked into the project would show in
        // the last check, which still expects the count confirmed earlier.
        static_cast<CADSetDlg&>(d).m_nDataCount = 7;
        return fw::IDCANCEL;
    });
    FrameOf(doc)->ExecuteCommand(prjcmd::kAdSetup);
    EXPECT_EQ(doc->GetBoxArray().GetADSet().m_nNum, before.m_nNum + 1000);
}

TEST_F(SetupCommandsTest, APresetCountIsOfferedAsAlreadyChanged)
{
    int shownCount = -1;
    int changed = -1;
    uiDialogs.On(CADSetDlg::kTemplateId, [&](fw::CDialog& d) {
        auto& dlg = static_cast<CADSetDlg&>(d);
        shownCount = dlg.m_nDataCount;
        // Stored as an int rather than a bool, so that -1 can stand for a handler that never ran.
        changed = dlg.m_bChanged;
        return fw::IDCANCEL;
    });
    // Called directly because the preset count is an argument, which a command id cannot carry.
    // The function hands back the button the dialog closed with.
    EXPECT_EQ(ShowAdSetDialog(*doc, 4321, 0.0, 0), fw::IDCANCEL);
    EXPECT_EQ(shownCount, 4321);
    EXPECT_EQ(changed, 1);
}

TEST_F(SetupCommandsTest, TheMeasuringSystemsDialogOpensOnTheProjectThatOwnsIt)
{
    CProjectAdDialog dialog;  // what the program installs for the measuring system
    int opened = 0;
    int shownCount = -1;
    int shownPreCount = -1;
    // Registers the handler anew before a Run. The counter lives outside it and so adds up over
    // the whole test.
    const auto answer = [&] {
        uiDialogs.On(CADSetDlg::kTemplateId, [&](fw::CDialog& d) {
            auto& dlg = static_cast<CADSetDlg&>(d);
            ++opened;
            shownCount = dlg.m_nDataCount;
            shownPreCount = dlg.m_nPreCount;
            return fw::IDOK;
        });
    };
    answer();
    EXPECT_TRUE(dialog.Run(doc->GetBoxArray(), false, 4321));
    EXPECT_EQ(shownCount, 4321);
    EXPECT_EQ(doc->GetBoxArray().GetADSet().m_nNum, 4321) << "the project takes the confirmed count";

    answer();
    // With true as the second argument the number goes to the pre-count: the dialog shows 1000
    // there, while its data count is the 4321 that the first Run stored in the project.
    EXPECT_TRUE(dialog.Run(doc->GetBoxArray(), true, 1000));
    EXPECT_EQ(shownPreCount, 1000);
    EXPECT_EQ(shownCount, 4321);

    // This box array belongs to no project, so Run has nothing to open the dialog on and returns
    // false. The counter stays at 2 from the two runs above.
    CBoxArray unowned;
    EXPECT_FALSE(dialog.Run(unowned, false, 10));
    EXPECT_EQ(opened, 2) << "no project, no dialog";
}

TEST_F(SetupCommandsTest, TheMeterDialogEditsACopyOfTheProjectsConnection)
{
    RegisterProgramMenus();  // the dialog's unit grid
    bool sameProfile = false;
    uiDialogs.On(CSelectMeterDlg::kTemplateId, [&](fw::CDialog& d) {
        auto& dlg = static_cast<CSelectMeterDlg&>(d);
        // Compared while the dialog is open, since the dialog object is reachable only inside the
        // handler.
        sameProfile = dlg.m_prf.IsEqual(doc->GetBoxArray().GetProfile());
        return fw::IDCANCEL;
    });
    // Cleared first, so that the final check speaks only for opening and cancelling the dialog.
    doc->SetModifiedFlag(false);
    FrameOf(doc)->ExecuteCommand(prjcmd::kMeterSetup);
    EXPECT_TRUE(sameProfile);
    EXPECT_FALSE(doc->IsModified());
}

// Opens the voltage-output page and reads its cell menus through the track hook, which receives
// the popup in place of a user and returns the command to choose. The captions land in top and
// firstSlot, which are only ever appended to, so each test opens a single menu.
class OutputMenusTest : public ProjectWindowFixture {
protected:
    void SetUp() override
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        FrameOf(doc)->OnPageCommand(prjcmd::kPageOutput);
        page = dynamic_cast<CPrjAmpOutView*>(FrameOf(doc)->GetActiveView());
        ASSERT_NE(page, nullptr);
        page->GetGrid()->SetSelection({0, 0, 0, 0}, {0, 0}, {0, 0}, false);
    }
    // Opens the cell's menu; each top-level caption, and of the submenu
    // at `sub` (when >= 0) its first slot's captions; `pick` is chosen.
    void Open(int col, int sub, unsigned pick)
    {
        fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
            for (int i = 0; i < popup.GetMenuItemCount(); ++i)
                top.push_back(popup.GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION).str());
            // Goes two levels down: the submenu at `sub`, then the first submenu inside it. Either
            // may be missing, and then firstSlot stays empty.
            fw::CMenu* units = sub >= 0 ? popup.GetSubMenu(sub) : nullptr;
            fw::CMenu* first = units ? units->GetSubMenu(0) : nullptr;
            if (first)
                for (int i = 0; i < first->GetMenuItemCount(); ++i)
                    firstSlot.push_back(first->GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION).str());
            return pick;
        });
        page->OnDropDown(col, 0, {});
        // The hook is static and its lambda refers to this call's locals, so it must be removed
        // before they go out of scope.
        fw::CMenu::SetTrackHook(nullptr);
    }

    CKIV5980Doc* doc = nullptr;
    CPrjAmpOutView* page = nullptr;
    std::vector<std::string> top;
    std::vector<std::string> firstSlot;
};

TEST_F(OutputMenusTest, TheChannelMenuNamesTheControlUnitsChannelsAndSetsTheChosenOne)
{
    CBoxArray& system = doc->GetBoxArray();
    ASSERT_TRUE(system.SetChannelText(0, 1000, "STRAIN-A"));
    ASSERT_TRUE(system.SetChannelText(1, 1000, "STRAIN-B"));
    // Open is not used here because this menu has the slots directly on its top level: position 0
    // is OFF and position 1 the first slot, one level higher than Open looks.
    fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
        for (int i = 0; i < popup.GetMenuItemCount(); ++i)
            top.push_back(popup.GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION).str());
        if (fw::CMenu* first = popup.GetSubMenu(1))
            for (int i = 0; i < first->GetMenuItemCount(); ++i)
                firstSlot.push_back(first->GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION).str());
        return prjcmd::kChannelFirst + 1;
    });
    page->OnDropDown(0, 0, {});
    fw::CMenu::SetTrackHook(nullptr);
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top[0], "OFF");
    EXPECT_LT(top.size(), 11u) << "slots without input units are left out";
    ASSERT_EQ(firstSlot.size(), 8u);
    EXPECT_EQ(firstSlot[0], "STRAIN-A");
    EXPECT_EQ(firstSlot[1], "STRAIN-B");
    // The stored channel number counts from 1: kChannelFirst + 1 picks the second entry, STRAIN-B,
    // and is stored as 2. RowOffset() turns the page's first row into its row in the system's
    // table.
    EXPECT_EQ(system.GetChannelValue(page->RowOffset(), 23), 2) << "the chosen channel reaches the output";
}

TEST_F(OutputMenusTest, TheSignedMenusCarryTheNamesToo)
{
    ASSERT_TRUE(doc->GetBoxArray().SetChannelText(0, 1000, "LOAD"));
    // Column 1, looking into the submenu at position 1, which is the plus sign. The returned 0
    // chooses nothing, as only the captions matter.
    Open(1, 1, 0);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[1], " +");
    EXPECT_EQ(top[2], " -");
    ASSERT_FALSE(firstSlot.empty());
    EXPECT_EQ(firstSlot[0], "LOAD");
}

TEST_F(OutputMenusTest, TheVoltageColumnOffersTheOutputVoltages)
{
    // There is no submenu to look into, hence -1. A voltage is picked, but only the offered
    // captions are checked.
    Open(4, -1, prjcmd::kOutputVoltageFirst + 1);
    EXPECT_EQ(top, (std::vector<std::string>{"±5V", "±10V", "0 - +5V"}));
}

} // namespace
} // namespace prjview
