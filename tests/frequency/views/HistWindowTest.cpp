// The frequency window: a frequency-data file opens with its tabs and
// time fields, the three tables show the analyses and counts, save and
// convert them as text and print them with their two-line header.
#ifdef KIV_FREQUENCY_VIEWS

#include "docbase/resources/GraphCommandIds.h"
#include "tests/frequency/views/HistWindowFixture.h"

#include "docview/controls/ZELEdit.h"
#include "docview/controls/ZELTabCtrl.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/Cp932.h"
#include "framework/core/PrintInfo.h"
#include "framework/core/RecordingSink.h"
#include "framework/core/DC.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Print.h"
#include "framework/ui/SplitterWnd.h"
#include "grid/model/TableFont.h"
#include "frequency/document/HistFileTextParam.h"
#include "frequency/model/HistTables.h"
#include "frequency/views/HistViewIds.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridTextFit.h"
#include "tests/frequency/document/HistDocFixture.h"
#include "tests/support/ui/CutTexts.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <QFile>
#include <QLineEdit>
#include <QSplitter>

#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>

namespace histview_test {
namespace {

using namespace histview;

// Decodes the whole text before splitting it at line feeds and dropping a carriage return at each
// line's end. A closing line break adds no extra entry: "a\r\n\r\nb\r\n" gives "a", "" and "b", so
// the line counts in the tests include empty lines between the tables but none after the last.
std::vector<std::string> Lines(const std::string& cp932)
{
    const std::string text = fw::cp932::FromCp932(cp932);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Counts the page objects by their marker in the raw bytes. A file that cannot be opened gives -1,
// which no real page count can equal.
int PdfPages(const std::filesystem::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    int pages = 0;
    // The search text is also the start of "/Type /Pages", the node that groups pages. Comparing
    // twelve bytes, one more than the search text has, leaves those nodes out of the count.
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        pages += pdf.mid(at, 12) != "/Type /Pages";
    return pages;
}

// False also covers a title field whose widget is no QLineEdit.
bool ReadOnly(CHistFrame* frame)
{
    auto* line = qobject_cast<QLineEdit*>(frame->Bar().TitleField()->Widget());
    return line && line->isReadOnly();
}

// Asks the target for a command's state as a menu does before it is shown. The check mark is
// returned and the enabled state goes to `enabled`; a target that does not handle the command
// fails the test, but the caller still goes on.
bool UpdateChecked(fw::CCmdTarget& target, unsigned id, bool& enabled)
{
    fw::CCmdUI ui(id);
    EXPECT_TRUE(target.OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui)) << id;
    enabled = ui.m_bEnabled;
    return ui.m_nCheck != 0;
}

// Ten plus and ten minus slices over full scale 1000, one count column;
// the counts run 1..20 from the most negative slice, slice -5 empty.
std::unique_ptr<CHistCountArray> TwentySlices()
{
    std::vector<double> counts(20);
    std::iota(counts.begin(), counts.end(), 1.0);
    // Index 0 is slice -10, so index 5 is slice -5, which would otherwise hold 6.
    counts[5] = 0;
    auto a = std::make_unique<CHistCountArray>();
    a->m_startTime = {{14, 10, 2, 10, 30, 0}};
    a->m_endTime = {{14, 10, 2, 11, 31, 1}};
    // The span between the two times: 10:30:00 to 11:31:01 is 3600 + 60 + 1 seconds.
    a->m_measuringTime = 3661;
    a->Add(MakeAnalysis("DN_1", kHistTime, 10, 10, 1000.0f, counts));
    // Four count columns of five slices each, 3 plus and 2 minus, one column after the other.
    // Index 19 = 3 * 5 + 4 is therefore the top plus slice of the last column.
    std::vector<double> peak(4 * 5, 0.0);
    peak[19] = 7;
    a->Add(MakeAnalysis("DN_2", kHistPeakValley, 3, 2, 1000.0f, peak));
    return a;
}

// Goes from the input page to the frequency page by command and back by tab, checking after each
// step that the current switch and the active view agree.
TEST_F(HistWindowFixture, FileOpensWithItsTabsAndSwitchesByTabOrCommand)
{
    CHistDoc* doc = OpenRecord(histtest::FixtureRecord());
    ASSERT_NE(doc, nullptr);
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    CZELTabCtrl* tabs = frame->Bar().Tabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetItemCount(), 2);
    fw::CString text;
    int image = 0;
    tabs->GetItem(0, text, image);
    EXPECT_EQ(text, "入力CH");
    tabs->GetItem(1, text, image);
    EXPECT_EQ(text, "頻度データ");
    // Both tabs are there to be clicked.
    frame->Widget()->window()->show();
    // Pending show and layout events are run first, so that the sizes below are those of the shown
    // window.
    QCoreApplication::processEvents();
    const QWidget* strip = tabs->Widget();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_GE(strip->width(), tabs->GetItemRect(1).right) << "the strip holds its second tab";
    EXPECT_GE(strip->height(), tabs->GetItemRect(1).Height());
    EXPECT_GT(tabs->GetItemRect(1).Width(), 0);
    // The three tables write in the font of every other table.
    for (CHistDataViewBase* view : {static_cast<CHistDataViewBase*>(frame->InputView()),
                                    static_cast<CHistDataViewBase*>(frame->AnalysisView()),
                                    static_cast<CHistDataViewBase*>(frame->CountView())})
        EXPECT_EQ(view->GetGrid()->GetStyle()->GetPane(kPaneSheet).m_format.lf.lfHeight, kTableFontHeight);
    EXPECT_EQ(frame->GetCurrentSwitch(), kIdShowInput);
    EXPECT_EQ(frame->GetActiveView(), frame->InputView());
    // In MFC the frame lays out the child with this id as its main pane. The page in front must
    // carry it both here and after the switch, so the id has to move along with the page.
    EXPECT_EQ(frame->GetCurrentClient()->GetDlgCtrlID(), fw::AFX_IDW_PANE_FIRST);

