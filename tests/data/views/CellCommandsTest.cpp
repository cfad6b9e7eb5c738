// The number-format and naming commands of the channel table and the
// calculated-channel table, and the page commands every data view takes
// from its base: printing into a PDF and the width and cell-edit commands.

#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "common/calc/DataFormat.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataChView.h"
#include "data/views/KivDataEXChView.h"
#include "docbase/naming/NameSetParam.h"
#include "docview/naming/NameSetDlg.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/Controls.h"
#include "framework/ui/PrintDialogs.h"
#include "framework/ui/testing/ScriptedPrintDialogs.h"
#include "grid/views/CellMenus.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "tests/support/ui/DialogFixture.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>

#include <QWidget>

#include <filesystem>

namespace dataview {
namespace {

class CellCommands : public DataViewFixture {
protected:
    static void Select(CDocTableView* view, int32_t top, int32_t left, int32_t bottom, int32_t right)
    {
        // The range is inclusive at both ends: top 0 and bottom 1 take in two channels.
        view->GetGrid()->SetSelection({top, left, bottom, right}, {top, left}, {top, left}, false);
    }
    static fw::CString Sheet(CDocTableView* view, int32_t row, int32_t col)
    {
        fw::CString text;
        // GetSheetText takes the column before the row, the reverse of this helper; the 0 asks for
        // the text as stored, not as drawn.
        view->GetSheetText(text, col, row, 0);
        return text;
    }
    // The text the format menu shows for a command.
    static fw::CString FormatText(unsigned id)
    {
        // An unknown command ends in an empty text, so a caller must check for that before
        // comparing cells with it.
        for (const CDataFormat::MenuItem& item : CDataFormat::DefaultMenuItems())
            if (item.command == id)
                return item.text;
        return {};
    }
    // The naming dialog answered with serial names "<leading><n>" from 1.
    void AnswerNaming(const char* leading)
    {
        // Copied into a string the handler owns, since the dialog opens only later, when the
        // command runs and this call has returned.
        const std::string text = leading;
        uiDialogs.On(CNameSetDlg::kTemplateId, [text](fw::CDialog& d) {
            d.GetDlgItemAs<fw::CComboBox>(CNameSetDlg::kIdMode)->UserSelect(CNameSetParam::kModeSerial);
            d.SetDlgItemText(CNameSetDlg::kIdLeading, fw::CString(text));
            d.SetDlgItemText(CNameSetDlg::kIdStartNumber, "1");
            // The fields are filled before OK is pressed, because OK ends the dialog with what
            // they hold then.
            appuitest::Click(d, fw::IDOK);
            return -1;
        });
    }
};

// Used both as the command sent to a view and as the key for finding the format's text among the
// menu items.
constexpr unsigned kThreeDecimals = 32801;

// Rows 0 and 1 of the format column are selected and the command is run once. Both must take the
// new text, row 2 must keep its own, and a single undo must bring both back.
TEST_F(CellCommands, FormatCommandSetsTheFormatOfTheSelectedChannelsAndUndoesAsOne)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    const fw::CString before = Sheet(view, 0, CKivDataChView::kKindFormat);
    const fw::CString wanted = FormatText(kThreeDecimals);
    ASSERT_FALSE(wanted.IsEmpty());
    // If the channels began in this format, the checks after the command could not tell a change
    // from none.
    ASSERT_NE(before, wanted);
    Select(view, 0, CKivDataChView::kKindFormat, 1, CKivDataChView::kKindFormat);
    // Cleared here so that the modified flag seen later comes from the command.
    doc->SetModifiedFlag(false);
    // Starts at neither 0 nor 1, so the checks below can pass only if IsEnabled fills it in.
    int check = -1;
    ASSERT_TRUE(IsEnabled(view, kThreeDecimals, &check));
    EXPECT_EQ(check, 0);
    Run(view, kThreeDecimals);
    EXPECT_EQ(Sheet(view, 0, CKivDataChView::kKindFormat), wanted);
    EXPECT_EQ(Sheet(view, 1, CKivDataChView::kKindFormat), wanted);
    EXPECT_EQ(Sheet(view, 2, CKivDataChView::kKindFormat), before) << "outside the selection";
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(IsEnabled(view, kThreeDecimals, &check));
    EXPECT_EQ(check, 1);
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(Sheet(view, 0, CKivDataChView::kKindFormat), before);
    EXPECT_EQ(Sheet(view, 1, CKivDataChView::kKindFormat), before);
    // The rows are the same as before and only the column differs, so the column alone turns the
    // command off.
    Select(view, 0, CKivDataChView::kKindName, 1, CKivDataChView::kKindName);
    EXPECT_FALSE(IsEnabled(view, kThreeDecimals)) << "only over the format column";
}

// The names count up with the selected rows: leading text LOAD and start number 1 give LOAD1 in
// row 0 and LOAD2 in row 1, while row 2 stays CH-C.
TEST_F(CellCommands, NamingNamesTheSelectedChannelsThatAreOn)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    Select(view, 0, CKivDataChView::kKindName, 1, CKivDataChView::kKindName);
    ASSERT_TRUE(IsEnabled(view, prjcmd::kNames));
    // The answer must be set up before the command runs, as the dialog is opened and answered
    // inside Run.
    AnswerNaming("LOAD");
    Run(view, prjcmd::kNames);
    EXPECT_EQ(Sheet(view, 0, CKivDataChView::kKindName), "LOAD1");
    EXPECT_EQ(Sheet(view, 1, CKivDataChView::kKindName), "LOAD2");
    EXPECT_EQ(Sheet(view, 2, CKivDataChView::kKindName), "CH-C");
    // Emptying the text in column 0 turns channel 2 off; the next selection covers it together
    // with row 1, which is still on.
    doc->GetBoxArray().SetChannelText(2, 0, "");
    Select(view, 1, CKivDataChView::kKindName, 2, CKivDataChView::kKindName);
    EXPECT_FALSE(IsEnabled(view, prjcmd::kNames)) << "a channel that is off is in the selection";
    Select(view, 1, CKivDataChView::kKindName, 1, CKivDataChView::kKindName);
    EXPECT_FALSE(IsEnabled(view, prjcmd::kNames)) << "one row";
}

