/*
 * Drives the meter selection dialog through its own controls, with an emulated control unit on a
 * loopback port in place of a real one. A script registered under the dialog's template id runs
 * while the dialog is modal; it clicks, reads the grid or the menu, and then the dialog ends. The
 * connection check asks the host's callbacks for a link, and the fixture counts what is made and
 * released. Expected message boxes are queued in services.prompt before the dialog runs, because
 * the answer has to be ready when the prompt comes up. Tests that need the emulated unit skip
 * themselves when its port cannot be had.
 */
#include "docbase/resources/ProgramMenus.h"
#include "docview/controls/IPAddressCtrl.h"
#include "docview/dialogs/ChangeIPaddressDlg.h"
#include "docview/instrumentdlg/InstrumentLinkHost.h"
#include "docview/instrumentdlg/KivUnitGrid.h"
#include "docview/instrumentdlg/SelectMeterDlg.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/Menu.h"
#include "instrument/MeterSocket.h"
#include "tests/emulator/Emulator.h"
#include "tests/support/ui/DialogFixture.h"

#include <QAction>
#include <QLineEdit>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using appuitest::Click;

// Packs the first octet into the top byte, so Ip(192, 168, 1, 1) is 0xC0A80101. The octets are not
// masked: a value above 255 would spill into its neighbour.
constexpr uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

