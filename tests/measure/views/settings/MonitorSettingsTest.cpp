// The monitor settings dialog over a project, the separate monitor panel's
// table and frame, and the settings command of the measurement panel
// against emulated control units.

#include "tests/measure/views/transfer/TransferDialogFixture.h"

#include "chart/model/GrDraw.h"
#include "common/calc/CalcuDataTank.h"
#include "docview/controls/ColorPickers.h"
#include "framework/core/Message.h"
#include "framework/ui/Controls.h"
#include "measure/model/monitor/PanelPrf.h"
#include "measure/views/monitor/MonitorChannelList.h"
#include "measure/views/monitor/MoniterFrame.h"
#include "measure/views/monitor/MoniterSetDlg.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureCommands.h"
#include "measure/views/panel/ProgramPanelSettings.h"

#include <QImage>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace {

using appuitest::Click;
using appuitest::Enabled;

// Exercises the monitor settings at three levels: the modal dialog alone, the separate monitor
// frame with its table, and the measurement panel's command that links them. A dialog test
// registers its script before the dialog runs; the script works the controls from inside the modal
// call, and the results are read once that call returns. The settings live partly in the document
// and partly in program-wide panel settings that outlive a test's windows, so tests that open the
// measurement panel put the panel type back at their end. Watched channels change while a
// measurement is polled, so those checks wait by pumping.
std::vector<int32_t> ChannelsOf(const std::vector<MonitorListItem>& items)
{
    std::vector<int32_t> out;
    for (const MonitorListItem& item : items)
        out.push_back(item.channel);
    return out;
}

// The project, the emulated devices and the scripted dialogs come from the transfer dialog
// fixture. A test that needs channels calls MakeNamedProject before it touches doc.
class MonitorSettingsTest : public transferdlgtest::TransferDialogTest {
protected:
    // A project whose first `named` input channels carry names; the
    // others have none and are never offered.
    void MakeNamedProject(int named)
    {
        // Has to come first, since the tank list read next belongs to the document of this
        // project.
        MakeProject(1);
        CDataTankList& tanks = *doc->GetChannelTankList();
        // With named = 4, channels 0 to 3 become ch0 to ch3 and the remaining input channels get
        // an empty name. Slots without a tank are skipped.
        for (int ch = 0; ch < doc->GetChannelCount(); ++ch)
            if (CDataTankObject* tank = tanks.GetObjectAt(ch))
                tank->SetName(ch < named ? fw::Format("ch%d", ch) : fw::CString());
        // Calculated channels lose their names too; otherwise they could turn up in the lists the
        // tests compare exactly.
        for (int ch = CBoxArray::kFirstCalcChannel; ch < tanks.GetSize(); ++ch)
            if (CDataTankObject* tank = tanks.GetObjectAt(ch))
                tank->SetName(fw::CString());
    }

};

