// The panel's automatic, frequency and card paths as the program runs them
// against kivsim: the data comparator started through its reference
// dialog, the frequency results of a measurement fetched into a
// frequency-data file of the project, and a card that fills up handed to
// the select-and-delete dialog.

#include "tests/app/measure/MeasurementRoadFixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include "common/tank/DataTankList.h"
#include "frequency/document/HistDoc.h"
#include "frequency/model/HistMMAObject.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"

#include <QWidget>

#include <filesystem>
#include "measure/views/dialogs/CfSelDelDlg.h"
#include "measure/views/dialogs/MeasureOptionDlgs.h"
#include "docview/dialogs/StartFreerunDlg.h"
#include "measure/views/dialogs/BalanceDlgs.h"
#include "tests/support/project/ShortRecord.h"

#include <fstream>

namespace shelltest {
namespace {

class MeasurementModesRoadTest : public MeasurementRoadFixture {
protected:
    // The last commands other than the polls, for a failure's message.
    static std::string LastCommands(const KivsimProcess& sim)
    {
        std::vector<std::string> kept;
        for (const std::string& line : sim.Lines())
            if (line != "STA1" && line != "STA10" && line != "FLN" && line.rfind("MDT", 0) != 0)
                kept.push_back(line);
        std::string text;
        for (size_t i = kept.size() > 20 ? kept.size() - 20 : 0; i < kept.size(); ++i)
            text += " " + kept[i];
        return text;
    }
    // The main frame's rule for a command, as its menu item shows it.
    bool Enabled(unsigned id)
    {
        fw::CCmdUI ui;
        ui.m_nID = id;
        app.GetMainWnd()->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    }
    // A command invoked as a user can: only where its item is enabled.
    bool Invoke(unsigned id)
    {
        if (!Enabled(id))
            return false;
        app.GetMainWnd()->OnCmdMsg(id, fw::CN_COMMAND, nullptr);
        return true;
    }
    int Count(const KivsimProcess& sim, const std::string& word) const
    {
        int n = 0;
        for (const std::string& line : sim.Lines())
            n += line.rfind(word, 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(MeasurementModesRoadTest, TheComparatorAsksForItsReferenceAndStartsAMeasurementWhenTheChannelMoves)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim);
    ASSERT_NE(doc, nullptr);
    // One row on the first channel: any change starts one measurement.
    CDataTankList* program = doc->GetProgram(CKIV5980Doc::kProgComparator);
    ASSERT_NE(program, nullptr);
    const double row[] = {0, 0.001, 1, 1};
    for (int c = 0; c < 4; ++c)
        ASSERT_TRUE(program->GetObjectAt(c)->SetValue(0, row[c])) << c;
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);

    int asked = 0;
    dialogs.On(CDataCompDlg::kTemplateId, [&](fw::CDialog& d) {
        ++asked;
        appuitest::Click(d, CDataCompDlg::kIdCurrent);
        appuitest::Click(d, fw::IDOK);
        return d.GetResult();
    });
    int transfers = 0;
    dialogs.On(CCFUpdateDlg::kTemplateId, [&](fw::CDialog& d) {
        ++transfers;
        return RunLoop(d);
    });
    sim.ClearLog();
    const int before = doc->GetHistory().GetLastIndex();
    wnd->ExecuteCommand(ID_COMPARATOR);
    EXPECT_EQ(asked, 1) << "the reference dialog";
    ASSERT_TRUE(Pump([&] { return doc->GetHistory().GetLastIndex() > before && !wnd->KeisokuPanel().IsMeasuring(); }))
        << "the comparator starts a measurement and its data come home: comparator "
        << wnd->KeisokuPanel().IsComparator() << ", monitoring " << wnd->KeisokuPanel().IsMonitoring() << ", limits "
        << doc->GetComparatorLower() << ".." << doc->GetComparatorUpper() << ", TRG " << Count(sim, "TRG")
        << ", MDT " << Count(sim, "MDT");
    EXPECT_EQ(Count(sim, "TRG"), 1);
    EXPECT_EQ(transfers, 1);
    EXPECT_TRUE(Pump([&] { return !wnd->KeisokuPanel().IsComparator(); }, 10)) << "its one row is used up";

    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

TEST_F(MeasurementModesRoadTest, TheFrequencyResultsOfAMeasurementBecomeAFrequencyFileOfTheProject)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim);
    ASSERT_NE(doc, nullptr);
    // One peak/valley analysis on the first channel, recorded with the
    // waveform data.
    CBoxArray& system = doc->GetBoxArray();
    CKivMeter* unit = system.GetBox(0)->GetMeter();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->SetValue(0, kAttrAnalysisInput, 1, false));
    system.SetSaveMode(0);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    EXPECT_GE(IndexOf(sim.Lines(), "OPH"), 0) << "the analysis is on the wire";
    EXPECT_GE(IndexOf(sim.Lines(), "WSY0"), 0) << "frequency data are recorded";