    // Each pane of the frequency client holds its view alone.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(frame->FrequencyClient()->RowSplitter(row)->count(), 1) << row;
    frame->OnSwitchClient(kIdShowFrequency);
    EXPECT_EQ(frame->GetCurrentSwitch(), kIdShowFrequency);
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(frame->GetActiveView(), frame->AnalysisView());
    EXPECT_EQ(frame->GetCurrentClient()->GetDlgCtrlID(), fw::AFX_IDW_PANE_FIRST);
    // The command of the page in front is checked. The other one is unchecked but stays enabled,
    // or the user could not get back to that page.
    bool enabled = false;
    EXPECT_TRUE(UpdateChecked(*frame, kIdShowFrequency, enabled));
    EXPECT_FALSE(UpdateChecked(*frame, kIdShowInput, enabled));
    EXPECT_TRUE(enabled);

    // The tab gives the same state as the command.
    tabs->SetCurSel(0);
    EXPECT_EQ(frame->GetCurrentSwitch(), kIdShowInput);
    EXPECT_EQ(frame->GetActiveView(), frame->InputView());
    EXPECT_TRUE(UpdateChecked(*frame, kIdShowInput, enabled));
}

TEST_F(HistWindowFixture, BarShowsTheRecordTimesAsTheInformationLine)
{
    CHistDoc* doc = OpenRecord(TwentySlices());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    fw::CString info;
    frame->GetInfoText(info, ',');
    // The separator passed in stands between a caption and its value as well as between the pairs,
    // so the line splits into six fields.
    EXPECT_EQ(info.str(), "測定開始時刻,'14/10/02 10:30:00,測定停止時刻,'14/10/02 11:31:01,測定時間,1:01:01");
    struct Row {
        const char* name;
        int64_t seconds;
        const char* text;
    } rows[] = {
        {"an hour, a minute, a second", 3661, "1:01:01"},
        {"a day less one second does not carry", 86399, "23:59:59"},
        {"more than a day", 90000, "25:00:00"},
        {"nothing", 0, "0:00:00"},
    };
    // Hours are neither padded nor wrapped at a day: 90000 seconds are 25 * 3600 and show as
    // 25:00:00. Minutes and seconds take two digits, so zero shows as 0:00:00.
    for (const Row& r : rows)
        EXPECT_EQ(CHistFrame::FormatMeasuringTime(r.seconds).str(), r.text) << r.name;
}

// Types a title while the document is unlocked, then sends the lock command twice and follows the
// field and the edit commands through both states.
TEST_F(HistWindowFixture, TitleFieldIsReadOnlyExactlyWhileTheDocumentIsLocked)
{
    CHistDoc* doc = OpenRecord(TwentySlices());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Bar().TitleField()->GetWindowText(), "試験1");
    // Typing has to reach the document itself and mark it as modified, not just change the text in
    // the field.
    frame->Bar().TitleField()->TypeText("荷重試験");
    EXPECT_EQ(doc->GetTestTitle(), "荷重試験");
    EXPECT_TRUE(doc->IsModified());
    CHistAmpInView* view = frame->InputView();
    // The command is a toggle: sent once it locks, and sent again at the end of the test it makes
    // the field writable.
    ASSERT_TRUE(view->OnCmdMsg(graphcmd::kEditLock, fw::CN_COMMAND, nullptr));
    EXPECT_TRUE(doc->IsEditLocked());
    EXPECT_TRUE(ReadOnly(frame));
    bool enabled = true;
    UpdateChecked(*view, fw::ID_EDIT_UNDO, enabled);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(UpdateChecked(*view, graphcmd::kEditLock, enabled));
    // Copying only reads the record, so the lock leaves it available.
    UpdateChecked(*view, fw::ID_EDIT_COPY, enabled);
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(view->OnCmdMsg(graphcmd::kEditLock, fw::CN_COMMAND, nullptr));
    EXPECT_FALSE(ReadOnly(frame));
}

