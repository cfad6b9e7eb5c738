/*
 * Tests services of the running application object: its tables and templates, the disk space
 * check, the link to the instrument, its dialogs and its menus. Most tests call Start first and
 * then use the application or its main window directly. Answers to dialogs and prompts are queued
 * before the call that brings them up, because that call returns only after they are answered.
 * Results are then read from the application's members, from a stub view or from the Qt menu
 * items.
 */
#include "app/shell/AboutDlg.h"
#include "app/shell/DummyDocTemplate.h"
#include "app/shell/MainFrame.h"
#include "app/shell/PrintOptionDlg.h"
#include "app/shell/ShellIds.h"
#include "docview/instrumentdlg/UnitTypeTable.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Gdi.h"
#include "framework/ui/Controls.h"
#include "framework/ui/Menu.h"
#include "instrument/Kiv406UsbInterface.h"
#include "instrument/MeterInterfacePrf.h"
#include "instrument/MeterSocket.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ui/UiTestSupport.h"
#include "tests/support/DocumentViewStub.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace shelltest {
namespace {

using fw::CString;

TEST_F(ShellTest, TheUnitTypeTableComesFromTheUnitTypeMenu)
{
    ASSERT_TRUE(Start());
    const CUnitTypeTable& types = app.GetUnitTypes();
    // Rows and type codes are not the same thing: codes 0 to 10 are accepted below, eleven in
    // number, but there are ten rows. Code 6 has no row of its own and gets the text of row 0.
    EXPECT_EQ(types.GetRowCount(), 10) << "KIV-489 is left out";
    EXPECT_EQ(types.GetTypeName(0), "未接続");
    EXPECT_EQ(types.GetModelName(0), "");
    EXPECT_EQ(types.GetTypeName(6), "未接続") << "codes without a type of their own answer row 0";
    EXPECT_EQ(types.GetModelName(8), "KIV-463");
    EXPECT_EQ(types.GetTypeName(10), "搬送波ひずみユニット");
    // Codes outside 0 to 10 throw at either end, while a code inside the range without its own
    // type falls back to row 0.
    EXPECT_THROW(types.GetTypeName(11), fw::CInvalidArgException);
    EXPECT_THROW(types.GetModelName(-1), fw::CInvalidArgException);
    EXPECT_EQ(CUnitTypeTable::GetTypeCode("KIV-417"), 1);
    // The search by model name reports an unknown name with -1 instead of throwing, so callers
    // have to test the result before using it as a code.
    EXPECT_EQ(CUnitTypeTable::GetTypeCode("KIV-999"), -1);
    EXPECT_EQ(UnitTypeFromMenuId(33565), 10);
    EXPECT_EQ(UnitTypeFromMenuId(33334), 0);
}

TEST_F(ShellTest, TemplatesAreFoundByTheirFileNewName)
{
    ASSERT_TRUE(Start());
    fw::CDocTemplate* project = app.FindDocTemplate(kIdrProjectType);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetResourceId(), kIdrProjectType);
    fw::CDocTemplate* graph = app.FindDocTemplate(kIdrGraphType);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetResourceId(), kIdrGraphType);
    // The combined filter is listed for the file dialog, but asking for its template gives null,
    // so a caller must be ready for that.
    EXPECT_EQ(app.FindDocTemplate(kIdrCombinedFilter), nullptr) << "the combined filter names no type";
}

TEST_F(ShellTest, TheCombinedFilterNeverYieldsADocument)
{
    ASSERT_TRUE(Start());
    struct Row { const char* name; const char* file; unsigned message; };
    const Row rows[] = {
        {"frequency_settings_any_case", "x.KIVS", IDP_NEEDS_HIST_PROGRAM},
        {"frequency_settings", "y.kivs", IDP_NEEDS_HIST_PROGRAM},
        {"unknown_type", "z.txt", AFX_IDP_FAILED_TO_OPEN_DOC},
    };
    // Each row expects its own message: the settings files get the hint about the other program,
    // in upper or lower case, and an unknown type the general failure message.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        services.prompt.Expect(r.message, fw::IDOK);
        // The file is really written, so the refusal is due to its type and not to a missing file.
        const std::string file = WriteFile(dir / r.file);
        EXPECT_EQ(app.OpenDocumentFile(file), nullptr);
    }
}