    const int before = doc->GetFreqHistory().GetMaxIndex();
    int transfers = 0;
    ASSERT_TRUE(MeasureOnce(*wnd, *doc, transfers));
    ASSERT_TRUE(Pump([&] { return doc->GetFreqHistory().GetMaxIndex() > before; }, 30))
        << "the results come home after the analysis ended";
    EXPECT_EQ(doc->GetFreqHistory().GetMaxIndex(), before + 1);
    const int row = doc->GetFreqHistory().GetMaxIndex();
    EXPECT_NE(doc->GetFreqHistory().GetCFFileName(row).str().find("H0001"), std::string::npos)
        << doc->GetFreqHistory().GetCFFileName(row).str();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(doc->GetDataFolder().str()))
        files += entry.path().extension() == ".kivh" ? 1 : 0;
    EXPECT_EQ(files, 1) << "one frequency-data file in the data folder";
    // The history page opens a row's file by its name inside the data folder.
    const std::string name = doc->GetFreqHistory().GetPath(row).str();
    EXPECT_TRUE(std::filesystem::exists(doc->GetDataFolder().str() + "/" + name + ".kivh")) << name;
    // Each analysis names the channel it counted, as the project calls it.
    auto* counted = dynamic_cast<CHistDoc*>(
        app.OpenDocumentFile(fw::CString(doc->GetDataFolder().str() + "/" + name + ".kivh")));
    ASSERT_NE(counted, nullptr);
    fw::CString channel, expected;
    counted->GetBoxArray().GetText(0, kHistColComment, channel);
    doc->GetBoxArray().GetBox(0)->GetChannelName(1, expected);
    EXPECT_EQ(channel.str(), expected.str());
    EXPECT_FALSE(channel.IsEmpty());
    counted->OnCloseDocument();

    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

TEST_F(MeasurementModesRoadTest, TheRecordedDataChoiceReachesTheUnitsAndTheStartButton)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim);
    ASSERT_NE(doc, nullptr);
    // An analysis counts, so there is a choice of recorded data.
    ASSERT_TRUE(doc->GetBoxArray().GetBox(0)->GetMeter()->SetValue(0, kAttrAnalysisInput, 1, false));
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    // The start button as the panel's window holds it.
    auto startCaption = [wnd] {
        for (const QWidget* child : wnd->Widget()->findChildren<QWidget*>()) {
            const fw::CWnd* control = fw::CWnd::FromWidget(child);
            if (control && control->GetDlgCtrlID() == static_cast<int>(ID_START))
                return control->GetWindowText().str();
        }
        return std::string("(no start button)");
    };
    EXPECT_EQ(startCaption(), "波形 計測開始");

    dialogs.On(CSaveModeDlg::kTemplateId, [](fw::CDialog& d) {
        appuitest::Click(d, CSaveModeDlg::kIdFrequency);
        appuitest::Click(d, fw::IDOK);
        return d.GetResult();
    });
    sim.ClearLog();
    wnd->ExecuteCommand(ID_RECORD_DATA);
    EXPECT_GE(IndexOf(sim.Lines(), "WSY2"), 0) << LastCommands(sim);
    EXPECT_EQ(startCaption(), "頻度 計測開始");

    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