TEST_F(HistWindowFixture, CountViewShowsSlicesFromTheTopPlusToTheLowestMinus)
{
    CHistDoc* doc = OpenRecord(TwentySlices());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    CHistCountView* counts = frame->CountView();
    ASSERT_EQ(counts->GetAnalysisIndex(), 0);
    // Rows 0 to 9 are slices 10 to 1 and rows 10 to 19 are slices -1 to -10; there is no slice 0.
    // One slice is 1000 / 10 = 100 wide, so row 14 is slice -5 at -500. The tank runs the other
    // way: row r shows index 19 - r, so row 9 shows index 10, the count 11. A count of zero shows
    // as an empty text.
    struct Row {
        int32_t row;
        const char* slice;
        const char* value;
        const char* count;
    } rows[] = {
        {0, "10", "1000", "20"}, {9, "1", "100", "11"}, {10, "-1", "-100", "10"},
        {14, "-5", "-500", ""},  {19, "-10", "-1000", "1"},
    };
    for (const Row& r : rows) {
        fw::CString slice, value, count;
        counts->GetRowHeaderText(slice, 0, r.row, 0);
        counts->GetRowHeaderText(value, 1, r.row, 0);
        counts->GetSheetText(count, 0, r.row, 0);
        EXPECT_EQ(slice.str(), r.slice) << r.row;
        EXPECT_EQ(value.str(), r.value) << r.row;
        EXPECT_EQ(count.str(), r.count) << r.row;
    }
    // A time analysis has a single count column, and its 10 plus and 10 minus slices give twenty
    // rows.
    EXPECT_EQ(counts->GetGrid()->GetSheetPane()->ColumnCount(), 1);
    EXPECT_EQ(counts->GetGrid()->GetSheetPane()->RowCount(), 20);

    // The analysis view's current row chooses the analysis below.
    frame->AnalysisView()->ShowAnalysis(1);
    EXPECT_EQ(counts->GetAnalysisIndex(), 1);
    // The second analysis has another shape, so the count grid has to take on new dimensions: four
    // columns, and 3 + 2 rows.
    EXPECT_EQ(counts->GetGrid()->GetSheetPane()->ColumnCount(), 4);
    EXPECT_EQ(counts->GetGrid()->GetSheetPane()->RowCount(), 5);
    fw::CString label;
    // Index 3 is the last of the four count columns. Its caption must be the one HistCountLabel
    // gives for the same operation and column.
    counts->GetColumnHeaderText(label, 3, 0, 1);
    EXPECT_EQ(label.str(), HistCountLabel(kHistPeakValley, 3));
    // No current row above leaves the counts as they are.
    frame->AnalysisView()->ShowAnalysis(-1);
    EXPECT_EQ(counts->GetAnalysisIndex(), 1);
    frame->AnalysisView()->ShowAnalysis(0);
    EXPECT_EQ(counts->GetGrid()->GetSheetPane()->ColumnCount(), 1);
}