TEST_F(ShellTest, FreeDiskSpaceMustExceedTheRequiredSize)
{
    ASSERT_TRUE(Start());
    // Nothing is required, so the check passes. No prompt is queued for this call.
    EXPECT_TRUE(app.CheckFreeDiskSpace(CString(), 0, 3020));
    // An unreadable disk gives 0, which the assertion stops; twice 0 would not be a size too large
    // to fit.
    const uint64_t free = fw::fs::DiskFree(app.GetDataFolder()).value_or(0);
    ASSERT_GT(free, 0u);
    // The path passed is empty, yet the message names the data folder: that is the folder checked
    // when none is given.
    services.prompt.ExpectText(app.GetDataFolder(), fw::IDOK);
    EXPECT_FALSE(app.CheckFreeDiskSpace(CString(), free * 2, 61730));
}

// The application holds one link at a time. The pointers are tested at once and not kept, since
// the next call replaces the link.
TEST_F(ShellTest, ANewLinkReplacesTheOldOne)
{
    ASSERT_TRUE(Start());
    CMeterInterfacePrf prf;
    prf.m_interface = CMeterInterfacePrf::kInterfaceUsb;
    EXPECT_NE(dynamic_cast<CKiv406UsbInterface*>(app.CreateMeterInterface(prf)), nullptr);
    prf.m_interface = CMeterInterfacePrf::kInterfaceLan;
    EXPECT_NE(dynamic_cast<CMeterSocket*>(app.CreateMeterInterface(prf)), nullptr);
    // An interface number of no known kind gives null and also leaves the application without the
    // LAN link made just before.
    prf.m_interface = 7;
    EXPECT_EQ(app.CreateMeterInterface(prf), nullptr);
    EXPECT_EQ(app.GetMeterInterface(), nullptr);
}

TEST_F(ShellTest, PrintOptionsAreCopiedBackOnlyOnOk)
{
    ASSERT_TRUE(Start());
    // Two handlers are queued for the same dialog and used in order: the first command meets the
    // one that cancels, the second the one that confirms.
    dialogs.On(IDD_PRINT_OPTION, [](fw::CDialog& d) {
        EXPECT_EQ(d.GetDlgItemAs<fw::CButton>(CPrintOptionDlg::IDC_LEFT_TO_RIGHT)->GetCheck(), 1);
        EXPECT_EQ(d.GetDlgItemAs<fw::CButton>(CPrintOptionDlg::IDC_PAPER_SIZE)->GetCheck(), 1);
        // Changed and then cancelled, so the paper size still being 1 after the first command
        // shows that the change was dropped.
        d.GetDlgItemAs<fw::CButton>(CPrintOptionDlg::IDC_PAPER_SIZE)->SetCheck(0);
        d.OnCancel();
        return fw::IDCANCEL;
    });
    dialogs.On(IDD_PRINT_OPTION, [](fw::CDialog& d) {
        d.GetDlgItemAs<fw::CButton>(CPrintOptionDlg::IDC_TOP_TO_BOTTOM)->SetCheck(1);
        d.GetDlgItemAs<fw::CButton>(CPrintOptionDlg::IDC_PAPER_SIZE)->SetCheck(0);
        d.OnOK();
        return fw::IDOK;
    });
    // The dialog has no part in this value. It is set to 5 to see that OK copies the options back
    // without losing it.
    app.m_printOptions.reserved = 5;
    EXPECT_TRUE(app.DoCommand(ID_PRINT_OPTION));
    EXPECT_EQ(app.m_printOptions.paperSize, 1);
    EXPECT_TRUE(app.DoCommand(ID_PRINT_OPTION));
    // The first handler found left to right checked; choosing top to bottom is stored as page
    // order 0.
    EXPECT_EQ(app.m_printOptions.pageOrder, 0);
    EXPECT_EQ(app.m_printOptions.paperSize, 0);
    EXPECT_EQ(app.m_printOptions.reserved, 5) << "carried through";
}

TEST_F(ShellTest, TheHighPassDisplayIsAskedForThenSentToTheViews)
{
    ASSERT_TRUE(Start());  // one new project is open
    fw::CDocument* project = dynamic_cast<CMainFrame*>(app.GetMainWnd())->GetActiveView()->GetDocument();
    ASSERT_NE(project, nullptr);
    // The stub stands in for a view and notes the hints it is sent. It lives on the stack, so it
    // is taken off the document at the end of the test.
    kivtest::DocumentViewStub views;
    project->AddView(&views);

    // Answering no leaves the flag at 0 and sends nothing to the views.
    services.prompt.Expect(IDP_HIGHPASS_QUESTION, fw::IDNO);
    app.DoCommand(ID_HIGHPASS_DISPLAY);
    EXPECT_EQ(app.m_bHighPassDisplay, 0);
    EXPECT_TRUE(views.hints.empty());

    services.prompt.Expect(IDP_HIGHPASS_QUESTION, fw::IDYES);
    app.DoCommand(ID_HIGHPASS_DISPLAY);
    EXPECT_EQ(app.m_bHighPassDisplay, 1);
    // The whole list is compared, so the hint must arrive exactly once.
    EXPECT_EQ(views.hints, std::vector<intptr_t>{kHintHighPassDisplay});
    project->RemoveView(&views);
}

