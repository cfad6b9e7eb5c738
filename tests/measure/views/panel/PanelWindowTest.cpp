// The measurement panel window over a saved project whose control units
// are emulated: it polls, shows the monitored values, runs a manual
// measurement and fetches the record through the transfer dialog. With
// KIV_PANEL_SCREENSHOT set, the panel during the running measurement is
// saved there as a PNG.

#include "tests/measure/views/transfer/TransferDialogFixture.h"

#include "common/base/ValueFormat.h"
#include "framework/core/Message.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "docbase/settings/PlayAlertSound.h"
#include "docbase/settings/SoundOutput.h"
#include "framework/core/ServiceSlot.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/DataPropaty.h"
#include "measure/views/panel/ArarmFrame.h"
#include "measure/views/panel/AlarmSound.h"
#include "measure/views/panel/MoniterGrid.h"

#include "framework/ui/Menu.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

namespace {

// Exercises the panel and the alarm window against an emulated unit, from polling to the grid, the
// transfer dialog, the alarm list and the sound. Polling needs the event loop, so results that
// arrive with it are awaited with Pump, while direct calls such as OnStart are checked at once.
// The windows are created on the heap with auto-delete on, so each test ends by closing them and
// processing events, and does not touch them afterwards.
class PanelWindowTest : public transferdlgtest::TransferDialogTest {
};

TEST_F(PanelWindowTest, ThePanelPollsShowsTheMonitoredValuesAndFetchesAManualMeasurement)
{
    MakeProject(1);
    devices[0]->With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) {
        // At 10 samples a poll, 100000 data would take 10000 polls, so the measurement is still
        // running when the test stops it by hand.
        m.dataCount = 100000;
        m.samplesPerPoll = 10;
        m.writesRecordings = true;
    });
    doc->GetPanelMonitor().m_channels = {0, 1, 2, 3};
    doc->GetPanelMonitor().m_bPeakRes = 0;
    services.clock.SetNow(1765425600);  // 2025-12-11 13:00 JST
    auto* wnd = new CKeisokuPanelWnd(*doc, nullptr);
    wnd->SetAutoDelete(true);
    ASSERT_TRUE(wnd->Open(nullptr));
    EXPECT_TRUE(wnd->KeisokuPanel().IsMonitoring());
    fw::CString value;
    // The cell stays empty until a poll has brought a value, so the text is awaited and not read
    // straight after Open.
    ASSERT_TRUE(Pump([&] { return wnd->Grid().GetSheetText(value, 1, 0, 0) && !value.IsEmpty(); }));
    fw::CString name;
    EXPECT_TRUE(wnd->Grid().GetSheetText(name, 0, 0, 0));

    // The automatic-measurement menu: free run, data trigger and program
    // measurement; the interval, comparator and cycle modes not offered.
    int items = 0;
    // The start values are the opposite of what is expected below, so the test also fails if the
    // hook is never called.
    bool intervalListed = true;
    bool programListed = false;
    // The hook takes the place of the user at the popup menu; returning 0 picks no command. It
    // captures local variables by reference, so it has to be removed again right after OnAutoMenu.
    fw::CMenu::SetTrackHook([&](fw::CMenu& menu) -> unsigned {
        items = menu.GetMenuItemCount();
        intervalListed = menu.FindAction(ID_INTERVAL, fw::MF_BYCOMMAND) != nullptr;
        programListed = menu.FindAction(ID_PROGRAM, fw::MF_BYCOMMAND) != nullptr;
        return 0;
    });
    wnd->OnAutoMenu();
    fw::CMenu::SetTrackHook({});
    EXPECT_EQ(items, 3);
    EXPECT_FALSE(intervalListed);
    EXPECT_TRUE(programListed);

    wnd->OnStart();
    EXPECT_TRUE(wnd->KeisokuPanel().IsMeasuring());
    // Three EOC2 lines show that polling goes on during the measurement before the test stops it.
    ASSERT_TRUE(Pump([&] { return LinesWith(0, {"EOC2"}).size() >= 3; }));
    if (const char* path = std::getenv("KIV_PANEL_SCREENSHOT")) {
        wnd->UpdateControlBars();
        // The timer handler is called directly, so the picture does not depend on when the next
        // timer event would come.
        wnd->OnTimer(CKeisokuPanelWnd::kTimerId);
        QWidget* w = wnd->Widget();
        w->resize(520, 240);
        QImage image(w->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        w->render(&painter);
        painter.end();
        image.save(path, "PNG");
    }
    int transfers = 0;
    // Registered before the second OnStart because the transfer runs inside that call: the count
    // is checked straight after it, without pumping.
    dialogs.On(CCFUpdateDlg::kTemplateId, [&](fw::CDialog& d) {
        ++transfers;
        return RunLoop(d);
    });
    // The same command starts and stops: called while a measurement runs, it ends it and fetches
    // the record.
    wnd->OnStart();
    EXPECT_FALSE(wnd->KeisokuPanel().IsMeasuring());
    EXPECT_EQ(transfers, 1);
    // History indexes start at 0, so a last index of 0 means exactly one recorded measurement.
    EXPECT_EQ(doc->GetHistory().GetLastIndex(), 0);
    wnd->KeisokuPanel().StopPolling();
    wnd->OnClose();
    QCoreApplication::processEvents();
}

// The sound output of the alarm: every call recorded.
class RecordingSound final : public ISoundOutput {
public:
    // Each call becomes one string in call order, so a test can check the sequence as well as the
    // arguments.
    void PlayFileAsync(const fw::CString& path) override { calls.push_back("file " + path.str()); }
    void Purge() override { calls.push_back("purge"); }
    void Beep(unsigned kind) override { calls.push_back("beep " + std::to_string(kind)); }
    std::vector<std::string> calls;
};