TEST_F(HistWindowFixture, TextSaveSeparatorFollowsTheFileName)
{
    // Only the last extension of the file's own name counts, in upper or lower case.
    // "DATA.CSV.txt" ends in txt, "/d/.csv" is a name without an extension, and in "/d.csv/DATA"
    // the extension belongs to the folder, so all three get a tab.
    struct Row {
        const char* path;
        char sep;
    } rows[] = {
        {"/d/DATA.csv", ','}, {"/d/DATA.CSV.txt", '\t'}, {"/d/.csv", '\t'},
        {"/d.csv/DATA", '\t'}, {"DATA.Csv", ','},       {"/d/DATA.txt", '\t'},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CHistDataViewBase::SeparatorFor(r.path), r.sep) << r.path;
}

TEST_F(HistWindowFixture, AnalysisListIsSavedWithTitleInformationAndBothHeaderRows)
{
    // The title holds a comma and quotation marks, both special in a comma-separated file. The
    // saved field must be enclosed in quotation marks, with each inner one doubled.
    CHistDoc* doc = OpenRecord(TwentySlices(), "REC", "荷重,\"左\"");
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    CHistOpeView* list = frame->AnalysisView();
    // SaveTextFile is given only a path, so what it writes has to be chosen beforehand.
    list->SetTextMode(CHistOpeView::kSaveList);
    const std::filesystem::path path = dir / "DATA.csv";
    ASSERT_TRUE(list->SaveTextFile(fw::CString(path.string())));
    const std::vector<std::string> lines = Lines(ReadAll(path));
    // The title, the information line, two header rows and one row for each of the two analyses.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "\"荷重,\"\"左\"\"\"");
    EXPECT_EQ(lines[1], "測定開始時刻,'14/10/02 10:30:00,測定停止時刻,'14/10/02 11:31:01,測定時間,1:01:01");
    EXPECT_TRUE(lines[2].starts_with("NO,入力ｃｈ.,解析方法,")) << lines[2];
    EXPECT_TRUE(lines[2].ends_with(",ｵｰﾊﾞｰｶｳﾝﾄ,ｵｰﾊﾞｰｶｳﾝﾄ,最大,最大,最小,最小")) << lines[2];
    // The corner field and columns 0 to 6 empty: 正側 under ｵｰﾊﾞｰｶｳﾝﾄ.
    EXPECT_EQ(lines[3], ",,,,,,,,正側,負側,値,日時,値,日時");
    EXPECT_TRUE(lines[4].starts_with("DN_1,")) << lines[4];
    EXPECT_TRUE(lines[5].starts_with("DN_2,")) << lines[5];
}

// Every text of the analysis list fits its column in the face drawn here,
// the full scale with its raw value ("1000 [1000]") among them.
TEST_F(HistWindowFixture, AnalysisListColumnsHoldTheirTextsWhole)
{
    CHistDoc* doc = OpenRecord(TwentySlices());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    CHistOpeView* list = frame->AnalysisView();
    // The texts are measured in the sheet's own font and held against the width of the column they
    // stand in.
    const CZELGridPane* sheet = list->GetGrid()->GetSheetPane();
    const fw::LOGFONT& lf = list->GetGrid()->GetStyle()->m_sheet.m_format.lf;
    bool sawRaw = false;
    for (int32_t col = 0; col < sheet->ColumnCount(); ++col)
        for (int32_t row = 0; row < sheet->RowCount(); ++row) {
            fw::CString text;
            list->GetSheetText(text, col, row, 1);
            // A position above 0 means that a bracket follows some other text. Without this flag
            // the width checks could pass on a record that shows no raw values, which are the long
            // texts in question.
            sawRaw = sawRaw || text.Find(" [") > 0;
            EXPECT_GE(sheet->GetColumnWidth(col), gridfit::WidthFor(lf, text)) << text.str() << " in column " << col;
        }
    EXPECT_TRUE(sawRaw) << "the record shows raw values";
    // The header captions are checked as they are drawn, not by their measured width.
    const std::vector<std::string> cut = uitest::CutTexts(*list->GetGrid()->GetPane(kIndexColumnHeader));
    EXPECT_TRUE(cut.empty()) << uitest::Lines(cut);
}