TEST_F(MeasurementModesRoadTest, AFullCardAfterAMeasurementOffersTheSelectAndDeleteDialog)
{
    KivsimProcess sim(dir / "sim", {"0"}, {"--card-holds", "1"});
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim);
    ASSERT_NE(doc, nullptr);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);

    int shown = 0;
    dialogs.On(CCfSelDelDlg::kTemplateId, [&](fw::CDialog& d) {
        ++shown;
        auto& dlg = static_cast<CCfSelDelDlg&>(d);
        // The recording that filled the card is listed; it goes.
        EXPECT_EQ(dlg.Grid(CCfSelDelDlg::kWaveform).GetMarks().at(0).size(), 1u);
        dlg.Grid(CCfSelDelDlg::kWaveform).OnSheetDoubleClick(0, 0, 0, {});
        EXPECT_TRUE(dlg.Grid(CCfSelDelDlg::kWaveform).GetMarks().at(0).at(0));
        services.prompt.Expect(CCfSelDelDlg::kIdsConfirm, fw::IDYES);
        dlg.OnOK();
        return d.GetResult();
    });
    services.prompt.Expect(CKeisokuPanel::kMsgCardFull, fw::IDYES);
    sim.ClearLog();
    int transfers = 0;
    ASSERT_TRUE(MeasureOnce(*wnd, *doc, transfers));
    EXPECT_EQ(transfers, 1);
    ASSERT_TRUE(Pump([&] { return shown > 0 && Count(sim, "DEL") > 0; }, 20))
        << "Yes shows the dialog; aborted " << wnd->KeisokuPanel().IsClosing() << ", prompts "
        << services.prompt.Prompts().size() << " pending " << services.prompt.PendingExpectations()
        << ", the units were last told:"
        << LastCommands(sim);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Count(sim, "DEL"), 1);
    // With room again the panel goes on: another measurement starts.
    ASSERT_TRUE(Pump([&] { return wnd->KeisokuPanel().CanStart(); }, 20)) << "the card has room again";
    EXPECT_EQ(MeasureCommands().PanelWindow(), wnd) << "the panel stays";

    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

// Closing the project, as the program's end does, closes its panel first:
// the panel's late answers never reach a measuring system that is gone.
TEST_F(MeasurementModesRoadTest, ClosingTheProjectClosesItsPanel)
{
    KivsimProcess sim(dir / "sim", {"0"});
    ASSERT_GT(sim.Port(), 0);
    ASSERT_NE(StartWithProject(sim), nullptr);
    ASSERT_NE(OpenPanel(), nullptr);
    sim.ClearLog();
    ASSERT_TRUE(Pump([&] { return Count(sim, "STA1") > 3; }, 10)) << "the panel polls";

    app.CloseAllDocuments(false);
    EXPECT_EQ(MeasureCommands().PanelWindow(), nullptr);
    Pump([] { return false; }, 1);
    EXPECT_EQ(OpenDocumentCount(), 0);
}

// The desktop's end request while a measurement runs: nobody is there to
// answer the panel's closing question, and its default (keep the panel)
// would outlive the session. The panel closes as on the user's Yes, its
// polling stops, the project's own file stays, and the program ends.
TEST_F(MeasurementModesRoadTest, AnEndRequestWhileMeasuringClosesThePanelAndEndsTheRun)
{
    KivsimProcess sim(dir / "sim", {"0"});
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim, 4000000);
    ASSERT_NE(doc, nullptr);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    wnd->ExecuteCommand(ID_START);
    ASSERT_TRUE(Pump([&] { return wnd->KeisokuPanel().IsMeasuring(); }, 20)) << "the measurement runs";
    // The panel saved the project before measuring.
    const std::filesystem::path file = doc->GetPathName().c_str();
    const auto saved = std::filesystem::last_write_time(file);

    app.OnEndRequest();
    EXPECT_EQ(MeasureCommands().PanelWindow(), nullptr) << "the panel closed";
    EXPECT_EQ(OpenDocumentCount(), 0) << "the program ended";
    EXPECT_EQ(services.prompt.Prompts().size(), 0u) << "nothing was asked of a user who is not there";
    const size_t polls = sim.Lines().size();
    Pump([] { return false; }, 1);
    EXPECT_EQ(sim.Lines().size(), polls) << "polling stopped:" << LastCommands(sim);
    EXPECT_EQ(std::filesystem::last_write_time(file), saved) << "the project's own file stays as it was";
    uitest::RunDeferredDeletes();
    app.m_pMainWnd = nullptr;  // the frame closed and deleted itself
    EXPECT_EQ(Stop(), 0);
}