TEST_F(CellCommands, CalculatedChannelsTakeFormatsAndNames)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataEXChView>(doc);
    ASSERT_NE(view, nullptr);
    // Row 0 already has a formula and the name SUM; this gives row 1 a formula too, so both
    // selected rows hold calculated channels.
    ASSERT_TRUE(doc->SetDefinitionText(CKivDataEXChView::kColFormula, 1, "=CH(2)*2", nullptr));
    Select(view, 0, CKivDataEXChView::kColFormat, 1, CKivDataEXChView::kColFormat);
    ASSERT_TRUE(IsEnabled(view, kThreeDecimals));
    Run(view, kThreeDecimals);
    EXPECT_EQ(Sheet(view, 0, CKivDataEXChView::kColFormat), FormatText(kThreeDecimals));
    EXPECT_EQ(Sheet(view, 1, CKivDataEXChView::kColFormat), FormatText(kThreeDecimals));
    Select(view, 0, CKivDataEXChView::kColName, 1, CKivDataEXChView::kColName);
    ASSERT_TRUE(IsEnabled(view, prjcmd::kNames));
    AnswerNaming("CALC");
    Run(view, prjcmd::kNames);
    EXPECT_EQ(Sheet(view, 0, CKivDataEXChView::kColName), "CALC1");
    EXPECT_EQ(Sheet(view, 1, CKivDataEXChView::kColName), "CALC2");
    // Row 0 was the first of the two to be named, so one undo reaching it shows that the names are
    // taken back together.
    Run(view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(Sheet(view, 0, CKivDataEXChView::kColName), "SUM");
}