TEST_F(HistWindowFixture, ShownCountsAreSavedBelowTheirAnalysisRow)
{
    CHistDoc* doc = OpenRecord(TwentySlices());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    CHistCountView* counts = frame->CountView();
    const std::filesystem::path path = dir / "COUNTS.txt";
    ASSERT_TRUE(counts->SaveTextFile(fw::CString(path.string())));
    const std::vector<std::string> lines = Lines(ReadAll(path));
    // Title and information, two header rows with the analysis's own row, an empty line, the count
    // heading and twenty slices make 27 lines.
    ASSERT_EQ(lines.size(), 2u + 3u + 1u + 1u + 20u);
    EXPECT_TRUE(lines[4].starts_with("DN_1\t")) << lines[4];
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "Slice\tValue\tCount");
    EXPECT_EQ(lines[7], "10\t1000\t20");
    EXPECT_EQ(lines[21], "-5\t-500\t");
    EXPECT_EQ(lines[26], "-10\t-1000\t1");
}

// Converts the same record twice, first with commas and then without, and looks at the names of
// the files as well as at the text in one of them.
TEST_F(HistWindowFixture, ConversionWritesOneFilePerAnalysisAndUpperCasesOnlyTheName)
{
    CHistDoc* doc = OpenRecord(TwentySlices());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    // The folder has lower case letters and a dot of its own. Upper-casing the whole path, or
    // cutting it at the wrong dot, would lead to another place.
    const std::filesystem::path folder = dir / "out.d";
    std::filesystem::create_directories(folder);
    // An existing file is overwritten without a question.
    std::ofstream(folder / "H141002103000_DN_2.CSV") << "old";
    CHistFileTextParam settings;
    settings.m_kind = CHistFileTextParam::kKindOwnText;
    settings.m_commaSeparated = 1;
    // The extension is dropped, the name goes to upper case and the analysis's name is appended:
    // "h141002103000.kivh" becomes "H141002103000_DN_1.CSV" for the first analysis.
    EXPECT_TRUE(frame->AnalysisView()->ConvertFile(fw::CString((folder / "h141002103000.kivh").string()), settings));
    EXPECT_TRUE(std::filesystem::exists(folder / "H141002103000_DN_1.CSV"));
    const std::vector<std::string> second = Lines(ReadAll(folder / "H141002103000_DN_2.CSV"));
    // The heading at index 6 follows the title, the information line, two header rows, the
    // analysis row and an empty line. More than seven lines means that at least one slice follows
    // it, and also that the single line "old" is gone.
    ASSERT_GT(second.size(), 7u);
    EXPECT_EQ(second[6], "Slice,Value,Peak,Valley,Peak/Valley,+Peak/-Valley");
    // Two analyses were written, yet the window must end up with the shown counts as its text mode
    // and the first analysis in the count view.
    EXPECT_EQ(frame->AnalysisView()->GetTextMode(), CHistOpeView::kSaveShownCounts);
    EXPECT_EQ(frame->CountView()->GetAnalysisIndex(), 0);

    settings.m_commaSeparated = 0;
    // A name without an extension works too, and without commas the files end in .TXT.
    EXPECT_TRUE(frame->AnalysisView()->ConvertFile(fw::CString((folder / "plain").string()), settings));
    EXPECT_TRUE(std::filesystem::exists(folder / "PLAIN_DN_1.TXT"));
    EXPECT_TRUE(std::filesystem::exists(folder / "PLAIN_DN_2.TXT"));
}

// The answer No ends the whole export, not just the one file. DN_1 keeps its old text, and DN_2 is
// not written although no file stands in its way.
TEST_F(HistWindowFixture, ExportStopsQuietlyWhenAnExistingFileIsNotOverwritten)
{
    CHistDoc* doc = OpenRecord(TwentySlices());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    std::ofstream(dir / "ALL_DN_1.CSV") << "old";
    services.prompt.Expect(kIdsOverwrite, fw::IDNO);
    // The result is still true, because a refusal by the user does not count as a failure.
    EXPECT_TRUE(frame->AnalysisView()->ExportEachAnalysis(fw::CString((dir / "ALL.CSV").string()), 1, false));
    EXPECT_EQ(ReadAll(dir / "ALL_DN_1.CSV"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "ALL_DN_2.CSV"));
}