class SelectMeter : public appuitest::DialogFixture {
protected:
    void SetUp() override
    {
        RegisterProgramMenus();
        // The host's callbacks in order: get a link, release it, and tell whether somebody else
        // holds it. They capture the fixture and not copies, so a test can set `held` after SetUp
        // and the dialog still sees it.
        dlg.SetHost({[this](const CMeterInterfacePrf&) -> CMeterInterface* {
                         ++linksMade;
                         return &link;
                     },
                     [this] { ++releases; }, [this] { return held; }});
        // Bounds the wait for a connection to two seconds.
        link.SetConnectTimeoutMs(2000);
    }
    // The emulated unit sits at a port the dialog accepts (50000-50999), on
    // a loopback address of its own.
    bool StartUnit()
    {
        try {
            // AddUnit throws when it cannot open the port. That becomes false here so that the
            // caller can skip, and `unit` then stays null; SetSta2 and Sent dereference it and may
            // be used only after StartUnit has returned true.
            unit = &emulator.AddUnit(kUnitPort, "127.0.86.9");
        } catch (const std::runtime_error&) {
            return false;
        }
        dlg.m_prf.m_interface = CMeterInterfacePrf::kInterfaceLan;
        // The profile must name the same address and port as the unit above, or the check would
        // look for it elsewhere.
        dlg.m_prf.m_ipAddress[0] = Ip(127, 0, 86, 9);
        dlg.m_prf.m_port[0] = kUnitPort;
        // One field for each of the ten unit ports, dashes for an empty one. KIV-417 and KIV-437
        // are codes 1 and 3, which is what a new profile holds on its first two ports, so this
        // reply agrees with the settings.
        SetSta2("KIV-417 KIV-437 ------- ------- ------- ------- ------- ------- ------- -------");
        unit->AddCommand("Z-IPPORT-SET", [](const kivemu::Command&, kivemu::DeviceState&) {
            return kivemu::Reply::Line("OK");
        });
        return true;
    }
    void SetSta2(std::string reply)
    {
        // The handler owns a copy of the reply, because it runs long after this call has returned.
        // Tests call this again after StartUnit and rely on the later reply being the one sent.
        unit->AddCommand("STA2", [reply](const kivemu::Command&, kivemu::DeviceState&) {
            return kivemu::Reply::Line(reply);
        });
    }
    std::vector<std::string> Sent(const std::string& word)
    {
        std::vector<std::string> lines;
        for (const std::string& line : unit->GetTranscript().Lines()) {
            // rfind with position 0 can match only at the start of the line, so this is a prefix
            // test; a longer command beginning with the same word would be counted too.
            if (line.rfind(word, 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }
    // Opens the fixture's dialog, runs the script inside it and returns the DoModal result. A
    // script that leaves the dialog open gets it cancelled, so DoModal cannot hang on a script
    // that only looks at controls.
    int Run(const std::function<void(CSelectMeterDlg&)>& script)
    {
        dialogs.On(CSelectMeterDlg::kTemplateId, [&](fw::CDialog& d) {
            script(static_cast<CSelectMeterDlg&>(d));
            if (!d.IsEnded())
                d.EndDialog(fw::IDCANCEL);
            return -1;
        });
        return dlg.DoModal();
    }

    static constexpr uint16_t kUnitPort = 50871;
    kivemu::Emulator emulator;
    // Points into `emulator`, which keeps the unit; null until StartUnit succeeds.
    kivemu::ControlUnit* unit = nullptr;
    CMeterSocket link;
    int linksMade = 0;
    int releases = 0;
    bool held = false;
    // Declared last so that it is destroyed first: its host callbacks refer to the link and the
    // counters above.
    CSelectMeterDlg dlg;
};

// Code 3 is an output unit and code 8 a CAN unit. Two CAN units alone pass, so they also count as
// input; a third is one too many. A prompt of 0 marks the row in which OK has to close the dialog.
TEST_F(SelectMeter, OkNeedsAnInputUnitAndAtMostTwoCanUnits)
{
    struct Row { const char* name; std::vector<int> codes; unsigned prompt; };
    const Row rows[] = {
        {"only_an_output_unit", {3}, CSelectMeterDlg::kMsgNoInputUnit},
        {"three_can_units", {8, 8, 8}, CSelectMeterDlg::kMsgTooManyCanUnits},
        {"two_can_units", {8, 8}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        services.prompt.Reset();
        if (r.prompt)
            services.prompt.Expect(r.prompt, fw::IDOK);
        CSelectMeterDlg d;
        // A port number the dialog accepts, so that only the unit types can make OK fail.
        d.m_prf.m_port[0] = 50000;
        // Writes all ten ports, because a new profile already has units on some. With codes {3},
        // port 1 becomes 3 and ports 2 to 10 become 0, which leaves no input unit behind.
        for (int p = 0; p < 10; ++p)
            d.m_prf.m_unitTypes[0].SetAt(p, p < static_cast<int>(r.codes.size()) ? r.codes[p] : 0);
        dialogs.On(CSelectMeterDlg::kTemplateId, [&](fw::CDialog& x) {
            Click(x, fw::IDOK);
            // Counts only when OK was refused and the dialog is still open. Once the click has
            // ended it, the IDOK stands, which is how DoModal tells the two cases apart below.
            return fw::IDCANCEL;
        });
        EXPECT_EQ(d.DoModal(), r.prompt ? fw::IDCANCEL : fw::IDOK);
        EXPECT_EQ(services.prompt.Problems(), "");
    }
    services.prompt.Reset();
}

// 255 is the largest value a field takes. A field above it brings up the range prompt, keeps the
// dialog open and gets the focus, and the profile keeps its old address.
TEST_F(SelectMeter, AnAddressFieldAbove255IsRefusedNotClamped)
{
    // refusedField counts from 0 at the left; -1 means that the address is accepted.
    struct Row { const char* name; const char* typed; int refusedField; };
    const Row rows[] = {
        {"last_field_300", "192.168.1.300", 3},
        {"first_field_256", "256.168.1.1", 0},
        {"every_field_255", "255.255.255.255", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        services.prompt.Reset();
        if (r.refusedField >= 0)
            services.prompt.Expect(fw::kIdpParseIntRange, fw::IDOK);
        CSelectMeterDlg d;
        d.m_prf.m_ipAddress[0] = Ip(192, 168, 1, 1);
        d.m_prf.m_port[0] = 50000;
        d.m_prf.m_unitTypes[0].SetAt(0, 1);
        bool open = false;
        bool refusedFieldFocused = false;
        dialogs.On(CSelectMeterDlg::kTemplateId, [&](fw::CDialog& x) {
            auto* address = x.GetDlgItemAs<appctl::CIPAddressCtrl>(1300);
            address->SetWindowText(r.typed);
            Click(x, fw::IDOK);
            // Has to be read before the handler returns, since the IDCANCEL below closes a dialog
            // that is still open.
            open = !x.IsEnded();
            // The address control passes its focus on to one of its four fields, so the focus
            // proxy shows which field the user is sent to.
            if (r.refusedField >= 0)
                refusedFieldFocused = address->Widget()->focusProxy() == static_cast<QWidget*>(address->Field(r.refusedField));
            return fw::IDCANCEL;
        });
        const int result = d.DoModal();
        EXPECT_EQ(open, r.refusedField >= 0);
        EXPECT_EQ(services.prompt.Problems(), "");
        if (r.refusedField >= 0) {
            EXPECT_TRUE(refusedFieldFocused);
            EXPECT_EQ(d.m_prf.m_ipAddress[0], Ip(192, 168, 1, 1)) << "nothing taken from a refused address";
        } else {
            EXPECT_EQ(result, fw::IDOK);
            EXPECT_EQ(d.m_prf.m_ipAddress[0], Ip(255, 255, 255, 255));
        }
    }
    services.prompt.Reset();
}

// Header cells are row -1, and data rows count from 0. A port has eight channels, so row 2 is Port
// 3 with channels 2 * 8 + 1 = 17 to 24.
TEST_F(SelectMeter, TheGridShowsPortsChannelsModelsAndDescriptions)
{
    dlg.m_prf.m_port[0] = 50000;
    Run([&](CSelectMeterDlg& d) {
        CKivUnitGrid& g = *d.Grid();
        EXPECT_EQ(g.CellText(-1, 0), "ユニットポート");
        EXPECT_EQ(g.CellText(-1, 1), "チャンネル");
        EXPECT_EQ(g.CellText(-1, 2), "種類");
        EXPECT_EQ(g.CellText(-1, 3), "ユニット");
        EXPECT_EQ(g.CellText(2, 0), "Port 3");
        EXPECT_EQ(g.CellText(2, 1), "17 - 24");
        EXPECT_EQ(g.CellText(0, 2), "KIV-417");
        EXPECT_EQ(g.CellText(0, 3), "4ゲージユニット");
        EXPECT_EQ(g.CellText(5, 2), "");
        EXPECT_EQ(g.CellText(5, 3), "未接続");
        // LAN: the address controls are shown; USB hides them.
        EXPECT_TRUE(appuitest::Shown(d, CSelectMeterDlg::kIdAddress));
        // Entry 1 is USB. The choice reaches the profile at once, without waiting for OK.
        d.GetDlgItemAs<fw::CComboBox>(CSelectMeterDlg::kIdInterface)->UserSelect(1);
        EXPECT_FALSE(appuitest::Shown(d, CSelectMeterDlg::kIdPort));
        EXPECT_EQ(d.m_prf.m_interface, CMeterInterfacePrf::kInterfaceUsb);
    });
}

// Rows 1 to 3 are selected and the menu is opened on row 2, yet the chosen type goes to the whole
// selection. Rows 0 and 4 keep code 1, which shows that the range ends where it should.
TEST_F(SelectMeter, TheContextMenuSetsTheTypeOfTheSelectedRowsAndChecksIt)
{
    dlg.m_prf.m_port[0] = 50000;
    for (int p = 0; p < 10; ++p)
        dlg.m_prf.m_unitTypes[0].SetAt(p, 1);
    // Both flags start at the failing value, so a menu that never opens fails the test as well.
    bool hiddenItemShown = true;
    bool checked = false;
    Run([&](CSelectMeterDlg& d) {
        d.Grid()->SelectRows(1, 3);
        // The hook takes the place of the user: it sees the popup as it would be tracked and
        // returns the chosen command id.
        fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
            hiddenItemShown = popup.FindAction(33334, fw::MF_BYCOMMAND) != nullptr;
            return 32971;  // "未接続"
        });
        d.Grid()->OnCellContextMenu(2, 3);
        // The menu is opened a second time because the tick can follow the new type only then.
        // Returning 0 chooses nothing and leaves the types as they are.
        fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
            QAction* none = popup.FindAction(32971, fw::MF_BYCOMMAND);
            checked = none && none->isChecked();
            return 0;
        });
        d.Grid()->OnCellContextMenu(2, 3);
        // The hook is set for the class, not for this dialog, and its lambda refers to local
        // variables, so it must be gone before they are.
        fw::CMenu::SetTrackHook(nullptr);
        EXPECT_EQ(d.Grid()->CellText(2, 3), "未接続");
    });
    EXPECT_FALSE(hiddenItemShown);
    EXPECT_TRUE(checked);
    const CKivUnitTypes& types = dlg.m_prf.m_unitTypes[0];
    EXPECT_EQ(std::vector<int>({types.GetAt(0), types.GetAt(1), types.GetAt(2), types.GetAt(3), types.GetAt(4)}),
              std::vector<int>({1, 0, 0, 0, 1}));
}

// In the program the dialog is opened from a project window: the unit-type
// menu is the dialog's, not the window's, whatever the window handles.
TEST_F(SelectMeter, OpenedFromAWindowTheUnitMenuIsEnabledAndSetsTheType)
{
    auto* frame = new fw::CFrameWnd;
    ASSERT_TRUE(frame->Create("project"));
    CSelectMeterDlg inside(frame);
    for (int p = 0; p < 10; ++p)
        inside.m_prf.m_unitTypes[0].SetAt(p, 2);
    std::vector<unsigned> disabled;
    int items = 0;
    bool checked = false;
    dialogs.On(CSelectMeterDlg::kTemplateId, [&](fw::CDialog& d) {
        auto& meter = static_cast<CSelectMeterDlg&>(d);
        meter.Grid()->SelectRows(4, 5);
        // Only this first hook counts items, so `items` is the size of one menu although the menu
        // is opened twice.
        fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
            for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
                const unsigned id = popup.GetMenuItemID(i);
                QAction* item = popup.FindAction(id, fw::MF_BYCOMMAND);
                ++items;
                // An id without an action counts as disabled, so a broken lookup cannot pass
                // unnoticed.
                if (!item || !item->isEnabled())
                    disabled.push_back(id);
            }
            return 32972;  // "4ゲージユニット"
        });
        meter.Grid()->OnCellContextMenu(4, 3);
        fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
            QAction* gauge = popup.FindAction(32972, fw::MF_BYCOMMAND);
            checked = gauge && gauge->isChecked();
            return 0;
        });
        meter.Grid()->OnCellContextMenu(4, 3);
        fw::CMenu::SetTrackHook(nullptr);
        EXPECT_EQ(meter.Grid()->CellText(5, 3), "4ゲージユニット");
        // This dialog does not go through Run, so the script has to end it itself.
        d.EndDialog(fw::IDCANCEL);
        return -1;
    });
    inside.DoModal();
    frame->DestroyWindow();
    EXPECT_EQ(items, 10) << "the ten unit types, KIV-489 left out";
    EXPECT_EQ(disabled, std::vector<unsigned>{});
    EXPECT_TRUE(checked);
    // Every port started with code 2. Only the selected rows 4 and 5 became 1; their neighbours on
    // both sides are still 2.
    const CKivUnitTypes& types = inside.m_prf.m_unitTypes[0];
    EXPECT_EQ(std::vector<int>({types.GetAt(3), types.GetAt(4), types.GetAt(5), types.GetAt(6)}),
              std::vector<int>({2, 1, 1, 2}));
}

