// The project's voice page: the recordings of the data folder listed,
// played and stopped through a recording player, and renamed on disk.

#include "canvoicegps/views/CanCommandIds.h"
#include "canvoicegps/views/PrjVoiceView.h"
#include "common/cache/CacheDataTank.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/CommonControls.h"
#include "framework/ui/MultiDocTemplate.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "grid/model/GridClasses.h"
#include "instrument/check/CheckClasses.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"
#include "project/views/ProjectFrame.h"
#include "project/views/RenameDlgs.h"
#include "tests/support/TestSupport.h"
#include "tests/support/canvoicegps/VoicePlaybackStub.h"
#include "tests/support/link/SystemTestSupport.h"
#include "tests/support/project/ProjectHostStub.h"
#include "tests/support/canvoicegps/VoiceRecordingBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Adds nothing to the stub; the fixture fills in its profile before any document is opened.
class Host : public kivtest::ProjectHostStub {
public:
};

// Each test starts from a project that was saved, closed and opened again with three recordings
// already in its data folder, so the page lists them without a refresh.
class PrjVoiceViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        kivtest::RegisterAllClasses();
        systest::RegisterClassesOnce();
        RegisterCheckClasses();
        RegisterGridClasses();
    }
    void SetUp() override
    {
        // Both cache folders are set before the first document exists, which keeps temporary tank
        // files inside the test's own directory.
        std::filesystem::create_directories(dir / "cache");
        CCacheDataTank<float>::SetTempFolder((dir / "cache").c_str());
        CCacheDataTank<double>::SetTempFolder((dir / "cache").c_str());
        // The previous host is kept so that TearDown can put it back.
        oldHost = InstallDataDocHost(&dataHost);
        host.profile.SetCount(1);
        host.profile.m_unitTypes[0] = systest::Types({2});
        // The voice page is the window's first page here.
        auto* tmpl = new fw::CMultiDocTemplate(129, FW_RUNTIME_CLASS(CKIV5980Doc), FW_RUNTIME_CLASS(CProjectFrame),
                                               FW_RUNTIME_CLASS(CPrjVoiceView));
        tmpl->SetDocStrings(fw::LoadStringText(129).c_str());
        manager.AddDocTemplate(tmpl);
        auto* doc = dynamic_cast<CKIV5980Doc*>(tmpl->OpenDocumentFile(fw::CString(), false));
        ASSERT_NE(doc, nullptr);
        const std::string path = (dir / "v.kivp").string();
        // Saving gives the project a path, from which the name of its data folder follows: v.kivp
        // goes with v_DATA beside it.
        ASSERT_TRUE(doc->DoSave(fw::CString(path), true));
        doc->OnCloseDocument();
        data = dir / "v_DATA";
        std::filesystem::create_directories(data / "D1");
        // The stamps are an hour apart, so the rows come in the same order by name and by time,
        // and each row's date is distinct.
        std::ofstream(data / "D1" / "B1A.wav", std::ios::binary) << kivtest::VoiceRecording("250312100000", 2);
        std::ofstream(data / "D1" / "B1B.wav", std::ios::binary) << kivtest::VoiceRecording("250312110000", 2);
        std::ofstream(data / "D1" / "B1C.wav", std::ios::binary) << kivtest::VoiceRecording("250312120000", 2);
        project = dynamic_cast<CKIV5980Doc*>(manager.OpenDocumentFile(fw::CString(path), true));
        ASSERT_NE(project, nullptr);
        // The project may have other views, so the walk goes on until one of them is the voice
        // page.
        fw::POSITION pos = project->GetFirstViewPosition();
        while (pos && !page)
            page = dynamic_cast<CPrjVoiceView*>(project->GetNextView(pos));
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        // The documents are closed while the hosts they were opened with are still installed; only
        // then does the old data host return.
        manager.CloseAllDocuments(false);
        InstallDataDocHost(oldHost);
        EXPECT_EQ(uiDialogs.Problems(), "");
    }
    // Takes the column first and the row second, the reverse of the grid selection in Select.
    std::string Cell(int col, int row)
    {
        fw::CString text;
        page->GetSheetText(text, col, row, 0);
        return text.str();
    }
    // Sends the command's update request through the page's routing and reports the state its
    // handler leaves.
    bool Enabled(unsigned id)
    {
        fw::CCmdUI ui(id);
        page->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }
    // Selects whole rows from top to bottom inclusive, with the active cell in the top row.
    void Select(int top, int bottom)
    {
        page->GetGrid()->SetSelection({top, 0, bottom, 0}, {top, 0}, {top, 0}, false);
    }

    // Declared first and so destroyed last, after the members that may still use files in it.
    // Likewise each installed object stands before its installer, so it is uninstalled before it
    // is destroyed.
    kivtest::TempDir dir;
    std::filesystem::path data;
    fw::test::ServiceScope services;
    fw::test::ScriptedDialogs uiDialogs;
    CKivDocManager manager;
    CDataDocHost dataHost{&manager};
    IDataDocHost* oldHost = nullptr;
    Host host;
    fw::ScopedInstall<IProjectHost> installHost{host};
    kivtest::VoicePlaybackStub player;
    fw::ScopedInstall<IVoicePlayback> installPlayer{player};
    CKIV5980Doc* project = nullptr;
    CPrjVoiceView* page = nullptr;
};

