// The option sheet of the data lists' text export, driven by control id,
// and the export it leads to.

#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "data/views/DataListTextSheet.h"
#include "data/views/FolderDialog.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataFrame.h"
#include "framework/ui/Controls.h"
#include "project/views/DataTextOptions.h"

#include <QWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace dataview {
namespace {

using Sheet = CDataListTextSheet;
using Page = CDataListTextPageBase;

// A missing button ends Press but not its caller: ASSERT_NE returns from this function alone, and
// the script goes on with its next step.
void Press(fw::CDialog& d, int id)
{
    auto* button = d.GetDlgItemAs<fw::CButton>(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->Click();
}

// False for a missing control as well as a disabled one, so a test that expects false should also
// see the same id enabled at some point, as the ones below do.
bool Enabled(fw::CDialog& d, int id)
{
    fw::CWnd* w = d.GetDlgItem(id);
    return w && w->Widget() && w->Widget()->isEnabled();
}

// Binary mode keeps the CR LF pairs that the tests search for. A file that does not exist reads as
// an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TextOptionsSheetTest : public DataViewFixture {
protected:
    // The options are one object for the whole program. Each test starts from the defaults and
    // puts back what it found, so the order of the tests does not matter.
    TextOptionsSheetTest() : m_saved(AppTextConvParam()) { AppTextConvParam() = tTextConvParam(); }
    ~TextOptionsSheetTest() override { AppTextConvParam() = m_saved; }

    // The frame has to switch to the list page before the view is looked up. The caller checks the
    // result for null.
    CKivDataChDataView* ValueList(CKivDataDoc* doc)
    {
        FrameOf(doc)->OnDataView(prjcmd::kPageDataList);
        return ViewOf<CKivDataChDataView>(doc);
    }
    // The sheet as the export command runs it, the script seeing it open.
    int RunSheet(CKivDataDoc* doc, const CCellRange& selection, std::function<void(Sheet&)> script)
    {
        // The handler plays the user while DoModal runs. It refers to the `script` parameter,
        // which lives no longer than this call, so each run registers a handler of its own.
        uiDialogs.On(Sheet::kIdsCaption, [&](fw::CDialog& d) {
            script(static_cast<Sheet&>(d));
            // A script that returns early, for instance through a failed ASSERT, leaves the sheet
            // open; that counts as Cancel, and the run still comes to an end.
            return d.IsEnded() ? d.GetResult() : fw::IDCANCEL;
        });
        Sheet sheet(Sheet::kIdsCaption, nullptr, AppTextConvParam().page);
        // The sheet works on this copy. The shared options change in the OK branch below and
        // nowhere else here, so a cancelled run leaves them as they were.
        sheet.m_options = AppTextConvParam();
        sheet.m_pDoc = doc;
        sheet.m_selection = selection;
        // The row count bounds the row fields: with 5 rows the last row starts out as 5, and 6 is
        // refused.
        sheet.m_nRowCount = doc->GetSampleCount();
        const int result = sheet.DoModal();
        if (result == fw::IDOK)
            AppTextConvParam() = sheet.m_options;
        return result;
    }
    // The cast is unchecked and relies on the chosen-channels page being the first of the sheet.
    static CDataListTextPage& SelectionPage(Sheet& s) { return static_cast<CDataListTextPage&>(*s.GetPage(0)); }

private:
    tTextConvParam m_saved;
};

TEST_F(TextOptionsSheetTest, ChosenChannelsPageListsInputsThenCalculatedChannelsWithTheirNumbers)
{
    CKivDataDoc* doc = OpenData(5);
    ASSERT_NE(doc, nullptr);
    RunSheet(doc, {}, [](Sheet& s) {
        EXPECT_EQ(s.GetActiveIndex(), 0);
        CDataListTextPage& page = SelectionPage(s);
        ASSERT_EQ(page.GetItemCount(), 4);
        // Name first, then number. Calculated channels count from NO1 on their own instead of
        // continuing after CH3.
        const char* expected[][2] = {{"CH-A", "CH1"}, {"CH-B", "CH2"}, {"CH-C", "CH3"}, {"SUM", "NO1"}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(page.GetItemText(i, 0).str(), expected[i][0]) << i;
            EXPECT_EQ(page.GetItemText(i, 1).str(), expected[i][1]) << i;
        }
        // A new document: all its rows.
        EXPECT_EQ(page.GetDlgItemText(Page::kIdFirst).str(), "1");
        EXPECT_EQ(page.GetDlgItemText(Page::kIdLast).str(), "5");
        Press(s, fw::IDCANCEL);
    });
}

TEST_F(TextOptionsSheetTest, AnotherDocumentForgetsTheRowsAndChannelsTheSameOneKeepsThem)
{
    CKivDataDoc* first = OpenData(5);
    CKivDataDoc* second = OpenData(7);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The options store column numbers, not positions in the page's list, so the column of item 1
    // is asked from the page rather than assumed.
    int columnOfB = -1;
    ASSERT_EQ(RunSheet(first, {}, [&](Sheet& s) {
                  CDataListTextPage& page = SelectionPage(s);
                  page.SetItemSelected(1, true);
                  columnOfB = page.GetItemColumn(1);
                  page.SetDlgItemText(Page::kIdFirst, "2");
                  page.SetDlgItemText(Page::kIdLast, "4");
                  Press(s, fw::IDOK);
              }),
              fw::IDOK);
    EXPECT_EQ(AppTextConvParam().columns, std::vector<int>{columnOfB});
    EXPECT_EQ(AppTextConvParam().firstRow, 2);
    EXPECT_EQ(AppTextConvParam().lastRow, 4);

    // This run ends in Cancel, so the stored choice still belongs to the first document when the
    // second one opens the sheet. The reset seen there comes from the change of document alone.
    RunSheet(first, {}, [](Sheet& s) {
        CDataListTextPage& page = SelectionPage(s);
        EXPECT_EQ(page.SelectedColumns().size(), 1u);
        EXPECT_EQ(page.GetDlgItemText(Page::kIdFirst).str(), "2");
        EXPECT_EQ(page.GetDlgItemText(Page::kIdLast).str(), "4");
        Press(s, fw::IDCANCEL);
    });
    RunSheet(second, {}, [](Sheet& s) {
        CDataListTextPage& page = SelectionPage(s);
        EXPECT_TRUE(page.SelectedColumns().empty());
        // Rows 2 to 4 would fit into the seven rows of the second document too; they are dropped
        // all the same, for the full range 1 to 7.
        EXPECT_EQ(page.GetDlgItemText(Page::kIdFirst).str(), "1");
        EXPECT_EQ(page.GetDlgItemText(Page::kIdLast).str(), "7");
        Press(s, fw::IDCANCEL);
    });
}

TEST_F(TextOptionsSheetTest, OkOnChosenChannelsNeedsRowsInOrderAndAChannel)
{
    CKivDataDoc* doc = OpenData(5);
    ASSERT_NE(doc, nullptr);
    // One script makes four attempts at OK. A refused OK leaves the sheet open, so the script
    // mends one field and tries again; the message is queued before each press because it appears
    // during the press.
    const int result = RunSheet(doc, {}, [this](Sheet& s) {
        CDataListTextPage& page = SelectionPage(s);
        page.SetDlgItemText(Page::kIdFirst, "4");
        page.SetDlgItemText(Page::kIdLast, "3");
        page.SetItemSelected(0, true);
        services.prompt.Expect(tTextConvParam::kMsgLastBeforeFirst, fw::IDOK);
        Press(s, fw::IDOK);
        EXPECT_FALSE(s.IsEnded());
        // The rows 4 to 5 are in order now, so the missing channel is the one thing left to
        // complain about.
        page.SetDlgItemText(Page::kIdLast, "5");
        page.SetItemSelected(0, false);
        services.prompt.Expect(tTextConvParam::kMsgNothingSelected, fw::IDOK);
        Press(s, fw::IDOK);
        EXPECT_FALSE(s.IsEnded());
        // Rows beyond the document are the framework's range message.
        page.SetItemSelected(0, true);
        page.SetDlgItemText(Page::kIdLast, "6");
        services.prompt.Expect(kIdpIntRange, fw::IDOK);
        Press(s, fw::IDOK);
        EXPECT_FALSE(s.IsEnded());
        page.SetDlgItemText(Page::kIdLast, "5");
        // The command goes straight to the page's message routing, without a button press. It
        // selects the three inputs and the calculated channel, four columns in all.
        page.OnCmdMsg(CDataListTextPage::kIdSelectAll, fw::CN_COMMAND, nullptr);
        Press(s, fw::IDOK);
    });
    ASSERT_EQ(result, fw::IDOK);
    EXPECT_EQ(AppTextConvParam().columns.size(), 4u);
    EXPECT_EQ(AppTextConvParam().firstRow, 4);
    EXPECT_EQ(AppTextConvParam().lastRow, 5);
    EXPECT_EQ(AppTextConvParam().page, tTextConvParam::kPageSelection);
}

TEST_F(TextOptionsSheetTest, SelectionButtonTakesTheViewsRowsOnlyWhenItSpansRows)
{
    CKivDataDoc* doc = OpenData(9);
    ASSERT_NE(doc, nullptr);
    // The range covers two columns but a single row, 2 to 2, and that is not enough to enable the
    // button.
    RunSheet(doc, CCellRange{2, 0, 2, 1}, [](Sheet& s) {
        EXPECT_FALSE(Enabled(SelectionPage(s), CDataListTextPage::kIdSelectionAsSteps));
        Press(s, fw::IDCANCEL);
    });
    RunSheet(doc, CCellRange{2, 0, 5, 1}, [](Sheet& s) {
        CDataListTextPage& page = SelectionPage(s);
        ASSERT_TRUE(Enabled(page, CDataListTextPage::kIdSelectionAsSteps));
        Press(page, CDataListTextPage::kIdSelectionAsSteps);
        // Grid rows count from 0 and the page's steps from 1: rows 2 to 5 become 3 to 6.
        EXPECT_EQ(page.GetDlgItemText(Page::kIdFirst).str(), "3");
        EXPECT_EQ(page.GetDlgItemText(Page::kIdLast).str(), "6");
        Press(s, fw::IDCANCEL);
    });
}

TEST_F(TextOptionsSheetTest, OneLineIsOfferedOnlyWithNamesAndUnits)
{
    CKivDataDoc* doc = OpenData(3);
    ASSERT_NE(doc, nullptr);
    RunSheet(doc, {}, [](Sheet& s) {
        for (int index : {0, 1}) {
            ASSERT_TRUE(s.SetActivePage(index));
            Page& page = *s.GetPage(index);
            EXPECT_TRUE(Enabled(page, Page::kIdOneLine)) << index;
            // Each press toggles its box. Pressing Unit and Name twice brings both back on, so
            // each box is tested with the other one set, and the second page starts from the same
            // state as the first.
            Press(page, Page::kIdUnit);
            EXPECT_FALSE(Enabled(page, Page::kIdOneLine)) << index;
            Press(page, Page::kIdUnit);
            Press(page, Page::kIdName);
            EXPECT_FALSE(Enabled(page, Page::kIdOneLine)) << index;
            Press(page, Page::kIdName);
            EXPECT_TRUE(Enabled(page, Page::kIdOneLine)) << index;
        }
        Press(s, fw::IDCANCEL);
    });
}

TEST_F(TextOptionsSheetTest, LimitsOutsideTheirRangesKeepThePage)
{
    CKivDataDoc* doc = OpenData(3);
    ASSERT_NE(doc, nullptr);
    struct Case {
        const char* name;
        int id;
        const char* text;
        bool accepted;
    };
    // On pages 1 to 3 the two fields hold the most columns and the most rows of one file, not the
    // first and last row as on page 0. Both limits are inclusive: 1320 columns pass and 1321 fail,
    // 10000000 rows pass and 10000001 fail, and 0 fails for both.
    const Case cases[] = {
        {"no columns", Page::kIdFirst, "0", false},     {"too many columns", Page::kIdFirst, "1321", false},
        {"most columns", Page::kIdFirst, "1320", true}, {"no rows", Page::kIdLast, "0", false},
        {"too many rows", Page::kIdLast, "10000001", false}, {"most rows", Page::kIdLast, "10000000", true},
    };
    for (const Case& c : cases) {
        for (int index : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " on page " + std::to_string(index));
            // Back to the defaults before each run, so that a limit accepted in one case is not
            // carried into the next.
            AppTextConvParam() = tTextConvParam();
            AppTextConvParam().page = index;
            const int result = RunSheet(doc, {}, [&](Sheet& s) {
                ASSERT_EQ(s.GetActiveIndex(), index);
                Page& page = *s.GetPage(index);
                page.SetDlgItemText(c.id, c.text);
                if (!c.accepted) {
                    // The message is queued twice, once for the attempt to change the page and
                    // once for OK, since each of them checks the field again.
                    services.prompt.Expect(kIdpIntRange, fw::IDOK);
                    // Neither another page nor OK lets go of it.
                    EXPECT_FALSE(s.SetActivePage(0)) << c.name;
                    services.prompt.Expect(kIdpIntRange, fw::IDOK);
                }
                Press(s, fw::IDOK);
                EXPECT_EQ(s.IsEnded(), c.accepted) << c.name;
                if (!s.IsEnded())
                    Press(s, fw::IDCANCEL);
            });
            // A refused value ends in Cancel through the script's last step, so the result tells
            // the two kinds of case apart.
            EXPECT_EQ(result, c.accepted ? fw::IDOK : fw::IDCANCEL) << c.name << " page " << index;
        }
    }
    // Left by the very last run, the largest row limit on page 3; the reset before each run rules
    // out an earlier one.
    EXPECT_EQ(AppTextConvParam().rowLimit, 10000000);
}