// Two units share one address, and the check reports that before it asks the host for a link, so
// linksMade stays 0.
TEST_F(SelectMeter, DuplicateAddressesStopTheCheckBeforeAnyLink)
{
    dlg.m_prf.SetCount(2);
    dlg.m_prf.m_port[0] = 50000;
    dlg.m_prf.m_ipAddress[0] = Ip(192, 168, 1, 1);
    dlg.m_prf.m_ipAddress[1] = Ip(192, 168, 1, 1);
    services.prompt.ExpectText("IP アドレスは重複してはいけません。", fw::IDOK);
    Run([&](CSelectMeterDlg& d) { Click(d, CSelectMeterDlg::kIdCheck); });
    EXPECT_EQ(linksMade, 0);
}

// The measurement panel polls through the link: the check neither makes
// nor releases it, and says why.
TEST_F(SelectMeter, ALinkHeldByThePanelIsNeitherMadeNorReleased)
{
    // Read through the host's third callback when the check button is clicked.
    held = true;
    services.prompt.Expect(kMsgLinkHeldByPanel, fw::IDOK);
    Run([&](CSelectMeterDlg& d) { Click(d, CSelectMeterDlg::kIdCheck); });
    EXPECT_EQ(services.prompt.Problems(), "");
    EXPECT_EQ(linksMade, 0);
    EXPECT_EQ(releases, 0);
}

