// The import dialog driven by control id: registering found files of any
// control unit (the unit selector), releasing, the kind pages, the checks
// of OK, and the folder browse of copied card files.

#include "measure/views/transfer/CFDataGetDlg.h"
#include "measure/views/transfer/CFFileGrids.h"

#include "framework/core/testing/ScriptedFileDialogs.h"
#include "framework/ui/Controls.h"
#include "grid/views/Grid.h"
#include "tests/emulator/RecordedData.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/CutTexts.h"
#include "tests/support/ui/DialogFixture.h"

#include <fstream>

namespace {

using appuitest::Click;
using appuitest::Enabled;
using appuitest::Shown;
using Kind = CCFDataGetDlg::Kind;

// Works the import dialog as a user would, from found files through registration to OK. Found
// files go in as one list per control unit for each kind; rows selected in the found grid are
// registered for the current unit, and OK compares the registered lists across the units. Most
// tests use made-up entries, while the browse test writes card files into a temporary folder and
// lets the dialog find them. The dialog belongs to the fixture, so its lists can still be read
// after it has closed.
CKiv406FileInfo Entry(const char* name, int minute, double interval = 1.0)
{
    CKiv406FileInfo f;
    f.m_name = name;
    f.m_interval = interval;
    f.m_sampleCount = 100;
    // The minute keeps the start times of the entries apart; the first sample is put at the same
    // moment as the header.
    f.m_headerTime.SetDateTime(2024, 1, 1, 10, minute, 0);
    f.m_firstSampleTime = f.m_headerTime;
    return f;
}

// Selects a rectangle of cells. Column 0 is enough to pick files in a found grid, but a registered
// grid has a column per unit, so acting on both units needs columns 0 to 1.
void SelectRows(CZELGrid& grid, int first, int last, int firstCol = 0, int lastCol = 0)
{
    grid.SetSelection(CCellRange{first, firstCol, last, lastCol}, CCellIndices{first, firstCol},
                      CCellIndices{first, firstCol}, false);
}

class CFDataGetDlgTest : public appuitest::DialogFixture {
protected:
    // Runs the dialog with `script`, two units of found waveform files.
    int Run(const std::function<int(CCFDataGetDlg&)>& script, int units = 2)
    {
        // The first unit's list is filled in any case, so units must be at least 1.
        std::vector<CCFDataGetDlg::FileList> waves(static_cast<size_t>(units));
        // Given out of order on purpose of the check: whatever order they arrive in, A0001 must
        // end up in the first registered row.
        waves[0] = {Entry("/c/A0002", 2), Entry("/c/A0001", 1), Entry("/c/A0003", 3)};
        // B0002 has a clock of 2 ms against the 1 ms of the other files, which sets up the
        // mismatch in the second row.
        if (units > 1)
            waves[1] = {Entry("/c/B0001", 1), Entry("/c/B0002", 2, 2.0)};
        dlg.SetFoundLists(CCFDataGetDlg::kWaveform, waves);
        // Capturing script by reference is sound because DoModal returns before Run does.
        dialogs.On(CCFDataGetDlg::kTemplateId, [&](fw::CDialog&) { return script(dlg); });
        return dlg.DoModal();
    }

