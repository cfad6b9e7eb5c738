// The meter access dialog against emulated control units: the firmware
// gates keep it open, sending settings sets the clocks and the settings,
// a running measurement is asked about first.

#include "measure/views/dialogs/MeterAccessDlg.h"

#include "framework/ui/Controls.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/meter/MeterVersion.h"
#include "tests/support/link/SequenceFixture.h"
#include "tests/support/ui/DialogFixture.h"

namespace {

using appuitest::Click;

// Drives CMeterAccessDlg through its controls and checks three things: how it ends, which host
// callbacks it made and which lines reached the unit. Host() supplies callbacks that count into
// the fixture, and Sent() looks through the unit's recorded lines. A script registered with
// dialogs.On runs inside DoModal, so it and the prompts it expects must be set up before that
// call.
class MeterAccessDlgTest : public seqtest::SequenceTest {
protected:
    void TearDown() override
    {
        EXPECT_EQ(dialogs.Problems(), "");
        EXPECT_EQ(services.prompt.Problems(), "");
        SequenceTest::TearDown();
    }
    CMeterAccessDlg::Host Host()
    {
        CMeterAccessDlg::Host host;
        // The callbacks capture the fixture, not copies of its values: saveAnswer is read when the
        // dialog asks, so a test may set it at any time before that.
        host.setConnectedProject = [this] { ++connected; };
        host.saveProject = [this] { return saveAnswer; };
        host.rebuildChannels = [this] { ++rebuilt; };
        return host;
    }
    bool Sent(int unit, const std::string& word)
    {
        // Only the start of a line is compared, so "DTE" matches whatever arguments follow it.
        // Lines from connecting count too unless ClearLines was called.
        for (const std::string& line : LinesOf(unit))
            if (line.rfind(word, 0) == 0)
                return true;
        return false;
    }

    fw::test::ScriptedDialogs dialogs;
    int connected = 0;
    int rebuilt = 0;
    bool saveAnswer = true;
};

TEST_F(MeterAccessDlgTest, ACanVoiceGpsUnitNeedsFirmware14B)
{
    ConnectEach({{2, 8}});
    // The version is overwritten in the program's meter object, so this has to follow ConnectEach,
    // which provides the box and its meter.
    system.GetBox(0)->GetMeter()->SetFirmwareVersion(meterversion::Pack("1.4A"));
    CMeterAccessDlg dlg(system, Host());
    dialogs.On(CMeterAccessDlg::kTemplateId, [this](fw::CDialog& d) {
        services.prompt.Expect(CMeterAccessDlg::kIdsNeeds463Firmware, fw::IDOK);
        Click(d, fw::IDOK);
        EXPECT_FALSE(d.IsEnded());
        // The refused OK left the dialog open, so Cancel is what ends it and gives DoModal its
        // result.
        Click(d, fw::IDCANCEL);
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(connected, 0);
    EXPECT_FALSE(Sent(0, "DTE"));
}

TEST_F(MeterAccessDlgTest, SendingSetsTheClocksAndTheSettings)
{
    Connect(1);
    ASSERT_TRUE(system.BuildInUseList());
    ClearLines();
    CMeterAccessDlg dlg(system, Host());
    dlg.m_strVersion = "2.2A";
    dialogs.On(CMeterAccessDlg::kTemplateId, [](fw::CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CMeterAccessDlg::kIdVersion).str(), "2.2A");
        Click(d, fw::IDOK);
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(connected, 1);
    EXPECT_TRUE(Sent(0, "DTE"));
    EXPECT_TRUE(Sent(0, "TME"));
    EXPECT_EQ(system.GetSaveMode(), 1) << "no frequency analysis: waveform data only";
    EXPECT_FALSE(system.IsFrequencyRecording());
}

TEST_F(MeterAccessDlgTest, SendingWhileTheUnitsMeasureIsAskedFirst)
{
    Connect(1);
    ASSERT_TRUE(system.BuildInUseList());
    Dev(0).With([](kivemu::MeasureDevice&, kivemu::MeterDevice&, kivemu::DeviceState& s) { s.state = 2; });
    CMeterAccessDlg dlg(system, Host());
    dialogs.On(CMeterAccessDlg::kTemplateId, [this](fw::CDialog& d) {
        services.prompt.ExpectText("設定を送信すると計測を停止します。", fw::IDCANCEL);
        Click(d, fw::IDOK);
        EXPECT_FALSE(d.IsEnded());
        Click(d, fw::IDCANCEL);
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_FALSE(Sent(0, "DTE"));
}

} // namespace

namespace {

TEST_F(MeterAccessDlgTest, ReadingFailsWhenTheProjectCannotBeSaved)
{
    Connect(1);
    ASSERT_TRUE(system.BuildInUseList());
    saveAnswer = false;
    CMeterAccessDlg dlg(system, Host());
    dialogs.On(CMeterAccessDlg::kTemplateId, [](fw::CDialog& d) {
        // The send button is cleared by hand before the read button is clicked, so that both are
        // not checked when OK evaluates the choice.
        d.GetDlgItemAs<fw::CButton>(CMeterAccessDlg::kIdSend)->SetCheck(0);
        Click(d, CMeterAccessDlg::kIdRead);
        Click(d, fw::IDOK);
        return 0;
    });
    // OK was clicked, yet the failed save turns the result into IDCANCEL. The channels have been
    // rebuilt and the project connected once by then, so IDCANCEL does not mean here that nothing
    // happened.
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(dlg.m_nMode, CMeterAccessDlg::kReadSettings);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(connected, 1);
    EXPECT_FALSE(Sent(0, "DTE")) << "reading sets no clock";
}

} // namespace