// The emulated unit reports exactly the profile's units, so the one expected prompt is the success
// message. The types are asked for once, and the link is given back once at the end.
TEST_F(SelectMeter, ACheckWithMatchingUnitsReportsSuccessOnly)
{
    if (!StartUnit())
        GTEST_SKIP() << "port 50871 on 127.0.86.9 is not free";
    services.prompt.Expect(CSelectMeterDlg::kMsgConnected, fw::IDOK);
    Run([&](CSelectMeterDlg& d) { Click(d, CSelectMeterDlg::kIdCheck); });
    EXPECT_EQ(Sent("STA2").size(), 1u);
    EXPECT_EQ(releases, 1);
}

// The unit reports KIV-427, KIV-465 and KIV-463, codes 2, 7 and 8, while the profile has 1, 3 and
// 0. Yes copies the reported codes into the profile, No leaves it alone.
TEST_F(SelectMeter, DifferentUnitsAreTakenOverWhenTheUserAgrees)
{
    if (!StartUnit())
        GTEST_SKIP() << "port 50871 on 127.0.86.9 is not free";
    SetSta2("KIV-427 KIV-465 KIV-463 ------- ------- ------- ------- ------- ------- -------");
    // No has to come first. Both rounds use the same dialog object, and after a Yes the profile
    // would match the unit, so the second round would have nothing to ask.
    for (int answer : {fw::IDNO, fw::IDYES}) {
        SCOPED_TRACE(answer == fw::IDYES ? "yes" : "no");
        services.prompt.Reset();
        services.prompt.Expect(CSelectMeterDlg::kMsgConnected, fw::IDOK);
        services.prompt.ExpectText("KIV-406(1)に接続されているユニットが設定と合っていません。", answer);
        Run([&](CSelectMeterDlg& d) { Click(d, CSelectMeterDlg::kIdCheck); });
        EXPECT_EQ(services.prompt.Problems(), "");
        const CKivUnitTypes& types = dlg.m_prf.m_unitTypes[0];
        if (answer == fw::IDYES) {
            EXPECT_EQ(std::vector<int>({types.GetAt(0), types.GetAt(1), types.GetAt(2)}), std::vector<int>({2, 7, 8}));
        } else {
            EXPECT_EQ(std::vector<int>({types.GetAt(0), types.GetAt(1), types.GetAt(2)}), std::vector<int>({1, 3, 0}));
        }
        // The later indexing needs both prompts to exist. The question is the second one, and its
        // default is the second button, so a hasty Enter does not overwrite the settings.
        ASSERT_EQ(services.prompt.Prompts().size(), 2u);
        EXPECT_EQ(services.prompt.Prompts()[1].flags & fw::MB_DEFMASK, fw::MB_DEFBUTTON2);
    }
    services.prompt.Reset();
}

