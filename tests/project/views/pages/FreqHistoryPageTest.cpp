// The frequency-history page: rows are the project's frequency-data files;
// renaming never replaces a file, conversion stops at the first failure.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/project/views/pages/HistoryPageFixture.h"

#include "grid/views/GridPane.h"
#include "project/views/RenameDlgs.h"
#include "project/views/pages/PrjHistView.h"
#include "tests/support/ui/CutTexts.h"
#include "tests/support/ui/DialogFixture.h"

#include <filesystem>
#include <fstream>

namespace prjview {
namespace {

namespace fs = std::filesystem;

// SetUp saves a project, then fills its history with three rows, H0 to H2, and writes a matching
// file for each into the data folder. The tests select rows, run a command, and compare both the
// table and the folder, because a rename has to change the two together.
class FreqHistoryPageTest : public HistoryPageFixture {
protected:
    void SetUp() override
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        // The project is saved before its data folder is asked for, and the row files are then
        // written into that folder.
        ASSERT_TRUE(doc->DoSave(fw::CString(PathOf("p.kivp")), true));
        folder = doc->GetDataFolder().str();
        CHistMMAObject& history = doc->GetFreqHistory();
        // Starts from an empty history, so the loop's row numbers match the table's.
        history.RemoveAll();
        for (int row = 0; row < 3; ++row) {
            const std::string name = "H" + std::to_string(row);
            history.Grow(row);
            history.SetPath(row, fw::CString(name));
            history.SetTitle(row, fw::CString("t" + std::to_string(row)));
            history.SetStartTime(row, fw::COleDateTime(2024, 6, 1, 8, 0, row));
            // The history holds the path without the extension, which only the file on disk
            // carries. Each file contains its own name, and the temporary stream closes at the end
            // of the statement.
            std::ofstream(fs::path(folder) / (name + ".kivh")) << name;
        }
        page = Show<CPrjHistView>(prjcmd::kPageFreqHistory);
        ASSERT_NE(page, nullptr);
        // The rename setting is shared by all pages through a static function, so it is reset to
        // keep one test's prefix and number out of the next.
        CProjectBaseView::RenameSetting() = CReNamePrf();
    }
    void RenameTo(const std::string& prefix)
    {
        uiDialogs.On(CRenameDatafileDlg::kTemplateId, [prefix](fw::CDialog& d) {
            d.SetDlgItemText(CRenameDatafileDlg::kIdPrefix, fw::CString(prefix));
            d.SetDlgItemText(CRenameDatafileDlg::kIdNumber, "1");
            appuitest::Click(d, fw::IDOK);
            return -1;
        });
        FrameOf(doc)->ExecuteCommand(prjcmd::kRenameDataFile);
    }
    std::string Cell(int col, int row)
    {
        fw::CString text;
        page->GetSheetText(text, col, row, 1);
        return text.str();
    }

    std::string folder;
    CPrjHistView* page = nullptr;
};

TEST_F(FreqHistoryPageTest, RowsShowTheFilesAndRenameNumbersThem)
{
    EXPECT_EQ(Cell(0, 1), "H1");
    // The seconds were set from the row number, so row 2 ends in :02.
    EXPECT_EQ(Cell(2, 2), "2024/06/01 08:00:02");
    EXPECT_EQ(Cell(4, 0), "t0");
    // Only the first two rows are selected. Numbering starts at 1, so H0 becomes F1 and H1 becomes
    // F2.
    Select(page, 0, 0, 1, 0);
    RenameTo("F");
    EXPECT_EQ(Cell(0, 0), "F1");
    EXPECT_EQ(Cell(0, 1), "F2");
    EXPECT_TRUE(fs::exists(fs::path(folder) / "F2.kivh"));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "H1.kivh"));
}

// The headers and each file's texts show whole, the start and stop times
// with their century and seconds.
TEST_F(FreqHistoryPageTest, TheHeadersAndTheTimesShowWhole)
{
    for (int row = 0; row < 3; ++row)
        doc->GetFreqHistory().SetStopTime(row, fw::COleDateTime(2024, 12, 28, 20, 58, 58));
    uitest::ExpectPanesWhole(*page->GetGrid(), {kIndexColumnHeader, kIndexSheet});
}

TEST_F(FreqHistoryPageTest, AnExistingNameStopsTheRenameWithoutReplacingIt)
{
    // Blocks the second step of the rename: H0 becomes G1, H1 would become G2 and meets this file,
    // and H2 is not reached. The first rename is not taken back.
    std::ofstream(fs::path(folder) / "G2.kivh") << "keep";
    Select(page, 0, 0, 2, 0);
    services.prompt.ExpectText("G2はすでにあるのでH1の名前を変更できません。", fw::IDOK);
    RenameTo("G");
    EXPECT_EQ(Cell(0, 0), "G1");
    EXPECT_EQ(Cell(0, 1), "H1");
    EXPECT_EQ(Cell(0, 2), "H2");
    EXPECT_EQ(ReadAll((fs::path(folder) / "G2.kivh").string()), "keep");
}

TEST_F(FreqHistoryPageTest, AnOpenFrequencyDocumentBlocksRenaming)
{
    fake.freqOpen = true;
    Select(page, 0, 0, 0, 0);
    services.prompt.ExpectText("データファイルをすべて閉じてから", fw::IDOK);
    // The command is run directly and not through RenameTo, since no rename dialog is expected,
    // only the prompt.
    FrameOf(doc)->ExecuteCommand(prjcmd::kRenameDataFile);
    EXPECT_EQ(Cell(0, 0), "H0");
}

TEST_F(FreqHistoryPageTest, ConversionStopsAtTheFirstFailure)
{
    // The second conversion fails. The fake lists the failed attempt too, so two entries are
    // expected and H2 is never tried.
    fake.failAt = 2;
    Select(page, 0, 0, 2, 0);
    FrameOf(doc)->ExecuteCommand(prjcmd::kConvertFreqFiles);
    ASSERT_EQ(fake.converted.size(), 2u);
    EXPECT_EQ(fake.converted[1], folder + "/H1.kivh");
    // Rows 7 and 8 lie beyond the three files, so there is nothing to convert.
    Select(page, 7, 0, 8, 0);
    EXPECT_FALSE(Enabled(page, prjcmd::kConvertFreqFiles));
}

} // namespace
} // namespace prjview
