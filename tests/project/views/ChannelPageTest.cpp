// The input-channel page: its texts are the measuring system's, its edits
// reach the system through the document, undo restores them and a second
// undo redoes, and what the page shows is saved with the project.

#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "common/base/TextFile.h"
#include "framework/core/File.h"
#include "framework/core/StandardCommands.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"

#include <memory>
#include <sstream>

namespace prjview {
namespace {

// These are positions in the full 18-column sheet, not the attribute codes the measuring system
// uses. Column 9 shows code 24 and column 12 code 1001, for instance. In the 16-column layout the
// columns after the sixth move left, so tests of that layout ask CodeColumn() instead.
constexpr int kColSet = 0;
constexpr int kColName = 1;
constexpr int kColMode = 2;
constexpr int kColCoefficient = 9;
constexpr int kColShift = 12;

// Tests call OpenPage() themselves rather than having SetUp() do it, so that a test can first
// change projectHost, which decides the page's layout. The four pointers are borrowed from the
// open project and are null until OpenPage() has run.
class ChannelPageTest : public ProjectWindowFixture {
protected:
    // The ASSERT macros need a function returning void, which is why the results go into members
    // instead of being returned.
    void OpenPage()
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        page = ChannelPage(doc);
        ASSERT_NE(page, nullptr);
        grid = page->GetGrid();
        system = &doc->GetBoxArray();
    }
    void Select(int top, int col, int bottom, int right)
    {
        // The range is given as top, left, bottom, right. Both single cells passed after it are
        // the range's top left corner, so a selection of rows 0 to 3 has row 0 as its leading row.
        grid->SetSelection({top, col, bottom, right}, {top, col}, {top, col}, false);
    }
    fw::CString Shown(int row, int col)
    {
        fw::CString text;
        // GetSheetText() takes the column before the row, the reverse of this helper and of
        // SetSheetText(). A refused cell fails the test here but still returns whatever text there
        // is.
        EXPECT_TRUE(page->GetSheetText(text, col, row, 1));
        return text;
    }
    // Types a text into a cell as the in-cell editor hands it over.
    bool Type(int row, int col, const char* text)
    {
        Select(row, col, row, col);
        // The undo entry has to be recorded before the write, while the cell still holds its old
        // text. Recorded afterwards, Undo() would have nothing older to bring back.
        grid->RecordUndo(grid->GetSheetPane(), kChangeEdit, nullptr);
        return grid->SetSheetText(row, col, fw::CString(text), 1);
    }
    // The first row of a channel on a unit of `type`.
    int RowOfUnit(int type) const
    {
        // Code -2 reads the type of the unit a channel sits on. The scan stops at the first match,
        // and -1 means that no such unit is fitted, so callers assert on the result before using
        // it as a row.
        for (int row = 0; row < system->GetMeasuringCount(); ++row)
            if (static_cast<int>(system->GetChannelValue(row, -2)) == type)
                return row;
        return -1;
    }