// フリーラン... started at once (開始): the units record one record after
// another, each step of the history a free-run record fetched while the
// next one records, until 計測停止 ends the run with its last record.
TEST_F(MeasurementModesRoadTest, AFreeRunStepsARecordEveryPeriodUntilItIsStopped)
{
    // Ten seconds a record on the units' clock, one on the wall's.
    KivsimProcess sim(dir / "sim", {"0"}, {"--time-scale", "10"});
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim, 1001);
    ASSERT_NE(doc, nullptr);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    dialogs.On(CStartFreerunDlg::kTemplateId, [](fw::CDialog& d) {
        appuitest::Click(d, CStartFreerunDlg::kIdStart);
        return d.GetResult();
    });
    int transfers = 0;
    CountTransfers(transfers, true);
    sim.ClearLog();
    const int before = doc->GetHistory().GetLastIndex();
    CKeisokuPanel& panel = wnd->KeisokuPanel();
    ASSERT_TRUE(Invoke(ID_FREE_RUN)) << "offered for a record of ten seconds: measuring " << panel.IsMeasuring()
                                     << ", can start " << panel.CanStart() << ", automatic " << panel.IsAutoMeasuring()
                                     << ", units mode " << panel.GetUnitsMode() << ", storage unit "
                                     << panel.HasStorageUnit() << ", speed class " << panel.GetUnitSpeedClass();
    ASSERT_TRUE(Pump([&] { return doc->GetHistory().GetLastIndex() >= before + 3; }, 90))
        << "a record every period: steps " << doc->GetHistory().GetLastIndex() - before << LastCommands(sim);
    EXPECT_EQ(panel.GetFreeRun(), CKeisokuPanel::kFreeRunRunning);
    EXPECT_TRUE(panel.IsMeasuring()) << "the next record is under way";
    EXPECT_GE(IndexOf(sim.Lines(), "CFMF"), 0) << "the trigger letter of a free run";
    EXPECT_EQ(Count(sim, "TRG"), 1) << "one start, the units go on by themselves" << LastCommands(sim);
    EXPECT_EQ(Count(sim, "HLT"), 0) << LastCommands(sim);
    for (int step = before + 1; step <= doc->GetHistory().GetLastIndex(); ++step) {
        fw::CString mode;
        doc->GetHistory().GetMeasureModeText(step, mode);
        EXPECT_EQ(mode.str(), "フリーラン計測") << "step " << step;
        EXPECT_FALSE(doc->GetHistory().GetDataFileName(step).IsEmpty()) << "step " << step;
    }

    // 計測停止: the run's end is asked, then its last record comes home.
    services.prompt.Expect(CKeisokuPanel::kMsgEndFreeRun, fw::IDYES);
    const int running = doc->GetHistory().GetLastIndex();
    ASSERT_TRUE(Invoke(ID_START)) << "計測停止 offered while the run records";
    ASSERT_TRUE(Pump([&] { return panel.GetFreeRun() == 0 && !panel.IsMeasuring(); }, 30));
    EXPECT_GE(IndexOf(sim.Lines(), "HLT"), 0) << LastCommands(sim);
    EXPECT_GT(doc->GetHistory().GetLastIndex(), running) << "the record under way when stopped";
    EXPECT_EQ(transfers, doc->GetHistory().GetLastIndex() - before);
    const int stopped = doc->GetHistory().GetLastIndex();
    sim.ClearLog();
    Pump([] { return false; }, 2);
    EXPECT_EQ(Count(sim, "TRG"), 0) << "the run stays ended";
    EXPECT_EQ(doc->GetHistory().GetLastIndex(), stopped) << "no record after the end";

    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