// Port 3 reports a model that has no code. Ports 1 and 2 have been taken over as 2 and 7 by then,
// and port 4 stays 0 although KIV-417 on its own would have given 1.
TEST_F(SelectMeter, AnUnknownModelStopsTheTakeOverAtItsPort)
{
    if (!StartUnit())
        GTEST_SKIP() << "port 50871 on 127.0.86.9 is not free";
    SetSta2("KIV-427 KIV-465 KIV-999 KIV-417 ------- ------- ------- ------- ------- -------");
    // Asks for the take-over in advance: the mismatch question does not come up, only the message
    // about the unknown unit.
    dlg.m_bGetUnits = 1;
    services.prompt.Expect(CSelectMeterDlg::kMsgConnected, fw::IDOK);
    services.prompt.ExpectText("KIV-406(1)のユニットポート3に認識できないユニットが接続されています。", fw::IDOK);
    Run([&](CSelectMeterDlg& d) { Click(d, CSelectMeterDlg::kIdCheck); });
    const CKivUnitTypes& types = dlg.m_prf.m_unitTypes[0];
    // Ports before the unknown one keep their new codes; the rest stay.
    EXPECT_EQ(std::vector<int>({types.GetAt(0), types.GetAt(1), types.GetAt(2), types.GetAt(3)}),
              std::vector<int>({2, 7, 0, 0}));
}