    CKIV5980Doc* doc = nullptr;
    CPrjChView* page = nullptr;
    CZELViewGrid* grid = nullptr;
    CBoxArray* system = nullptr;
};

TEST_F(ChannelPageTest, EveryCellShowsTheMeasuringSystemsDisplayText)
{
    OpenPage();
    ASSERT_GT(system->GetMeasuringCount(), 0);
    EXPECT_EQ(grid->GetStyle()->GetPane(kPaneSheet).m_nCols, 18);
    // The position in this table is the sheet column and the entry is the code the system knows it
    // by: column 2 is code 7, column 13 is code 25. The order must follow the page's own column
    // order.
    static constexpr int codes[] = {0, 1000, 7, 20, 2, 34, 49, 50, 29, 24, 1002, 1003, 1001, 25, 1004, 1011, 1012, 1013};
    // First, middle and last row are enough to catch an offset between sheet rows and channels,
    // without comparing the whole table.
    for (int row : {0, system->GetMeasuringCount() / 2, system->GetMeasuringCount() - 1})
        for (int col = 0; col < 18; ++col) {
            fw::CString expected;
            system->GetChannelDisplayText(codes[col], row, expected);
            EXPECT_EQ(Shown(row, col), expected) << "row " << row << " col " << col;
        }
    fw::CString text;
    // Column 18 is one past the last, as columns count from 0. The page must report failure there,
    // not success with an empty text.
    EXPECT_FALSE(page->GetSheetText(text, 18, 0, 1));
}

TEST_F(ChannelPageTest, HeadersNameTheColumnsAndTheChannelsUnits)
{
    OpenPage();
    // The display argument separates drawing from copying. A caption merged over two header rows
    // is drawn from either row, but copied from the upper one only, so that "SET" does not appear
    // twice in copied text.
    struct Case {
        const char* name;
        int col, row, display;
        const char* text;
    } cases[] = {
        {"merged caption, top", 0, 0, 0, "SET"},
        {"merged caption, lower row copied", 0, 1, 0, ""},
        {"merged caption, lower row drawn", 0, 1, 1, "SET"},
        {"group caption", 4, 0, 0, "ﾛｰﾊﾟｽﾌｨﾙﾀ"},
        {"group member", 4, 1, 0, "周波数\n(Hz)"},
        {"inside a group", 10, 0, 0, ""},
        {"calibration member", 11, 1, 0, "容量"},
        {"option", 17, 1, 0, "Op.Data3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::CString text;
        ASSERT_TRUE(page->GetColumnHeaderText(text, c.col, c.row, c.display));
        EXPECT_EQ(text.str(), c.text);
    }
    fw::CString text;
    // Row headers also take column before row. Column 0 is the running number over the whole
    // sheet, counted from 1, and column 3 is the channel's number within its unit.
    ASSERT_TRUE(page->GetRowHeaderText(text, 0, 0, 1));
    EXPECT_EQ(text, "1");
    ASSERT_TRUE(page->GetRowHeaderText(text, 3, 0, 1));
    EXPECT_EQ(text, "1");
    const int volt = RowOfUnit(2);
    // The unit must not start at row 0. There the running number is 1 as well, and the check of
    // column 3 below could not tell a count that restarts at each unit from one that runs on.
    ASSERT_GT(volt, 0);
    ASSERT_TRUE(page->GetRowHeaderText(text, 2, volt, 1));
    EXPECT_TRUE(text.str().ends_with("(2)")) << text.str();
    ASSERT_TRUE(page->GetRowHeaderText(text, 3, volt, 1));
    EXPECT_EQ(text, "1");
    ASSERT_TRUE(page->GetTagText(text, 1, 0, 0));
    EXPECT_EQ(text.str(), "測定器");
    ASSERT_TRUE(page->GetTagText(text, 3, 1, 0));
    EXPECT_EQ(text.str(), "ch.");
    ASSERT_TRUE(page->GetTagText(text, 0, 1, 0));
    EXPECT_EQ(text.str(), "");
}

TEST_F(ChannelPageTest, WithoutTheHighPassColumnsUnitAndFormatMoveLeft)
{
    // This has to come before OpenPage(), because the page is created there and takes its layout
    // from the host.
    projectHost.highPass = false;
    OpenPage();
    EXPECT_EQ(page->GetLayoutMode(), 1);
    EXPECT_EQ(grid->GetStyle()->GetPane(kPaneSheet).m_nCols, 16);
    // Dropping codes 49 and 50 from columns 6 and 7 moves everything behind them two to the left:
    // code 25 goes from 13 to 11, code 1004 from 14 to 12, and code 29 from 8 to 6. A code without
    // a column gives -1.
    EXPECT_EQ(page->CodeColumn(25), 11);
    EXPECT_EQ(page->CodeColumn(1004), 12);
    EXPECT_EQ(page->CodeColumn(49), -1);
    EXPECT_EQ(page->ColumnCode(6), 29);
}

TEST_F(ChannelPageTest, TypedEditsReachTheSystemAndUndoThenRedo)
{
    OpenPage();
    const fw::CString before = Shown(2, kColName);
    // A new project may already count as modified. Clearing the flag makes sure that the check
    // further down sees the effect of the typed name.
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(Type(2, kColName, "LOAD1"));
    fw::CString name;
    system->GetChannelDisplayText(1000, 2, name);
    EXPECT_EQ(name, "LOAD1");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(page->CanUndo());
    page->Undo();
    EXPECT_EQ(Shown(2, kColName), before);
    page->Undo();
    EXPECT_EQ(Shown(2, kColName), "LOAD1");
    // A number typed into the shift column is the attribute's value.
    ASSERT_TRUE(Type(3, kColShift, "2.5"));
    // Reading the attribute as a number, not as cell text, shows that the typed text was converted
    // and stored. Code 1001 is the one behind kColShift.
    EXPECT_DOUBLE_EQ(system->GetChannelValue(3, 1001), 2.5);
    // Locked, nothing can be undone.
    doc->ToggleEditLock();
    // The shift edit above has just left something to undo, so the refusal can only come from the
    // lock.
    EXPECT_FALSE(page->CanUndo());
}

TEST_F(ChannelPageTest, DoubleClickOnSetTogglesTheSelectedRowsWithPollingStopped)
{
    OpenPage();
    const double first = system->GetChannelValue(0, 0);
    Select(0, kColSet, 3, kColSet);
    const int stops = projectHost.stops;
    page->OnSheetDoubleClick(0, kColSet, 0, {});
    // Row 0 alone decides the new state, and all four selected rows take it. They are not flipped
    // one by one, so a mixed selection ends up uniform.
    const double toggled = first == 1 ? 0 : 1;
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(system->GetChannelValue(row, 0), toggled) << row;
    EXPECT_GT(projectHost.stops, stops);
    // The counters run over the whole test. Equal totals mean that each stop of the polling was
    // followed by a restart, so an edit never leaves it stopped.
    EXPECT_EQ(projectHost.stops, projectHost.restarts);
    page->Undo();
    EXPECT_EQ(system->GetChannelValue(0, 0), first);
    // Neither while measuring nor while locked.
    panel.Attach(*doc, EPanelPhase::Recording);
    page->OnSheetDoubleClick(0, kColSet, 0, {});
    EXPECT_EQ(system->GetChannelValue(0, 0), first);
    // The panel is detached before the lock is set, so that each of the two conditions has to
    // block the double click by itself.
    panel.Detach();
    doc->ToggleEditLock();
    page->OnSheetDoubleClick(0, kColSet, 0, {});
    EXPECT_EQ(system->GetChannelValue(0, 0), first);
}

TEST_F(ChannelPageTest, ThermocoupleModeGreysTheCalibrationCellsAndRefusesTheirEditor)
{
    OpenPage();
    const int row = RowOfUnit(2);
    ASSERT_GE(row, 0);
    // The attribute is named twice, by its code 7 and by its sheet column. 21 is a mode for which
    // IsThermocouple() answers yes.
    ASSERT_TRUE(doc->SetChannelAttribute(7, kColMode, row, 21, nullptr));
    EXPECT_TRUE(page->IsThermocouple(row));
    EXPECT_EQ(page->CellTextColor(kColCoefficient, row), CPrjChView::kLightGrey);
    Select(row, kColCoefficient, row, kColCoefficient);
    CZELGridPane* sheet = grid->GetSheetPane();
    // The caller owns the returned editor, hence the unique_ptr, and null means that no editor
    // opens. The key is a digit, which the shift column accepts below, so it is the column that is
    // refused here and not the key.
    std::unique_ptr<CZELGridRichWnd> none(page->CreateCellEditorForKey(sheet, {0, 0, 50, 20}, "", '1', '1'));
    EXPECT_EQ(none, nullptr);
    Select(row, kColShift, row, kColShift);
    std::unique_ptr<CZELGridRichWnd> shift(page->CreateCellEditorForKey(sheet, {0, 0, 50, 20}, "", '1', '1'));
    // The cast gives null both for a missing editor and for one of another class, so this single
    // check covers both. The shift column stays editable in thermocouple mode.
    EXPECT_NE(dynamic_cast<CZELDegitEditWnd*>(shift.get()), nullptr);
    // The same cell refuses a letter: a numeric column opens no editor for a key that cannot begin
    // a number.
    std::unique_ptr<CZELGridRichWnd> letter(page->CreateCellEditorForKey(sheet, {0, 0, 50, 20}, "", 'x', 'X'));
    EXPECT_EQ(letter, nullptr);
    // A channel that is on shows its SET in blue.
    ASSERT_TRUE(doc->SetChannelAttribute(0, kColSet, row, 1, nullptr));
    EXPECT_EQ(page->CellTextColor(kColSet, row), CPrjChView::kBlue);
}

TEST_F(ChannelPageTest, WhileMeasuringOnlyNamesAndOptionDataAreEditable)
{
    OpenPage();
    panel.Attach(*doc, EPanelPhase::Recording);
    // Column 1 is kColName and column 15 is the first of the three option columns, which stay open
    // during a recording. The refused calls start at kColSet and kColCoefficient, which affect the
    // measurement itself.
    EXPECT_TRUE(page->CanEditCell(1, 1));
    EXPECT_TRUE(page->CanEditCell(15, 17));
    EXPECT_FALSE(page->CanEditCell(0, 1));
    EXPECT_FALSE(page->CanEditCell(9, 9));
}

TEST_F(ChannelPageTest, AnEditedNameIsSavedWithTheProject)
{
    OpenPage();
    ASSERT_TRUE(Type(1, kColName, "TORQUE"));
    const std::string path = PathOf("edited.kivp");
    ASSERT_TRUE(doc->DoSave(fw::CString(path), true));
    // The fixture's doc, page, grid and system belong to the closed project from here on and must
    // not be used again. That is also why the text below is read from the reopened page and not
    // through Shown(), which uses page.
    doc->OnCloseDocument();
    CKIV5980Doc* again = Open(path);
    ASSERT_NE(again, nullptr);
    CPrjChView* reopened = ChannelPage(again);
    ASSERT_NE(reopened, nullptr);
    fw::CString text;
    ASSERT_TRUE(reopened->GetSheetText(text, kColName, 1, 1));
    EXPECT_EQ(text, "TORQUE");
}

TEST_F(ChannelPageTest, TextExportWritesTitleTimingHeadersAndUsedRows)
{
    OpenPage();
    doc->SetTestTitle("Run, 1");
    const std::string path = PathOf("page.csv");
    {
        // The file is closed before ReadAll() opens it again, so that buffered text is on disk by
        // then.
        CTextFile file;
        ASSERT_TRUE(file.OpenFile(fw::CString(path), fw::CFile::modeCreate | fw::CFile::modeWrite));
        page->WriteText(file, true);
        file.Close();
    }
    std::istringstream in(ReadAll(path));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    // Stops the test before lines[4] is read from a shorter file.
    ASSERT_GE(lines.size(), 5u);
    // The title holds the separator and so must be quoted. getline() cuts at the line feed only,
    // which leaves the carriage return at the end of each line.
    EXPECT_EQ(lines[0], "\"Run, 1\"\r");
    EXPECT_EQ(lines[1].find(','), lines[1].find(',')) ;
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ','), 5);
    // Four row-header cells, then the eighteen columns.
    EXPECT_EQ(std::count(lines[2].begin(), lines[2].end(), ','), 4 + 18 - 1);
    EXPECT_EQ(lines[4].substr(0, 2), "1,");
    // Four lines come before the first channel: title, timing and two header rows.
    // GetLastUsedRow() counts from 0, so a last used row of 7 gives 4 + 7 + 1 = 12 lines.
    EXPECT_EQ(static_cast<int>(lines.size()), 4 + page->GetLastUsedRow(0, -1) + 1);
}

} // namespace
} // namespace prjview