TEST_F(PrjVoiceViewTest, ListsTheRecordingsOfTheDataFolder)
{
    fw::CString header;
    page->GetColumnHeaderText(header, 1, 0, 0);
    EXPECT_EQ(header, "録音日時");
    EXPECT_EQ(Cell(0, 0), "B1A");
    // The recording's stamp 250312110000 is shown with a four-digit year and separators.
    EXPECT_EQ(Cell(1, 1), "2025/03/12 11:00:00");
    EXPECT_EQ(Cell(2, 2), "D1");
    // Three files fill rows 0 to 2; a row past them gives empty text rather than an error.
    EXPECT_EQ(Cell(0, 3), "");
}

TEST_F(PrjVoiceViewTest, PlaysStopsAndASecondClickOnlyStops)
{
    Select(1, 1);
    EXPECT_TRUE(Enabled(cancmd::kVoicePlay));
    EXPECT_FALSE(Enabled(cancmd::kVoiceStop));
    // The button plays the row it is in, here row 1, and the path handed to the player is the full
    // one in the data folder.
    page->OnCellButton(0, 1);
    ASSERT_TRUE(page->IsPlaying());
    EXPECT_EQ(player.played.back(), (data / "D1" / "B1B.wav").string());
    EXPECT_FALSE(Enabled(cancmd::kVoicePlay));
    EXPECT_FALSE(Enabled(cancmd::kVoiceRename));
    EXPECT_TRUE(Enabled(cancmd::kVoiceStop));
    page->OnCellButton(0, 1);
    EXPECT_FALSE(page->IsPlaying());
    EXPECT_EQ(player.played.size(), 1u) << "a second click stops only";
    // The end of a recording returns the page to rest.
    page->OnCellButton(0, 2);
    ASSERT_TRUE(page->IsPlaying());
    // Calls the end-of-recording callback the page handed over with the file, as a player would
    // when the sound runs out.
    player.finished();
    EXPECT_FALSE(page->IsPlaying());
    EXPECT_TRUE(Enabled(cancmd::kVoicePlay));
}

TEST_F(PrjVoiceViewTest, RenamesTheSelectedRecordingsAndStopsAtAnExistingName)
{
    // B1B would become "T002": a file of that name stops the walk there.
    std::ofstream(data / "D1" / "T002.wav") << "x";
    // The dialog is answered by script: prefix T and number 001 give T001 for the first row and
    // T002 for the second, keeping the three digits.
    uiDialogs.On(CRenameDatafileDlg::kTemplateId, [](fw::CDialog& d) {
        d.SetDlgItemText(CRenameDatafileDlg::kIdPrefix, "T");
        d.SetDlgItemText(CRenameDatafileDlg::kIdNumber, "001");
        d.OnOK();
        return 0;
    });
    // The prompt must be expected before the rename runs. It says that B1B cannot be renamed
    // because T002 already exists.
    services.prompt.ExpectText("T002はすでにあるのでB1Bの名前を変更できません。", fw::IDOK);
    Select(0, 2);
    page->OnRename();
    // The rename already done is not rolled back, and B1C keeps its name although T003 would have
    // been free.
    EXPECT_TRUE(std::filesystem::exists(data / "D1" / "T001.wav"));
    EXPECT_TRUE(std::filesystem::exists(data / "D1" / "B1B.wav"));
    EXPECT_TRUE(std::filesystem::exists(data / "D1" / "B1C.wav"));
    // The page must show the new name at once, without the project being opened again.
    EXPECT_EQ(Cell(0, 0), "T001");
    EXPECT_EQ(Cell(0, 1), "B1B");
    EXPECT_EQ(services.prompt.Problems(), "");
}

} // namespace