    // Kept in the fixture so that a test can set it up before Run and read the registered files
    // afterwards.
    CCFDataGetDlg dlg;
};

TEST_F(CFDataGetDlgTest, EveryUnitRegistersItsFilesAndOkHandsThemOver)
{
    const int result = Run([&](CCFDataGetDlg& d) {
        // Browse belongs to folder mode, which is off here.
        EXPECT_FALSE(Shown(d, CCFDataGetDlg::kIdBrowse));
        EXPECT_TRUE(Shown(d, CCFDataGetDlg::kIdVoiceRadio));
        // The selector is there because two units are set up; with a single unit it is hidden.
        EXPECT_TRUE(Shown(d, CCFDataGetDlg::kIdUnit));
        EXPECT_TRUE(Enabled(d, CCFDataGetDlg::kIdRegister));
        SelectRows(d.FoundGrid(CCFDataGetDlg::kWaveform), 0, 1);
        Click(d, CCFDataGetDlg::kIdRegister);
        Click(d, CCFDataGetDlg::kIdRegister);  // twice: still one of each
        EXPECT_EQ(d.Registered(CCFDataGetDlg::kWaveform, 0).size(), 2u);
        // Only the first unit registered: OK refuses.
        services.prompt.Expect(551, fw::IDOK);
        Click(d, fw::IDOK);
        EXPECT_FALSE(d.IsEnded());
        // The second unit through the selector.
        d.GetDlgItemAs<fw::CComboBox>(CCFDataGetDlg::kIdUnit)->SetCurSel(1);
        // The change handler is called directly, so the test does not depend on SetCurSel raising
        // a notification.
        d.OnUnitChange();
        EXPECT_EQ(d.GetCurrentUnit(), 1);
        // The same found grid now shows the second unit's files, so rows 0 and 1 are B0001 and
        // B0002.
        SelectRows(d.FoundGrid(CCFDataGetDlg::kWaveform), 0, 1);
        Click(d, CCFDataGetDlg::kIdRegister);
        // Row 2 has clocks 1 and 2 ms.
        services.prompt.ExpectText("登録No.2でサンプリング間隔が一致しません。", fw::IDOK);
        // Files are paired by row across the units. Row 2 holds A0002 at 1 ms and B0002 at 2 ms,
        // so OK refuses and names the row, counted from 1.
        Click(d, fw::IDOK);
        EXPECT_FALSE(d.IsEnded());
        // Releasing row 2 of both units makes them agree.
        SelectRows(d.RegisteredGrid(CCFDataGetDlg::kWaveform), 1, 1, 0, 1);
        // Row index 1 over columns 0 and 1 releases A0002 and B0002. What remains is A0001 and
        // B0001, both at 1 ms, and the next OK is accepted.
        Click(d, CCFDataGetDlg::kIdRelease);
        Click(d, fw::IDOK);
        return 0;
    });
    EXPECT_EQ(result, fw::IDOK);
    const auto& lists = dlg.GetRegisteredLists(CCFDataGetDlg::kWaveform);
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0]->size(), 1u);
    EXPECT_EQ((*lists[0])[0].m_name.str(), "/c/A0001");
    EXPECT_EQ((*lists[1])[0].m_name.str(), "/c/B0001");
    // Drops the registered lists, so their contents are checked before this call.
    dlg.FreeFileLists();
    EXPECT_TRUE(dlg.GetRegisteredLists(CCFDataGetDlg::kWaveform).empty());
}

// The found and registered files of every kind show whole: the headers
// (the sample clock with its unit), the names, and the start times on
// their two lines.
TEST_F(CFDataGetDlgTest, TheFileGridsShowTheirTextsWhole)
{
    // Each list set below has one entry per unit, the second one empty. The waveform lists are
    // filled in by Run.
    dlg.SetUnitCount(2);
    dlg.SetFoundLists(CCFDataGetDlg::kFrequency, {{Entry("/c/H0001", 4), Entry("/c/H0002", 5)}, {}});
    dlg.SetFoundLists(CCFDataGetDlg::kVoice, {{Entry("/c/V0001", 6)}, {}});
    const struct {
        Kind kind;
        int radio;
    } kinds[] = {{CCFDataGetDlg::kWaveform, CCFDataGetDlg::kIdWaveRadio},
                 {CCFDataGetDlg::kFrequency, CCFDataGetDlg::kIdHistRadio},
                 {CCFDataGetDlg::kVoice, CCFDataGetDlg::kIdVoiceRadio}};
    Run([&](CCFDataGetDlg& d) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(k.kind);
            // The radio button brings up the page of this kind; its grids are then used and
            // measured while shown.
            Click(d, k.radio);
            SelectRows(d.FoundGrid(k.kind), 0, 0);
            // Registering a file first gives the registered grid real text to measure, not only
            // headers.
            Click(d, CCFDataGetDlg::kIdRegister);
            for (CZELGrid* grid : {&d.FoundGrid(k.kind), static_cast<CZELGrid*>(&d.RegisteredGrid(k.kind))})
                uitest::ExpectPanesWhole(*grid, {kIndexColumnHeader, kIndexRowHeader, kIndexSheet});
        }
        // Left with Cancel, since the second unit has nothing registered and OK would refuse.
        Click(d, fw::IDCANCEL);
        return 0;
    });
}

