/*
 * Runs a started application and checks the default hosts of the two meter dialogs, the callbacks
 * through which they reach the application's meter link and the active project's profile. The
 * callbacks are set once Start() has run and empty after Stop(), so each test starts the
 * application first. Both dialogs create into the one link the application holds, so a link made
 * through either host becomes the application's link.
 */
#include "app/shell/MainFrame.h"
#include "app/shell/ShellIds.h"
#include "docview/instrumentdlg/MeterVerupDlg.h"
#include "docview/instrumentdlg/SelectMeterDlg.h"
#include "instrument/Kiv406UsbInterface.h"
#include "instrument/MeterInterfacePrf.h"
#include "instrument/MeterSocket.h"
#include "project/model/KIV5980Doc.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ui/UiTestSupport.h"

namespace shelltest {
namespace {

class DialogHostsTest : public ShellTest {
protected:
    CMeterInterfacePrf Profile(int interface) const
    {
        CMeterInterfacePrf prf;
        prf.m_interface = interface;
        return prf;
    }

    // The update state of the firmware update item as the main frame routes it.
    bool VerupEnabled()
    {
        fw::CCmdUI ui(ID_METER_VERUP);
        ui.DoUpdate(app.GetMainWnd());
        return ui.m_bEnabled;
    }
};

TEST_F(DialogHostsTest, BothDialogsMakeTheApplicationsLink)
{
    ASSERT_TRUE(Start());
    const CMeterVerupDlg::Host verup = CMeterVerupDlg::GetDefaultHost();
    const CSelectMeterDlg::Host select = CSelectMeterDlg::GetDefaultHost();
    // An empty callback ends the test here, before any of them is called below.
    ASSERT_TRUE(verup.activeProjectProfile && verup.createLink);
    ASSERT_TRUE(select.createLink && select.releaseLink && select.linkHeld);
    EXPECT_FALSE(select.linkHeld()) << "no panel holds the link";

    // usb picks which of the two casts must succeed; the other must give null. For the lan row the
    // CMeterSocket cast succeeds and the CKiv406UsbInterface cast fails.
    struct Row { const char* name; int interface; bool usb; };
    const Row rows[] = {
        {"lan", CMeterInterfacePrf::kInterfaceLan, false},
        {"usb", CMeterInterfacePrf::kInterfaceUsb, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const CMeterInterfacePrf prf = Profile(r.interface);

        CMeterInterface* fromVerup = verup.createLink(prf);
        ASSERT_NE(fromVerup, nullptr);
        EXPECT_EQ(fromVerup, app.GetMeterInterface());
        EXPECT_EQ(dynamic_cast<CKiv406UsbInterface*>(fromVerup) != nullptr, r.usb);
        EXPECT_EQ(dynamic_cast<CMeterSocket*>(fromVerup) != nullptr, !r.usb);

        // From here fromVerup is no longer the application's link, so only fromSelect is compared.
        CMeterInterface* fromSelect = select.createLink(prf);
        ASSERT_NE(fromSelect, nullptr);
        EXPECT_EQ(fromSelect, app.GetMeterInterface()) << "a new link replaces the application's old one";
        // Releasing in each row lets the usb row start without the link of the lan row.
        select.releaseLink();
        EXPECT_EQ(app.GetMeterInterface(), nullptr);
    }
    EXPECT_EQ(verup.createLink(Profile(7)), nullptr) << "no link for an unknown interface kind";
}

TEST_F(DialogHostsTest, TheHostsAreTakenBackAtExit)
{
    ASSERT_TRUE(Start());
    app.CloseAllDocuments(false);
    uitest::RunDeferredDeletes();
    Stop();
    // The hosts are fetched anew after Stop(), because a copy taken earlier would still hold its
    // callbacks.
    EXPECT_FALSE(CMeterVerupDlg::GetDefaultHost().createLink) << "would reach a dead application";
    EXPECT_FALSE(CMeterVerupDlg::GetDefaultHost().activeProjectProfile);
    EXPECT_FALSE(CSelectMeterDlg::GetDefaultHost().createLink);
    EXPECT_FALSE(CSelectMeterDlg::GetDefaultHost().releaseLink);
    EXPECT_FALSE(CSelectMeterDlg::GetDefaultHost().linkHeld);
}

// The program's own reader: the profile the active project's measuring
// system connects with.
TEST_F(DialogHostsTest, TheFirmwareUpdateWorksOnTheActiveProjectsProfile)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(OpenDocumentCount(), 1) << "start-up makes a new project";
    fw::CMDIChildWnd* child = static_cast<fw::CMDIFrameWnd*>(app.GetMainWnd())->MDIGetActive();
    auto* doc = dynamic_cast<CKIV5980Doc*>(child ? child->GetActiveDocument() : nullptr);
    ASSERT_NE(doc, nullptr);
    // One copy of the callback serves both before and after the close, which shows that it looks
    // up the active project at each call.
    const auto profileOf = CMeterVerupDlg::GetDefaultHost().activeProjectProfile;

    // The addresses are compared, so a copy of the profile with equal contents would fail.
    EXPECT_EQ(profileOf(), &doc->GetBoxArray().GetProfile());
    EXPECT_TRUE(VerupEnabled());

    app.CloseAllDocuments(false);
    uitest::RunDeferredDeletes();
    EXPECT_EQ(profileOf(), nullptr) << "no active window";
    EXPECT_FALSE(VerupEnabled());
}

TEST_F(DialogHostsTest, TheFirmwareUpdateCommandOpensItsDialog)
{
    ASSERT_TRUE(Start());
    bool opened = false;
    // opened stays false both when no dialog with this template shows and when one of another
    // class does.
    dialogs.On(CMeterVerupDlg::kTemplateId, [&](fw::CDialog& d) {
        opened = dynamic_cast<CMeterVerupDlg*>(&d) != nullptr;
        d.EndDialog(fw::IDCANCEL);
        return fw::IDCANCEL;
    });
    EXPECT_TRUE(app.GetMainWnd()->OnCmdMsg(ID_METER_VERUP, fw::CN_COMMAND, nullptr));
    EXPECT_TRUE(opened);
    EXPECT_EQ(dialogs.Problems(), "");
    app.CloseAllDocuments(false);
    uitest::RunDeferredDeletes();
}

} // namespace
} // namespace shelltest