// The program's alarm sound as the panel reaches it.
class SoundShell final : public IAlarmSound {
public:
    // The level is noted and then passed on to the real CPlayAlertSound, so its own logic decides
    // what reaches the recording output when Play is called.
    void Raise(int16_t level) override
    {
        raised.push_back(level);
        alert.Raise(level);
    }
    void Reset() override { alert.Reset(); }
    void Play() override { alert.Play(output); }
    CPlayAlertSound alert;
    RecordingSound output;
    std::vector<int> raised;
};

TEST_F(PanelWindowTest, AChannelAboveItsUpperLimitIsListedInTheAlarmWindowAndSoundsTheAlarm)
{
    MakeProject(1);
    SoundShell shell;
    // Declared after the shell, so it is destroyed first and the slot does not keep pointing at a
    // dead object.
    fw::ScopedInstall<IAlarmSound> installed(shell);
    CBoxArray& system = doc->GetBoxArray();
    ASSERT_TRUE(system.SetChannelValue(0, 1008, 1));
    ASSERT_TRUE(system.SetChannelValue(0, 1009, 1.0));
    doc->GetPanelMonitor().m_channels = {0};
    auto* alarms = new CArarmFrame();
    alarms->SetAutoDelete(true);
    ASSERT_TRUE(alarms->CreateFrame(nullptr));
    auto* wnd = new CKeisokuPanelWnd(*doc, alarms);
    wnd->SetAutoDelete(true);
    ASSERT_TRUE(wnd->Open(nullptr));
    // Open has already started the polling; it is stopped so that the alarm watch is switched on
    // before a fresh start.
    wnd->KeisokuPanel().StopPolling();
    wnd->KeisokuPanel().SetAlarmWatch(true);
    ASSERT_TRUE(wnd->KeisokuPanel().StartPolling());
    ASSERT_TRUE(Pump([&] { return !alarms->List().Rows().empty(); }));
    // One row is a single text holding several fields, which CAlarmList::Field picks out by index:
    // 0 is the channel, 3 the kind of alarm.
    const fw::CString row = alarms->List().Rows().front().text;
    EXPECT_EQ(CAlarmList::Field(row, 0), fw::CString("CH1"));
    EXPECT_EQ(CAlarmList::Field(row, 3), fw::CString("Upp"));
    fw::CString shown;
    ASSERT_TRUE(alarms->View().GetGrid()->GetSheetText(shown, 3, 0, 0)) << "the window's list shows the row";
    EXPECT_EQ(shown, fw::CString("Upp"));
    // Sound and list row need not come in the same step, so the sound is awaited separately.
    // Waiting for one call is enough for the two read below only because purge and beep are
    // recorded within the same Play.
    ASSERT_TRUE(Pump([&] { return !shell.output.calls.empty(); }));
    EXPECT_EQ(shell.raised.front(), 2);
    EXPECT_EQ(shell.output.calls.front(), "purge");
    EXPECT_EQ(shell.output.calls.at(1), "beep " + std::to_string(ISoundOutput::kBeepExclamation));
    wnd->KeisokuPanel().StopPolling();
    wnd->OnClose();
    // The panel was given a pointer to the alarm window, so the panel is closed first.
    alarms->DestroyWindow();
    QCoreApplication::processEvents();
}

TEST_F(PanelWindowTest, TheAlarmWindowShowsTheValueAndTimeAtWhichTheAlarmBegan)
{
    MakeProject(1);
    CBoxArray& system = doc->GetBoxArray();
    ASSERT_TRUE(system.SetChannelValue(0, 1008, 1));
    ASSERT_TRUE(system.SetChannelValue(0, 1009, 1.0));
    // The map entry turns the system-wide channel index into a box and a channel in that box,
    // which the value setters below need.
    const tagBOXCH at = system.GetMapEntry(0);
    CDataTankObject* tank = doc->GetChannelTankList()->GetObjectAt(0);
    ASSERT_NE(tank, nullptr);
    // A numeric monitor on a graph page sees the alarm begin at 5; by the
    // time the alarm window looks the value has moved on to 7.
    system.GetBox(at.box)->GetDataPropaty(at.ch)->SetCurrentValue(5, 1.0);
    // No panel and no polling here: this call itself finds 5 above the limit of 1.0, answers level
    // 2 and makes the document keep the start of the alarm.
    ASSERT_EQ(doc->CheckChannelAlarm(tank, false), 2);
    system.GetBox(at.box)->GetDataPropaty(at.ch)->SetCurrentValue(7, 1.0);
    auto* alarms = new CArarmFrame();
    alarms->SetAutoDelete(true);
    ASSERT_TRUE(alarms->CreateFrame(nullptr));
    alarms->SetDocument(doc);
    alarms->UpdateAlarms(false);
    ASSERT_EQ(alarms->List().Rows().size(), 1u);
    const fw::CString row = alarms->List().Rows().front().text;
    fw::CString five;
    // The expected text is made with the channel's own format, so the comparison does not depend
    // on its number of decimals. It must be 5, although the current value is 7.
    FormatDataValue(5, tank->GetFormat(), five);
    EXPECT_EQ(CAlarmList::Field(row, 2), five);
    fw::COleDateTime began;
    double value = 0;
    // The start time is read from the document and not from the clock, so the row is compared with
    // the very moment that was kept.
    ASSERT_TRUE(doc->GetAlarmStart(0, began, value));
    EXPECT_EQ(CAlarmList::Field(row, 4), began.Format("%Y/%m/%d %H:%M:%S"));
    alarms->SetDocument(nullptr);
    alarms->DestroyWindow();
    QCoreApplication::processEvents();
}

} // namespace