TEST_F(CFDataGetDlgTest, KindPagesShowTheirGridsAndNothingRegisteredIsRefused)
{
    const int result = Run(
        [&](CCFDataGetDlg& d) {
            EXPECT_TRUE(Shown(d, CCFDataGetDlg::kIdWaveFound));
            // One unit leaves nothing to choose, so the selector is hidden.
            EXPECT_FALSE(Shown(d, CCFDataGetDlg::kIdUnit));
            d.GetDlgItemAs<fw::CButton>(CCFDataGetDlg::kIdWaveRadio)->SetCheck(0);
            Click(d, CCFDataGetDlg::kIdVoiceRadio);
            EXPECT_EQ(d.m_nKind, CCFDataGetDlg::kVoice);
            EXPECT_TRUE(Shown(d, CCFDataGetDlg::kIdVoiceFound));
            EXPECT_FALSE(Shown(d, CCFDataGetDlg::kIdWaveFound));
            EXPECT_FALSE(Enabled(d, CCFDataGetDlg::kIdUseFileFormat));
            // Run supplies waveform files only, so the voice page has nothing to register.
            EXPECT_FALSE(Enabled(d, CCFDataGetDlg::kIdRegister)) << "no voice file found";
            // The same message as when one of two units has registered nothing.
            services.prompt.Expect(551, fw::IDOK);
            Click(d, fw::IDOK);
            EXPECT_FALSE(d.IsEnded());
            Click(d, fw::IDCANCEL);
            return 0;
        },
        1);
    EXPECT_EQ(result, fw::IDCANCEL);
}

TEST_F(CFDataGetDlgTest, BrowseListsTheFolderOfCopiedCardFiles)
{
    kivtest::TempDir folder;
    kivemu::RecordedSetSpec spec;
    spec.channels = {1, 2};
    spec.widths = {2, 2};
    spec.samples = 10;
    const kivemu::RecordedSet set = kivemu::MakeRecordedSet(spec);
    const std::string base = std::string(folder.Path().c_str()) + "/";
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the dialog reads the folder.
    std::ofstream(base + "A0001.HED", std::ios::binary) << set.header;
    std::ofstream(base + "A0001.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(set.data.data()), static_cast<std::streamsize>(set.data.size()));
    // The frequency file reuses the waveform header with one more line, and its data is 40 zero
    // bytes.
    std::ofstream(base + "H0001.HED", std::ios::binary) << set.header << "OPERATION 1\r\n";
    std::ofstream(base + "H0001.DAT", std::ios::binary) << std::string(40, '\0');
    fw::test::ScriptedFileDialogs files;
    // The answer must be waiting before the click on Browse asks for a folder.
    files.AnswerFolder(folder.Path().c_str());
    // Set before the dialog opens; in this mode the Browse button is shown.
    dlg.m_bFolderMode = true;
    dlg.SetUnitCount(1);
    dialogs.On(CCFDataGetDlg::kTemplateId, [&](fw::CDialog& d) {
        EXPECT_TRUE(Shown(d, CCFDataGetDlg::kIdBrowse));
        // Nothing is found until a folder has been browsed, so registering becomes possible only
        // after the click.
        EXPECT_FALSE(Enabled(d, CCFDataGetDlg::kIdRegister));
        Click(d, CCFDataGetDlg::kIdBrowse);
        EXPECT_TRUE(Enabled(d, CCFDataGetDlg::kIdRegister));
        return fw::IDCANCEL;
    });
    dlg.DoModal();
    // The found lists survive the Cancel that ended the dialog.
    ASSERT_EQ(dlg.Found(CCFDataGetDlg::kWaveform, 0).size(), 1u);
    // The 10 samples asked for in the recorded set come back through the files on disk.
    EXPECT_EQ(dlg.Found(CCFDataGetDlg::kWaveform, 0)[0].m_sampleCount, 10);
    EXPECT_EQ(dlg.Found(CCFDataGetDlg::kFrequency, 0).size(), 1u);
    EXPECT_EQ(dlg.m_strFolder.str(), folder.Path().string());
    EXPECT_EQ(files.Problems(), "");
}

} // namespace