TEST_F(HistWindowFixture, FormatCommandChangesTheFormatColumnAndUndoToggles)
{
    CHistDoc* doc = OpenRecord(histtest::FixtureRecord());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    CHistAmpInView* input = frame->InputView();
    // The selection is wider than the format column, so the command has to find the cells it may
    // change by itself.
    input->GetGrid()->SetSelection({0, 0, 1, CHistAmpInView::kFormatColumn}, {0, 0}, {1, 12}, false);
    // Cleared so that the checks below tell only what the format commands did.
    doc->SetModifiedFlag(false);
    // "0.000000" is no format an analysis can have: nothing changes, but
    // the record is written.
    const unsigned sixDecimals = 32804;
    ASSERT_TRUE(input->OnCmdMsg(sixDecimals, fw::CN_COMMAND, nullptr));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(input->CanUndo());

    const unsigned twoDecimals = 32800;
    ASSERT_TRUE(input->OnCmdMsg(twoDecimals, fw::CN_COMMAND, nullptr));
    EXPECT_TRUE(doc->IsModified());
    fw::CString format;
    input->GetSheetText(format, CHistAmpInView::kFormatColumn, 1, 0);
    EXPECT_EQ(format.str(), "0.00");
    bool enabled = false;
    EXPECT_TRUE(UpdateChecked(*input, twoDecimals, enabled));
    EXPECT_TRUE(enabled);
    // The fixture record's own format, "0.0", comes back.
    input->Undo();
    input->GetSheetText(format, CHistAmpInView::kFormatColumn, 0, 0);
    EXPECT_EQ(format.str(), "0.0");
    // Undo keeps one step and swaps it with the current state, so a second call brings "0.00"
    // back. With a stack of steps, this call would take back the six-decimals command, which
    // changed nothing, and the text would stay "0.0".
    input->Undo();
    input->GetSheetText(format, CHistAmpInView::kFormatColumn, 0, 0);
    EXPECT_EQ(format.str(), "0.00");
    // Only the format column takes a text.
    EXPECT_FALSE(input->SetSheetText(0, 10, "5", 1));
}

TEST_F(HistWindowFixture, PrintedTablesCarryTheirPagesAfterTheHeader)
{
    CHistDoc* doc = OpenRecord(TwentySlices());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    for (CHistDataViewBase* view :
         {static_cast<CHistDataViewBase*>(frame->AnalysisView()), static_cast<CHistDataViewBase*>(frame->CountView()),
          static_cast<CHistDataViewBase*>(frame->InputView())}) {
        fw::CPrintInfo info;
        // In MFC this flag prints without showing the print dialog.
        info.m_bDirect = true;
        const std::filesystem::path pdf = dir / "print.pdf";
        ASSERT_TRUE(fw::PrintViewToPdf(*view, fw::CString(pdf.string()), info));
        // The number of pages in the PDF must match the grid's own page list. Asking for at least
        // one page keeps two empty results from passing as equal.
        const int pages = static_cast<int>(view->GetGrid()->GetPages().size());
        EXPECT_GE(pages, 1);
        EXPECT_EQ(PdfPages(pdf), pages);
        // The table area has to begin well below the top edge, which leaves room for the header
        // lines.
        EXPECT_GT(view->GetPrintRect().top, 300);
    }
}

// Printed on paper whose device units are finer than the page's, the
// shown analysis's properties stand at the left margin like the title
// lines above them, one line each below those, and above the count table:
// the last of them whole, not under the table's first row.
TEST_F(HistWindowFixture, PrintedCountPropertiesStandAtTheMarginBetweenTitleAndTable)
{
    CHistDoc* doc = OpenRecord(TwentySlices());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    CHistCountView* view = frame->CountView();
    ASSERT_NE(view, nullptr);
    constexpr int kDpi = 600;
    // At 600 dots per inch, 4960 by 7016 dots are 210 by 297 mm, an A4 page.
    fw::RecordingSink sink(4960, 7016, kDpi, true);
    fw::CDC dc(&sink);
    fw::CPrintInfo info;
    info.m_rectDraw = fw::CRect(0, 0, 4960, 7016);
    // The calls come in MFC's printing order: OnBeginPrinting once for the job, then OnPrepareDC
    // and OnPrint for a page. The page number is set between them because both page calls get it
    // through `info`.
    view->OnBeginPrinting(&dc, &info);
    info.m_nCurPage = 1;
    view->OnPrepareDC(&dc, &info);
    view->OnPrint(&dc, &info);

    struct Line {
        int x, y;
        std::string text;
    };
    std::vector<Line> titles;
    std::vector<Line> properties;
    for (const std::string& entry : sink.Log()) {
        Line line;
        char text[256] = {};
        // Only a log entry with a position and a quoted, non-empty text yields all three values;
        // the others are skipped. The limit of 255 leaves room for the closing null in the buffer.
        if (std::sscanf(entry.c_str(), "text %d,%d \"%255[^\"]\"", &line.x, &line.y, text) != 3)
            continue;
        line.text = text;
        // The title is known by its exact text, the default one from OpenRecord. Of the rest, a
        // full-width colon marks a property line.
        if (line.text == "試験1")
            titles.push_back(line);
        else if (line.text.find("：") != std::string::npos)
            properties.push_back(line);
    }
    ASSERT_EQ(titles.size(), 1u) << "the test title";
    ASSERT_GE(properties.size(), 3u) << "name and the analysis's columns";
    const int tableTop = view->GetPrintCellsRect().top;
    // Starts at the title and moves down with each property, so a line that is level with or above
    // the one before it fails.
    int y = titles.front().y;
    for (const Line& p : properties) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(p.x, titles.front().x) << "at the left margin";
        EXPECT_GT(p.y, y);
        y = p.y;
    }
    // The log gives a position but no height, so the distance between the first two properties
    // stands in for the height of the last one.
    const int pitch = properties[1].y - properties[0].y;
    EXPECT_LE(y + pitch, tableTop) << "the last property ends above the table";
}