// The connection itself succeeds, so the success message comes first. The firmware is looked at
// before the address dialog opens: the only dialog shown is the selection dialog, and no address
// command reaches the unit.
TEST_F(SelectMeter, OldFirmwareStopsTheAddressChangeBeforeTheDialog)
{
    if (!StartUnit())
        GTEST_SKIP() << "port 50871 on 127.0.86.9 is not free";
    unit->WithState([](kivemu::DeviceState& s) { s.firmware = "2.1B"; });
    dlg.m_bChangeIp = 1;
    services.prompt.Expect(CSelectMeterDlg::kMsgConnected, fw::IDOK);
    services.prompt.Expect(CSelectMeterDlg::kMsgIpNeedsNewFirmware, fw::IDOK);
    Run([&](CSelectMeterDlg& d) { Click(d, CSelectMeterDlg::kIdCheck); });
    EXPECT_EQ(dialogs.Shown(), std::vector<unsigned>{CSelectMeterDlg::kTemplateId});
    EXPECT_TRUE(Sent("Z-IPPORT-SET").empty());
}

TEST_F(SelectMeter, TheNewAddressIsSentWithMaskAndGateway)
{
    if (!StartUnit())
        GTEST_SKIP() << "port 50871 on 127.0.86.9 is not free";
    struct Row { const char* name; bool gateway; const char* gatewayText; const char* command; };
    const Row rows[] = {
        {"with_gateway", true, "192.168.1.254",
         "Z-IPPORT-SET 192.168.001.020/50010+255.255.255.000/192.168.001.254"},
        {"gateway_ticked_but_empty", true, "", "Z-IPPORT-SET 192.168.001.020/50010+255.255.255.000"},
        {"no_gateway", false, "192.168.1.254", "Z-IPPORT-SET 192.168.001.020/50010+255.255.255.000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The unit lives through all rows, so without this Sent would also return the commands of
        // earlier rows.
        unit->GetTranscript().Clear();
        services.prompt.Reset();
        services.prompt.Expect(CSelectMeterDlg::kMsgConnected, fw::IDOK);
        services.prompt.Expect(CSelectMeterDlg::kMsgIpChanged, fw::IDOK);
        // Registered before the selection dialog runs, because this dialog opens from inside the
        // click on its check button.
        dialogs.On(CChangeIPaddressDlg::kTemplateId, [&](fw::CDialog& x) {
            auto& ip = static_cast<CChangeIPaddressDlg&>(x);
            EXPECT_EQ(ip.m_prf.m_port[0], kUnitPort) << "the dialog starts from the profile";
            x.GetDlgItemAs<appctl::CIPAddressCtrl>(1300)->SetWindowText("192.168.1.20");
            x.SetDlgItemText(1302, "50010");
            x.GetDlgItemAs<appctl::CIPAddressCtrl>(1341)->SetWindowText("255.255.255.0");
            x.GetDlgItemAs<fw::CButton>(1347)->SetCheck(r.gateway ? fw::BST_CHECKED : fw::BST_UNCHECKED);
            x.GetDlgItemAs<appctl::CIPAddressCtrl>(1342)->SetWindowText(r.gatewayText);
            Click(x, fw::IDOK);
            return -1;
        });
        CSelectMeterDlg d;
        d.SetHost({[this](const CMeterInterfacePrf&) -> CMeterInterface* { return &link; }, nullptr, nullptr});
        d.m_prf = dlg.m_prf;
        d.m_bChangeIp = 1;
        fw::CString shownAddress;
        dialogs.On(CSelectMeterDlg::kTemplateId, [&](fw::CDialog& x) {
            Click(x, CSelectMeterDlg::kIdCheck);
            // Read while the dialog is still open: the new address must appear in its control too,
            // not only in the profile.
            shownAddress = x.GetDlgItemAs<appctl::CIPAddressCtrl>(1300)->GetWindowText();
            return fw::IDCANCEL;
        });
        d.DoModal();
        EXPECT_EQ(Sent("Z-IPPORT-SET"), std::vector<std::string>{r.command});
        EXPECT_EQ(d.m_prf.m_ipAddress[0], Ip(192, 168, 1, 20));
        EXPECT_EQ(d.m_prf.m_port[0], 50010);
        EXPECT_EQ(shownAddress, "192.168.1.20");
        EXPECT_EQ(services.prompt.Problems(), "");
    }
    services.prompt.Reset();
}

// A USB link on which no control unit answers.
class AbsentUsbLink : public CMeterInterface {
public:
    // Answers "absent" whatever number is asked for.
    int IsUnitPresent(int16_t) override { return 0; }
};

// With one unit the message is general; with two it names the serial number, padded to four
// digits, so 12 reads 0012. Unit 13 is absent as well, yet there is only one prompt: the check
// stops at the first missing unit.
TEST_F(SelectMeter, AMissingUsbUnitIsNamedByItsSerialNumber)
{
    struct Row { const char* name; int count; const char* message; };
    const Row rows[] = {
        {"one_unit", 1, "測定器が確認できません。\n接続を確認してください。"},
        {"two_units", 2, "SERIAL No. 0012の測定器が確認できません。\n接続と設定を確認してください。"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        services.prompt.Reset();
        // Declared before the dialog so that it outlives it; the host callback hands out its
        // address.
        AbsentUsbLink usb;
        CSelectMeterDlg d;
        d.SetHost({[&](const CMeterInterfacePrf&) -> CMeterInterface* { return &usb; }, nullptr, nullptr});
        d.m_prf.m_interface = CMeterInterfacePrf::kInterfaceUsb;
        d.m_prf.SetCount(r.count);
        d.m_prf.m_port[0] = 50000;
        d.m_prf.m_serialNo[0] = 12;
        d.m_prf.m_serialNo[1] = 13;
        dialogs.On(CSelectMeterDlg::kTemplateId, [&](fw::CDialog& x) {
            Click(x, CSelectMeterDlg::kIdCheck);
            return fw::IDCANCEL;
        });
        d.DoModal();
        ASSERT_EQ(services.prompt.Prompts().size(), 1u);
        EXPECT_EQ(services.prompt.Prompts()[0].text, r.message);
        EXPECT_EQ(services.prompt.Prompts()[0].flags & fw::MB_ICONMASK, fw::MB_ICONSTOP);
    }
    services.prompt.Reset();
}

} // namespace