// One script walks through the opening state, insert, append, remove, a refused OK and an accepted
// one. Each step builds on the lists the step before it left.
TEST_F(MonitorSettingsTest, TheListsMoveChannelsAndTheDialogGivesBackEverySetting)
{
    MakeNamedProject(4);
    CPanelMoniterPrf& prf = doc->GetPanelMonitor();
    // Channel 3 and a channel deleted since (77) were monitored.
    prf.m_channels = {3, 77};
    prf.m_crFore = 0x123456;  // not in the palette
    prf.m_crBack = GrGetColor(0);
    // Font heights are tenths of a point: 90 shows as 9 in the dialog, and 18 typed there comes
    // back as 180.
    prf.m_font.lfHeight = 90;
    CMoniterSetDlg dlg(*doc);
    dlg.m_nPanelType = CPanelPrf::kInPanel;
    dialogs.On(CMoniterSetDlg::kTemplateId, [this](fw::CDialog& d) {
        auto& s = dynamic_cast<CMoniterSetDlg&>(d);
        // Channel 77 is left out of the dialog's list, though the document still holds it until
        // the caller stores the new settings.
        EXPECT_EQ(ChannelsOf(s.Monitored().Items()), (std::vector<int32_t>{3}));
        EXPECT_EQ(ChannelsOf(s.Available().Items()), (std::vector<int32_t>{0, 1, 2}));
        // Channels count from 0 but their shown numbers from 1, so channel 3 reads CH4.
        EXPECT_EQ(s.Monitored().Items().front().number, fw::CString("CH4"));
        // No row of the available list is selected yet, so there is nothing to append. Remove all
        // needs no selection, only a monitored channel.
        EXPECT_FALSE(Enabled(d, CMoniterSetDlg::kIdAppend));
        EXPECT_TRUE(Enabled(d, CMoniterSetDlg::kIdRemoveAll));
        // A negative selection means that the colour matches no palette entry; the background
        // colour does come from the palette and is found.
        EXPECT_LT(d.GetDlgItemAs<CColorCmbBox>(CMoniterSetDlg::kIdForeColor)->GetCurSel(), 0);
        EXPECT_GE(d.GetDlgItemAs<CColorCmbBox>(CMoniterSetDlg::kIdBackColor)->GetCurSel(), 0);
        EXPECT_EQ(d.GetDlgItemText(CMoniterSetDlg::kIdFontSize).str(), "9");

        // 1 and 2 go before the selected 3, then 0 to the end.
        s.Available().SelectRow(1, true);
        // The selection adds up: row 1 stays selected, so the insert moves both channels at once.
        s.Available().SelectRow(2, true);
        EXPECT_TRUE(Enabled(d, CMoniterSetDlg::kIdInsert));
        s.Monitored().SelectRow(0, true);
        Click(d, CMoniterSetDlg::kIdInsert);
        EXPECT_EQ(ChannelsOf(s.Monitored().Items()), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(ChannelsOf(s.Available().Items()), (std::vector<int32_t>{0}));
        s.Available().SelectRow(0, true);
        Click(d, CMoniterSetDlg::kIdAppend);
        EXPECT_EQ(ChannelsOf(s.Monitored().Items()), (std::vector<int32_t>{1, 2, 3, 0}));
        EXPECT_TRUE(s.Available().Items().empty());

        // Freed channels come back in channel order.
        s.Monitored().SelectRow(0, true);
        // Rows are positions, not channels: rows 0 and 2 of {1, 2, 3, 0} are channels 1 and 3,
        // which leaves {2, 0} in their old order.
        s.Monitored().SelectRow(2, true);
        Click(d, CMoniterSetDlg::kIdRemove);
        EXPECT_EQ(ChannelsOf(s.Monitored().Items()), (std::vector<int32_t>{2, 0}));
        EXPECT_EQ(ChannelsOf(s.Available().Items()), (std::vector<int32_t>{1, 3}));

        Click(d, CMoniterSetDlg::kIdMonitorPanel);
        d.SetDlgItemText(CMoniterSetDlg::kIdFontSize, "18");
        auto* fore = d.GetDlgItemAs<CColorCmbBox>(CMoniterSetDlg::kIdForeColor);
        fore->SetCurSel(3);
        // This click turns the peak display off, which the result shows as 0.
        Click(d, CMoniterSetDlg::kIdPeakShow);
        d.SetDlgItemText(CMoniterSetDlg::kIdPeakResetTime, "32001");
        // The message has to be expected before the click that raises it. 32001 is refused and the
        // dialog stays open, so the script can correct the value to 60 and press OK again.
        services.prompt.Expect(61714, fw::IDOK);
        Click(d, fw::IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.SetDlgItemText(CMoniterSetDlg::kIdPeakResetTime, "60");
        Click(d, fw::IDOK);
        return 0;
    });
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    const CPanelMoniterPrf& out = dlg.Settings();
    EXPECT_EQ(out.m_channels, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(dlg.m_nPanelType, CPanelPrf::kMonitorPanel);
    EXPECT_EQ(out.m_font.lfHeight, 180);
    EXPECT_EQ(out.m_bPeakMoni, 0);
    EXPECT_EQ(out.m_nPeakResTime, 60);
    EXPECT_EQ(out.m_crBack, GrGetColor(0));
    // The selected palette entry replaced the foreign colour, while the untouched background
    // colour came through unchanged.
    EXPECT_NE(out.m_crFore, 0x123456u);
    // The document keeps its settings until the caller stores them.
    EXPECT_EQ(doc->GetPanelMonitor().m_channels, (std::vector<int32_t>{3, 77}));
}

TEST_F(MonitorSettingsTest, RemovingAllMonitoredChannelsOffersEveryChannelAgain)
{
    MakeNamedProject(3);
    // Given as 2 before 1, so the check for {0, 1, 2} also shows that freed channels are put back
    // in channel order.
    doc->GetPanelMonitor().m_channels = {2, 1};
    CMoniterSetDlg dlg(*doc);
    dialogs.On(CMoniterSetDlg::kTemplateId, [](fw::CDialog& d) {
        auto& s = dynamic_cast<CMoniterSetDlg&>(d);
        Click(d, CMoniterSetDlg::kIdRemoveAll);
        EXPECT_TRUE(s.Monitored().Items().empty());
        EXPECT_EQ(ChannelsOf(s.Available().Items()), (std::vector<int32_t>{0, 1, 2}));
        // With the monitored list empty there is nothing left to remove.
        EXPECT_FALSE(Enabled(d, CMoniterSetDlg::kIdRemoveAll));
        Click(d, fw::IDOK);
        return 0;
    });
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    // Monitoring no channel is a valid choice: OK accepts the empty list and hands it back.
    EXPECT_TRUE(dlg.Settings().m_channels.empty());
}

// ---- the monitor panel's table

struct LayoutCase {
    // Printed when a check fails, to tell which case it was.
    const char* name;
    std::vector<int32_t> channels;
    // Rows expected in the sheet; an empty channel list still gives one.
    int rows;
};

// The table does not react to a changed setting by itself. Each step writes to the document's
// settings first and then calls SetDocument or ApplySettings.
TEST_F(MonitorSettingsTest, TheTableFollowsPeaksFontAndChannelCount)
{
    MakeNamedProject(4);
    CPanelMoniterPrf& prf = doc->GetPanelMonitor();
    prf.m_bPeakMoni = 1;
    prf.m_font.lfHeight = 90;
    auto* frame = new CMoniterFrame();
    frame->SetAutoDelete(true);
    ASSERT_TRUE(frame->CreateFrame(nullptr));
    CMoniterView& view = frame->View();
    CZELGridStyle& style = view.Style();
    // A reference to the live pane, so the later checks see each new layout without fetching it
    // again.
    const CZELPaneStyle& sheet = style.GetPane(kPaneSheet);

    // Without a document one empty row.
    EXPECT_EQ(sheet.m_nRows, 1);
    fw::CString text;
    EXPECT_FALSE(view.GetSheetText(text, 0, 0, 0));

    prf.m_channels = {0, 1};
    frame->SetDocument(doc);
    // Three columns without peaks, and two more for the peaks, which are switched on here.
    EXPECT_EQ(sheet.m_nCols, 5);
    EXPECT_EQ(sheet.m_nRows, 2);
    // A row is twice the point size high: 9 point gives 18, 18 point gives 36.
    EXPECT_EQ(sheet.GetRowHeight(0), 18);
    // The column comes before the row in this call, so this is the name in the second row.
    EXPECT_TRUE(view.GetSheetText(text, 0, 1, 0));
    EXPECT_EQ(text, fw::CString("ch1"));
    EXPECT_EQ(sheet.m_format.crText, prf.m_crFore);

    // Peaks off and on: the new peak columns take the value column's width.
    prf.m_bPeakMoni = 0;
    frame->ApplySettings(false);
    EXPECT_EQ(sheet.m_nCols, 3);
    // Column 2 is the value column. Its width is set to 55 so that the peak columns added next can
    // be seen to copy it.
    style.SetColumnWidths(2, 55, 1);
    prf.m_bPeakMoni = 1;
    frame->ApplySettings(false);
    ASSERT_EQ(sheet.m_nCols, 5);
    EXPECT_EQ(sheet.GetColumnWidth(3), 55);
    EXPECT_EQ(sheet.GetColumnWidth(4), 55);

    // 18 point after 9: rows 36 high, every column twice as wide.
    std::vector<int32_t> before;
    // The widths have to be noted before the font changes, as the check compares each column with
    // twice its former width.
    for (int c = 0; c < 5; ++c)
        before.push_back(sheet.GetColumnWidth(c));
    prf.m_font.lfHeight = 180;
    frame->ApplySettings(false);
    EXPECT_EQ(sheet.GetRowHeight(0), 36);
    EXPECT_EQ(sheet.GetRowHeight(1), 36);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(sheet.GetColumnWidth(c), 2 * before[static_cast<size_t>(c)]) << "column " << c;

    // A font size of 0 keeps the widths.
    prf.m_font.lfHeight = 0;
    // A size of 0 gives no ratio to scale by, so column 0 stays at the doubled width.
    frame->ApplySettings(false);
    EXPECT_EQ(sheet.GetColumnWidth(0), 2 * before[0]);
    // Back to 9 point, because the heights computed below count on rows of 18.
    prf.m_font.lfHeight = 90;
    frame->ApplySettings(false);

    // The forty entries are all channel 0: rows follow the length of the list, and a repeated
    // channel gets a row each time.
    const LayoutCase cases[] = {{"none", {}, 1}, {"three", {0, 1, 2}, 3}, {"forty", std::vector<int32_t>(40, 0), 40}};
    for (const LayoutCase& c : cases) {
        prf.m_channels = c.channels;
        frame->ApplySettings(false);
        EXPECT_EQ(sheet.m_nRows, c.rows) << c.name;
        // The content height is one header of 18 plus 18 for each row, up to kMaxFittedRows. Three
        // channels give 18 + 3 * 18 = 72; the forty count only up to the limit.
        const int fitted = std::min(c.rows, CMoniterView::kMaxFittedRows);
        EXPECT_EQ(view.ContentSize().cy, 18 + fitted * 18) << c.name;
        frame->FitToView();
        // The frame must hold the whole content, and may exceed it by less than 100 pixels for its
        // own parts.
        EXPECT_GE(frame->Widget()->height(), view.ContentSize().cy) << c.name;
        EXPECT_LT(frame->Widget()->height(), view.ContentSize().cy + 100) << c.name;
    }
    // The view lets go of the document before its window is destroyed.
    frame->SetDocument(nullptr);
    frame->DestroyWindow();
    QCoreApplication::processEvents();
}

TEST_F(MonitorSettingsTest, ClosingTheMonitorPanelMovesTheMonitorIntoTheMeasurementPanel)
{
    CMeasureCommands commands;
    // The setting asks for the separate panel, yet that alone must not show it while no
    // measurement panel is open.
    ProgramPanelSettings().panel.m_nType = CPanelPrf::kMonitorPanel;
    CMoniterFrame* frame = commands.MonitorFrame();
    ASSERT_NE(frame, nullptr);
    // No measurement panel: the monitor panel stays hidden.
    commands.SyncMonitorPanel();
    EXPECT_FALSE(frame->Widget()->isVisible());
    frame->ShowWindow(fw::SW_SHOW);
    // Closing only hides the frame and switches the setting. The widget is still used afterwards,
    // and the test destroys the window itself.
    frame->OnClose();
    EXPECT_EQ(ProgramPanelSettings().panel.m_nType, CPanelPrf::kInPanel);
    EXPECT_FALSE(frame->Widget()->isVisible());
    frame->DestroyWindow();
    QCoreApplication::processEvents();
}

TEST_F(MonitorSettingsTest, TheMonitorPanelOpensCentredNotInTheScreenCorner)
{
    CMeasureCommands commands;
    CMoniterFrame* frame = commands.MonitorFrame();
    ASSERT_NE(frame, nullptr);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Read without showing the frame, so the position comes from its creation.
    const QRect placed = frame->Widget()->geometry();
    EXPECT_NE(placed.topLeft(), QPoint(0, 0));
    // Centres are whole pixels, so halving an odd size can shift them; two pixels in total are
    // allowed for that.
    EXPECT_LE((placed.center() - screen->availableGeometry().center()).manhattanLength(), 2)
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    frame->DestroyWindow();
    QCoreApplication::processEvents();
}

// Follows a settings change through a running measurement: into the document, the program-wide
// settings, the watched channels and the windows.
TEST_F(MonitorSettingsTest, TheSettingsCommandStoresTheChoiceRewatchesAndMovesTheMonitor)
{
    MakeNamedProject(4);
    // At 10 samples a poll, 100000 samples last 10000 polls, so the data does not run out while
    // the test waits.
    devices[0]->With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) {
        m.dataCount = 100000;
        m.samplesPerPoll = 10;
    });
    doc->GetPanelMonitor().m_channels = {0};
    ProgramPanelSettings().panel.m_nType = CPanelPrf::kInPanel;
    auto* monitor = new CMoniterFrame();
    monitor->SetAutoDelete(true);
    ASSERT_TRUE(monitor->CreateFrame(nullptr));
    auto* wnd = new CKeisokuPanelWnd(*doc, nullptr);
    wnd->SetAutoDelete(true);
    // The frame has to be known before Open, after which its view is expected to show this
    // document.
    wnd->SetMonitorFrame(monitor);
    ASSERT_TRUE(wnd->Open(nullptr));
    EXPECT_EQ(monitor->View().GetDocument(), doc);
    // The watch list is taken up while polling runs, so the test pumps until it matches instead of
    // checking once.
    ASSERT_TRUE(Pump([&] { return wnd->KeisokuPanel().GetWatchedChannels() == std::vector<int16_t>{0}; }));

    dialogs.On(CMoniterSetDlg::kTemplateId, [](fw::CDialog& d) {
        auto& s = dynamic_cast<CMoniterSetDlg&>(d);
        // Channel 0 is monitored, so the available rows are channels 1, 2 and 3, and row 1 is
        // channel 2.
        s.Available().SelectRow(1, true);  // channel 2
        Click(d, CMoniterSetDlg::kIdAppend);
        s.Monitored().SelectRow(0, true);  // channel 0
        Click(d, CMoniterSetDlg::kIdRemove);
        Click(d, CMoniterSetDlg::kIdMonitorPanel);
        Click(d, fw::IDOK);
        return 0;
    });
    // Runs the dialog and with it the script above. The settings can be checked as soon as it
    // returns; the watch list again needs pumping.
    wnd->OnMonitorSettings();
    EXPECT_EQ(doc->GetPanelMonitor().m_channels, (std::vector<int32_t>{2}));
    EXPECT_EQ(ProgramPanelSettings().panel.m_nType, CPanelPrf::kMonitorPanel);
    EXPECT_EQ(ProgramPanelSettings().monitor.m_bPeakMoni, doc->GetPanelMonitor().m_bPeakMoni);
    EXPECT_FALSE(wnd->Grid().Widget()->isVisible());
    EXPECT_TRUE(wnd->KeisokuPanel().HasWorker());
    ASSERT_TRUE(Pump([&] { return wnd->KeisokuPanel().GetWatchedChannels() == std::vector<int16_t>{2}; }));
    // One watcher each while shown, none left on the channel given up.
    auto useCount = [this](int ch) {
        return dynamic_cast<CCalcuDataTank*>(doc->GetChannelTankList()->GetObjectAt(ch))->GetUseCount();
    };
    EXPECT_EQ(useCount(0), 0);
    // A count of 2 here would mean that the new channel was taken twice, and one above 0 for
    // channel 0 that it was not released.
    EXPECT_EQ(useCount(2), 1);
    EXPECT_EQ(monitor->View().Style().GetPane(kPaneSheet).m_nRows, 1);

    // Polling is stopped before the window closes.
    wnd->KeisokuPanel().StopPolling();
    wnd->OnClose();
    // Closing the measurement panel takes the document from the monitor frame but leaves the frame
    // itself to the test.
    EXPECT_EQ(monitor->View().GetDocument(), nullptr);
    ProgramPanelSettings().panel.m_nType = CPanelPrf::kInPanel;
    monitor->DestroyWindow();
    QCoreApplication::processEvents();
}

// With KIV_MONITOR_SCREENSHOT set, the separate monitor panel during an
// emulated measurement is saved there as a PNG for the documentation.
TEST_F(MonitorSettingsTest, MonitorPanelPicture)
{
    const char* path = std::getenv("KIV_MONITOR_SCREENSHOT");
    if (!path)
        GTEST_SKIP() << "only makes the documentation's picture";
    MakeNamedProject(4);
    devices[0]->With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) {
        m.dataCount = 100000;
        m.samplesPerPoll = 10;
    });
    doc->GetPanelMonitor().m_channels = {0, 1, 2, 3};
    doc->GetPanelMonitor().m_bPeakMoni = 1;
    doc->GetPanelMonitor().m_bPeakRes = 0;
    ProgramPanelSettings().panel.m_nType = CPanelPrf::kMonitorPanel;
    auto* monitor = new CMoniterFrame();
    monitor->SetAutoDelete(true);
    ASSERT_TRUE(monitor->CreateFrame(nullptr));
    auto* wnd = new CKeisokuPanelWnd(*doc, nullptr);
    wnd->SetAutoDelete(true);
    wnd->SetMonitorFrame(monitor);
    monitor->commandTarget = wnd;
    ASSERT_TRUE(wnd->Open(nullptr));
    fw::CString value;
    // Column 4 of row 3 is the last peak column of the fourth channel; once it has text, the table
    // is filled.
    ASSERT_TRUE(Pump([&] { return monitor->View().GetSheetText(value, 4, 3, 0) && !value.IsEmpty(); }));
    ASSERT_TRUE(Pump([&] { return LinesWith(0, {"MDT"}).size() >= 20; }));
    monitor->ShowWindow(fw::SW_SHOW);
    QCoreApplication::processEvents();
    monitor->FitToView();
    QCoreApplication::processEvents();
    monitor->UpdateControlBars();
    QWidget* w = monitor->Widget();
    QImage image(w->size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
    image.fill(Qt::white);
    QPainter painter(&image);
    w->render(&painter);
    // The painter has to finish before the image it draws on is saved.
    painter.end();
    EXPECT_TRUE(image.save(path, "PNG"));
    wnd->KeisokuPanel().StopPolling();
    wnd->OnClose();
    ProgramPanelSettings().panel.m_nType = CPanelPrf::kInPanel;
    monitor->DestroyWindow();
    QCoreApplication::processEvents();
}

} // namespace
