// A voice recording of a CAN/voice/GPS unit on its way home: recorded by
// the emulator beside the measurement, fetched with it and listed in the
// project's voice list.

#include "tests/app/measure/MeasurementRoadFixture.h"

#include "canvoicegps/voice/VoiceListObj.h"

#include <filesystem>
#include <fstream>

namespace shelltest {
namespace {

using VoiceRoadTest = MeasurementRoadFixture;

TEST_F(VoiceRoadTest, AUnitsVoiceRecordingReachesTheProjectsVoiceList)
{
    // A 4-gauge unit and a CAN/voice/GPS unit.
    KivsimProcess sim(dir / "sim", {"0:1,8"}, {"--unit463-files"});
    ASSERT_GT(sim.Port(), 0);
    // The connection settings name both units, so the project is made
    // for them.
    SeedMeterProfile(sim);
    std::ofstream(ProfileFile(), std::ios::app) << "UNIT0=1,8\n";
    ASSERT_TRUE(Start());
    CKIV5980Doc* doc = NewSavedProject();
    ASSERT_NE(doc, nullptr);
    CADSetPrf ad = doc->GetBoxArray().GetADSet();
    ad.m_dClk = 10.0;
    ad.m_nNum = 300;
    ad.m_nUnit = CADSetPrf::unitS;
    ASSERT_TRUE(doc->GetBoxArray().ApplyAdSetting(ad));
    CKeisokuPanelWnd* wnd = OpenPanel(CMeterAccessDlg::kReadSettings);
    ASSERT_NE(wnd, nullptr);
    int transfers = 0;
    ASSERT_TRUE(MeasureOnce(*wnd, *doc, transfers));
    EXPECT_EQ(transfers, 1);

    CVoiceListObj& voices = doc->GetVoiceList();
    ASSERT_GE(voices.GetMaxIndex(), 0) << "the recording is listed";
    const std::filesystem::path file = std::filesystem::path(doc->GetDataFolder().str()) /
                                       voices.GetFolderName(0).str() / (voices.GetFileName(0).str() + ".wav");
    EXPECT_TRUE(std::filesystem::exists(file)) << file;

    wnd->OnClose();
    Pump([] { return MeasureCommands()->Panel() == nullptr; }, 10);
}

} // namespace
} // namespace shelltest
