// The max/min/average page: three columns per recorded channel, channel
// labels from channel numbers, and the text file of chosen channels and
// steps.

#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/pages/HistoryPageFixture.h"

#include "framework/ui/Controls.h"
#include "grid/views/GridPane.h"
#include "project/views/pages/MmaListTextDlg.h"
#include "project/views/pages/PrjMMAView.h"
#include "tests/support/ui/CutTexts.h"
#include "tests/support/ui/DialogFixture.h"

#include "framework/core/Cp932.h"

#include <QListWidget>

#include <functional>

namespace prjview {
namespace {

class MMAPageTest : public HistoryPageFixture {
protected:
    void Open()
    {
        // The steps must exist before the channels are added, because AddChannel gives values to
        // the existing steps only.
        MakeHistory(3, {"D1", "", "D3"});
        AddChannel(0, "温度", "℃");
        AddChannel(5, "圧力", "kPa");
        AddChannel(7, "流量", "L");
        AddChannel(512, "計算", "");
        page = Show<CPrjMMAView>(prjcmd::kPageStatistics);
        ASSERT_NE(page, nullptr);
        // The options are static and outlive a test, so they are reset here; otherwise one test's
        // chosen channels and check boxes would carry over to the next.
        CMmaListTextOption::Current() = CMmaListTextOption();
    }
    // Header row 0 holds the channel's name, row 1 its unit and row 2 the kind of value.
    std::string Header(int col, int row)
    {
        fw::CString text;
        page->GetColumnHeaderText(text, col, row, 1);
        return text.str();
    }
    // A channel takes three columns, so column / 3 is its place in the list and column % 3 the
    // kind: maximum, minimum, average. Column 5 is the average of the second channel.
    std::string Cell(int col, int row)
    {
        fw::CString text;
        page->GetSheetText(text, col, row, 1);
        return text.str();
    }
    // Runs dialog 148 choosing the list items `items`.
    void ScriptDialog(std::vector<int> items, std::function<void(fw::CDialog&)> more = {})
    {
        // The handler runs later, when the command opens the dialog, so it captures `items` and
        // `more` by value. Selections and `more` must come before the OK click, which takes the
        // dialog's state as it stands.
        uiDialogs.On(CMmaListTextDlg::kTemplateId, [items, more](fw::CDialog& d) {
            QListWidget* list = d.GetDlgItemAs<fw::CListBox>(CMmaListTextDlg::kIdList)->List();
            for (int i : items)
                list->item(i)->setSelected(true);
            if (more)
                more(d);
            appuitest::Click(d, fw::IDOK);
            return -1;
        });
    }
    // Runs the text save and returns the file's content, converted from code page 932 so that it
    // compares with the literals here. The file name is answered in advance, and the caller must
    // have scripted the options dialog before.
    std::string SaveText(const std::string& name)
    {
        dialogs.AnswerSave(fw::CString(PathOf(name)));
        FrameOf(doc)->ExecuteCommand(tablecmd::kTextSave);
        return fw::cp932::FromCp932(ReadAll(PathOf(name)));
    }
    CPrjMMAView* page = nullptr;
};

TEST_F(MMAPageTest, ColumnsAreEachChannelsMaximumMinimumAndAverage)
{
    Open();
    EXPECT_EQ(Header(0, 0), "温度");
    EXPECT_EQ(Header(0, 1), "℃");
    EXPECT_EQ(Header(0, 2), " 最大値");
    EXPECT_EQ(Header(4, 2), " 最小値");
    EXPECT_EQ(Header(5, 0), "圧力");
    // Column 3 is the second channel's maximum, so step 2 gives 2 * 10 + 1 = 21; column 5 below is
    // its average, 13 at step 1.
    EXPECT_EQ(Cell(3, 2), "21");
    EXPECT_EQ(Cell(5, 1), "13");
    // Four channels fill columns 0 to 11, so column 12 is the first one past them.
    EXPECT_EQ(Cell(12, 0), "");
    fw::CString text;
    page->GetRowHeaderText(text, 1, 2, 1);
    EXPECT_EQ(text.str(), "2024/05/03 10:20:30");
    // Step 0 has the cycle count -1, which shows as empty.
    page->GetRowHeaderText(text, 2, 0, 1);
    EXPECT_EQ(text.str(), "");
    page->GetTagText(text, 2, 0, 1);
    EXPECT_EQ(text.str(), "サイクル数");
}

// Each step's number, time and cycle count show whole in the row header.
TEST_F(MMAPageTest, StepTimesShowWholeInTheRowHeader)
{
    Open();
    fw::CString text;
    // A header that draws nothing would have no cut texts either, so the test first makes sure
    // that there is a text and that something was drawn.
    ASSERT_TRUE(page->GetRowHeaderText(text, 1, 0, 1));
    ASSERT_FALSE(text.IsEmpty());
    int drawn = 0;
    const std::vector<std::string> cut = uitest::CutTexts(*page->GetGrid()->GetPane(kIndexRowHeader), &drawn);
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(cut.empty()) << uitest::Lines(cut);
}

TEST_F(MMAPageTest, LabelsNameTheChannelNotItsPlaceInTheList)
{
    Open();
    const CMMAObject& history = doc->GetHistory();
    // The second argument is the place in the list, while the label comes from the channel number:
    // place 1 holds channel 5 and reads CH6. Channel 512 belongs to another series and reads NO13.
    EXPECT_EQ(MmaChannelLabel(history, 0).str(), "CH1");
    EXPECT_EQ(MmaChannelLabel(history, 1).str(), "CH6");
    EXPECT_EQ(MmaChannelLabel(history, 2).str(), "CH8");
    EXPECT_EQ(MmaChannelLabel(history, 3).str(), "NO13");
}

TEST_F(MMAPageTest, TextOfChosenChannelsAndStepsWithNameAndUnitOnOneLine)
{
    Open();
    doc->SetTestTitle("T");
    // List items 1 and 3 are 圧力 and 計算. The option stores them as their first columns, 1 * 3 = 3
    // and 3 * 3 = 9.
    ScriptDialog({1, 3}, [](fw::CDialog& d) {
        d.GetDlgItemAs<fw::CButton>(CMmaListTextDlg::kIdOneLine)->SetCheck(1);
        // The dialog counts steps from 1, so "2" leaves out step 0 and the values start at 11.
        d.SetDlgItemText(CMmaListTextDlg::kIdFirst, "2");
    });
    const std::string text = SaveText("mma.txt");
    const std::vector<int16_t> chosen{3, 9};
    EXPECT_EQ(CMmaListTextOption::Current().m_channels, chosen);
    std::vector<std::string> lines;
    // Splits at CRLF and relies on each line, the last one too, ending with it.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // The title, a line not checked here, two header lines and the steps 2 and 3.
    ASSERT_EQ(lines.size(), 6u) << text;
    EXPECT_EQ(lines[0], "T");
    // Name and unit are joined with a space, which stays at the end for 計算 because its unit is
    // empty.
    EXPECT_EQ(lines[2], "ステップ\t計測日時\t圧力 kPa\t圧力 kPa\t圧力 kPa\t計算 \t計算 \t計算 ");
    // The corner has one row: the lower header lines start with an empty
    // field for each of its two columns, the kinds under their channels.
    EXPECT_EQ(lines[3], "\t\t 最大値\t 最小値\t 平均値\t 最大値\t 最小値\t 平均値");
    EXPECT_EQ(lines[4], "2\t2024/05/02 10:20:30\t11\t12\t13\t11\t12\t13");
    EXPECT_EQ(lines[5], "3\t2024/05/03 10:20:30\t21\t22\t23\t21\t22\t23");
}

TEST_F(MMAPageTest, TheDialogKeepsItsChoiceForTheSameProjectAndChecksItsEntries)
{
    Open();
    ScriptDialog({0});
    SaveText("a.txt");
    // Reopened for the same project: the choice stays, the last step moves to the end.
    doc->GetHistory().Grow(3);
    services.prompt.ExpectText("始めのステップより", fw::IDOK);
    uiDialogs.On(CMmaListTextDlg::kTemplateId, [](fw::CDialog& d) {
        QListWidget* list = d.GetDlgItemAs<fw::CListBox>(CMmaListTextDlg::kIdList)->List();
        EXPECT_TRUE(list->item(0)->isSelected());
        EXPECT_FALSE(list->item(1)->isSelected());
        EXPECT_EQ(d.GetDlgItemText(CMmaListTextDlg::kIdLast).str(), "4");
        // First step 3 lies after last step 2, so OK brings up the message and leaves the dialog
        // open. The handler then has to give it up with IDCANCEL.
        d.SetDlgItemText(CMmaListTextDlg::kIdFirst, "3");
        d.SetDlgItemText(CMmaListTextDlg::kIdLast, "2");
        appuitest::Click(d, fw::IDOK);
        EXPECT_FALSE(d.IsEnded());
        return fw::IDCANCEL;
    });
    FrameOf(doc)->ExecuteCommand(tablecmd::kTextSave);
    // Another project: the choice is cleared and nothing chosen is refused.
    CMmaListTextOption::Current().m_document = CDocIdent(99, 99);
    services.prompt.Expect(CMmaListTextDlg::kMsgNothingChosen, fw::IDOK);
    uiDialogs.On(CMmaListTextDlg::kTemplateId, [](fw::CDialog& d) {
        QListWidget* list = d.GetDlgItemAs<fw::CListBox>(CMmaListTextDlg::kIdList)->List();
        EXPECT_EQ(list->selectedItems().size(), 0);
        appuitest::Click(d, fw::IDOK);
        EXPECT_FALSE(d.IsEnded());
        return fw::IDCANCEL;
    });
    FrameOf(doc)->ExecuteCommand(tablecmd::kTextSave);
}

TEST_F(MMAPageTest, OneLineNeedsBothNameAndUnit)
{
    Open();
    uiDialogs.On(CMmaListTextDlg::kTemplateId, [](fw::CDialog& d) {
        EXPECT_TRUE(appuitest::Enabled(d, CMmaListTextDlg::kIdOneLine));
        // Name and unit are both on after the reset in Open, so this click switches the unit off,
        // and the one-line choice must go with it.
        appuitest::Click(d, CMmaListTextDlg::kIdUnit);
        EXPECT_FALSE(appuitest::Enabled(d, CMmaListTextDlg::kIdOneLine));
        return fw::IDCANCEL;
    });
    FrameOf(doc)->ExecuteCommand(tablecmd::kTextSave);
}

} // namespace
} // namespace prjview