// The input channels' column captions stand centred in their cells, as
// on every page of the project: "入力ﾓｰﾄﾞ" over both header rows and
// "ﾛｰﾊﾟｽﾌｨﾙﾀ" over its two columns.
TEST_F(HistWindowFixture, InputCaptionsStandCentredInTheirCells)
{
    CHistDoc* doc = OpenRecord(histtest::FixtureRecord());
    ASSERT_NE(doc, nullptr);
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    CZELGridPane* header = frame->InputView()->GetGrid()->GetPane(kIndexColumnHeader);
    ASSERT_NE(header, nullptr);
    // The left edge of a column is the sum of the widths before it; the column count gives the
    // right end of the header.
    auto left = [&](int32_t col) {
        int x = 0;
        for (int32_t c = 0; c < col; ++c)
            x += header->GetColumnWidth(c);
        return x;
    };
    QWidget* widget = header->Widget();
    // Widened so that the captions lie inside the grabbed picture; a pixel outside it could not be
    // read.
    widget->resize(std::max(widget->width(), left(header->ColumnCount()) + 2), 200);
    const QImage shown = widget->grab().toImage();
    const int rowTop = header->GetRowHeight(0);
    const int bottom = rowTop + header->GetRowHeight(1);
    struct Caption {
        const char* name;
        QRect cell;
    };
    // Each cell is taken in by 2 pixels on all sides so that its lines are not counted as ink. The
    // first caption spans column 1 over both header rows, the second spans columns 3 and 4 in the
    // upper row only.
    const Caption captions[] = {
        {"入力ﾓｰﾄﾞ", QRect(left(1) + 2, 2, header->GetColumnWidth(1) - 4, bottom - 4)},
        {"ﾛｰﾊﾟｽﾌｨﾙﾀ", QRect(left(3) + 2, 2, left(5) - left(3) - 4, rowTop - 4)},
    };
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.name);
        // Grows to the smallest rectangle around the dark pixels. It starts as a null rectangle,
        // which adds nothing when united with another.
        QRect ink;
        for (int y = c.cell.top(); y <= c.cell.bottom(); ++y)
            for (int x = c.cell.left(); x <= c.cell.right(); ++x)
                if (qGray(shown.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        // Compares the space left of the ink with the space right of it: 10 and 12 pixels pass, 10
        // and 13 do not. The check from top to bottom allows one pixel more.
        EXPECT_LE(std::abs((ink.left() - c.cell.left()) - (c.cell.right() - ink.right())), 2);
        EXPECT_LE(std::abs((ink.top() - c.cell.top()) - (c.cell.bottom() - ink.bottom())), 3);
    }
}

// The left edge of column `col` and the top of row `row` in `pane`.
QPoint CellOrigin(const CZELGridPane& pane, int32_t col, int32_t row)
{
    // Given the column and row counts instead of a cell, the sums reach the far corner of the
    // whole table, which the tests use to size a pane.
    int x = 0;
    for (int32_t c = 0; c < col; ++c)
        x += pane.GetColumnWidth(c);
    int y = 0;
    for (int32_t r = 0; r < row; ++r)
        y += pane.GetRowHeight(r);
    return {x, y};
}