// 記録データの設定 chooses among the data the units can record: it is offered
// only where they count a frequency analysis. キャル出力 drives the signal
// of the voltage-output units: it is offered only with one. Where a command
// is not offered, a key that reaches it shows nothing and sends nothing.
struct OfferRow {
    const char* name;
    const char* units;  // kivsim's unit types, as the project has them
    bool analysis;
    bool output;
};

class OfferedUnitCommandsRoadTest : public MeasurementModesRoadTest, public ::testing::WithParamInterface<OfferRow> {};

TEST_P(OfferedUnitCommandsRoadTest, TheRecordedDataChoiceAndTheCalibrationOutputAreOfferedWhereTheyApply)
{
    const OfferRow& row = GetParam();
    KivsimProcess sim(dir / "sim", {std::string("0:") + row.units});
    ASSERT_GT(sim.Port(), 0);
    SeedMeterProfile(sim);
    std::ofstream(ProfileFile(), std::ios::app) << "UNIT0=" << row.units << "\n";
    ASSERT_TRUE(Start());
    CKIV5980Doc* doc = NewSavedProject();
    ASSERT_TRUE(doc && kivtest::ApplyShortRecord(*doc, 300));
    if (row.analysis) {
        ASSERT_TRUE(doc->GetBoxArray().GetBox(0)->GetMeter()->SetValue(0, kAttrAnalysisInput, 1, false));
    }
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(wnd->KeisokuPanel().IsIdle());
    EXPECT_EQ(doc->GetBoxArray().IsFrequencyRecording(), row.analysis);
    EXPECT_EQ(Enabled(ID_RECORD_DATA), row.analysis);
    EXPECT_EQ(Enabled(ID_CAL_OUTPUT), row.output);

    // Only an offered command shows its dialog (any other is a failure).
    int shown = 0;
    if (row.analysis)
        dialogs.On(CSaveModeDlg::kTemplateId, [&](fw::CDialog& d) {
            ++shown;
            appuitest::Click(d, fw::IDCANCEL);
            return d.GetResult();
        });
    if (row.output)
        dialogs.On(CCalOutDlg::kTemplateId, [&](fw::CDialog& d) {
            ++shown;
            appuitest::Click(d, CCalOutDlg::kIdPlus);  // on
            appuitest::Click(d, CCalOutDlg::kIdPlus);  // off
            appuitest::Click(d, fw::IDCANCEL);
            return d.GetResult();
        });
    sim.ClearLog();
    // A key reaches them as the menu does.
    wnd->ExecuteCommand(ID_RECORD_DATA);
    wnd->ExecuteCommand(ID_CAL_OUTPUT);
    Pump([] { return false; }, 1);
    EXPECT_EQ(shown, (row.analysis ? 1 : 0) + (row.output ? 1 : 0));
    EXPECT_EQ(IndexOf(sim.Lines(), "CDO") >= 0, row.output) << "＋キャル" << LastCommands(sim);
    if (!row.analysis) {
        EXPECT_EQ(doc->GetBoxArray().GetSaveMode(), 1) << "waveform data only";
        EXPECT_LT(IndexOf(sim.Lines(), "WSY"), 0) << LastCommands(sim);
    }
    if (!row.output) {
        for (const std::string& line : sim.Lines())
            for (const char* word : {"RES", "SET", "CDO", "CAL"})
                EXPECT_NE(line.rfind(word, 0), 0u) << "the units were sent " << line;
    }

    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

INSTANTIATE_TEST_SUITE_P(Units, OfferedUnitCommandsRoadTest,
                         ::testing::Values(OfferRow{"GaugeUnitWithoutAnalysis", "1", false, false},
                                           OfferRow{"OutputUnitAndAnAnalysis", "1,3", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shelltest