TEST_F(TextOptionsSheetTest, EachPageShowsTheChoicesMadeOnAnother)
{
    CKivDataDoc* doc = OpenData(3);
    ASSERT_NE(doc, nullptr);
    const int result = RunSheet(doc, {}, [](Sheet& s) {
        // The sheet is moved from page to page as a user would, since the choices made on one page
        // have to reach the other through the change of page.
        ASSERT_TRUE(s.SetActivePage(1));
        Page& all = *s.GetPage(1);
        Press(all, Page::kIdName);
        all.SetDlgItemText(Page::kIdFirst, "17");
        ASSERT_TRUE(s.SetActivePage(3));
        Page& dadisp = *s.GetPage(3);
        // The name box is on by default, so the one press on page 1 switched it off, and page 3
        // has to show it off.
        EXPECT_FALSE(dadisp.GetDlgItemAs<fw::CButton>(Page::kIdName)->GetCheck());
        EXPECT_EQ(dadisp.GetDlgItemText(Page::kIdFirst).str(), "17");
        EXPECT_EQ(dadisp.GetDlgItem(Page::kIdTitle), nullptr);
        Press(s, fw::IDOK);
    });
    ASSERT_EQ(result, fw::IDOK);
    // The page in front at OK is stored as well, and with it the layout the sheet opens on next
    // time.
    EXPECT_EQ(AppTextConvParam().page, tTextConvParam::kPageDadisp);
    EXPECT_FALSE(AppTextConvParam().bName);
    EXPECT_EQ(AppTextConvParam().columnLimit, 17);
}

