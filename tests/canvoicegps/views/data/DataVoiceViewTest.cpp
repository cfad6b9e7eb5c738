// The data window's voice page: the recordings of the document's own folder
// found at every load in time order, played and stopped through a
// recording player, and renamed on disk without overwriting.

#include "canvoicegps/views/CanCommandIds.h"
#include "canvoicegps/views/data/KivDataVoiceView.h"
#include "canvoicegps/voice/VoiceListObj.h"
#include "common/cache/CacheDataTank.h"
#include "data/model/DataClasses.h"
#include "data/model/KivDataDoc.h"
#include "data/views/KivDataFrame.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/CommonControls.h"
#include "framework/ui/MultiDocTemplate.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "grid/model/GridClasses.h"
#include "instrument/system/MarkerList.h"
#include "instrument/system/SystemClasses.h"
#include "project/views/RenameDlgs.h"
#include "tests/support/TestSupport.h"
#include "tests/support/canvoicegps/VoicePlaybackStub.h"
#include "tests/support/canvoicegps/VoiceRecordingBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Runs the voice page inside a real data window over a temporary folder. SetUp saves a document
// there and puts recordings beside it; Open loads the document through the manager and picks the
// voice page out of its views. Open is left to the tests, because the load scans the folder and
// some tests must add or remove files before it. The tests then read cells, click the button
// column and send commands to the page. Playback goes to a stub, and dialogs and prompts are
// answered by scripts whose complaints are checked at the end.
class DataVoiceView : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        kivtest::RegisterAllClasses();
        RegisterGridClasses();
        RegisterDataClasses();
        RegisterSystemClasses();
    }
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "cache");
        // Each element type of the cache tank is a class of its own with its own folder setting,
        // so both are set, after the folder has been created.
        CCacheDataTank<float>::SetTempFolder((dir / "cache").c_str());
        CCacheDataTank<double>::SetTempFolder((dir / "cache").c_str());
        // The previous host is kept so that TearDown can put it back.
        oldHost = InstallDataDocHost(&host);
        // The voice page is the window's first page here.
        auto* tmpl = new fw::CMultiDocTemplate(130, FW_RUNTIME_CLASS(CKivDataDoc), FW_RUNTIME_CLASS(CKivDataFrame),
                                               FW_RUNTIME_CLASS(CKivDataVoiceView));
        tmpl->SetDocStrings(fw::LoadStringText(130).c_str());
        manager.AddDocTemplate(tmpl);
        folder = dir / "D1";
        std::filesystem::create_directories(folder);
        path = (folder / "D1.kivd").string();
        {
            // The inner block ends this document before the tests open the saved file as a new
            // one.
            CKivDataDoc doc;
            ASSERT_TRUE(doc.CreateNewContents());
            // A sample every 500 ms. The start numbers given to the recordings below therefore
            // appear halved as seconds: 2 is shown as 1 and 24 as 12.
            doc.GetAdSet().m_dClk = 500;
            ASSERT_TRUE(doc.OnSaveDocument(fw::CString(path)));
        }
        // The digits are year, month, day, hour, minute and second. The 12:00 recording is written
        // before the 10:00 one, so the order of writing cannot pass for time order.
        Put("B1C.wav", kivtest::VoiceRecording("250312120000", 24));
        Put("B1A.wav", kivtest::VoiceRecording("250312100000", 2));
        // One moment, two recordings: by file name.
        Put("B2B.wav", kivtest::VoiceRecording("250312110000", 4));
        Put("B1B.wav", kivtest::VoiceRecording("250312110000", 6));
        // Two files that must give no row: one has no bytes, the other ends after 30.
        Put("empty.wav", "");
        Put("cut.wav", kivtest::VoiceRecording("250312130000", 1).substr(0, 30));
    }
    void Open()
    {
        doc = dynamic_cast<CKivDataDoc*>(manager.OpenDocumentFile(fw::CString(path), true));
        ASSERT_NE(doc, nullptr);
        fw::POSITION pos = doc->GetFirstViewPosition();
        // The window may hold several views; the walk stops at the first voice page.
        while (pos && !page)
            page = dynamic_cast<CKivDataVoiceView*>(doc->GetNextView(pos));
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        // The documents are closed while their host is still installed; only then does the old
        // host return.
        manager.CloseAllDocuments(false);
        InstallDataDocHost(oldHost);
        EXPECT_EQ(uiDialogs.Problems(), "");
    }
    void Put(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the next step. An existing file of that name is replaced, and binary mode keeps the
        // bytes unchanged.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string Cell(int col, int row)
    {
        fw::CString text;
        page->GetSheetText(text, col, row, 0);
        return text.str();
    }
    // Asks the way a menu would: a fresh command state is routed through the page, which switches
    // it on or off.
    bool Enabled(unsigned id)
    {
        fw::CCmdUI ui(id);
        page->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }
    // Selects rows top to bottom, both included, in column 0.
    void Select(int top, int bottom)
    {
        page->GetGrid()->SetSelection({top, 0, bottom, 0}, {top, 0}, {top, 0}, false);
    }
    // Must be called before the rename: the handler runs when the dialog comes up, fills both
    // fields and confirms. It keeps the bare pointers, so the strings have to live until then; the
    // callers pass literals.
    void ScriptRename(const char* prefix, const char* number)
    {
        uiDialogs.On(CRenameDatafileDlg::kTemplateId, [prefix, number](fw::CDialog& d) {
            d.SetDlgItemText(CRenameDatafileDlg::kIdPrefix, prefix);
            d.SetDlgItemText(CRenameDatafileDlg::kIdNumber, number);
            d.OnOK();
            return 0;
        });
    }

    // The order of these members matters: the host takes the manager's address and the installer
    // refers to the player, so each is declared after what it uses and is destroyed before it.
    kivtest::TempDir dir;
    std::filesystem::path folder;
    std::string path;
    fw::test::ServiceScope services;
    fw::test::ScriptedDialogs uiDialogs;
    CKivDocManager manager;
    CDataDocHost host{&manager};
    IDataDocHost* oldHost = nullptr;
    kivtest::VoicePlaybackStub player;
    fw::ScopedInstall<IVoicePlayback> installPlayer{player};
    CKivDataDoc* doc = nullptr;
    CKivDataVoiceView* page = nullptr;
};

