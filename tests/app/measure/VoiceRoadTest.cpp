// A voice recording of a CAN/voice/GPS unit on its way home: recorded by
// kivsim beside a measurement, left on the unit's card by the measurement's
// transfer, read with the card import (CFデータの読込 with the voice file
// chosen), filed in the measurement's folder, listed on the project's voice
// page, and still a recording of the system when the list is rebuilt from
// the folders.

#include "tests/app/measure/MeasurementRoadFixture.h"
#include "tests/support/ui/CutTexts.h"
#include "tests/support/ui/UiTestSupport.h"

#include "canvoicegps/views/PrjVoiceView.h"
#include "canvoicegps/voice/VoiceFileInfo.h"
#include "canvoicegps/voice/VoiceListObj.h"
#include "grid/views/Grid.h"
#include "measure/views/transfer/CFDataGetDlg.h"
#include "measure/views/voice/VoiceUpdateDlg.h"

#include <filesystem>
#include <fstream>

namespace shelltest {
namespace {

using VoiceRoadTest = MeasurementRoadFixture;

CPrjVoiceView* VoicePage(CKIV5980Doc& doc)
{
    fw::POSITION pos = doc.GetFirstViewPosition();
    while (pos) {
        if (auto* page = dynamic_cast<CPrjVoiceView*>(doc.GetNextView(pos)))
            return page;
    }
    return nullptr;
}

TEST_F(VoiceRoadTest, ARecordingOnAUnitsCardReachesTheVoicePageThroughTheCardImport)
{
    KivsimProcess sim(dir / "sim", {"0:1,8"}, {"--unit463-files"});
    ASSERT_GT(sim.Port(), 0);
    // The connection settings name both units, so the project is made for
    // them.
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
    ASSERT_EQ(doc->GetHistory().GetLastIndex(), 0);
    EXPECT_EQ(doc->GetVoiceList().GetMaxIndex(), -1) << "the measurement's transfer leaves the voice on the card";

    // CFデータの読込: the voice page of the import dialog, the unit's one
    // recording registered, then the copy's own progress window.
    size_t found = 0;
    dialogs.On(CCFDataGetDlg::kTemplateId, [&](fw::CDialog& d) {
        auto& dlg = dynamic_cast<CCFDataGetDlg&>(d);
        appuitest::Click(d, CCFDataGetDlg::kIdVoiceRadio);
        found = dlg.Found(CCFDataGetDlg::kVoice, 0).size();
        dlg.FoundGrid(CCFDataGetDlg::kVoice).SetSelection(CCellRange{0, 0, 0, 0}, CCellIndices{0, 0},
                                                          CCellIndices{0, 0}, false);
        appuitest::Click(d, CCFDataGetDlg::kIdRegister);
        appuitest::Click(d, fw::IDOK);
        return d.GetResult();
    });
    bool copied = false;
    dialogs.On(CVoiceUpdateDlg::kTemplateId, [&](fw::CDialog& d) {
        copied = true;
        return RunLoop(d);
    });
    wnd->ExecuteCommand(ID_READ_CARD);
    ASSERT_EQ(found, 1u) << "the card holds the unit's recording";
    ASSERT_TRUE(copied);

    CVoiceListObj& voices = doc->GetVoiceList();
    ASSERT_EQ(voices.GetMaxIndex(), 0) << "the recording is listed";
    const fw::CString title = voices.GetFileName(0);
    EXPECT_EQ(title.str().rfind("B1", 0), 0u) << title.str() << ": the first control unit's";
    EXPECT_EQ(voices.GetFolderName(0), doc->GetHistory().GetDataFileName(0)) << "filed with its measurement";
    const std::filesystem::path file =
        std::filesystem::path(doc->GetDataFolder().str()) / voices.GetFolderName(0).str() / (title.str() + ".wav");
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    fw::COleDateTime recorded;
    uint32_t sample = 0;
    double interval = 0;
    EXPECT_TRUE(ReadVoiceFileInfo(fw::CString(file.string()), &recorded, &sample, &interval))
        << "the copy is a recording of the system";

    CPrjVoiceView* page = VoicePage(*doc);
    ASSERT_NE(page, nullptr);
    fw::CString shown;
    page->GetSheetText(shown, 0, 0, 1);
    EXPECT_EQ(shown, title) << "the voice page's row";
    ASSERT_NE(page->GetGrid()->GetSheetPane(), nullptr);
    const std::vector<std::string> cut = uitest::CutTexts(*page->GetGrid()->GetSheetPane());
    EXPECT_TRUE(cut.empty()) << "its name and time show whole\n" << uitest::Lines(cut);

    // 計測履歴の更新 rebuilds the list from the folders: the file stays.
    doc->RescanVoiceFiles();
    ASSERT_EQ(voices.GetMaxIndex(), 0);
    EXPECT_EQ(voices.GetFileName(0), title);
    fw::CString start;
    voices.GetStartTimeText(0, start);
    EXPECT_FALSE(start.IsEmpty()) << "its start in the measurement, read from the file";

    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

} // namespace
} // namespace shelltest