// The darkest grey of a cell's inside, and the grey of its bottom-right
// corner inside its lines (the cell's fill, past its text).
std::pair<int, int> DarkestAndFill(const QImage& shown, const CZELGridPane& pane, int32_t col, int32_t row)
{
    const QPoint at = CellOrigin(pane, col, row);
    // Leaves out the cell's lines, which would otherwise be taken for dark text. A cell 20 wide at
    // x = 100 is read from 102 to 117.
    const QRect inside(at.x() + 2, at.y() + 2, pane.GetColumnWidth(col) - 4, pane.GetRowHeight(row) - 4);
    int darkest = 255;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    // QRect's right() and bottom() name the last pixel inside the rectangle, so this one still
    // belongs to the cell.
    return {darkest, qGray(shown.pixel(inside.right(), inside.bottom()))};
}

TEST_F(HistWindowFixture, InputPageShowsItsSettingsGreyOnWhiteWithTheKeyboardInTheTable)
{
    CHistDoc* doc = OpenRecord(histtest::FixtureRecord());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    QWidget* window = frame->Widget()->window();
    window->show();
    QCoreApplication::processEvents();
    // The table, not the title field, has the keyboard: its current cell
    // shows framed, not inverted as in a table without the focus.
    const QWidget* focus = window->focusWidget();
    ASSERT_NE(focus, nullptr);
    const QWidget* view = frame->InputView()->Widget();
    // The focus may sit on the view's own widget or on a child such as a pane, so both are
    // accepted.
    EXPECT_TRUE(focus == view || view->isAncestorOf(focus)) << focus->metaObject()->className();

    CZELGridPane* sheet = frame->InputView()->GetGrid()->GetSheetPane();
    QWidget* cells = sheet->Widget();
    const QPoint end = CellOrigin(*sheet, sheet->ColumnCount(), sheet->RowCount());
    // The pane only grows here, far enough for the last column and row to be in the picture;
    // column 12 is read below.
    cells->resize(std::max(cells->width(), end.x() + 2), std::max(cells->height(), end.y() + 2));
    const QImage shown = cells->grab().toImage();
    struct Cell {
        const char* name;
        int32_t col;
        int darkestAtMost;
        int darkestAtLeast;
    };
    // Each text gets a band of grey. The upper limit shows that something was drawn at all, and
    // the lower limit of 150 keeps black text from passing as grey.
    const Cell rows[] = {
        {"input range, read-only: grey text", 2, 200, 150},
        {"display format: black text", 12, 60, 0},
    };
    for (const Cell& c : rows) {
        SCOPED_TRACE(c.name);
        const auto [darkest, fill] = DarkestAndFill(shown, *sheet, c.col, 1);
        // 255 is pure white, so a cell shaded or inverted behind its text fails.
        EXPECT_EQ(fill, 255) << "the window colour behind the text";
        EXPECT_LE(darkest, c.darkestAtMost);
        EXPECT_GE(darkest, c.darkestAtLeast);
    }
}

TEST_F(HistWindowFixture, CaptionsOfBothAnalysisTablesShowWholeBesideACornerAsHighAsTheirRows)
{
    CHistDoc* doc = OpenRecord(histtest::FixtureRecord());
    CHistFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    const std::pair<const char*, CHistDataViewBase*> tables[] = {{"input channels", frame->InputView()},
                                                                  {"analyses", frame->AnalysisView()}};
    for (const auto& [name, table] : tables) {
        SCOPED_TRACE(name);
        CZELGridPane* header = table->GetGrid()->GetPane(kIndexColumnHeader);
        const QPoint end = CellOrigin(*header, header->ColumnCount(), header->RowCount());
        // The header gets its full size first, so that no caption is cut merely by the edge of the
        // widget.
        header->Widget()->resize(end.x() + 2, end.y() + 2);
        int drawn = 0;
        const std::vector<std::string> cut = uitest::CutTexts(*header, &drawn);
        // Without a minimum number of drawn texts, a header that drew nothing would also have no
        // cut captions and would pass.
        EXPECT_GE(drawn, 13);
        EXPECT_TRUE(cut.empty()) << uitest::Lines(cut);
        const CZELGridPane* corner = table->GetGrid()->GetPane(kIndexCorner);
        // The corner is a pane with row heights of its own. Their sum must equal that of the
        // column header, or the two would end at different heights.
        EXPECT_EQ(CellOrigin(*corner, 0, corner->RowCount()).y(), end.y());
    }
}

} // namespace
} // namespace histview_test

#endif