// The export command: chosen channels into one file, the whole list into
// block files named after the chosen one.
TEST_F(TextOptionsSheetTest, ExportWritesChosenChannelsOrTheWholeListInBlocks)
{
    CKivDataDoc* doc = OpenData(5);
    ASSERT_NE(doc, nullptr);
    CKivDataChDataView* view = ValueList(doc);
    ASSERT_NE(view, nullptr);

    // The export command creates its own sheet, so the script is hooked to the caption directly
    // instead of going through RunSheet.
    uiDialogs.On(Sheet::kIdsCaption, [](fw::CDialog& d) {
        auto& s = static_cast<Sheet&>(d);
        auto& page = static_cast<CDataListTextPage&>(*s.GetPage(0));
        page.SetItemSelected(2, true);
        page.SetDlgItemText(Page::kIdFirst, "2");
        page.SetDlgItemText(Page::kIdLast, "3");
        Press(s, fw::IDOK);
        return 0;
    });
    const auto chosen = dir / "chosen.csv";
    // The file name is queued before the command runs, because the save dialog opens in the middle
    // of it.
    dialogs.AnswerSave(fw::CString(chosen.string()));
    Run(view, tablecmd::kTextSave);
    const std::string text = ReadFile(chosen);
    // The comma before and the line end after show CH-C as the last column of the heading line.
    EXPECT_NE(text.find(",CH-C\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("CH-A"), std::string::npos) << text;
    // A data line starts with its step number, so a line end, the number and a comma find exactly
    // one row. Rows 2 and 3 are there and 4 is not.
    EXPECT_NE(text.find("\r\n2,"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n3,"), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\n4,"), std::string::npos) << text;

    uiDialogs.On(Sheet::kIdsCaption, [](fw::CDialog& d) {
        auto& s = static_cast<Sheet&>(d);
        EXPECT_EQ(s.GetActiveIndex(), 0) << "the last layout comes back";
        s.SetActivePage(1);
        // At most 3 columns and 4 rows to a file: four channels need two column blocks and five
        // rows need two row blocks, which makes four files.
        s.GetPage(1)->SetDlgItemText(Page::kIdFirst, "3");
        s.GetPage(1)->SetDlgItemText(Page::kIdLast, "4");
        Press(s, fw::IDOK);
        return 0;
    });
    dialogs.AnswerSave(fw::CString((dir / "all.txt").string()));
    Run(view, tablecmd::kTextSave);
    // The format follows the extension of the chosen name: .csv gave commas above, .txt gives tabs
    // and the .TXT ending of the block files.
    EXPECT_EQ(AppTextConvParam().format, tTextConvParam::kTxt);
    for (const char* name : {"all_1_1.TXT", "all_1_2.TXT", "all_2_1.TXT", "all_2_2.TXT"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "all_3_1.TXT"));
    // The first four rows fill one block, so the last file holds row 5 and no row 4.
    const std::string last = ReadFile(dir / "all_2_2.TXT");
    EXPECT_NE(last.find("\r\n5\t"), std::string::npos) << last;
    EXPECT_EQ(last.find("\r\n4\t"), std::string::npos) << last;
}

TEST(FolderDialogTest, LongPathsAreShownCutAfterThirtyFiveCharacters)
{
    // Forty characters are cut to 35 and get three dots on top. Exactly 35 are shown as they are,
    // without dots.
    const std::string forty(40, 'a');
    std::string shown(35, 'a');
    shown.append("...");
    EXPECT_EQ(CFolderDialog::ShownPath(fw::CString(forty)).str(), shown);
    EXPECT_EQ(CFolderDialog::ShownPath(fw::CString(std::string(35, 'b'))).str(), std::string(35, 'b'));
    // Characters, not bytes: a Japanese name is not cut inside a character.
    std::string japanese;
    // Each of these characters takes three bytes in UTF-8, so the 35 that are kept make 105 bytes.
    // A cut at 35 bytes would fall inside the twelfth character.
    for (int i = 0; i < 36; ++i)
        japanese += "デ";
    std::string cut = japanese.substr(0, 35 * 3);
    cut.append("...");
    EXPECT_EQ(CFolderDialog::ShownPath(fw::CString(japanese)).str(), cut);
}

TEST_F(TextOptionsSheetTest, FolderDialogAnswersTheChosenFolderAndKeepsTheCurrentOne)
{
    // Taken before the dialog exists, to show at the end that neither the choice nor the cancel
    // moved the working directory of the process.
    const auto before = std::filesystem::current_path();
    CFolderDialog dlg(fw::CString(dir.Path().string()), 0x1);
    // The dialog adds a bit of its own to the caller's flags: 0x1 and 0x40 give 0x41.
    EXPECT_EQ(dlg.GetFlags(), 0x41u);
    dialogs.AnswerFolder(fw::CString((dir / "out").string()));
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.GetFolderPath().str(), (dir / "out").string());
    dialogs.Cancel(fw::test::ScriptedFileDialogs::Kind::folder);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // After a cancel the path is the starting folder again, not the one chosen in the run before.
    EXPECT_EQ(dlg.GetFolderPath().str(), dir.Path().string());
    EXPECT_EQ(std::filesystem::current_path(), before);
}

} // namespace
} // namespace dataview