namespace prjview {
namespace {

// Commands run through the project frame, as from a menu, while their state is asked of the page
// directly. Both helpers need OpenPage() to have run. Deriving shares the base fixture's helpers
// without running its tests again.
class ChannelCommandTest : public ChannelPageTest {
protected:
    void Run(unsigned id) { FrameOf(doc)->ExecuteCommand(id); }
    bool Checked(unsigned id)
    {
        // This is the framework's update request: the page fills in the check mark and nothing is
        // executed, so asking does not disturb the undo entry or the polling counters.
        fw::CCmdUI ui(id);
        page->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_nCheck == 1;
    }
};

TEST_F(ChannelCommandTest, SetCommandsSwitchTheSelectedRowsAndUndoAsOneColumn)
{
    OpenPage();
    Select(0, kColSet, 2, kColSet);
    // Switching off first gives the rows a known state. The undo further down can then be checked
    // against 0 in all three, whatever a new project starts with.
    Run(prjcmd::kSetOff);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(system->GetChannelValue(row, 0), 0) << row;
    EXPECT_TRUE(Checked(prjcmd::kSetOff));
    EXPECT_FALSE(Checked(prjcmd::kSet));
    // Taken after the first command, so the increase checked below belongs to kSet alone.
    const int stops = projectHost.stops;
    Run(prjcmd::kSet);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(system->GetChannelValue(row, 0), 1) << row;
    EXPECT_GT(projectHost.stops, stops);
    EXPECT_EQ(projectHost.stops, projectHost.restarts);
    EXPECT_TRUE(Checked(prjcmd::kSet));
    Run(fw::ID_EDIT_UNDO);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(system->GetChannelValue(row, 0), 0) << row;
    // The command needs its column in the selection.
    Select(0, kColName, 0, kColName);
    fw::CCmdUI ui(prjcmd::kSet);
    page->OnCmdMsg(prjcmd::kSet, fw::CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_FALSE(ui.m_bEnabled);
}

TEST_F(ChannelCommandTest, PasteAndFillDownWriteThroughTheDocument)
{
    OpenPage();
    ASSERT_TRUE(Type(0, kColName, "AX"));
    ASSERT_TRUE(Type(1, kColName, "AY"));
    Select(0, kColName, 1, kColName);
    Run(fw::ID_EDIT_COPY);
    // One selected cell is enough as the target: the two copied names spread down from it into
    // rows 4 and 5.
    Select(4, kColName, 4, kColName);
    const int stops = projectHost.stops;
    Run(fw::ID_EDIT_PASTE);
    EXPECT_EQ(Shown(4, kColName), "AX");
    EXPECT_EQ(Shown(5, kColName), "AY");
    EXPECT_GT(projectHost.stops, stops);
    EXPECT_EQ(projectHost.stops, projectHost.restarts);
    Run(fw::ID_EDIT_UNDO);
    EXPECT_NE(Shown(4, kColName), "AX");
    // Row 0 is the source and the rest of the selection is overwritten, including the "AY" in row
    // 1.
    Select(0, kColName, 3, kColName);
    Run(tablecmd::kFillDown);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Shown(row, kColName), "AX") << row;
}

TEST_F(ChannelCommandTest, TextSaveWritesTheChosenFileAsCsvOrTab)
{
    OpenPage();
    doc->SetTestTitle("T");
    // The capital extension checks that the choice between comma and tab ignores case.
    const std::string csv = PathOf("page.CSV");
    const std::string tab = PathOf("page.txt");
    // The answer must be queued before the command runs, since the save dialog opens inside Run().
    dialogs.AnswerSave(fw::CString(csv));
    Run(tablecmd::kTextSave);
    dialogs.AnswerSave(fw::CString(tab));
    Run(tablecmd::kTextSave);
    const std::string a = ReadAll(csv);
    const std::string b = ReadAll(tab);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.substr(0, 3), "T\r\n");
    // Searching with the line break in front finds "1," only at the start of a line, which is the
    // first channel's row. Adding 2 steps over the break.
    const std::string rowA = a.substr(a.find("\r\n1,") + 2, 2);
    EXPECT_EQ(rowA, "1,");
    EXPECT_NE(b.find("\r\n1\t"), std::string::npos);
}

} // namespace
} // namespace prjview