// The button comes and goes as the user moves the current cell: by a click
// on the pane and by an arrow key, with no other call reaching the view.
TEST_F(CellCommands, UnitAndFormatCellsShowTheDropDownButton)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
    QWidget* pane = sheet->Widget();
    // The button is a flag in the style of the whole sheet pane, not of a cell, so it is read
    // afresh after each move.
    auto flags = [&] { return view->GetGrid()->GetStyle()->GetPane(kPaneSheet).m_format.nFlags; };
    // Clicks the middle of a cell in row 0. The events are sent straight to the pane and handled
    // before sendEvent returns, so the result can be checked at once.
    auto click = [&](int32_t col) {
        const fw::CRect r = sheet->GetCellRect(CCellRange::Cell({0, col}));
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(pane, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(pane, &release);
    };
    // The pane gets its size before the first click, because the click point is worked out from
    // the cell's place in it.
    pane->resize(1600, 400);
    click(CKivDataChView::kKindName);
    // Stops the test if the click missed its cell, as the flag would then say nothing about this
    // column.
    ASSERT_EQ(sheet->GetCurrentCell().col, CKivDataChView::kKindName);
    EXPECT_EQ(flags() & kCellDropButton, 0u);
    click(CKivDataChView::kKindUnit);
    ASSERT_EQ(sheet->GetCurrentCell().col, CKivDataChView::kKindUnit);
    EXPECT_NE(flags() & kCellDropButton, 0u) << "a click on a unit cell";
    // This cell lies just left of the unit cell, so besides removing the button it leaves the
    // right arrow one step away from it.
    click(CKivDataChView::kKindUnit - 1);
    EXPECT_EQ(flags() & kCellDropButton, 0u) << "a click on a read-only cell";
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(pane, &right);
    ASSERT_EQ(sheet->GetCurrentCell().col, CKivDataChView::kKindUnit);
    EXPECT_NE(flags() & kCellDropButton, 0u) << "the right arrow onto the unit cell";
}

TEST_F(CellCommands, PrintingADataViewWritesItsPages)
{
    CKivDataDoc* doc = OpenData(200);
    auto* view = ViewOf<CKivDataChDataView>(doc);
    ASSERT_NE(view, nullptr);
    fw::test::ScriptedPrintDialogs printDialogs;
    const std::filesystem::path pdf = dir / "values.pdf";
    // The application's printer is pointed at a file before the command runs, so the pages end up
    // where the test can read them.
    fw::AppPrinter().setOutputFormat(QPrinter::PdfFormat);
    fw::AppPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
    // Returning true accepts the print dialog and leaves the printer settings made above as they
    // are.
    printDialogs.onPrint = [](QPrinter&, fw::CPrintInfo&) { return true; };
    Run(view, fw::ID_FILE_PRINT);
    EXPECT_EQ(printDialogs.printCalls, 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    QFile file(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file starts with these characters, so this shows that real output was written and not
    // just an empty file.
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    EXPECT_GT(view->GetPrintRect().top, 300) << "three header lines above the grid";
}

TEST_F(CellCommands, WidthAndCellEditCommandsFollowTheEditLock)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    for (unsigned id : {tablecmd::kColumnWidth, tablecmd::kLeftColumnWidth, tablecmd::kEditCell})
        EXPECT_TRUE(IsEnabled(view, id)) << id;
    // This flips the lock, so the second loop relies on the first one having found the document
    // unlocked.
    doc->ToggleEditLock();
    for (unsigned id : {tablecmd::kColumnWidth, tablecmd::kLeftColumnWidth, tablecmd::kEditCell})
        EXPECT_FALSE(IsEnabled(view, id)) << id;
}

TEST_F(CellCommands, EditCellOpensTheNameCellsEditor)
{
    CKivDataDoc* doc = OpenData(10);
    auto* view = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(view, nullptr);
    // The window is never shown here (so nothing has the keyboard focus):
    // the sheet gets room for the cell, and the editor is asked of the pane.
    CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
    sheet->Widget()->resize(1200, 800);
    // The command works on the current cell, so the cell is chosen before the command is sent.
    sheet->SetCurrentCell({1, CKivDataChView::kKindName});
    Run(view, tablecmd::kEditCell);
    ASSERT_NE(sheet->GetEditor(), nullptr) << "the name cell opens its editor";
    // The editor must start from the stored name of the same cell, row 1, and not from an empty
    // text.
    EXPECT_EQ(sheet->GetEditor()->GetText(), Sheet(view, 1, CKivDataChView::kKindName));
}

} // namespace
} // namespace dataview