TEST_F(DataVoiceView, ListsTheFolderRecordingsInTimeOrderAfterALoad)
{
    Open();
    EXPECT_TRUE(doc->HasVoiceData());
    // This is the last index, not a count: 3 stands for four recordings.
    ASSERT_EQ(doc->GetVoiceList().GetMaxIndex(), 3) << "the empty and the cut file are no recordings";
    fw::CString header;
    page->GetColumnHeaderText(header, 1, 0, 0);
    EXPECT_EQ(header, "録音日時");
    page->GetColumnHeaderText(header, 2, 0, 0);
    EXPECT_EQ(header, "録音開始時間\n(sec)");
    const char* const names[] = {"B1A", "B1B", "B2B", "B1C"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Cell(0, row), names[row]) << "row " << row;
    EXPECT_EQ(Cell(1, 1), "2025/03/12 11:00:00");
    EXPECT_EQ(Cell(2, 0), "1");
    EXPECT_EQ(Cell(2, 3), "12");
    EXPECT_EQ(Cell(0, 4), "") << "below the last recording";

    // The history update marks each recording on the first sample at or
    // after its start (0.5 s samples), and playing the mark finds its file.
    doc->LoadVoiceFiles();
    std::vector<int32_t> marks;
    std::vector<std::string> paths;
    CMarkerList& list = doc->GetBoxArray().GetMarkers();
    for (fw::POSITION pos = list.GetHeadPosition(); pos;) {
        CMarkerObj* mark = list.GetNext(pos);
        marks.push_back(mark->GetSampleIndex());
        // Casting sorts out plain marks; together with the count of four below it shows that every
        // mark here is a voice mark.
        if (auto* voice = dynamic_cast<CVoiceMarkerObj*>(mark))
            paths.push_back(voice->GetPath().str());
    }
    // The marks do not ascend: B1B (sample 6) and B2B (sample 4) were recorded at the same moment,
    // so the file name decides, not the start sample.
    EXPECT_EQ(marks, (std::vector<int32_t>{2, 6, 4, 24})) << "in recording-time order";
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], (folder / "B1A.wav").string());

    // A second scan replaces the marks of the recordings, never doubles them.
    doc->LoadVoiceFiles();
    EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(DataVoiceView, AFolderWithoutRecordingsOffersNothingToPlay)
{
    // The empty and the cut file stay behind, so the folder still holds wav files, yet none that
    // counts as a recording.
    for (const char* name : {"B1A.wav", "B1B.wav", "B2B.wav", "B1C.wav"})
        std::filesystem::remove(folder / name);
    Open();
    EXPECT_FALSE(doc->HasVoiceData());
    // A cell is selected, so the commands are not off merely for want of a selection.
    Select(0, 0);
    EXPECT_FALSE(Enabled(cancmd::kVoicePlay));
    EXPECT_FALSE(Enabled(cancmd::kVoiceRename));
    EXPECT_FALSE(Enabled(cancmd::kVoiceStop));
}