TEST_F(ShellTest, TheAboutBoxNamesTheProgramAndItsVersion)
{
    ASSERT_TRUE(Start());
    dialogs.On(IDD_ABOUTBOX, [](fw::CDialog& d) {
        // The expected text is built from the program's own constants, so a new version number
        // does not break the test.
        EXPECT_EQ(d.GetDlgItemText(CAboutDlg::IDC_ABOUT_TEXT),
                  fw::Format("KIV-5400 \n\tVer.%s \n\n%s ", kProgramVersion, kProgramCopyright));
        auto* icon = d.GetDlgItemAs<fw::CStatic>(CAboutDlg::IDC_ABOUT_ICON);
        EXPECT_TRUE(icon && !icon->Label()->pixmap().isNull()) << "the program's icon";
        d.OnOK();
        return fw::IDOK;
    });
    // The command is sent as a message to the main window, the way a menu choice travels, and true
    // means that a handler took it.
    EXPECT_TRUE(app.GetMainWnd()->OnCmdMsg(fw::ID_APP_ABOUT, fw::CN_COMMAND, nullptr));
}

TEST_F(ShellTest, FontCharSizesGrowWithTheFont)
{
    fw::CFont small;
    fw::CFont large;
    // The sizes are in tenths of a point: 90 is 9 points and 240 is 24. The sizes in pixels depend
    // on the machine, so the test compares the two fonts and expects no fixed numbers.
    ASSERT_TRUE(small.CreatePointFont(90, "ＭＳ Ｐゴシック"));
    ASSERT_TRUE(large.CreatePointFont(240, "ＭＳ Ｐゴシック"));
    const fw::CSize a = app.GetFontCharSize(&small);
    const fw::CSize b = app.GetFontCharSize(&large);
    EXPECT_GT(a.cx, 0);
    EXPECT_GT(a.cy, 0);
    EXPECT_GT(b.cx, a.cx);
    EXPECT_GT(b.cy, a.cy);
}

// Finds a command among the direct items of a menu, without looking into submenus. Null means the
// menu does not offer it.
QAction* ItemOf(QMenu* menu, unsigned id)
{
    for (QAction* a : menu->actions()) {
        if (fw::CMenu::CommandOf(a) == id)
            return a;
    }
    return nullptr;
}

TEST_F(ShellTest, MenuItemsFollowTheirHandlersAndUpdateHandlers)
{
    ASSERT_TRUE(Start());
    app.CloseAllDocuments(false);
    // Windows closed above may still wait to be deleted; that is finished here before the menu bar
    // is read.
    uitest::RunDeferredDeletes();
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    // The menus are taken by position: with no document open, the first is the file menu and the
    // second the view menu.
    const QList<QAction*> bar = frame->MainWindow()->menuBar()->actions();
    QMenu* file = bar.at(0)->menu();
    QMenu* view = bar.at(1)->menu();
    // The signal Qt sends before a menu opens is sent by hand, so the items are brought up to date
    // without showing the menu.
    emit file->aboutToShow();
    emit view->aboutToShow();

    // In the last column 1 means checked, 0 unchecked, and -1 that the item's check mark is not
    // tested.
    struct Row { const char* name; QMenu* menu; unsigned id; bool enabled; int checked; };
    const Row rows[] = {
        {"new_by_application", file, fw::ID_FILE_NEW, true, -1},
        {"print_options_by_application", file, ID_PRINT_OPTION, true, -1},
        {"print_setup_by_main_frame", file, fw::ID_FILE_PRINT_SETUP, true, -1},
        {"tool_bar_shown", view, ID_VIEW_TOOLBAR, true, 1},
        {"trigger_bar_shown", view, ID_VIEW_TRIGGER_BAR, true, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QAction* item = ItemOf(r.menu, r.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), r.enabled);
        if (r.checked >= 0) {
            EXPECT_EQ(item->isChecked(), r.checked == 1);
        }
    }
    EXPECT_EQ(ItemOf(view, ID_CF_STATUS), nullptr) << "the card status item is never offered in a menu";

    frame->ExecuteCommand(ID_VIEW_TRIGGER_BAR);
    // The command hides the bar, but the item shows its new state after the menu is about to open
    // again, hence the second signal.
    emit view->aboutToShow();
    EXPECT_FALSE(ItemOf(view, ID_VIEW_TRIGGER_BAR)->isChecked());
}

} // namespace
} // namespace shelltest