namespace prjview {
namespace {

TEST_F(ChannelCommandTest, UnitCommandsSetTheUnitColumnOfBothLayouts)
{
    projectHost.highPass = false;
    OpenPage();
    // The column is looked up by its code because it depends on the layout: 11 without the
    // high-pass columns, 13 with them.
    const int unitCol = page->CodeColumn(25);
    ASSERT_EQ(unitCol, 11);
    Select(0, unitCol, 1, unitCol);
    // The unit commands have consecutive ids, so the offset picks the unit. The test names no
    // particular unit text; it only needs one that is not empty and differs from the channels'
    // initial unit.
    const unsigned id = tablecmd::kFirstUnit + 3;
    Run(id);
    const fw::CString first = Shown(0, unitCol);
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_EQ(Shown(1, unitCol), first);
    EXPECT_TRUE(Checked(id));
    Run(fw::ID_EDIT_UNDO);
    EXPECT_NE(Shown(0, unitCol), first);
}

TEST_F(ChannelCommandTest, TypedEditsAndChoiceCellsKeepPollingAndDropButtonsInStep)
{
    OpenPage();
    const int stops = projectHost.stops;
    ASSERT_TRUE(Type(0, kColName, "P1"));
    EXPECT_GT(projectHost.stops, stops);
    EXPECT_EQ(projectHost.stops, projectHost.restarts);
    // A choice column's current cell shows the drop-down button.
    const uint32_t& flags = grid->GetStyle()->GetPane(kPaneSheet).m_format.nFlags;
    Select(0, kColMode, 0, kColMode);
    page->OnCurrentCellChanged();
    EXPECT_NE(flags & kCellDropButton, 0u);
    Select(0, kColName, 0, kColName);
    page->OnCurrentCellChanged();
    EXPECT_EQ(flags & kCellDropButton, 0u);
}

} // namespace
} // namespace prjview

