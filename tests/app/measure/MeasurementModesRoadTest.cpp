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
    ASSERT_NE(StartWithProject(sim), nullptr);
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

} // namespace
} // namespace shelltest