// A recording cut inside its sound still has its row; the row names the
// file and says that it cannot be played, and a click says so again
// instead of playing nothing.
TEST_F(DataVoiceView, ARecordingWithDamagedSoundSaysInItsRowThatItCannotBePlayed)
{
    const std::string recording = kivtest::VoiceRecording("250312140000", 30, 400);
    // Losing the last 200 bytes shortens the sound but spares the front part with the date and
    // start, unlike the 30-byte file, which gets no row.
    Put("B1D.wav", recording.substr(0, recording.size() - 200));
    Open();
    // Five recordings now; at 14:00 the damaged one is the latest and takes row 4.
    ASSERT_EQ(doc->GetVoiceList().GetMaxIndex(), 4);
    EXPECT_EQ(Cell(0, 4), "B1D.wav は壊れているため再生できません。");
    EXPECT_EQ(Cell(2, 4), "15") << "its start time is read as any other's";
    EXPECT_EQ(Cell(0, 3), "B1C") << "a whole recording shows its title";
    // The expected prompt is announced before the click, because the click raises it at once.
    services.prompt.ExpectText("B1D.wav は壊れているため再生できません。", fw::IDOK);
    page->OnCellButton(0, 4);
    EXPECT_FALSE(page->IsPlaying());
    EXPECT_TRUE(player.played.empty());
    EXPECT_EQ(services.prompt.Problems(), "");
}

TEST_F(DataVoiceView, PlaysFromTheDocumentFolderAndASecondClickOnlyStops)
{
    Open();
    Select(1, 1);
    EXPECT_TRUE(Enabled(cancmd::kVoicePlay));
    page->OnCellButton(0, 1);
    ASSERT_TRUE(page->IsPlaying());
    EXPECT_EQ(player.played.back(), (folder / "B1B.wav").string());
    EXPECT_FALSE(Enabled(cancmd::kVoicePlay));
    EXPECT_FALSE(Enabled(cancmd::kVoiceRename));
    EXPECT_TRUE(Enabled(cancmd::kVoiceStop));
    // The same row again while it plays: playback ends and nothing new reaches the player, so its
    // list still has one entry.
    page->OnCellButton(0, 1);
    EXPECT_FALSE(page->IsPlaying());
    EXPECT_EQ(player.played.size(), 1u);
    page->OnCellButton(0, 3);
    ASSERT_TRUE(page->IsPlaying());
    // The stub reports that the sound ran out by itself. The page must leave its playing state
    // without a click, which makes Play available again for the selected row.
    player.finished();
    EXPECT_FALSE(page->IsPlaying());
    EXPECT_TRUE(Enabled(cancmd::kVoicePlay));
}

TEST_F(DataVoiceView, RenamesWithoutOverwritingAndFindsTheNewNamesAgain)
{
    Open();
    // Row 1 (B1B) would become T002: the file of that name stays untouched
    // and the walk stops there.
    Put("T002.wav", "keep");
    // The number counts up by row and keeps its width: row 0 becomes T001 and row 1 would become
    // T002.
    ScriptRename("T", "001");
    services.prompt.ExpectText("T002はすでにあるのでB1Bの名前を変更できません。", fw::IDOK);
    Select(0, 2);
    page->OnRename();
    EXPECT_TRUE(std::filesystem::exists(folder / "T001.wav"));
    EXPECT_TRUE(std::filesystem::exists(folder / "B1B.wav"));
    // Reading the content back shows more than the file's existence would: a rename over it would
    // have replaced the text.
    std::ifstream kept(folder / "T002.wav");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    EXPECT_EQ(Cell(0, 0), "T001");
    EXPECT_EQ(Cell(0, 1), "B1B");
    EXPECT_EQ(services.prompt.Problems(), "");

    // A single row takes the prefix alone.
    ScriptRename("ONE", "");
    Select(3, 3);
    page->OnRename();
    EXPECT_TRUE(std::filesystem::exists(folder / "ONE.wav"));
    // Scans the folder again. The recording keeps row 3 under its new name, since its place comes
    // from its recording time.
    page->OnHistoryUpdate();
    EXPECT_EQ(doc->GetVoiceList().GetFileName(3), "ONE") << "the renamed file is found again";
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