#include "docview/naming/NameSetDlg.h"
#include "framework/ui/Controls.h"
#include "framework/ui/Menu.h"

namespace prjview {
namespace {

TEST_F(ChannelCommandTest, ChoiceMenusOpenUnderTheCellAndSetTheSelectedRows)
{
    OpenPage();
    Select(0, kColMode, 1, kColMode);
    std::vector<std::string> items;
    // The hook takes the place of the open popup, and the id it returns counts as the user's
    // choice. It holds references to this test's locals, so it has to be removed before the test
    // ends.
    fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
        for (int i = 0; i < popup.GetMenuItemCount(); ++i)
            items.push_back(popup.GetMenuString(i, fw::MF_BYPOSITION).str());
        return prjcmd::kInputModeFirst + 2;  // 電圧
    });
    page->OnSheetDoubleClick(0, kColMode, 0, {});
    EXPECT_EQ(items.size(), 6u);
    EXPECT_EQ(items.at(2), "電圧");
    // The stored value is the mode's own number and not the menu position: the third item,
    // position 2, writes 33. The click was on row 0, yet both selected rows get it.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(system->GetChannelValue(row, 7), 33) << row;
    // Typed columns open no menu; while measuring the choice columns neither.
    items.clear();
    page->OnSheetDoubleClick(0, kColShift, 0, {});
    panel.Attach(*doc, EPanelPhase::Recording);
    page->OnSheetDoubleClick(0, kColMode, 0, {});
    fw::CMenu::SetTrackHook(nullptr);
    EXPECT_TRUE(items.empty());
}

TEST_F(ChannelCommandTest, NamingNumbersTheSelectedRowsAndUndoes)
{
    OpenPage();
    const fw::CString first = Shown(0, kColName);
    Select(0, kColName, 2, kColName);
    // The handler plays the user when the command opens this dialog. It calls OnOK() itself so
    // that the dialog takes over the entries before it closes.
    uiDialogs.On(CNameSetDlg::kTemplateId, [](fw::CDialog& d) {
        d.GetDlgItemAs<fw::CComboBox>(CNameSetDlg::kIdMode)->SetCurSel(1);
        d.SetDlgItemText(CNameSetDlg::kIdLeading, "T");
        d.SetDlgItemText(CNameSetDlg::kIdStartNumber, "7");
        d.OnOK();
        return fw::IDOK;
    });
    Run(prjcmd::kNames);
    EXPECT_EQ(Shown(0, kColName).str(), "T7");
    // Three rows numbered from 7 become T7, T8 and T9. The start was typed with one digit, so no
    // zeros are put in front.
    EXPECT_EQ(Shown(2, kColName).str(), "T9");
    Run(fw::ID_EDIT_UNDO);
    EXPECT_EQ(Shown(0, kColName), first);
    // One selected row: the command is off.
    Select(0, kColName, 0, kColName);
    fw::CCmdUI ui(prjcmd::kNames);
    page->OnCmdMsg(ui.m_nID, fw::CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_FALSE(ui.m_bEnabled);
}

} // namespace
} // namespace prjview

namespace prjview {
namespace {

TEST_F(ChannelCommandTest, ContextMenuTurnsFormatAndUnitIntoSubmenus)
{
    OpenPage();
    Select(0, kColName, 0, kColName);
    // Both stay 0 when the caption is not found, so a missing item fails the checks below just
    // like one without a submenu.
    unsigned formatState = 0, unitState = 0;
    fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
        for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
            const fw::CString text = popup.GetMenuString(i, fw::MF_BYPOSITION);
            if (text == "ﾌｫｰﾏｯﾄ")
                formatState = popup.GetMenuState(i, fw::MF_BYPOSITION);
            if (text == "単位")
                unitState = popup.GetMenuState(i, fw::MF_BYPOSITION);
        }
        // Returning 0 means that nothing was chosen, and ShowContextMenu() passes that on to its
        // caller.
        return 0;
    });
    EXPECT_EQ(page->ShowContextMenu({-1, -1}), 0u);
    fw::CMenu::SetTrackHook(nullptr);
    EXPECT_NE(formatState & fw::MF_POPUP, 0u);
    EXPECT_NE(unitState & fw::MF_POPUP, 0u);
}

} // namespace
} // namespace prjview
